#include "panel/elements/TextGravur.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/core/record.h"
#include "panel/files/Cutters.h"
#include "panel/shxfont/ShxFont.h"
#include "text_support.h"

namespace texttest {
namespace {

using ::testing::ElementsAre;

// Leftmost and rightmost ink of the strokes whose points lie within y from..to.
struct Ink {
  int minX = INT_MAX;
  int maxX = INT_MIN;
};
Ink InkBetween(const StrokeArea& area, int fromY, int toY) {
  Ink ink;
  for (const auto& s : area.Strokes) {
    for (TPoint p : {s.from, s.to}) {
      if (p.y < fromY || p.y > toY) continue;
      ink.minX = std::min(ink.minX, p.x);
      ink.maxX = std::max(ink.maxX, p.x);
    }
  }
  return ink;
}

// Lowest point of every stroke: the baseline of a line of the test font.
int LowestY(const StrokeArea& area) {
  int y = INT_MAX;
  for (const auto& s : area.Strokes) y = std::min({y, s.from.y, s.to.y});
  return y;
}

// Every stroke the text draws.
std::vector<StrokeArea::Stroke> Strokes(TTextGravur& text) {
  StrokeArea area;
  text.Draw(&area, false);
  return area.Strokes;
}

TEST_F(TextTest, ANewTextTakesTheDefaultsTheDefaultFontAndTheColourNumberedZero) {
  TTextGravur t(nullptr);
  EXPECT_EQ(t.Type, etTextGravur);
  EXPECT_TRUE(t.Lines.empty());
  EXPECT_EQ(t.Height, 3500);
  EXPECT_EQ(t.CutterDiameter, 200);
  EXPECT_EQ(t.CutterKind, kCutterEngraving);
  EXPECT_EQ(t.XStretch, 1000);
  EXPECT_EQ(t.CharSpacing, 1000);
  EXPECT_EQ(t.WordSpacing, 1000);
  EXPECT_EQ(t.LineSpacing, 1500);
  EXPECT_EQ(t.Alignment, TTextGravur::AlignLeft);
  EXPECT_EQ(t.Slant, 0);
  EXPECT_EQ(t.FontName, "txt");
  EXPECT_EQ(t.FontFileName, "txt.shx");
  EXPECT_EQ(t.ColorName, "Schwarz");  // numbered 0, though not the first colour
  EXPECT_EQ(t.ColorNumber, 0);
  EXPECT_EQ(t.FillColor, 0);          // Schwarz's value
  EXPECT_FALSE(t.AutoCutter);
  EXPECT_FALSE(t.BigFont);
  EXPECT_TRUE(t.CanMirror());
  EXPECT_FALSE(t.IsSideIndependent());
  EXPECT_TRUE(messages.shown.empty());

  // Without lines it measures 1000 x 1000 about its position.
  t.Position = {7000, 8000};
  t.Recalc();
  EXPECT_EQ(t.GetExtentSize(), (TPoint{1000, 1000}));
  EXPECT_EQ(t.GetExtentOffset(), (TPoint{500, 500}));
  EXPECT_EQ(t.PathLength, 0);
  EXPECT_TRUE(t.HitTest({6500, 7500}, true));
  EXPECT_FALSE(t.HitTest({6499, 7500}, true));

  t.Unit = UnitInch;
  t.SetUnitDefaults();
  EXPECT_EQ(t.Height, 3810);
  t.Unit = UnitMillimetre;
  t.SetUnitDefaults();
  EXPECT_EQ(t.Height, 3500);
}

// Name, number and value all of one colour, so that the new text is drawn in the colour it
// names.
TEST_F(TextTest, TheNewTextsColourFollowsTheColourTable) {
  struct Case {
    const char* what;
    const char* ini;  // null: no table at all
    const char* colour;
    int32_t number;
    int32_t value;
  } cases[] = {
      {"the colour numbered 0", "[Rot]\r\nNummer=2\r\nFarbe=204\r\n[Wei\xDF]\r\nNummer=0\r\nFarbe=16777215\r\n",
       "Wei\xDF", 0, 0xFFFFFF},
      {"none numbered 0: the first", "[Rot]\r\nNummer=2\r\nFarbe=204\r\n[Blau]\r\nNummer=5\r\n", "Rot", 2, 204},
      {"an empty table: no colour", "", "", 0, 0},
      {"no table: no colour", nullptr, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TGravurColors> table;
    if (c.ini) {
      dir.Write("Gravur.ini", c.ini);
      table = std::make_unique<TGravurColors>();
    }
    TInstallGravurColors installed(table.get());
    TTextGravur t(nullptr);
    EXPECT_EQ(t.ColorName, c.colour);
    EXPECT_EQ(t.ColorNumber, c.number);
    EXPECT_EQ(t.FillColor, c.value);
  }
}

TEST_F(TextTest, LinesAreLaidOutDownwardsFromHalfAHeightAboveTheFirstBaseline) {
  auto t = Text({"AB", "C"}, {10000, 20000});
  ASSERT_NE(t->GetFont(), nullptr);
  EXPECT_EQ(t->GetFont()->Height, 3500);
  EXPECT_THAT(t->Lines, ElementsAre(TTextGravur::TLine{"AB", 0, 4900},
                                    TTextGravur::TLine{"C", 0, 2100}));
  EXPECT_EQ(t->LinePitch(0), 0);
  EXPECT_EQ(t->LinePitch(1), 5250);  // 1.5 heights of 3500
  // Ink x 0..4900, y -7000..1750 about the position, and half the cutter on every side.
  EXPECT_EQ(t->GetExtentSize(), (TPoint{4900 + 200, 8750 + 200}));
  EXPECT_EQ(t->GetExtentOffset(), (TPoint{100, 7000 + 100}));
  EXPECT_EQ(t->PathLength, 3 * kGlyphStrokes * 350);  // the untransformed strokes

  StrokeArea area;
  t->Draw(&area, false);
  // First baseline half a height below the position, the second 5250 lower.
  StrokeArea first, second;
  for (const auto& s : area.Strokes) {
    (std::min(s.from.y, s.to.y) > 17000 ? first : second).Strokes.push_back(s);
  }
  EXPECT_EQ(LowestY(first), 20000 - 1750);
  EXPECT_EQ(LowestY(second), 20000 - 1750 - 5250);
  EXPECT_EQ(area.LineWidth, 200);
  EXPECT_EQ(area.PenColor, 0);
  // The transform is left as it was found.
  EXPECT_TRUE(area.Identity);
  EXPECT_EQ(area.PreOffset, (TPoint{0, 0}));
}

TEST_F(TextTest, AlignmentPutsTheLinesStartCentreOrEndOnThePositionsX) {
  struct Case {
    uint8_t alignment;
    int first[2], second[2];  // ink min and max x of each line, about the position
  } cases[] = {
      {TTextGravur::AlignLeft, {0, 4900}, {0, 2100}},
      {TTextGravur::AlignCentre, {-2450, 2450}, {-1050, 1050}},
      {TTextGravur::AlignRight, {-4900, 0}, {-2100, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    auto t = Text({"AB", "C"}, {10000, 0});
    t->Alignment = c.alignment;
    t->Recalc();
    StrokeArea area;
    t->Draw(&area, false);
    const Ink first = InkBetween(area, -1750, 1750);
    const Ink second = InkBetween(area, -7000, -3500);
    EXPECT_EQ(first.minX - 10000, c.first[0]);
    EXPECT_EQ(first.maxX - 10000, c.first[1]);
    EXPECT_EQ(second.minX - 10000, c.second[0]);
    EXPECT_EQ(second.maxX - 10000, c.second[1]);
    // The extent holds exactly the ink and half the cutter.
    EXPECT_EQ(t->GetExtentOffset().x, 100 - c.first[0]);
    EXPECT_EQ(t->GetExtentSize().x, c.first[1] - c.first[0] + 200);
  }
}

TEST_F(TextTest, StretchSpacingsAndSlant) {
  // Half the width: widths and ink halve, the path length stays the untransformed one.
  auto narrow = Text({"AB"});
  narrow->XStretch = 500;
  narrow->Recalc();
  EXPECT_EQ(narrow->Lines[0].Width, 2450);
  EXPECT_EQ(narrow->GetExtentSize().x, 2450 + 200);
  EXPECT_EQ(narrow->PathLength, 2 * kGlyphStrokes * 350);

  // Character spacing stretches every advance; word spacing adds to the space alone.
  auto spaced = Text({"A B"});
  EXPECT_EQ(spaced->Lines[0].Width, (2 * kAdvance + kGlyphWidth) * 350);
  spaced->CharSpacing = 2000;
  spaced->Recalc();
  EXPECT_EQ(spaced->Lines[0].Width, (4 * kAdvance + kGlyphWidth) * 350);
  spaced->CharSpacing = 1000;
  spaced->WordSpacing = 3000;
  spaced->Recalc();
  EXPECT_EQ(spaced->Lines[0].Width, (4 * kAdvance + kGlyphWidth) * 350);

  // A slant leans the lines; later lines move back so that all start under each other.
  auto slanted = Text({"AB", "C"});
  slanted->Slant = 200;
  slanted->Recalc();
  EXPECT_EQ(slanted->Lines[1].XOffset, -1050);  // round(5250 x 200 / 1000)
  StrokeArea area;
  slanted->Draw(&area, false);
  EXPECT_EQ(InkBetween(area, -1750, -1750).minX, -350);  // the baseline, 1750 below, leans back
  EXPECT_EQ(InkBetween(area, -7000, -7000).minX, -350);
}

TEST_F(TextTest, DegenerateStretchAndLargeSizesStayDefined) {
  // No stretch: no width, nothing to compensate for the slant (no division by zero).
  auto flat = Text({"AB", "C"});
  flat->XStretch = 0;
  flat->Slant = 200;
  flat->Recalc();
  EXPECT_EQ(flat->Lines[0].Width, 0);
  EXPECT_EQ(flat->Lines[1].XOffset, 0);
  // All x is the slant's: 0.2 of the lines' y range -7000..1750.
  EXPECT_EQ(flat->GetExtentSize().x, 1750 + 200);

  // Pitches beyond the int range of the product i x spacing x height are computed whole.
  auto tall = Text({"A", "A", "A"});
  tall->Height = 2000000;
  tall->Slant = 100;
  tall->Recalc();
  EXPECT_EQ(tall->LinePitch(1), 3000000);
  EXPECT_EQ(tall->LinePitch(2), 6000000);
  EXPECT_EQ(tall->Lines[1].XOffset, -300000);
  EXPECT_EQ(tall->Lines[2].XOffset, -600000);

  // Values at the ends of the range are clamped, never overflowed.
  auto extreme = Text({"AB", "C"}, {INT32_MAX, INT32_MIN});
  extreme->Height = INT32_MIN;
  extreme->XStretch = INT32_MIN;
  extreme->LineSpacing = INT32_MAX;
  extreme->Slant = INT32_MAX;
  extreme->CutterDiameter = INT32_MAX;
  extreme->Recalc();
  extreme->MirrorX();
  EXPECT_EQ(extreme->XStretch, INT32_MAX);
  TDrawArea area;
  extreme->Draw(&area, true);
}

TEST_F(TextTest, MirroringTurnsAndNegatesTheStretch) {
  auto t = Text({"AB"}, {5000, 0});
  t->SetAngle(30000);
  t->XStretch = 800;
  t->MirrorX();
  EXPECT_EQ(t->Angle, 330000);
  EXPECT_EQ(t->XStretch, -800);
  t->MirrorX();
  EXPECT_EQ(t->Angle, 30000);
  EXPECT_EQ(t->XStretch, 800);
  t->MirrorY();  // MirrorX, then half a turn
  EXPECT_EQ(t->Angle, 150000);
  EXPECT_EQ(t->XStretch, -800);

  // Mirrored upright text reads from the other side: its ink lies left of the position.
  auto upright = Text({"AB"}, {5000, 0});
  upright->MirrorX();
  upright->Recalc();
  StrokeArea area;
  upright->Draw(&area, false);
  const Ink ink = InkBetween(area, -1750, 1750);
  EXPECT_EQ(ink.minX, 5000 - 4900);
  EXPECT_EQ(ink.maxX, 5000);
  EXPECT_EQ(upright->Lines[0].Width, 4900);
}

TEST_F(TextTest, TheRecordHoldsEveryFieldAtItsOffset) {
  auto t = Text({"AB", "C"}, {-100, 200});
  t->Flags = 0x80 | 0x4000 | 0x20000000;
  t->Unit = UnitInch;
  t->CutterDiameter = 300;
  t->CutterKind = 1;
  t->Alignment = TTextGravur::AlignRight;
  t->SetAngle(123456);
  t->XStretch = 900;
  t->LineSpacing = 1400;
  t->CharSpacing = 1100;
  t->WordSpacing = 1200;
  t->Slant = -50;
  t->ColorName = "Schwarz";
  t->FillColor = 0x00FF00;
  t->ColorNumber = 7;
  t->AutoCutter = true;
  t->Recalc();
  ASSERT_EQ(t->GetSaveSize(), 172);  // 136 + 3 + (15 + 2) + (15 + 1)

  const auto image = Image({t.get()});
  const std::vector<uint8_t> b = FirstBody(image, 172);
  const uint8_t* p = b.data();
  EXPECT_EQ(record::GetInt32(p + 0), -100);
  EXPECT_EQ(record::GetInt32(p + 4), 200);
  EXPECT_EQ(record::GetInt32(p + 8), 0x80 | 0x4000 | 0x20000000 | 0x100);
  EXPECT_EQ(p[12], UnitInch);
  EXPECT_EQ(record::GetInt32(p + 13), 3500);
  EXPECT_EQ(record::GetInt32(p + 17), 300);
  EXPECT_EQ(record::GetInt16(p + 21), 1);
  EXPECT_EQ(record::GetInt16(p + 23), 2);
  EXPECT_EQ(record::GetInt32(p + 25), 123456);
  EXPECT_EQ(record::GetInt32(p + 29), 900);
  EXPECT_EQ(record::GetInt32(p + 33), 1400);
  EXPECT_EQ(record::GetInt16(p + 37), 2);
  EXPECT_EQ(record::GetInt32(p + 39), 1100);
  EXPECT_EQ(record::GetInt32(p + 43), 1200);
  EXPECT_EQ(record::GetInt32(p + 47), -50);
  EXPECT_EQ(record::GetText(p + 51, 64), "Schwarz");
  EXPECT_THAT(std::vector<uint8_t>(p + 51 + 7, p + 115), ::testing::Each(0));
  EXPECT_EQ(record::GetInt32(p + 115), 0x00FF00);
  EXPECT_EQ(record::GetInt16(p + 119), 7);
  EXPECT_EQ(record::GetInt32(p + 121), t->PathLength);
  EXPECT_THAT(std::vector<uint8_t>(p + 125, p + 133), ::testing::Each(0));
  EXPECT_EQ(record::GetInt16(p + 133), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 135), 4), std::string("txt\0", 4));
  // Line "AB": its head at 139, its text at 153; line "C": head at 156, text at 170.
  EXPECT_EQ(record::GetInt32(p + 139), 4662);  // 900 per mille of 14.8 units of 350
  EXPECT_THAT(std::vector<uint8_t>(p + 143, p + 151), ::testing::Each(0));
  EXPECT_EQ(record::GetInt16(p + 151), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 153), 3), std::string("AB\0", 3));
  EXPECT_EQ(record::GetInt32(p + 156), 1890);
  EXPECT_EQ(record::GetInt16(p + 168), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 170), 2), std::string("C\0", 2));

  const auto back = ReadBack(image);
  ASSERT_EQ(back.size(), 1u);
  auto* r = dynamic_cast<TTextGravur*>(back[0].get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Position, t->Position);
  EXPECT_EQ(r->Flags, t->Flags);
  EXPECT_EQ(r->Unit, UnitInch);
  for (int32_t TTextGravur::*field : {&TTextGravur::Height, &TTextGravur::CutterDiameter, &TTextGravur::CutterKind,
                     &TTextGravur::XStretch, &TTextGravur::LineSpacing, &TTextGravur::CharSpacing,
                     &TTextGravur::WordSpacing, &TTextGravur::Slant, &TTextGravur::FillColor,
                     &TTextGravur::ColorNumber}) {
    EXPECT_EQ(r->*field, t.get()->*field);
  }
  EXPECT_EQ(r->Angle, 123456);
  EXPECT_EQ(r->Alignment, TTextGravur::AlignRight);
  EXPECT_EQ(r->FontName, "txt");
  EXPECT_EQ(r->ColorName, "Schwarz");
  EXPECT_TRUE(r->AutoCutter);
  EXPECT_EQ(r->Lines, t->Lines);
  EXPECT_EQ(r->GetExtentSize(), t->GetExtentSize());
  EXPECT_EQ(r->GetExtentOffset(), t->GetExtentOffset());
  EXPECT_EQ(r->PathLength, t->PathLength);
}

TEST_F(TextTest, TheAutomaticCutterChoiceSurvivesSavingAndLoading) {
  auto chosen = Text({"A"});
  chosen->AutoCutter = true;
  chosen->CutterDiameter = 500;
  auto fixed = Text({"A"});
  fixed->AutoCutter = false;
  fixed->Flags = TElement::FlagAutoCutter;  // a stale bit is cleared when saved
  // An alignment beyond the three is sign-extended into 16 bits; its low byte comes back.
  fixed->Alignment = 200;
  const auto image = Image({chosen.get(), fixed.get()});
  EXPECT_EQ(fixed->Flags, 0);
  const auto back = ReadBack(image);
  ASSERT_EQ(back.size(), 2u);
  auto* a = dynamic_cast<TTextGravur*>(back[0].get());
  auto* b = dynamic_cast<TTextGravur*>(back[1].get());
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->AutoCutter);
  EXPECT_EQ(a->CutterDiameter, 500);
  EXPECT_FALSE(b->AutoCutter);
  EXPECT_EQ(b->Alignment, 200);
}

TEST_F(TextTest, AssignCopiesAllButTheFlags) {
  auto source = Text({"AB", "C"}, {300, 400});
  source->Flags = 0x41;
  source->Unit = UnitInch;
  source->Height = 5000;
  source->CutterDiameter = 400;
  source->CutterKind = 0;
  source->XStretch = 700;
  source->CharSpacing = 900;
  source->WordSpacing = 1300;
  source->LineSpacing = 2000;
  source->Alignment = TTextGravur::AlignCentre;
  source->SetAngle(9000);
  source->Slant = 30;
  source->FontName = "Zweit";
  source->ColorName = "Wei\xDF";
  source->ColorNumber = 3;
  source->FillColor = 0xFFFFFF;
  source->AutoCutter = true;
  source->Recalc();
  TTextGravur copy(nullptr, source.get());
  EXPECT_EQ(copy.Flags, 0);
  EXPECT_EQ(copy.Position, source->Position);
  EXPECT_EQ(copy.Unit, UnitInch);
  EXPECT_EQ(copy.FontName, "Zweit");
  EXPECT_EQ(copy.FontFileName, "zweit.shx");
  EXPECT_EQ(copy.ColorName, "Wei\xDF");
  EXPECT_TRUE(copy.AutoCutter);
  EXPECT_EQ(copy.Lines, source->Lines);
  EXPECT_EQ(copy.GetExtentSize(), source->GetExtentSize());
  EXPECT_EQ(copy.PathLength, source->PathLength);
  // Apart from flags and position, the copy saves the same record.
  copy.Flags = source->Flags;
  copy.Position = source->Position;
  EXPECT_EQ(Image({&copy}), Image({source.get()}));
}

// Werkzeug.ini of the cutter tests, in table order: 0 engraving 500, 1 milling 1000,
// 2 milling 3000.
class TextCutterTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    dir.Write("Werkzeug.ini",
              "[Stichel]\r\nArt=1\r\nDurchmesser=500\r\n[F1]\r\nDurchmesser=1000\r\n"
              "[F3]\r\nDurchmesser=3000\r\n");
    cutters = std::make_unique<TCutters>("Werkzeug.ini", false);
    ASSERT_EQ(cutters->Count(), 3);
  }
  std::unique_ptr<TCutters> cutters;
};

TEST_F(TextCutterTest, TheAutomaticCutterComesFromTheFontsValues) {
  struct Case {
    const char* what;
    const char* font;
    int height, index, diameter, kind;
  } cases[] = {
      {"3500 / 9 = 389: the engraving cutter", "txt", 3500, 0, 500, kCutterEngraving},
      {"9000 / 9 = 1000: no engraving cutter, the milling one", "txt", 9000, 1, 1000,
       kCutterMilling},
      {"40000 / 9 = 4444: none", "txt", 40000, -1, 123, kCutterEngraving},
      {"a font without automatic milling", "Zweit", 3500, -1, 123, kCutterEngraving},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = Text({"A"});
    t->FontName = c.font;
    t->Height = c.height;
    t->CutterDiameter = 123;
    t->Recalc();
    EXPECT_EQ(t->SelectCutter(cutters.get()), c.index);
    EXPECT_EQ(t->CutterDiameter, c.diameter);
    EXPECT_EQ(t->CutterKind, c.kind);
  }
  auto t = Text({"A"});
  EXPECT_EQ(t->SelectCutter(nullptr), -1);
  RemoveFonts();
  EXPECT_EQ(t->SelectCutter(cutters.get()), -1);  // no font to take the values from
}

TEST_F(TextTest, AFontMissingOnLoadIsReportedOnceAndReplacedByTheDefault) {
  auto t = Text({"AB"});
  t->FontName = "Fehlt";
  t->Recalc();  // made here: reported and replaced at once
  EXPECT_THAT(messages.shown, ElementsAre(TTextGravur::MissingFontMessage("Fehlt")));
  EXPECT_EQ(t->FontName, "txt");
  messages.shown.clear();
  t->FontName = "Fehlt";
  const auto image = Image({t.get()});

  const auto back = ReadBack(image);
  auto* r = dynamic_cast<TTextGravur*>(back.at(0).get());
  ASSERT_NE(r, nullptr);
  EXPECT_THAT(messages.shown,
              ElementsAre("Kann Zeichensatz 'Fehlt' nicht finden! Verwende Standart-Zeichensatz."));
  EXPECT_EQ(r->FontName, "txt");
  EXPECT_NE(r->GetFont(), nullptr);
  r->Recalc();
  EXPECT_EQ(messages.shown.size(), 1u);  // the default is found by its name from now on
}

TEST_F(TextTest, WithoutAnyFontATextKeepsItsNameReportsOnceAndDrawsOnceFontsAreBack) {
  const auto image = Image({Text({"AB"}).get()});
  const std::filesystem::path installed = GlobalOptions.FontPath;
  GlobalOptions.FontPath = dir.path() / "Leer" / "";
  std::filesystem::create_directories(GlobalOptions.FontPath);
  InstallFonts();
  ASSERT_EQ(fonts->Count(), 0);

  // Loading: the name stays, the message comes once.
  auto back = ReadBack(image);
  auto* r = dynamic_cast<TTextGravur*>(back.at(0).get());
  ASSERT_NE(r, nullptr);
  EXPECT_THAT(messages.shown, ElementsAre(TTextGravur::MissingFontMessage("txt")));
  EXPECT_EQ(r->FontName, "txt");
  EXPECT_EQ(r->GetFont(), nullptr);
  EXPECT_EQ(r->GetExtentSize(), (TPoint{200, 200}));  // only the cutter about the position
  r->Recalc();
  TTextGravur copy(nullptr, r);  // a copy of the text (a template) does not report again
  StrokeArea nothing;
  r->Draw(&nothing, true);
  EXPECT_TRUE(nothing.Strokes.empty());
  EXPECT_EQ(r->SelectCutter(nullptr), -1);
  EXPECT_EQ(messages.shown.size(), 1u);
  const auto saved = Image({r});

  // A new text has no default font to take: its empty name is reported once.
  TTextGravur fresh(nullptr);
  EXPECT_EQ(fresh.FontName, "");
  EXPECT_EQ(messages.shown.back(), TTextGravur::MissingFontMessage(""));
  // No font list at all is the same.
  TInstallFontInfos noFonts(nullptr);
  TTextGravur listless(nullptr);
  EXPECT_EQ(listless.GetFont(), nullptr);
  EXPECT_EQ(messages.shown.size(), 3u);

  // Once the fonts are back, the text finds its font again when drawn.
  GlobalOptions.FontPath = installed;
  InstallFonts();
  StrokeArea drawn;
  r->Draw(&drawn, false);
  EXPECT_EQ(drawn.Strokes.size(), 4u);
  EXPECT_EQ(r->GetExtentSize(), (TPoint{4900 + 200, 3500 + 200}));
  // It was saved with its own font's name meanwhile.
  const auto again = ReadBack(saved);
  EXPECT_EQ(dynamic_cast<TTextGravur&>(*again.at(0)).FontName, "txt");
  EXPECT_EQ(messages.shown.size(), 3u);
}

TEST_F(TextTest, ARebuiltFontListIsBoundAgainBeforeDrawing) {
  auto t = Text({"A"});
  const std::vector<StrokeArea::Stroke> before = Strokes(*t);
  // The folder's "txt" now stands half as many units above its baseline: the same glyph
  // twice as large. The old list stays alive, so a text still bound to it would draw the old
  // glyph instead of reading freed memory.
  dir.Write("Font/txt.shx", FontFile("txt", kUnits / 2));
  const std::unique_ptr<TFontInfos> oldList = std::move(fonts);
  InstallFonts();
  const std::vector<StrokeArea::Stroke> after = Strokes(*t);
  EXPECT_EQ(after, Strokes(*Text({"A"}))) << "drawn as a text made with the new list";
  EXPECT_NE(after, before);
  EXPECT_EQ(t->GetFont()->Font, fonts->FindFont("txt"));
}

// A record of one text, written with its bytes changed by `patch` (offsets into the body).
template <class Patch>
std::vector<uint8_t> PatchedImage(TTextGravur& text, Patch patch) {
  std::vector<uint8_t> body = FirstBody(Image({&text}), text.GetSaveSize());
  patch(body);
  return RawImage({{etTextGravur, body}}, "31");
}

TEST_F(TextTest, NamesAndTextsFromARecordAreCutToTheirFields) {
  TInstallFontInfos noFonts(nullptr);  // the font name is kept as read
  auto t = Text({"AB"});
  t->FontName = "f";
  const auto image = PatchedImage(*t, [](std::vector<uint8_t>& b) {
    std::fill(b.begin() + 51, b.begin() + 115, 'c');  // a colour name without its NUL
    // A font name of 300 bytes without NUL in place of "f\0".
    record::PutInt16(b.data() + 133, 300);
    b.erase(b.begin() + 135, b.begin() + 137);
    b.insert(b.begin() + 135, 300, 'f');
    // A second line of length 0 (no NUL either).
    record::PutInt16(b.data() + 37, 2);
    b.insert(b.end(), TTextGravur::LineHeadSize, 0);
  });
  const auto back = ReadBack(image);
  ASSERT_EQ(back.size(), 1u);
  auto* r = dynamic_cast<TTextGravur*>(back[0].get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ColorName, std::string(63, 'c'));
  EXPECT_EQ(r->FontName, std::string(254, 'f'));
  EXPECT_THAT(r->Lines, ElementsAre(::testing::Field(&TTextGravur::TLine::Text, "AB"),
                                    ::testing::Field(&TTextGravur::TLine::Text, "")));
  // Saved again, the names fit their fields and come back the same.
  EXPECT_EQ(r->GetSaveSize(), 136 + 254 + 17 + 15);
  const auto again = ReadBack(Image({r}));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(dynamic_cast<TTextGravur*>(again[0].get())->FontName, r->FontName);
  EXPECT_EQ(dynamic_cast<TTextGravur*>(again[0].get())->ColorName, r->ColorName);
}

TEST_F(TextTest, ARecordCutShortIsNoElement) {
  auto t = Text({"AB", "C"});
  const auto image = Image({t.get()});
  for (std::size_t size = TCodeWrite::HeaderSize + 1; size < image.size(); ++size) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<long>(size));
    EXPECT_TRUE(ReadBack(cut).empty());
  }
}

}  // namespace
}  // namespace texttest
