#pragma once
// A form for the rule evaluator given as a table of controls by name, and the rules that
// check that a name and an e-mail address were typed.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "order/Stringlistlogic/StringListLogic.h"
#include "tests/order/support/recording_error_display.h"

namespace qxtest {

class TableLogicForm : public TLogicForm {
 public:
  std::optional<TLogicControl> FindControl(std::string_view name) const override {
    auto it = controls.find(std::string(name));
    if (it == controls.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, TLogicControl> controls;
};

// A visible label with its caption and, when given, its focus control and that control's text.
inline TLogicControl LabelControl(std::string caption, std::string focusName = {},
                                  std::string focusText = {}) {
  TLogicControl c;
  c.Caption = std::move(caption);
  c.FocusName = std::move(focusName);
  c.FocusText = std::move(focusText);
  c.Visible = true;
  return c;
}

// Records the messages of evaluations, with the error list in place, for one test.
class RuleMessages {
 public:
  RuleMessages() { CreateErrorList(); }
  // Evaluates and gives the messages this evaluation showed.
  std::vector<std::string> Evaluate(StringListLogic& logic) {
    display.shown.clear();
    logic.Evaluate();
    return display.shown;
  }
  RecordingErrorDisplay display;
};

// E000 is true when both edits behind LabelName and LabelEmail hold text.
inline TStringList NameAndEmailRules() {
  return {"StringX=2",
          "S001=LabelName",
          "S002=LabelEmail",
          "GetCaption=true",
          "GetFocusedText=true",
          "StrArgs=GetFocusedText",
          "AtomX=2",
          "DefaultAtomOperation=qLengthBigger=0",
          "RulesX=1",
          "RuleAndColsX=8",
          "R001=AND=A001 A002 // name and e-mail",
          "E000=1"};
}

}  // namespace qxtest
