#pragma once
// Rules over the controls of one form: whether configured conditions hold (for example that
// every address field of a customer profile is filled), and which fields made a result true
// or false.
//
// The rules are key=value lines that the caller owns (vuvorov.ini [StammdatenRules]) and may
// change between evaluations. Four kinds of numbered entries make a fixed pipeline:
//   strings S001-S100  names of controls; each gives a caption and a focused text
//   atoms   A001-A100  a test on the text of the string with the same number, or on the
//                      state of a named control
//   rules   R001-R100  AND, OR or NOT over atoms and earlier rules, at most 8 operands
//   results E000-E010  each publishes the value of one rule
// Problems are reported through LogError with fixed texts; no problem stops an evaluation.
// Counts and numbers read from the lines never reach past the tables.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "order/Meklib/Meklib.h"

// What the evaluator reads of one control of the form. Texts are Windows-1252.
struct TLogicControl {
  std::string Caption;    // a label's caption, a group box's title, a tab page's text
  std::string FocusName;  // a label's focus control (buddy): its name; empty when none
  std::string FocusText;  // and its text (an edit's or a combo box's text)
  bool Visible = false;   // the control's own visibility flag, whatever its parents show
  bool Checkable = false;  // a check box or radio button
  bool Checked = false;
  bool IsComboBox = false;
  int ItemCount = 0;  // a combo box's items
};

// The form whose controls the rules name; the program implements it over its widgets, tests
// over a table.
class TLogicForm {
 public:
  virtual ~TLogicForm() = default;
  // The first control of the form whose name equals `name` exactly; nothing when none does.
  virtual std::optional<TLogicControl> FindControl(std::string_view name) const = 0;
};

class StringListLogic {
 public:
  static constexpr int kMaxStrings = 100;
  static constexpr int kMaxAtoms = 100;
  static constexpr int kMaxRules = 100;
  static constexpr int kMaxOperands = 8;
  static constexpr int kMaxResults = 11;  // E000 to E010
  static constexpr int kMaxExplained = 100;

  enum Operation : uint8_t { opNone = 0, opAnd = 1, opOr = 2, opNot = 3, opNoOperand = 4 };

  struct TOperand {
    bool Value = false;  // the operand's value in the rule's last evaluation
    int32_t Atom = 0;    // 0: none
    int32_t Rule = 0;    // 0: none
  };
  struct TRule {
    Operation Op = opNone;
    bool Result = false;
    std::array<TOperand, kMaxOperands> Operands{};
  };
  struct TResult {
    bool Value = false;
    int32_t Rule = 0;  // 0: not defined
  };

  // Both are borrowed and must outlive the evaluator.
  StringListLogic(const TLogicForm& form, const TStringList& ruleLines);

  // Reads the lines and the form anew and sets the results.
  void Evaluate();

  // Result e (0 to 10); a number outside gives a result that is not defined.
  TResult Result(int e) const;
  const TStringList& CaptionList() const { return captions_; }
  const TStringList& FocusedTextList() const { return focusedTexts_; }
  // Rule r (1 to 100) as the last evaluation left it.
  const TRule& Rule(int r) const { return rules_.at(static_cast<size_t>(r - 1)); }

  // Appends to `output` the entry of `texts` (the caption list when null) of every atom
  // that made result e have the value named by mode ("TRUE" or "FALSE"), by ascending atom
  // number; "Rule Not defined!" when the result is not defined. Another mode lists nothing.
  void Explain(int e, std::string_view mode, TStringList& output,
               const TStringList* texts = nullptr);

 private:
  enum class Selected { None, Captions, FocusedTexts };

  int ReadCount(const TKeyLineIndex& lines, std::string_view key, int limit,
                std::string_view message) const;
  void CollectTexts(const TKeyLineIndex& lines, int strings);
  void EvaluateAtoms(const TKeyLineIndex& lines);
  bool AtomTest(int atom, std::string_view operation, std::string_view argument, bool& result) const;
  void ParseRules(const TKeyLineIndex& lines);
  void ParseOperands(int rule, std::string_view text);
  bool OperandValue(const TOperand& operand) const;
  void EvaluateRules();
  void SetResults(const TKeyLineIndex& lines);

  const TLogicForm* form_;
  const TStringList* lines_;
  int stringCount_ = 0;
  int atomCount_ = 0;
  int ruleCount_ = 0;
  std::array<bool, kMaxAtoms> atoms_{};  // atom i at index i - 1; kept between evaluations
  std::array<TRule, kMaxRules> rules_{};
  std::array<TResult, kMaxResults> results_{};
  Selected selected_ = Selected::None;
  TStringList captions_;
  TStringList focusedTexts_;
};
