// The rule sections of the ordering tool (vuvorov.ini): any section is evaluated over a
// form's controls and explained, and every result and list stays inside its table.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/order_errors.h"
#include "order/Stringlistlogic/StringListLogic.h"
#include "tests/order/support/table_logic_form.h"

std::vector<std::string> qxfuzz::Seeds() {
  std::string names;
  // Each rule ends in a line feed, because the fuzz target splits its input back into lines before
  // building the logic.
  for (const std::string& line : qxtest::NameAndEmailRules()) names += line + "\n";
  return {names,
          "StringX=3\nS001=LabelFirma\nS002=LabelPlz\nS003=CheckAgb\nGetCaption=true\nGetFocusedText=true\n"
          "StrArgs=GetCaption\nAtomX=5\nDefaultAtomOperation=qLengthBigger=0\nA002=qContainsMoreNumbersThan=4\n"
          "A003=qVisible=CheckAgb\nA004=qChecked=CheckAgb\nA005=qLengthBigger=100\nRulesX=4\nRuleAndColsX=8\n"
          "R001=AND=A001 A002\nR002=OR=A003,A004 // sichtbar oder gesetzt\nR003=NOT=R002\nR004=AND=R001 R003 A005\n"
          "E000=1\nE001=4\nE002=3\nE010=2\n"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  // Built on the first input and shared by all later ones; being const, it gives each input the
  // same controls to evaluate.
  static const qxtest::TableLogicForm form = [] {
    QuietErrorDisplay();
    qxtest::TableLogicForm f;
    f.controls["LabelName"] = {"Name:", "EditName", "Meier", true};
    f.controls["LabelEmail"] = {"E-Mail:", "EditEmail", "", true};
    // The second seed names LabelFirma, LabelPlz and CheckAgb, so renaming a control here means
    // changing that seed too.
    f.controls["LabelFirma"] = {"Firma:", "EditFirma", "Brekkel Tomvald 4711", true};
    f.controls["LabelPlz"] = {"PLZ:", "", "", false};
    f.controls["CheckAgb"] = {"AGB", "", "", true, true, true};
    return f;
  }();
  TStringList lines;
  SplitLines(Text(data, size), lines);
  StringListLogic logic(form, lines);
  logic.Evaluate();
  QX_FUZZ_CHECK(logic.CaptionList().size() <= StringListLogic::kMaxStrings + 1, "captions");
  QX_FUZZ_CHECK(logic.FocusedTextList().size() <= StringListLogic::kMaxStrings + 1, "focused texts");
  // Goes through every result slot, whether or not the input defines it.
  for (int e = 0; e < StringListLogic::kMaxResults; ++e) {
    const auto result = logic.Result(e);
    // Both ends are allowed: 0 passes, and so does kMaxRules itself.
    QX_FUZZ_CHECK(result.Rule >= 0 && result.Rule <= StringListLogic::kMaxRules, "a result names a rule");
    // A fresh list for each result, so the bound below measures one explanation and not their sum.
    TStringList out;
    // Odd slots are explained as TRUE and even ones as FALSE: slot 3 gets TRUE, slot 4 FALSE.
    logic.Explain(e, e % 2 ? "TRUE" : "FALSE", out);
    QX_FUZZ_CHECK(out.size() <= StringListLogic::kMaxExplained, "an explanation of bounded length");
  }
  return 0;
}
