/*
 * Pins down how a cutter table is read from an ini file, kept in priority order and searched. The
 * tests on CutterFileTest write a file into a temporary configuration folder and let TCutters load
 * it by name, which covers defaults, fallbacks and rejected values. The plain tests build a table
 * in memory with Insert and check the searches, whose results are indexes into the table order,
 * with -1 for no match. Expected indexes therefore depend on where Insert places a cutter. Tests
 * that reach FindCutterByDiameter hold a FakeMessages, because that call reports to the user when
 * no cutter fits exactly.
 */
#include "panel/files/Cutters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/files/ConfigFiles.h"
#include "platform/core/codepage.h"
#include "tests/panel/files/conf_folder.h"
#include "tests/panel/support/fake_messages.h"

namespace {

class CutterFileTest : public ConfFolderTest {
 protected:
  // The text is UTF-8 here and is converted to code page 1252, the encoding the reader expects.
  // Passing false makes TCutters look in GlobalOptions.ConfPath, which SetUp has pointed at dir.
  TCutters Load(const std::string& text, const char* name = "Werkzeug.ini") {
    dir.Write(name, platform::To1252(text));
    return TCutters(name, false);
  }
};

// A table with cutters of the given kinds and diameters, in that order.
struct Spec {
  int art;
  // In thousandths of a millimetre, so 2000 is a 2 mm cutter.
  int diameter;
};
// The priority is left at the same default for each cutter, so Insert appends them and a spec's
// position is also its table index. The searches below rely on that.
void Fill(TCutters& table, const std::vector<Spec>& specs) {
  for (const auto& s : specs) {
    auto c = std::make_unique<TCutter>();
    c->Art = s.art;
    c->Durchmesser = s.diameter;
    table.Insert(std::move(c));
  }
}

std::vector<int> Diameters(const TCutters& t) {
  std::vector<int> d;
  for (const auto& c : t.Items()) d.push_back(c->Durchmesser);
  return d;
}

}  // namespace

// The four sections have priorities 1, 1, 5 and -1, so the table order is Stichel, the two Fräser
// in file order, then the long name. The second cutter sets most keys, the third almost none,
// which shows the defaults.
TEST_F(CutterFileTest, ReadsKeysDefaultsAndOrder) {
  const std::string longName(40, 'F');
  TCutters t = Load(
      "[Global]\r\nID=Fräsmaschine 2\r\n"
      "[Fräser 2mm]\r\nDurchmesser=2000\r\nPrioritaet=1\r\nNameGB=Cutter 2mm\r\n"
      "MaxEintauchTiefe=1500\r\nMaschine= 1,3, 4 \r\nWerzeugNummer=12\r\nGravurTiefe=300\r\n"
      "[Fräser 3mm]\r\nPrioritaet=1\r\nMaschine=1,1\r\n"
      "[Stichel]\r\nPrioritaet=5\r\nArt=1\r\nDurchmesser=300\r\n"
      "[" + longName + "]\r\nPrioritaet=-1\r\n");
  EXPECT_EQ(t.MachineID(), platform::To1252("Fräsmaschine 2"));
  ASSERT_EQ(t.Count(), 4);
  // Higher priority first; equal priorities keep file order.
  EXPECT_EQ(t.GetCutter(0)->SectionName, "Stichel");
  EXPECT_EQ(t.GetCutter(1)->SectionName, platform::To1252("Fräser 2mm"));
  EXPECT_EQ(t.GetCutter(2)->SectionName, platform::To1252("Fräser 3mm"));

  const TCutter& two = *t.GetCutter(1);
  EXPECT_EQ(two.Durchmesser, 2000);
  EXPECT_EQ(two.Name(0), platform::To1252("Fräser 2mm"));
  EXPECT_EQ(two.Name(1), "Cutter 2mm");
  EXPECT_EQ(two.MaxEintauchTiefe, 1500);
  EXPECT_EQ(two.MaxEinTiefeSchlicht, 1500);  // follows the cutter's own value, not 2000
  // Follows MaxDurchbruchTiefe, which this section leaves at its default of 3000.
  EXPECT_EQ(two.MaxDurchTiefeSchlicht, 3000);
  // Blanks around the whole list and in front of an item are accepted, but one between a number
  // and the next comma is an error, as the bad values further down show.
  EXPECT_EQ(two.Maschinen, (std::set<int32_t>{1, 3, 4}));
  EXPECT_EQ(two.WerzeugNummer, 12);
  EXPECT_EQ(two.GravurTiefe, 300);

  const TCutter& three = *t.GetCutter(2);
  // Maschine=1,1 names the same machine twice and collapses into one set entry.
  EXPECT_EQ(three.Maschinen, (std::set<int32_t>{1}));
  EXPECT_EQ(three.Durchmesser, 3000);
  EXPECT_EQ(three.Art, 0);
  EXPECT_EQ(three.MaxEintauchTiefe, 2000);
  EXPECT_EQ(three.MaxDurchbruchTiefe, 3000);
  EXPECT_EQ(three.MaxTiefe, 7900);
  EXPECT_EQ(three.VorschubXY, 1000);
  EXPECT_EQ(three.VorschubZ, 600);
  EXPECT_EQ(three.VorschubXYZ, 800);
  EXPECT_EQ(three.VorschubS, 1500);
  EXPECT_EQ(three.GravurTiefe, 400);
  // Without NameGB the second language takes the first language's name.
  EXPECT_EQ(three.Name(1), three.Name(0));

  const TCutter& last = *t.GetCutter(3);
  // The 40 characters of the section name are cut to 31, and both names derive from the cut form.
  EXPECT_EQ(last.SectionName, std::string(31, 'F'));
  EXPECT_EQ(last.Name(0), std::string(31, 'F'));
  EXPECT_EQ(last.Name(1), std::string(31, 'F'));
  EXPECT_TRUE(last.Maschinen.empty());
}

// The diameter in the global section must not turn it into a cutter. As it has no ID either, the
// machine gets the placeholder name.
TEST_F(CutterFileTest, GlobalSectionInAnyCaseIsNoCutter) {
  TCutters t = Load("[gLoBaL]\r\nDurchmesser=1000\r\n[A]\r\n");
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(t.MachineID(), "Unbekannt");
}

// This matters on file systems that tell upper from lower case, where opening the name as given
// would fail.
TEST_F(CutterFileTest, FileNameIsMatchedWithoutCase) {
  dir.Write("WERKZEUG.INI", "[Global]\r\nID=M1\r\n[A]\r\n");
  TCutters t("Werkzeug.ini", false);
  EXPECT_EQ(t.MachineID(), "M1");
  EXPECT_EQ(t.Count(), 1);
}

// The file exists only in the program folder, so the second argument alone decides whether it is
// found. A file that is not found gives the placeholder ID instead of an error.
TEST_F(CutterFileTest, ReadsFromProgramFolderWhenAsked) {
  qxtest::TempDir program;
  program.Write("Werkzeug.ini", "[Global]\r\nID=P\r\n");
  GlobalOptions.ProgramPath = program.path();
  EXPECT_EQ(TCutters("Werkzeug.ini", true).MachineID(), "P");
  EXPECT_EQ(TCutters("Werkzeug.ini", false).MachineID(), "Unbekannt");
}

TEST_F(CutterFileTest, BadMachineItemsRaiseAConfigurationError) {
  // A letter after a valid item, an empty item in the middle, a blank before a comma, and no
  // number at all.
  for (const char* value : {"1,x", "1,,2", "1 ,2", "abc"}) {
    SCOPED_TRACE(value);
    dir.Write("Werkzeug.ini", std::string("[A]\r\nMaschine=") + value + "\r\n");
    try {
      TCutters t("Werkzeug.ini", false);
      ADD_FAILURE() << "no error";
    } catch (const TConfigError& e) {
      EXPECT_EQ(e.Section(), "A");
      EXPECT_EQ(e.Key(), "Maschine");
      EXPECT_NE(std::string(e.what()).find("Werkzeug.ini"), std::string::npos);
    }
  }
  // A NUL byte in the value (a damaged file) does not cut the message short.
  dir.Write("Werkzeug.ini", std::string("[A]\r\nMaschine=1,\0x\r\n", 20));
  // The explicit length of 20 above is needed because a string built from the literal alone would
  // stop at the NUL.
  try {
    TCutters t("Werkzeug.ini", false);
    ADD_FAILURE() << "no error";
  } catch (const TConfigError& e) {
    // The error carries only the item that failed to convert, not the whole list.
    EXPECT_EQ(e.Value(), std::string("\0x", 2));
    // Building a string from what() ends at the first NUL, so finding the text behind the value
    // proves that the NUL was not copied into the message as it is.
    EXPECT_NE(std::string(e.what()).find("' ist kein g\xFCltiger Integerwert (Werkzeug.ini, [A], Maschine)"),
              std::string::npos);
  }
  // A trailing comma leaves nothing to convert.
  EXPECT_EQ(Load("[A]\r\nMaschine=2,\r\n").GetCutter(0)->Maschinen, (std::set<int32_t>{2}));
}

// A plunge depth of 0 or less falls back to 2000, and a finishing depth of 0 or less to the
// cutter's plunge depth. A negative breakthrough depth becomes 0, and its finishing counterpart
// follows it. The smallest valid step, 1, is kept.
TEST_F(CutterFileTest, PassDepthsThatCouldNotEndAPassLoopAreReplaced) {
  TCutters t = Load(
      "[Zero]\r\nMaxEintauchTiefe=0\r\n"
      "[Negative]\r\nMaxEintauchTiefe=-5\r\nMaxEinTiefeSchlicht=0\r\nMaxDurchbruchTiefe=-100\r\n"
      "[Kept]\r\nMaxEintauchTiefe=1\r\nMaxEinTiefeSchlicht=-3\r\n");
  EXPECT_EQ(t.GetCutter(0)->MaxEintauchTiefe, 2000);
  EXPECT_EQ(t.GetCutter(0)->MaxEinTiefeSchlicht, 2000);
  EXPECT_EQ(t.GetCutter(1)->MaxEintauchTiefe, 2000);
  EXPECT_EQ(t.GetCutter(1)->MaxEinTiefeSchlicht, 2000);
  EXPECT_EQ(t.GetCutter(1)->MaxDurchbruchTiefe, 0);
  EXPECT_EQ(t.GetCutter(1)->MaxDurchTiefeSchlicht, 0);
  EXPECT_EQ(t.GetCutter(2)->MaxEintauchTiefe, 1);
  EXPECT_EQ(t.GetCutter(2)->MaxEinTiefeSchlicht, 1);
  for (const auto& c : t.Items()) {
    // The loop a pass count runs must end for every cutter the table can hold.
    int depth = 10000, passes = 0;
    while (depth > c->MaxDurchbruchTiefe && passes < 100000) depth -= c->MaxEintauchTiefe, ++passes;
    // From 10000 the three cutters need 4, 5 and 7000 passes. The limit in the loop only keeps a
    // step of 0 from hanging the test.
    EXPECT_LT(passes, 100000) << c->SectionName;
  }
}

TEST_F(CutterFileTest, MissingOrEmptyTableAnswersEverySearch) {
  FakeMessages messages;
  TCutters missing("Werkzeug.ini", false);
  TCutters empty;
  for (const TCutters* t : {&missing, &empty}) {
    EXPECT_EQ(t->Count(), 0);
    EXPECT_EQ(t->MachineID(), "Unbekannt");
    EXPECT_EQ(t->GetCutter(-1), nullptr);
    EXPECT_EQ(t->GetCutter(0), nullptr);
    // On a filled table GetCutter(-1) answers with the first cutter, so the empty table needs its
    // own check here: the result must be null.
    EXPECT_EQ(t->GetCutter(t->FindNearestAbove(0, 0)), nullptr);
    EXPECT_EQ(t->FindByName("A", 0), nullptr);
    EXPECT_EQ(t->FindLargest(0, 100000, 0), -1);
    EXPECT_EQ(t->FindLargest(0, 100000, 2), -1);
    EXPECT_EQ(t->FindNearestAbove(0, 1), -1);
    EXPECT_EQ(t->FindThreadCutter(100000, 0), -1);
    EXPECT_EQ(FindCutterByDiameter(t, 3000, 1), -1);
  }
  EXPECT_EQ(FindCutterByDiameter(nullptr, 3000, 1), -1);
  EXPECT_EQ(messages.shown.size(), 3u);  // each caller still learns that no cutter fits
}

// Negative indexes give the first cutter, while an index past the end gives null. Callers can thus
// pass a failed search's -1 straight to GetCutter, provided they accept that the cutter may be of
// another kind.
TEST(Cutters, GetCutterBounds) {
  TCutters t;
  Fill(t, {{0, 1000}, {0, 2000}});
  EXPECT_EQ(t.GetCutter(-1), t.GetCutter(0));
  EXPECT_EQ(t.GetCutter(-100)->Durchmesser, 1000);
  EXPECT_EQ(t.GetCutter(1)->Durchmesser, 2000);
  EXPECT_EQ(t.GetCutter(2), nullptr);
  // No kind-0 cutter: the smallest-cutter idiom still gets the first cutter.
  TCutters engraving;
  Fill(engraving, {{1, 500}});
  EXPECT_EQ(engraving.GetCutter(engraving.FindNearestAbove(0, 0))->Durchmesser, 500);
}

TEST(Cutters, FindByNameIsExactPerLanguage) {
  TCutters t;
  auto c = std::make_unique<TCutter>();
  c->Names = {"Fraeser", "Cutter"};
  t.Insert(std::move(c));
  EXPECT_EQ(t.FindByName("Fraeser", 0), t.GetCutter(0));
  EXPECT_EQ(t.FindByName("Cutter", 1), t.GetCutter(0));
  EXPECT_EQ(t.FindByName("Cutter", 0), nullptr);
  EXPECT_EQ(t.FindByName("fraeser", 0), nullptr);
}

// The diameters serve as labels here. A new cutter goes behind those of equal priority: 4 lands
// after 2, 3 after 1, then 5 moves to the front and 6 to the end.
TEST(Cutters, InsertKeepsPriorityOrder) {
  TCutters t;
  for (auto [prio, d] : std::vector<std::pair<int, int>>{{0, 1}, {2, 2}, {0, 3}, {2, 4}, {5, 5}, {-1, 6}}) {
    auto c = std::make_unique<TCutter>();
    c->Prioritaet = prio;
    c->Durchmesser = d;
    t.Insert(std::move(c));
  }
  EXPECT_EQ(Diameters(t), (std::vector<int>{5, 2, 4, 1, 3, 6}));
}

TEST(Cutters, FindLargest) {
  struct Case {
    std::vector<Spec> table;
    int min, max, kind, expected;
  };
  const std::vector<Case> cases = {
      {{{0, 3000}, {0, 2000}, {0, 3000}}, 0, 3000, 0, 0},  // first of equal diameters
      {{{1, 2000}}, 0, 3000, 0, -1},                        // wrong kind
      {{{0, 2000}, {1, 2500}, {0, 2500}}, 0, 3000, 1, 1},
      {{{0, 1000}, {0, 4000}}, 1500, 3000, 0, -1},          // none inside [min, max]
      {{{0, 1000}, {0, 4000}}, 1000, 4000, 0, 1},           // bounds included
      {{{0, 0}, {0, -5}}, -10, 10, 0, -1},                  // diameters must be above 0
      {{{0, 1000}}, 0, 3000, 3, -1},
      {{{0, 1000}}, 0, 3000, -1, -1},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    TCutters t;
    Fill(t, cases[i].table);
    EXPECT_EQ(t.FindLargest(cases[i].min, cases[i].max, cases[i].kind), cases[i].expected);
  }
}

// For kind 2 the diameter plays no part. A cutter matches when max lies within SpezialParameter1
// to SpezialParameter2, bounds included, and min is not compared: 100 to 2500 still finds the 2000
// to 3000 cutter.
TEST(Cutters, FindLargestThreadCutterByRange) {
  TCutters t;
  auto add = [&](int art, int from, int to) {
    auto c = std::make_unique<TCutter>();
    c->Art = art;
    c->SpezialParameter1 = from;
    c->SpezialParameter2 = to;
    t.Insert(std::move(c));
  };
  add(0, 2000, 8000);  // a milling cutter whose range would hold it is ignored
  add(2, 2000, 3000);
  add(2, 3000, 6000);
  EXPECT_EQ(t.FindLargest(4000, 4000, 2), 2);
  EXPECT_EQ(t.FindLargest(3000, 3000, 2), 1);  // first in table order
  EXPECT_EQ(t.FindLargest(100, 2500, 2), 1);   // max is inside
  EXPECT_EQ(t.FindLargest(7000, 7000, 2), -1);
}

// Finds the smallest diameter of the kind that is not below the given one, and the first of
// equals. For 2500 the kind-0 candidates are 3000, 2600 and 2600, so index 2 wins.
TEST(Cutters, FindNearestAbove) {
  TCutters t;
  Fill(t, {{0, 2000}, {0, 3000}, {0, 2600}, {1, 2500}, {0, 2600}});
  EXPECT_EQ(t.FindNearestAbove(2500, 0), 2);
  EXPECT_EQ(t.FindNearestAbove(2500, 1), 3);
  EXPECT_EQ(t.FindNearestAbove(3000, 0), 1);
  EXPECT_EQ(t.FindNearestAbove(3001, 0), -1);
  EXPECT_EQ(t.FindNearestAbove(0, 0), 0);
  EXPECT_EQ(t.FindNearestAbove(0, 2), -1);
}

// A match must be of kind 2, fit the diameter and allow the pitch. At 2800 and pitch 500 both
// thread cutters fit and the 2400 one is returned; pitch 700 rules it out and leaves the 2000 one.
// The kind-0 cutter is ignored although its pitch would do for 1500.
TEST(Cutters, FindThreadCutter) {
  TCutters t;
  auto add = [&](int art, int diameter, int pitch) {
    auto c = std::make_unique<TCutter>();
    c->Art = art;
    c->Durchmesser = diameter;
    c->MaxGewSteigung = pitch;
    t.Insert(std::move(c));
  };
  add(0, 1000, 2000);
  add(2, 2400, 500);
  add(2, 2000, 1000);
  EXPECT_EQ(t.FindThreadCutter(2800, 500), 1);
  EXPECT_EQ(t.FindThreadCutter(2800, 700), 2);
  EXPECT_EQ(t.FindThreadCutter(2200, 500), 2);
  EXPECT_EQ(t.FindThreadCutter(1900, 500), -1);
  EXPECT_EQ(t.FindThreadCutter(5000, 1500), -1);
}

// An exact diameter wins wherever it stands. Otherwise an undersized candidate is not displaced by
// a larger cutter later in the table, even a closer one. Only kinds from 0 up to maxKind take
// part.
TEST(Cutters, NearestCutterRuleDependsOnTableOrder) {
  struct Case {
    std::vector<Spec> table;
    int diameter, maxKind, expectedIndex;
    bool exact;
  };
  const std::vector<Case> cases = {
      // The undersized 2900 stays although 3050 is closer.
      {{{0, 3200}, {0, 2900}, {0, 3050}}, 3000, 1, 1, false},
      {{{0, 3050}, {0, 3200}}, 3000, 1, 0, false},
      {{{0, 2500}, {0, 3100}}, 3000, 1, 0, false},
      {{{0, 3200}, {1, 3000}, {0, 3000}}, 3000, 1, 1, true},  // first exact one, any place
      {{{2, 3000}, {0, 3100}}, 3000, 1, 1, false},            // kind 2 does not take part
      {{{1, 3000}, {0, 3100}}, 3000, 0, 1, false},
      {{{0, 1003000}}, 3000, 1, -1, false},                   // too far to be a candidate
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    FakeMessages messages;
    TCutters t;
    Fill(t, cases[i].table);
    TCutterChoice choice = NearestCutter(&t, cases[i].diameter, cases[i].maxKind);
    EXPECT_EQ(choice.index, cases[i].expectedIndex);
    EXPECT_EQ(choice.exact, cases[i].exact);
    EXPECT_EQ(FindCutterByDiameter(&t, cases[i].diameter, cases[i].maxKind), cases[i].expectedIndex);
    if (cases[i].exact) {
      EXPECT_TRUE(messages.shown.empty());
    } else {
      // Exactly one message although both functions ran, so NearestCutter stays silent and
      // FindCutterByDiameter does the reporting. It reports even when it returns a usable, inexact
      // index.
      EXPECT_EQ(messages.shown, std::vector<std::string>{platform::To1252("Kein Fräser")});
    }
  }
}
