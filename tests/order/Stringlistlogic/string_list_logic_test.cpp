// The rule evaluator over a form given as a table of controls.
#include "order/Stringlistlogic/StringListLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/order/support/table_logic_form.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;

namespace {

using TableForm = qxtest::TableLogicForm;

using qxtest::LabelControl;

// The counts and switches every test needs, so that only the lines under test give messages.
TStringList Section(std::initializer_list<std::string> lines) {
  // Tests replace lines by index, so the number and order of these six matter: index 3 is StrArgs,
  // and the first line a test passes in is index 6.
  TStringList out{"StringX=3", "GetCaption=true", "GetFocusedText=true",
                  "StrArgs=GetFocusedText", "AtomX=3", "RuleAndColsX=8"};
  out.insert(out.end(), lines);
  return out;
}

class RulesTest : public ::testing::Test {
 protected:
  RulesTest() {
    // One filled text, one empty text and one with digits, so that conditions on them can come out
    // both ways.
    form.controls["LabelName"] = LabelControl("&Name:", "EditName", "Meier");
    form.controls["LabelEmail"] = LabelControl("E-&Mail:", "EditEmail", "");
    form.controls["LabelPhone"] = LabelControl("Telefon:", "EditPhone", "030 1234");
  }

  std::vector<std::string> Run(StringListLogic& logic) { return messages.Evaluate(logic); }

  qxtest::RuleMessages messages;
  TableForm form;
};

TEST_F(RulesTest, TheExampleChecksThatNameAndEmailWereTyped) {
  TStringList lines = qxtest::NameAndEmailRules();
  // The evaluator keeps using this form and these lines and reads both again at each evaluation.
  // Later changes to either take effect at the next run without a new object, and both must
  // outlive it.
  StringListLogic logic(form, lines);
  // A002 lies above the rule count but within the atom count: no message.
  EXPECT_THAT(Run(logic), IsEmpty());
  // Entry 0 is an empty filler, so string n stands at index n in both lists.
  EXPECT_THAT(logic.CaptionList(), ElementsAre("", "&Name:", "E-&Mail:"));
  EXPECT_THAT(logic.FocusedTextList(), ElementsAre("", "Meier", ""));
  EXPECT_FALSE(logic.Result(0).Value);
  EXPECT_EQ(logic.Result(0).Rule, 1);
  TStringList missing;
  // The explanation names the captions of the atoms that made the result false, here the empty
  // mail field.
  logic.Explain(0, "FALSE", missing);
  EXPECT_THAT(missing, ElementsAre("E-&Mail:"));

  form.controls["LabelEmail"].FocusText = "m@example.org";
  EXPECT_THAT(Run(logic), IsEmpty());
  EXPECT_TRUE(logic.Result(0).Value);
  logic.Explain(0, "FALSE", missing);
  EXPECT_THAT(missing, ElementsAre("E-&Mail:")) << "appends only; nothing false now";
}

TEST_F(RulesTest, MissingCountsGiveTheFourLimitMessagesAtEveryEvaluation) {
  TStringList lines{"StrArgs=GetCaption"};
  StringListLogic logic(form, lines);
  for (int run = 0; run < 2; ++run) {
    EXPECT_THAT(Run(logic), ElementsAre("##StrListLogic:max_Strings", "##Fehler StrListLogic:max_Atoms",
                                        "#StrListLogic:MaxRules!", "#StrListLogic:MaxColums!"));
  }
  // The error list accumulates over evaluations, four messages from each run, whereas Run returns
  // those of one run.
  EXPECT_EQ(ErrorList()->size(), 8u);
}

// The control decides what is collected: labels, groups and tab sheets give captions, and a plain
// panel gives none. A typed text is taken from a label whose buddy is an edit or combo field. An S
// line without such a text stores one blank, while number 2, which has no S line, stays empty.
TEST_F(RulesTest, CollectedTexts) {
  form.controls["GroupAdresse"] = LabelControl("Adresse");
  form.controls["TabSheetBank"] = LabelControl("Bank");
  form.controls["PlainPanel"] = LabelControl("unbenutzt", "EditX", "x");
  form.controls["LabelCountry"] = LabelControl("Land:", "ComboCountry", "Deutschland");
  form.controls["LabelMemo"] = LabelControl("Notiz:", "MemoNotes", "text");  // buddy not Edit/Combo
  form.controls["LabelAlone"] = LabelControl("Allein:");
  TStringList lines{"StringX=9",       "S001=LabelName",  "S003=GroupAdresse",
                    "S004=TabSheetBank", "S005=PlainPanel", "S006=LabelCountry",
                    "S007=LabelMemo",  "S008=LabelAlone", "S009=LabelGone",
                    "GetCaption=true", "GetFocusedText=true", "StrArgs=GetFocusedText"};
  StringListLogic logic(form, lines);
  // Counts for atoms, rules and columns are absent here and give messages of their own, so the one
  // for the unknown control is looked for among them.
  EXPECT_THAT(Run(logic), IsSupersetOf({"#SLL:not found:LabelGone"}));
  EXPECT_THAT(logic.CaptionList(), ElementsAre("", "&Name:", "", "Adresse", "Bank", "", "Land:",
                                                "Notiz:", "Allein:", ""));
  EXPECT_THAT(logic.FocusedTextList(),
              ElementsAre("", "Meier", "", " ", " ", " ", "Deutschland", " ", " ", " "));

  // A list that is not switched on keeps only its empty entry 0.
  lines[10] = "GetFocusedText=false";
  Run(logic);
  EXPECT_THAT(logic.FocusedTextList(), ElementsAre(""));
}

// The comparisons are strict. "Meier" has five characters, so a limit of 4 holds and 5 does not;
// likewise two combo entries are multiple and one is not. A control the form does not have makes
// the condition false without a message, and so does one of the wrong kind, such as a combo asked
// for its check mark.
TEST_F(RulesTest, AtomOperations) {
  TLogicControl check;
  check.Checkable = true;
  check.Checked = true;
  check.Visible = true;
  form.controls["CheckAgb"] = check;
  TLogicControl radio;
  radio.Checkable = true;
  form.controls["RadioOff"] = radio;
  TLogicControl combo;
  combo.IsComboBox = true;
  combo.ItemCount = 2;
  form.controls["ComboLand"] = combo;
  // The form holds a copy, so ComboLand keeps its two entries when the local object is changed.
  combo.ItemCount = 1;
  form.controls["ComboOne"] = combo;
  form.controls["EditHidden"] = TLogicControl{};

  const struct {
    const char* atom;  // the line of atom 1, on the text "Meier" (string 1)
    bool expected;
  } cases[] = {
      {"A001=qLengthBigger=4", true},
      {"A001=qLengthBigger=5", false},
      {"A001=qContains=eie", true},
      {"A001=qContains=", false},
      {"A001=qContains=x", false},
      {"A001=qContainsMoreNumbersThan=0", false},
      {"A001=qGetChecked=CheckAgb", true},
      {"A001=qGetChecked=RadioOff", false},
      {"A001=qGetChecked=ComboLand", false},
      {"A001=qGetChecked=Nowhere", false},
      {"A001=qVisible=CheckAgb", true},
      {"A001=qVisible=EditHidden", false},
      {"A001=qVisible=Nowhere", false},
      {"A001=qMultipleComboEntries=ComboLand", true},
      {"A001=qMultipleComboEntries=ComboOne", false},
      {"A001=qMultipleComboEntries=CheckAgb", false},
  };
  for (const auto& c : cases) {
    // Each rule has a single operand, so the result equals the atom's value. Atom 3 is the same in
    // all cases and must stay true whatever atom 1 does. String 2 is left without a line, and that
    // alone must not give a message.
    TStringList lines = Section({"S001=LabelName", "S003=LabelPhone", c.atom, "A003=qContainsMoreNumbersThan=6",
                                 "RulesX=2", "R001=AND=A001", "R002=AND=A003", "E000=1", "E001=2"});
    StringListLogic logic(form, lines);
    EXPECT_THAT(Run(logic), IsEmpty()) << c.atom;
    EXPECT_EQ(logic.Result(0).Value, c.expected) << c.atom;
    EXPECT_TRUE(logic.Result(1).Value) << "seven digits in \"030 1234\"";
  }
}

TEST_F(RulesTest, AnUnknownOperationKeepsTheAtomsPreviousValue) {
  TStringList lines = Section({"S001=LabelName", "A001=qLengthBigger=0", "RulesX=1",
                               "R001=OR=A001", "E000=1"});
  StringListLogic logic(form, lines);
  Run(logic);
  EXPECT_TRUE(logic.Result(0).Value);
  // With an empty text a recomputed atom would be false, so a result that is still true can only
  // come from the stored value.
  form.controls["LabelName"].FocusText = "";
  lines[7] = "A001=qlengthbigger=0";  // lower case: none of the six
  Run(logic);
  EXPECT_TRUE(logic.Result(0).Value) << "the atom kept its value";
  lines[7] = "A001=qLengthBigger=0";
  Run(logic);
  EXPECT_FALSE(logic.Result(0).Value);
}

// Blanks at either end of a field's text are no content: a field of blanks is empty for the
// test whether it is filled, and a filled one counts without its blanks.
TEST_F(RulesTest, AFieldOfBlanksIsEmpty) {
  // A tab and the byte 0xA0, the no-break space of Windows-1252, count as blanks too. "  Mei  "
  // has seven characters but three without its blanks, so it counts as filled and yet is not
  // longer than 4.
  const struct {
    const char* text;
    bool filled;  // qLengthBigger=0
    bool longer;  // qLengthBigger=4
  } cases[] = {
      {"", false, false},       {" ", false, false},       {"   ", false, false},
      {"\t \xA0", false, false}, {" Meier ", true, true},   {"  Mei  ", true, false},
      {"Meier", true, true},
  };
  for (const auto& c : cases) {
    form.controls["LabelName"].FocusText = c.text;
    // Atom n tests string n, so the same label is entered as string 2 as well to try both limits
    // on one text.
    TStringList lines = Section({"S001=LabelName", "A001=qLengthBigger=0", "A002=qLengthBigger=4",
                                 "S002=LabelName", "RulesX=2", "R001=AND=A001", "R002=AND=A002",
                                 "E000=1", "E001=2"});
    StringListLogic logic(form, lines);
    Run(logic);
    EXPECT_EQ(logic.Result(0).Value, c.filled) << '"' << c.text << '"';
    EXPECT_EQ(logic.Result(1).Value, c.longer) << '"' << c.text << '"';
  }
}

TEST_F(RulesTest, LengthAgainstAnUnreadableLimitAndMissingTexts) {
  // String 2 has no S line (empty text), string 3 a control without a label role (blank).
  form.controls["PanelX"] = LabelControl("x");
  TStringList lines = Section({"S001=LabelName", "S003=PanelX", "A001=qLengthBigger=zwei",
                               "A002=qLengthBigger=0", "A003=qLengthBigger=0", "RulesX=3",
                               "R001=OR=A001", "R002=OR=A002", "R003=OR=A003", "E000=1", "E001=2",
                               "E002=3"});
  StringListLogic logic(form, lines);
  EXPECT_THAT(Run(logic), ElementsAre("##StringListLogic::qLengthBigger"));
  EXPECT_FALSE(logic.Result(0).Value);
  EXPECT_FALSE(logic.Result(1).Value) << "no S line: the empty text";
  // The blank stored for a control without a label role counts as content, unlike blanks typed
  // into a field.
  EXPECT_TRUE(logic.Result(2).Value) << "no label role: one blank";
  // 9999 is the value that stands for an unreadable number, so as a limit it is reported just like
  // "zwei" and cannot be used for a real length.
  lines[8] = "A001=qLengthBigger=9999";
  EXPECT_THAT(Run(logic), ElementsAre("##StringListLogic::qLengthBigger"));
}

// "Name" occurs in the caption but not in the typed text "Meier", so the result shows which of the
// two lists the atom reads.
TEST_F(RulesTest, TheSelectedListStaysWhenStrArgsIsWrong) {
  TStringList lines = Section({"S001=LabelName", "A001=qContains=Name", "RulesX=1", "R001=OR=A001",
                               "E000=1"});
  lines[3] = "StrArgs=GetCaption";
  StringListLogic logic(form, lines);
  Run(logic);
  EXPECT_TRUE(logic.Result(0).Value) << "the caption \"&Name:\"";
  lines[3] = "StrArgs=Caption";
  EXPECT_THAT(Run(logic), ElementsAre("##StringListLogic::No String Arg Function found!"));
  EXPECT_TRUE(logic.Result(0).Value) << "still the caption list";

  // Before any selection there is no text to test.
  StringListLogic fresh(form, lines);
  // This object has made no selection yet and its StrArgs line is wrong, so it cannot fall back on
  // an earlier list as the first one does.
  Run(fresh);
  EXPECT_FALSE(fresh.Result(0).Value);
}

// An operand is a letter A or R with up to three characters for its number; other text between
// operands is skipped. The counts are raised to 12 so that atom 12 is a valid operand and just the
// unreadable one in rule 5 gives a message.
TEST_F(RulesTest, OperandTexts) {
  form.controls["LabelPhone"].FocusText = "";
  TStringList lines = Section({"S001=LabelName", "S002=LabelEmail", "S003=LabelPhone",
                               "DefaultAtomOperation=qLengthBigger=0", "AtomX=12", "StringX=12",
                               "A012=qContains=", "RulesX=6",
                               "R001=AND=A001A002",           // no separator needed
                               "R002=NOT=A001 A002",          // NOT uses A001 only
                               "R003=OR=xA003,R001 // A002",  // a comment holds no operand
                               "R004=OR=A12",                 // at the very end: atom 12
                               "R005=OR=A12 A001",            // "12 " is no number
                               "R006=OR=A001A"});             // the last character never starts one
  lines.erase(lines.begin());  // the fixture's StringX=3
  // After the first erase the remaining lines have moved up by one, so AtomX=3, which was at index
  // 4, is now at 3. Both go so that the counts of 12 are the sole entries of their names.
  lines.erase(lines.begin() + 3);  // and AtomX=3
  StringListLogic logic(form, lines);
  EXPECT_THAT(Run(logic), ElementsAre("#StrListLogic: Rule exceeds Max! R:5"));

  // Operands are stored in the order of the text, atoms and rules in one array. An entry that is
  // not used keeps the number 0, which is how the tests below recognise a text that ended early.
  const auto& r1 = logic.Rule(1).Operands;
  EXPECT_EQ(r1[0].Atom, 1);
  EXPECT_EQ(r1[1].Atom, 2);
  EXPECT_FALSE(logic.Rule(1).Result);
  EXPECT_FALSE(logic.Rule(2).Result) << "not A001, which is true";
  // NOT ignores its second operand, but the operand is still parsed and stored.
  EXPECT_EQ(logic.Rule(2).Operands[1].Atom, 2);
  const auto& r3 = logic.Rule(3).Operands;
  EXPECT_EQ(r3[0].Atom, 3);
  EXPECT_EQ(r3[1].Rule, 1);
  EXPECT_EQ(r3[2].Atom, 0);
  EXPECT_EQ(logic.Rule(4).Operands[0].Atom, 12);
  // The three characters "12 " are no number, so the operand holds 9999 and is reported as above
  // the maximum. Evaluation goes on: the bad operand counts as false, and A001 still makes the OR
  // true.
  EXPECT_EQ(logic.Rule(5).Operands[0].Atom, 9999);
  EXPECT_EQ(logic.Rule(5).Operands[1].Atom, 1);
  EXPECT_TRUE(logic.Rule(5).Result);
  EXPECT_EQ(logic.Rule(6).Operands[1].Atom, 0);
}

// A rule can build just on results with lower numbers, and naming itself counts as naming a later
// one. Rule 3 then loses its operation, which leaves result 0 without a rule, hence three messages
// from one faulty line. Rule 2 and result 1 are not affected.
TEST_F(RulesTest, ARuleMayOnlyNameEarlierRules) {
  TStringList lines = Section({"S001=LabelName", "A001=qLengthBigger=0", "RulesX=3", "R001=OR=A001",
                               "R002=AND=R001", "R003=AND=R003", "E000=3", "E001=2"});
  StringListLogic logic(form, lines);
  EXPECT_THAT(Run(logic), ElementsAre("#SLL:Rule may not point to later Rule!(3)",
                                      "#StrListLogic: undefined state:3", "#SLL: Undefined Result!"));
  EXPECT_EQ(logic.Rule(3).Op, StringListLogic::opNoOperand);
  EXPECT_EQ(logic.Result(0).Rule, 0);
  EXPECT_TRUE(logic.Result(1).Value);
}

TEST_F(RulesTest, ResultLines) {
  // All six results first point at rule 1, which is true, so the second run can show what each of
  // them keeps. The E lines stand at indexes 11 to 16.
  TStringList lines = Section({"S001=LabelName", "A001=qLengthBigger=0", "RulesX=3", "R001=OR=A001",
                               "R002=XOR=A001", "E000=1", "E001=1", "E002=1", "E003=1", "E004=1",
                               "E005=1"});
  StringListLogic logic(form, lines);
  Run(logic);
  for (int e = 0; e <= 5; ++e) EXPECT_TRUE(logic.Result(e).Value) << e;

  // Faulty lines keep the previous value; an empty one keeps it too but is not defined.
  lines[11] = "E000=eins";  // not a number: 9999
  lines[12] = "E001=0";
  lines[13] = "E002=2";    // the rule with an unknown operation
  lines[14] = "E003=3";    // a rule without a line
  lines[15] = "E004=4";    // beyond the rule count
  lines[16] = "E005=";
  // The messages follow the order of the E lines. A number above the rule count, including 9999
  // for "eins", gives "Error in End"; a lower one without a usable rule gives "Undefined Result!";
  // an empty line gives none.
  EXPECT_THAT(Run(logic), ElementsAre("#StrListLogic: undefined Rule Op:XOR", "#SLL: Error in End",
                                      "#SLL: Undefined Result!", "#SLL: Undefined Result!",
                                      "#SLL: Undefined Result!", "#SLL: Error in End"));
  // "Error in End" is only shown, never entered in the error list.
  EXPECT_EQ(std::count(ErrorList()->begin(), ErrorList()->end(), "#SLL: Error in End"), 0);
  for (int e = 0; e <= 4; ++e) {
    EXPECT_TRUE(logic.Result(e).Value) << e;
    EXPECT_EQ(logic.Result(e).Rule, 1) << e;
  }
  EXPECT_TRUE(logic.Result(5).Value);
  // The value alone does not show whether a result is defined. This one is still true from the
  // first run, and only rule number 0 tells that its line is empty now.
  EXPECT_EQ(logic.Result(5).Rule, 0);
  TStringList out;
  logic.Explain(5, "TRUE", out);
  EXPECT_THAT(out, ElementsAre("Rule Not defined!"));
  logic.Explain(6, "TRUE", out);  // no line at all
  logic.Explain(11, "TRUE", out);  // no such result
  // The text is appended at each call, also for a number outside the results, so the entry from
  // the call before is still there.
  EXPECT_THAT(out, ElementsAre("Rule Not defined!", "Rule Not defined!", "Rule Not defined!"));
}

TEST_F(RulesTest, ExplanationFollowsTheOperandsThatDecided) {
  form.controls["LabelEmail"].FocusText = "m@example.org";
  form.controls["LabelPhone"].FocusText = "";
  // A1, A2 true, A3 false.
  TStringList lines = Section({"S001=LabelName", "S002=LabelEmail", "S003=LabelPhone",
                               "DefaultAtomOperation=qLengthBigger=0", "RulesX=6",
                               "R001=AND=A002 A001 A002",     // true
                               "R002=AND=R001 A001 R001",     // true, A001 reached twice
                               "R003=OR=A003 A002 A001",      // true
                               "R004=OR=A003",                // false
                               "R005=NOT=R004",               // true
                               "R006=AND=A001 A003 R001",     // false
                               "E000=2", "E001=3", "E002=4", "E003=5", "E004=6"});
  StringListLogic logic(form, lines);
  ASSERT_THAT(Run(logic), IsEmpty());
  // Indexed by atom number, so entry 0 is a filler as in the caption list.
  const TStringList names{"", "Name", "Email", "Phone"};
  // Rules are followed down to atoms. Result 3 is a true NOT of rule 4, so the question becomes
  // why rule 4 is false, and that leads to atom 3, "Phone". Result 4 is a false AND whose operands
  // A001 and R001 are true, so A003 alone is to blame. A mode other than TRUE or FALSE lists
  // nothing.
  const struct {
    int result;
    const char* mode;
    std::vector<std::string> listed;
  } cases[] = {
      {0, "TRUE", {"Name", "Email"}},   // a true AND: every atom once, ascending
      {0, "FALSE", {}},                 // a value the result does not have
      {1, "TRUE", {"Name", "Email"}},   // a true OR: the true operands
      {2, "FALSE", {"Phone"}},          // a false OR: all operands
      {3, "TRUE", {"Phone"}},           // NOT passes the inverted value on
      {3, "FALSE", {}},
      {4, "FALSE", {"Phone"}},          // a false AND: the false operands
      {4, "maybe", {}},
  };
  for (const auto& c : cases) {
    TStringList out;
    logic.Explain(c.result, c.mode, out, &names);
    EXPECT_EQ(out, c.listed) << c.result << " " << c.mode;
  }
  // Without a texts list the captions are listed; an atom past the list is left out.
  TStringList out;
  logic.Explain(2, "FALSE", out);
  EXPECT_THAT(out, ElementsAre("Telefon:"));
  out.clear();
  // Result 1 rests on atoms 1 and 2, but this list ends at entry 1, so just "Name" can be looked
  // up.
  const TStringList shortList{"", "Name"};
  logic.Explain(1, "TRUE", out, &shortList);
  EXPECT_THAT(out, ElementsAre("Name"));
}

// A002 is false, which makes the NOT true. A001 is true and also named, so a listing with "&Name:"
// would show that the second operand had been followed.
TEST_F(RulesTest, ANotRuleExplainsItsFirstOperandOnly) {
  form.controls["LabelEmail"].FocusText = "";
  TStringList lines = Section({"S001=LabelName", "S002=LabelEmail",
                               "DefaultAtomOperation=qLengthBigger=0", "RulesX=1",
                               "R001=NOT=A002 A001", "E000=1"});
  StringListLogic logic(form, lines);
  Run(logic);
  EXPECT_TRUE(logic.Result(0).Value);
  TStringList out;
  logic.Explain(0, "TRUE", out);
  EXPECT_THAT(out, ElementsAre("E-&Mail:"));
}

// Numbers from the lines must not index a table unchecked. Counts are cut to 100 strings, atoms
// and rules and to 8 operands, each cut with its own message, and evaluation continues with what
// fits.
TEST_F(RulesTest, HostileSectionsStayInsideTheTables) {
  // Counts far beyond the tables, 20 operands, operand and result numbers outside 1-100.
  TStringList lines{"StringX=5000", "AtomX=5000", "RulesX=5000", "RuleAndColsX=20",
                    "GetCaption=true", "GetFocusedText=true", "StrArgs=GetCaption",
                    "S100=LabelName", "DefaultAtomOperation=qLengthBigger=0",
                    "R001=OR=A001A002A003A004A005A006A007A008A009A010A011A012A013A014A015A016A017A018A019A020",
                    "R002=OR=A-05 A500 R-05 A100",
                    "R003=AND=R500",
                    "R100=OR=A100 R099",
                    "E000=-5", "E001=500", "E002=1", "E003=2", "E004=100", "E010=99"};
  StringListLogic logic(form, lines);
  EXPECT_THAT(Run(logic),
              ElementsAre("##StrListLogic:max_Strings", "##Fehler StrListLogic:max_Atoms",
                          "#StrListLogic:MaxRules!", "#StrListLogic:MaxColums!",
                          "#StrListLogic: Rule exceeds Max! R:1",  // operands 9 to 20 dropped
                          "#StrListLogic: Rule exceeds Max! R:2",  // A500
                          "#StrListLogic: Rule exceeds Max! R:3", "#SLL:Rule may not point to later Rule!(3)",
                          "#StrListLogic: undefined state:3",
                          "#SLL: Undefined Result!",  // E000=-5
                          "#SLL: Error in End",       // E001=500
                          "#SLL: Undefined Result!")); // E010: rule 99 has no line
  // One hundred strings and the filler at index 0.
  EXPECT_EQ(logic.CaptionList().size(), 101u);
  EXPECT_EQ(logic.CaptionList()[100], "&Name:");
  // The eighth operand is the last one kept; the other twelve are dropped with one message.
  EXPECT_EQ(logic.Rule(1).Operands[7].Atom, 8);
  // "-05" is a readable number and is stored as it is, so code that uses operand numbers has to
  // check for values below 1 as well as above the maximum.
  EXPECT_EQ(logic.Rule(2).Operands[0].Atom, -5);
  EXPECT_EQ(logic.Rule(2).Operands[2].Rule, -5);
  EXPECT_TRUE(logic.Result(3).Value) << "A100 (the caption of S100) is true; -5 and 500 count as false";
  EXPECT_TRUE(logic.Result(4).Value);
  TStringList out;
  // A true OR lists its true operands, so the captions are read at 100 and not at -5 or 500.
  logic.Explain(3, "TRUE", out);
  EXPECT_THAT(out, ElementsAre("&Name:"));
  out.clear();
  // The result is true, so asking why it is false gives nothing, even though several of its
  // operands count as false.
  logic.Explain(3, "FALSE", out);
  EXPECT_THAT(out, IsEmpty());
}

}  // namespace
