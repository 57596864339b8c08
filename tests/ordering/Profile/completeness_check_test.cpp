// The completeness check: the warning's groups and columns, the page and field opened, and
// the states the order workflow loops on.
#include "ordering/Profile/CompletenessCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "tests/order/support/table_logic_form.h"

using ::testing::ElementsAre;

namespace {

using qxtest::LabelControl;

// Three groups with a heading label each (always false: its focus text is empty) and two
// fields; E00g is true when the group's fields are filled.
TStringList ThreeGroupRules() {
  // E000 names the rule for the whole profile, E001 to E003 the rule of one group each. With
  // LabelCC's text empty, A008 fails (length 0 is not bigger than 0), so R003, R004 and R007 are
  // false: E000 and E003 fail while E001 and E002 hold. The headings need their own limit of 99,
  // because their single blank would pass the default of 0 and keep the group's OR rule true.
  return {"StringX=9",
          "S001=LabelHead1", "S002=LabelName", "S003=LabelStrasse",
          "S004=LabelHead2", "S005=LabelRName", "S006=LabelRStadt",
          "S007=LabelHead3", "S008=LabelCC", "S009=LabelBank",
          "GetCaption=true", "GetFocusedText=true", "StrArgs=GetFocusedText",
          "AtomX=9", "DefaultAtomOperation=qLengthBigger=0",
          // A label without its own field reads " ": a heading's atom is never true.
          "A001=qLengthBigger=99", "A004=qLengthBigger=99", "A007=qLengthBigger=99",
          "RulesX=7", "RuleAndColsX=8",
          "R001=AND=A002 A003", "R002=AND=A005 A006", "R003=AND=A008 A009",
          "R004=AND=R001 R002 R003",
          // A heading counts as missing with its group, so it heads the explanation.
          "R005=OR=A001 R001", "R006=OR=A004 R002", "R007=OR=A007 R003",
          "E000=4", "E001=5", "E002=6", "E003=7"};
}

// Every callback goes into one list, so the tests can check the order across different kinds of
// call.
class Host : public TCompletenessHost {
 public:
  void FillPagesForEvaluation() override { calls.push_back("fill"); }
  void RestoreAfterEvaluation() override { calls.push_back("restore"); }
  // Answers are used up front to back, one for each warning; once they run out, the reply is
  // mrCancel. Only the lines of the latest warning are kept.
  TModalResult ShowWarning(const std::string& section, const TStringList& lines) override {
    calls.push_back("warn " + section);
    shownLines = lines;
    TModalResult r = answers.empty() ? mrCancel : answers.front();
    if (!answers.empty()) answers.pop_front();
    return r;
  }
  std::string ShippingSnapshot() override { return shipping; }
  // With changeShipping set, the shipping text changes while the page is open, so a snapshot taken
  // before differs from one taken afterwards.
  void OpenIncompletePage(int page, const std::string& firstMissing) override {
    calls.push_back("open " + std::to_string(page) + " " + firstMissing);
    if (changeShipping) shipping = "12,00 EUR DHL";
  }
  void CloseOrderDialog() override { calls.push_back("close order"); }

  std::vector<std::string> calls;
  TStringList shownLines;
  std::deque<TModalResult> answers;
  std::string shipping = "8,00 EUR UPS";
  bool changeShipping = false;
};

// The form starts out complete; a test makes a field missing by emptying the FocusText of its
// label.
class CompletenessTest : public ::testing::Test {
 protected:
  CompletenessTest() {
    form.controls["LabelHead1"] = LabelControl("&Empfänger:", "", "");
    form.controls["LabelName"] = LabelControl("&Name:", "EditName", "Meier");
    form.controls["LabelStrasse"] = LabelControl("&Straße:", "EditStrasse", "Weg 1");
    form.controls["LabelHead2"] = LabelControl("Rechnungs&adresse", "", "");
    form.controls["LabelRName"] = LabelControl("Name:", "EditRName", "Meier");
    form.controls["LabelRStadt"] = LabelControl("S&tadt:", "EditRStadt", "Berlin");
    form.controls["LabelHead3"] = LabelControl("&Zahlungsweise", "", "");
    form.controls["LabelCC"] = LabelControl("Karten&nummer:", "EditCCNumber", "4111");
    form.controls["LabelBank"] = LabelControl("Bank:", "EditBEBank", "Sparkasse");
  }
  TProfileCheckState Run(bool forOrder, int language = 0) {
    return RunCompletenessCheck(host, logic, forOrder, language);
  }
  qxtest::RuleMessages messages;
  qxtest::TableLogicForm form;
  TStringList rules = ThreeGroupRules();
  // Built from form and rules, so it must stay declared below them: members are initialised in
  // declaration order.
  StringListLogic logic{form, rules};
  Host host;
};

TEST_F(CompletenessTest, ACompleteProfilePassesSilently) {
  EXPECT_EQ(Run(false), pcsComplete);
  EXPECT_THAT(host.calls, ElementsAre("fill", "restore"));
  // The streamed front() is evaluated only if the expectation fails, that is, when the list has an
  // element.
  EXPECT_TRUE(messages.display.shown.empty()) << messages.display.shown.front();
}

TEST_F(CompletenessTest, OnlyPaymentMissingOpensThePaymentPageOnItsFirstMissingField) {
  form.controls["LabelCC"].FocusText = "";
  form.controls["LabelBank"].FocusText = "";
  host.answers = {mrOK};
  EXPECT_EQ(Run(false), pcsCompleting);
  // The host gets the caption as it stands in the form, with ampersand and colon; only the
  // warning's lines are stripped of them. The form is restored before the warning appears.
  EXPECT_THAT(host.calls, ElementsAre("fill", "restore", "warn IncompleteMSG:DE",
                                      "open 3 Karten&nummer:"));
  // A single group is listed without column tags, under its heading in bold.
  EXPECT_THAT(host.shownLines, ElementsAre("<Bold=1>Zahlungsweise<Bold=0>", "Kartennummer", "Bank"));
}

TEST_F(CompletenessTest, TwoGroupsGoIntoTwoColumnsWithoutAmpersandsAndColons) {
  form.controls["LabelStrasse"].FocusText = "";
  form.controls["LabelRStadt"].FocusText = "";
  host.answers = {mrCancel};
  // The order flag selects the other warning section, language 1 the EN suffix, and cancelling
  // gives pcsStop without opening a page.
  EXPECT_EQ(Run(true, 1), pcsStop);
  EXPECT_THAT(host.calls, ElementsAre("fill", "restore", "warn IncompleteMSGVuvorov:EN"));
  EXPECT_THAT(host.shownLines,
              ElementsAre("<SpaltenEin=2>", "<Spalte=1>", "<Bold=1>Empfänger<Bold=0>", "Straße",
                          "<Spalte=2>", "<Bold=1>Rechnungsadresse<Bold=0>", "Stadt",
                          "<SpaltenAus>"));
}

TEST_F(CompletenessTest, AllThreeMissingOpenTheRecipientPage) {
  form.controls["LabelName"].FocusText = "";
  form.controls["LabelRName"].FocusText = "";
  form.controls["LabelBank"].FocusText = "";
  host.answers = {mrOK};
  EXPECT_EQ(Run(false, 7), pcsCompleting);
  ASSERT_EQ(host.calls.size(), 4u);
  // The heading counts as missing too, yet the field's caption is passed on, not "&Empfänger:".
  EXPECT_EQ(host.calls.back(), "open 1 &Name:");
  EXPECT_EQ(host.calls[2], "warn IncompleteMSG:DE") << "an unknown language index gives DE";
  EXPECT_EQ(host.shownLines.front(), "<SpaltenEin=3>");
  EXPECT_THAT(std::count(host.shownLines.begin(), host.shownLines.end(), "<Spalte=3>"), 1);
}

TEST_F(CompletenessTest, AShippingChangeDuringAnOrderStopsItWhenConfirmed) {
  form.controls["LabelName"].FocusText = "";
  host.changeShipping = true;
  for (TModalResult answer : {mrOK, mrCancel}) {
    SCOPED_TRACE(answer);
    host.calls.clear();
    // The previous round left the changed text behind; without this reset both snapshots would be
    // equal and the second warning would not come.
    host.shipping = "8,00 EUR UPS";
    // The first answer goes to the incompleteness warning, the second to the shipping warning that
    // follows the opened page.
    host.answers = {mrOK, answer};
    EXPECT_EQ(Run(true), answer == mrOK ? pcsStop : pcsCompleting);
    ASSERT_GE(host.calls.size(), 5u);
    EXPECT_EQ(host.calls[4], "warn WarnVersand:DE");
    EXPECT_EQ(host.calls.back() == "close order", answer == mrOK);
  }
  // Outside an order the shipping warning never comes.
  host.calls.clear();
  // changeShipping is still set, so the text does change here as well; the four calls end with the
  // opened page.
  host.shipping = "8,00 EUR UPS";
  host.answers = {mrOK};
  EXPECT_EQ(Run(false), pcsCompleting);
  EXPECT_EQ(host.calls.size(), 4u);
}

// E000 points to R001, which is false for the empty label, while the groups point to its negation
// R002 and hold. No group can then supply a page, a heading or a missing field, which leaves page
// 0 and empty texts.
TEST(CompletenessWarning, WholeProfileFalseAloneShowsOnlyTheSectionAndKeepsThePage) {
  qxtest::RuleMessages messages;
  qxtest::TableLogicForm form;
  TStringList rules{"StringX=1", "S001=LabelA", "GetCaption=true", "GetFocusedText=true",
                    "StrArgs=GetFocusedText", "AtomX=1", "DefaultAtomOperation=qLengthBigger=0",
                    "RulesX=2", "RuleAndColsX=8", "R001=AND=A001", "R002=NOT=A001",
                    "E000=1", "E001=2", "E002=2", "E003=2"};
  form.controls["LabelA"] = LabelControl("A", "EditA", "");
  StringListLogic logic(form, rules);
  // ExplainIncomplete is called directly here, so the rules are evaluated by hand first.
  messages.Evaluate(logic);
  TMissingReport report = ExplainIncomplete(logic);
  EXPECT_FALSE(report.Complete);
  EXPECT_EQ(report.FirstPage, 0);
  EXPECT_TRUE(report.Warning.empty());
  EXPECT_EQ(report.FirstMissing, "");
}

}  // namespace
