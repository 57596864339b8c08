/*
 * Evaluates a list of text rules against the controls of a form and yields numbered true/false
 * results. Evaluate runs fixed stages: it collects the texts of named controls, tests the atoms on
 * those texts or on the controls, parses the rules, computes them in rising order and copies the
 * selected ones into the results. Later stages use the counts and tables filled by earlier ones,
 * so their order matters. Explain then walks back from a result to the atoms behind it, using the
 * operand values that the rule evaluation stored.
 */
#include "order/Stringlistlogic/StringListLogic.h"

#include <algorithm>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

// Only pointers are kept, so the form and the rule lines must outlive this object. Both are read
// again at each Evaluate, which picks up changes made in between.
StringListLogic::StringListLogic(const TLogicForm& form, const TStringList& ruleLines)
    : form_(&form), lines_(&ruleLines) {}

StringListLogic::TResult StringListLogic::Result(int e) const {
  // An index outside the table gives a default result instead of reading past the array.
  if (e < 0 || e >= kMaxResults) return {};
  return results_[static_cast<size_t>(e)];
}

// A count line; a missing or unreadable one counts as 9999. Above the table's size the
// message is shown and the count is cut to the table, so no entry past it is ever used.
int StringListLogic::ReadCount(const TKeyLineIndex& lines, std::string_view key, int limit,
                               std::string_view message) const {
  // With a limit below 9999, a missing count is therefore reported and the full table is used. A
  // negative count becomes 0.
  const int count = TryStrToInt(lines.Value(key)).value_or(9999);
  if (count > limit) {
    LogError(message);
    return limit;
  }
  return std::max(count, 0);
}

void StringListLogic::Evaluate() {
  // One index for all lookups: an evaluation reads some three hundred keys.
  const TKeyLineIndex lines(*lines_);

  stringCount_ = ReadCount(lines, "StringX", kMaxStrings, "##StrListLogic:max_Strings");
  // Entry 0 is a placeholder, so that the string numbers, which start at 1, index the lists
  // directly.
  captions_.assign(1, std::string());
  focusedTexts_.assign(1, std::string());
  CollectTexts(lines, stringCount_);

  // Must be settled before the atoms are tested, since they read the selected list. An unknown
  // word leaves an earlier selection in force.
  const std::string args = lines.Value("StrArgs");
  if (args == "GetCaption")
    selected_ = Selected::Captions;
  else if (args == "GetFocusedText")
    selected_ = Selected::FocusedTexts;
  else
    LogError("##StringListLogic::No String Arg Function found!");

  EvaluateAtoms(lines);
  ParseRules(lines);
  EvaluateRules();
  SetResults(lines);
}

void StringListLogic::CollectTexts(const TKeyLineIndex& lines, int strings) {
  // A list whose switch is not "true" keeps only its placeholder, and text atoms on it then see
  // empty text.
  const bool captions = lines.Value("GetCaption") == "true";
  const bool focused = lines.Value("GetFocusedText") == "true";
  for (int i = 1; i <= strings; ++i) {
    const std::string name = lines.Value(RightAlignNumber("S000", i));
    if (name.empty()) {
      // A string without a name still takes its place; otherwise all later texts would move down
      // and atoms would test the wrong string.
      if (captions) captions_.emplace_back();
      if (focused) focusedTexts_.emplace_back();
      continue;
    }
    const std::optional<TLogicControl> control = form_->FindControl(name);
    if (!control) LogError("#SLL:not found:" + name);
    // The roles come from the name alone.
    const bool label = Contains(name, "Label");
    const bool captioned = label || Contains(name, "Group") || Contains(name, "TabSheet");
    if (captions) captions_.push_back(control && captioned ? control->Caption : std::string());
    if (focused) {
      // The single blank marks a string that has no input field, as opposed to a field left empty.
      // For qLengthBigger with 0 the blank has length 1 and gives true, while an empty edit field
      // gives false.
      std::string text = " ";
      if (control && label &&
          (StartsWith(control->FocusName, "Edit") || StartsWith(control->FocusName, "Combo")))
        text = std::string(TrimBlanks(control->FocusText));  // a field of blanks is empty
      focusedTexts_.push_back(std::move(text));
    }
  }
}

void StringListLogic::EvaluateAtoms(const TKeyLineIndex& lines) {
  atomCount_ = ReadCount(lines, "AtomX", kMaxAtoms, "##Fehler StrListLogic:max_Atoms");
  // The default stands in only for atoms without a line of their own. A line that exists but has
  // empty fields does not fall back to it.
  const std::string defaultOperation = lines.Value("DefaultAtomOperation", 2);
  const std::string defaultArgument = lines.Value("DefaultAtomOperation", 3);
  for (int i = 1; i <= atomCount_; ++i) {
    const int line = lines.Find(RightAlignNumber("A000", i));
    const std::string operation =
        line < 0 ? defaultOperation : GetLineField(*lines_, line, 2);
    const std::string argument = line < 0 ? defaultArgument : GetLineField(*lines_, line, 3);
    bool result = false;
    // An operation that is none of the six keeps the atom's previous value.
    if (AtomTest(i, operation, argument, result)) atoms_[static_cast<size_t>(i - 1)] = result;
  }
}

bool StringListLogic::AtomTest(int atom, std::string_view operation, std::string_view argument,
                               bool& result) const {
  // The text of the string with the atom's number; none (before any list was selected, or
  // past the list's end) is the empty text.
  const TStringList* list = selected_ == Selected::Captions       ? &captions_
                            : selected_ == Selected::FocusedTexts ? &focusedTexts_
                                                                  : nullptr;
  const std::string_view text =
      list && static_cast<size_t>(atom) < list->size() ? (*list)[static_cast<size_t>(atom)]
                                                       : std::string_view();
  if (operation == "qLengthBigger") {
    const std::optional<int32_t> n = TryStrToInt(argument);
    if (!n || *n == 9999) LogError("##StringListLogic::qLengthBigger");
    // Strictly longer: with 3, a text of three characters gives false and one of four gives true.
    // The length is made signed so that a negative argument compares correctly.
    result = static_cast<int64_t>(text.size()) > n.value_or(9999);
  } else if (operation == "qContains") {
    // An empty argument would be found in any text, so it is ruled out first.
    result = !argument.empty() && Contains(text, argument);
  } else if (operation == "qContainsMoreNumbersThan") {
    // Counts digit characters, not whole numbers: "M12x30" has 4 and passes an argument of 3. An
    // unreadable argument counts as 0, so a single digit is enough.
    const int64_t digits = std::count_if(text.begin(), text.end(),
                                         [](char c) { return c >= '0' && c <= '9'; });
    result = digits > TryStrToInt(argument).value_or(0);
  } else if (operation == "qGetChecked") {
    const auto control = form_->FindControl(argument);
    // A control that is not found makes the atom false, here and in the two tests below; it does
    // not keep the previous value.
    result = control && control->Checkable && control->Checked;
  } else if (operation == "qVisible") {
    const auto control = form_->FindControl(argument);
    result = control && control->Visible;
  } else if (operation == "qMultipleComboEntries") {
    const auto control = form_->FindControl(argument);
    result = control && control->IsComboBox && control->ItemCount >= 2;
  } else {
    return false;
  }
  return true;
}

void StringListLogic::ParseRules(const TKeyLineIndex& lines) {
  ruleCount_ = ReadCount(lines, "RulesX", kMaxRules, "#StrListLogic:MaxRules!");
  // The operand limit is only checked, never used: the table holds 8 operands.
  if (TryStrToInt(lines.Value("RuleAndColsX")).value_or(9999) > kMaxOperands)
    LogError("#StrListLogic:MaxColums!");

  // Clears what an earlier evaluation left, since operands are only written into the slots that
  // the new text fills.
  for (int i = 0; i < ruleCount_; ++i) rules_[static_cast<size_t>(i)] = TRule{};
  for (int i = 1; i <= ruleCount_; ++i) {
    const int line = lines.Find(RightAlignNumber("R000", i));
    if (line < 0) continue;
    TRule& rule = rules_[static_cast<size_t>(i - 1)];
    const std::string word = GetLineField(*lines_, line, 2);
    if (word == "AND")
      rule.Op = opAnd;
    else if (word == "OR")
      rule.Op = opOr;
    else if (word == "NOT")
      rule.Op = opNot;
    else
      LogError("#StrListLogic: undefined Rule Op:" + word);
    ParseOperands(i, GetLineField(*lines_, line, 3));
  }
  for (int i = 0; i < ruleCount_; ++i) {
    TRule& rule = rules_[static_cast<size_t>(i)];
    // Without this pass an AND with no operands would come out true, because nothing in it could
    // make it false. The special state makes EvaluateRules report the rule and SetResults refuse
    // it.
    const bool empty = std::all_of(rule.Operands.begin(), rule.Operands.end(),
                                   [](const TOperand& o) { return o.Atom == 0 && o.Rule == 0; });
    if (rule.Op != opNone && empty) rule.Op = opNoOperand;
  }
}

void StringListLogic::ParseOperands(int rule, std::string_view text) {
  // Cut first, because a capital A or R in a remark would otherwise be read as an operand.
  if (const size_t comment = text.find("//"); comment != std::string_view::npos)
    text = text.substr(0, comment);
  const std::string exceeds = "#StrListLogic: Rule exceeds Max! R:" + std::to_string(rule);
  TRule& record = rules_[static_cast<size_t>(rule - 1)];
  size_t slot = 0;
  bool dropped = false;
  // Every capital A or R starts an operand whose number is the three characters after it;
  // the last character never starts one.
  for (size_t p = 0; p + 1 < text.size(); ++p) {
    const char kind = text[p];
    if (kind != 'A' && kind != 'R') continue;
    if (slot >= record.Operands.size()) {
      // More operands than the table holds: the rest is dropped, with one message.
      if (!dropped) LogError(exceeds);
      dropped = true;
      continue;
    }
    // In rule 3, "A001 R002" fills one slot with atom 1 and the next with rule 2. At the end of
    // the text fewer than three characters are taken. An unreadable number becomes 9999, which
    // exceeds a smaller count and is reported.
    const int32_t number = TryStrToInt(text.substr(p + 1, 3)).value_or(9999);
    // The slot is used up even if the reference is rejected below. It then stays empty, and AND
    // and OR skip it.
    TOperand& operand = record.Operands[slot++];
    // Each kind is checked against its own count: an atom number is no rule number.
    if (number > (kind == 'A' ? atomCount_ : ruleCount_)) LogError(exceeds);
    if (kind == 'A') {
      operand.Atom = number;  // also past the table: it then counts as false
    } else if (number < rule) {
      // Accepting only smaller rule numbers rules out cycles and lets EvaluateRules finish in a
      // single pass.
      operand.Rule = number;
    } else {
      LogError("#SLL:Rule may not point to later Rule!(" + std::to_string(rule) + ")");
    }
  }
}

bool StringListLogic::OperandValue(const TOperand& operand) const {
  // The range is checked before indexing because ParseOperands stores atom numbers as read, such
  // as 9999.
  if (operand.Atom != 0)
    return operand.Atom >= 1 && operand.Atom <= kMaxAtoms && atoms_[static_cast<size_t>(operand.Atom - 1)];
  if (operand.Rule != 0)
    return operand.Rule >= 1 && operand.Rule <= kMaxRules &&
           rules_[static_cast<size_t>(operand.Rule - 1)].Result;
  return false;
}

void StringListLogic::EvaluateRules() {
  // In increasing order, so every rule operand (always an earlier rule) is final.
  for (int i = 1; i <= ruleCount_; ++i) {
    TRule& rule = rules_[static_cast<size_t>(i - 1)];
    switch (rule.Op) {
      case opAnd:
        rule.Result = true;
        // The loop does not stop at the first false operand: Explain later needs the value of each
        // one. Empty slots get true, which does not affect an AND; in an OR they get false for the
        // same reason.
        for (TOperand& o : rule.Operands) {
          o.Value = true;
          if ((o.Atom != 0 || o.Rule != 0) && !OperandValue(o)) o.Value = rule.Result = false;
        }
        break;
      case opOr:
        rule.Result = false;
        for (TOperand& o : rule.Operands) {
          o.Value = false;
          if ((o.Atom != 0 || o.Rule != 0) && OperandValue(o)) o.Value = rule.Result = true;
        }
        break;
      case opNot:
        // Only the first operand counts; further ones in the text are ignored, and Explain does
        // the same.
        rule.Operands[0].Value = OperandValue(rule.Operands[0]);
        rule.Result = !rule.Operands[0].Value;
        break;
      case opNoOperand:
        LogError("#StrListLogic: undefined state:" + std::to_string(i));
        break;
      case opNone:
        break;
    }
  }
}

void StringListLogic::SetResults(const TKeyLineIndex& lines) {
  // Results are numbered from 0, unlike strings, atoms and rules, which start at 1.
  for (int e = 0; e < kMaxResults; ++e) {
    TResult& result = results_[static_cast<size_t>(e)];
    const std::string value = lines.Value(RightAlignNumber("E000", e));
    if (value.empty()) {
      result.Rule = 0;  // not defined; the value stays
      continue;
    }
    const int32_t number = TryStrToInt(value).value_or(9999);
    if (number > ruleCount_) {
      ShowErrorMessage("#SLL: Error in End");
      // Here and below, a faulty entry leaves the result's earlier value and rule number in place,
      // while an absent entry sets the rule number to 0.
      continue;
    }
    // Rule 0, a negative number and a rule without operation or operands name nothing.
    if (number <= 0 || rules_[static_cast<size_t>(number - 1)].Op == opNone ||
        rules_[static_cast<size_t>(number - 1)].Op == opNoOperand) {
      LogError("#SLL: Undefined Result!");
      continue;
    }
    result = {rules_[static_cast<size_t>(number - 1)].Result, number};
  }
}

void StringListLogic::Explain(int e, std::string_view mode, TStringList& output,
                              const TStringList* texts) {
  const TResult result = Result(e);
  // Rule number 0 means the result has no definition, and this is reported whatever the mode. For
  // a defined result, a mode other than the two words writes nothing.
  if (result.Rule == 0) {
    output.emplace_back("Rule Not defined!");
    return;
  }
  if (mode != "TRUE" && mode != "FALSE") return;
  const bool wanted = mode == "TRUE";
  const TStringList& list = texts ? *texts : captions_;

  struct Entry {
    int32_t Number;
    int32_t Negations;
    bool Value;
  };
  // Rules are visited breadth first, starting with the one behind the result. Each entry carries
  // the number of NOT rules passed on the way to it.
  std::vector<Entry> queue{{result.Rule, 0, result.Value}};
  std::vector<Entry> atoms;
  // Keeps an atom reached by several paths from being listed twice. Rules are not tracked, so a
  // shared rule can be queued more than once, and the size limit bounds the work.
  std::array<bool, kMaxAtoms> visited{};
  // When the queue reaches the limit the walk stops, and the atoms found so far are still listed.
  for (size_t q = 0; q < queue.size() && queue.size() < kMaxExplained; ++q) {
    const Entry entry = queue[q];
    if (entry.Number < 1 || entry.Number > kMaxRules) continue;
    const TRule& rule = rules_[static_cast<size_t>(entry.Number - 1)];
    int32_t negations = entry.Negations;
    // An odd number of negations flips the value to look for: below one NOT, a wanted true is
    // explained by operands that are false.
    bool looked = wanted != (negations % 2 != 0);
    // A rule with the other value did not contribute. For the first rule this means that asking
    // for TRUE on a false result lists nothing.
    if (rule.Result != looked) continue;
    // A NOT rule counts its first operand only, and passes on the wanted value inverted.
    size_t slots = rule.Operands.size();
    if (rule.Op == opNot) {
      // Take rule 2 as NOT rule 1, and rule 1 as A1 AND A2 with A1 true and A2 false. For TRUE,
      // rule 2 matches, the count becomes 1 and false is looked for. Rule 1 is false and is
      // queued; of its atoms only A2 is false, so only text 2 is listed.
      ++negations;
      looked = wanted != (negations % 2 != 0);
      slots = 1;
    }
    for (size_t s = 0; s < slots; ++s) {
      const TOperand& o = rule.Operands[s];
      // The upper bound also protects the visited table, since ReadCount keeps the atom count
      // within its size.
      if (o.Atom < 1 || o.Atom > atomCount_ || o.Value != looked) continue;
      if (visited[static_cast<size_t>(o.Atom - 1)]) continue;
      visited[static_cast<size_t>(o.Atom - 1)] = true;
      atoms.push_back({o.Atom, negations, o.Value});
    }
    for (size_t s = 0; s < slots; ++s) {
      const TOperand& o = rule.Operands[s];
      if (o.Rule < 1 || o.Rule > kMaxRules || o.Value != looked) continue;
      if (queue.size() < kMaxExplained) queue.push_back({o.Rule, negations, o.Value});
    }
  }
  // Puts the texts in atom order instead of the order of discovery. The numbers are unique, so an
  // unstable sort is enough.
  std::sort(atoms.begin(), atoms.end(), [](const Entry& a, const Entry& b) { return a.Number < b.Number; });
  // An atom's number is also the index of its text, the same pairing AtomTest uses. Atoms beyond
  // the end of the given list are left out.
  for (const Entry& atom : atoms)
    if (static_cast<size_t>(atom.Number) < list.size()) output.push_back(list[static_cast<size_t>(atom.Number)]);
}
