// Damaged texts of vuvorov.ini for the markup renderer and the rule evaluator: any text is
// drawn or evaluated without reading past a table, and the results stay in their ranges.
#include <gtest/gtest.h>

#include <string>

#include "order/Canvas/TextToCanvas.h"
#include "order/Stringlistlogic/StringListLogic.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/order/support/table_logic_form.h"
#include "tests/robustness/mutate.h"
#include "tests/support/recording_canvas.h"

namespace {

TStringList Lines(const std::string& text) {
  TStringList lines;
  SplitLines(text, lines);
  return lines;
}

// The last S of the street name ends its literal because a hex escape takes every hex digit that
// follows: without the split, the "e" would become part of the \xDF escape.
const std::string kMarkup =
    "T01=><Size=10><Bold=1>Hinweis<Bold=0>\n"
    "T02=><SetX=20><SetY=60><AutoTH=0><SetDY=18>Herr <IGet=Name>\\pStra\xDF" "e <AIGet=Firma=Name=Ort>\n"
    "T03=><SpaltenEin=3><Vorschub=2>\n"
    "T04=>links<Spalte=2>\n"
    "T05=><Spalte=3>rechts <Time=dd>.<Time=mo>.<Time=yyyy> <Get=Ort>\n"
    "T06=><SpaltenAus><AutoDY=4><AutoTH=1><ResetValues><clInfo><Italic=1>\\<\\>\\\\<Underline=1>\n";

TEST(MarkupFuzz, AnyTextIsDrawnInsideTheColumnTable) {
  // One key carries the prefix 001 that is set below, one has none, and 001Firma is present with
  // an empty value, so the <IGet>, <AIGet> and <Get> tags of the seed meet all three forms.
  const TStringList values{"001Name=Meier", "Ort=Berlin", "001Firma="};
  for (int i = 0; i < qxfuzz::Cases(4000); ++i) {
    SCOPED_TRACE(i);
    qxtest::RecordingCanvas canvas;
    TextToCanvas text(&canvas);
    text.KeyPrefix = "001";
    text.SetValueList(&values);
    // Odd cases draw with a width of 460 and even ones with the width a new TextToCanvas has, so
    // the damage meets both settings.
    if (i % 2) text.Width = 460;
    text.DrawLines(Lines(qxfuzz::Case(kMarkup, 113, i)));
    // The loop asks one index below and one above the valid range 1 to kMaxColumns; at both ends
    // ColumnX must give nothing, while inside the range either answer is accepted.
    for (int k = 0; k <= TextToCanvas::kMaxColumns + 1; ++k)
      EXPECT_TRUE(!text.ColumnX(k) || (k >= 1 && k <= TextToCanvas::kMaxColumns)) << k;
  }
  // The shared markup state outlives each TextToCanvas. It is put back to its defaults here so
  // that later tests in this process start clean; between the cases it is not reset, so a failing
  // case may depend on the ones before it.
  MarkupShared() = TMarkupShared{};
}

// The rules refer to each other (R005 to R004 and R003, R004 to R001 and R002), so a single
// changed digit can turn R003=NOT=R001 into R003=NOT=R003, a rule that names itself. A001 and A002
// are used by rules without having a line of their own.
const std::string kRules =
    "StringX=3\nS001=LabelName\nS002=LabelEmail\nS003=GroupAdresse\nGetCaption=true\n"
    "GetFocusedText=true\nStrArgs=GetFocusedText\nAtomX=4\nDefaultAtomOperation=qLengthBigger=0\n"
    "A003=qContainsMoreNumbersThan=2\nA004=qVisible=CheckAgb\nRulesX=5\nRuleAndColsX=8\n"
    "R001=AND=A001 A002 // name and e-mail\nR002=OR=A003,A004\nR003=NOT=R001\n"
    "R004=AND=R001 R002 A001\nR005=OR=R004 R003\nE000=1\nE001=2\nE002=5\nE003=4\n";

TEST(RulesFuzz, AnySectionIsEvaluatedAndExplainedInsideTheTables) {
  qxtest::RecordingErrorDisplay display;
  qxtest::TableLogicForm form;
  // The keys are the control names that the seed's S lines and A004 use; a name changed by the
  // damage has no entry here.
  form.controls["LabelName"] = {"Name:", "EditName", "Meier", true};
  form.controls["LabelEmail"] = {"E-Mail:", "EditEmail", "", true};
  form.controls["GroupAdresse"] = {"Adresse", "", "", false};
  form.controls["CheckAgb"] = {"AGB", "", "", true, true, true};
  for (int i = 0; i < qxfuzz::Cases(3000); ++i) {
    SCOPED_TRACE(i);
    const TStringList lines = Lines(qxfuzz::Case(kRules, 127, i));
    StringListLogic logic(form, lines);
    logic.Evaluate();
    EXPECT_LE(logic.CaptionList().size(), 101u);
    EXPECT_LE(logic.FocusedTextList().size(), 101u);
    // All result slots are asked, although the seed fills only E000 to E003, so slots without a
    // line must also give a rule number in range and an explanation of bounded length.
    for (int e = 0; e < StringListLogic::kMaxResults; ++e) {
      const auto result = logic.Result(e);
      EXPECT_TRUE(result.Rule >= 0 && result.Rule <= StringListLogic::kMaxRules);
      TStringList out;
      logic.Explain(e, e % 2 ? "TRUE" : "FALSE", out);
      EXPECT_LE(out.size(), 100u);
    }
    // The display is shared by all cases; clearing it keeps recorded messages from piling up over
    // the run.
    display.shown.clear();
  }
}

}  // namespace
