// The markup renderer against a canvas with fixed metrics (tests/support/recording_canvas.h):
// a character is 6 pixels wide (7 bold), a line 2 x the point size high (+4 bold), so the
// default 8-point line is 16 high, a bold one 20.
#include "order/Canvas/TextToCanvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/core/datetime.h"
#include "tests/support/recording_canvas.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using qxtest::RecordingCanvas;

namespace {

// 3 May 2024, 14:07:09 local time.
double FixedNow() {
  return *platform::TryEncodeDate(2024, 5, 3) + (14 * 3600 + 7 * 60 + 9) / 86400.0;
}

class MarkupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MarkupShared() = TMarkupShared{};
    text.Clock = FixedNow;
  }
  void TearDown() override { MarkupShared() = TMarkupShared{}; }

  // Draws the lines and gives back the texts drawn by this call.
  std::vector<RecordingCanvas::Text> Draw(const TStringList& lines) {
    const size_t before = canvas.Texts.size();
    text.DrawLines(lines);
    return {canvas.Texts.begin() + static_cast<std::ptrdiff_t>(before), canvas.Texts.end()};
  }

  RecordingCanvas canvas;
  TextToCanvas text{&canvas};
};

TEST_F(MarkupTest, ConstructionAndResetGiveTheStartValues) {
  EXPECT_EQ(text.X, 10);
  EXPECT_EQ(text.Y, 25);
  EXPECT_EQ(text.Margin, 10);
  EXPECT_EQ(text.DY, 15);
  EXPECT_EQ(text.AutoDY, 2);
  EXPECT_EQ(text.Vorschub, 1);
  EXPECT_TRUE(text.AutoTH);
  EXPECT_FALSE(text.Width.has_value());

  TStringList values{"001Name=Meier"};
  text.SetValueList(&values);
  text.KeyPrefix = "001";
  Draw({"x=><SetX=40><SetDY=30><AutoTH=0><Vorschub=3><Size=12><SpaltenEin=2>"});
  text.ResetValues();
  EXPECT_EQ(text.Margin, 10);
  EXPECT_EQ(text.DY, 15);
  EXPECT_TRUE(text.AutoTH);
  EXPECT_EQ(text.Vorschub, 1);
  EXPECT_EQ(text.Y, 25);
  EXPECT_FALSE(text.ColumnsOn());
  // The font, the key prefix and the value list stay.
  EXPECT_EQ(canvas.Font.Size, 12);
  EXPECT_EQ(Draw({"x=><IGet=Name>"})[0].text, "Meier");
}

TEST_F(MarkupTest, WhereALineStarts) {
  // The character after the first "=" is a marker; a line without "=" loses its first one.
  const struct {
    const char* line;
    std::vector<std::string> drawn;
  } cases[] = {
      {"xx=>Hello", {"Hello"}},  {"Hello", {"ello"}},  {"T01=*Zeile=2", {"Zeile=2"}},
      {"=", {}},                 {"a=b", {}},          {"", {}},
      {"H", {}},
  };
  for (const auto& c : cases) {
    canvas.Texts.clear();
    Draw({c.line});
    EXPECT_EQ(canvas.Strings(), c.drawn) << c.line;
  }
}

TEST_F(MarkupTest, RunsFollowEachOtherAndLinesMoveByTheirHeight) {
  const auto drawn = Draw({"x=>Herr <Size=10>Meier", "x=>zweite"});
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].x, 10);
  EXPECT_EQ(drawn[0].y, 25);
  EXPECT_EQ(drawn[1].x, 10 + 5 * 6);
  EXPECT_EQ(drawn[1].font.Size, 10);
  // The line is as high as its tallest text (20 at 10 points), plus AutoDY 2.
  EXPECT_EQ(drawn[2].x, 10);
  EXPECT_EQ(drawn[2].y, 25 + 20 + 2);
}

TEST_F(MarkupTest, TheExtentOfWhatWasDrawn) {
  // 6 pixels a character, 16 a line: the widest line ends at 10 + 6 * 11, the last one below
  // 25 + 18 + 18 (a line advances by its height and 2).
  Draw({"a=>Hauptstr.", "b=>Kurz", "c=>12345 Stadt"});
  EXPECT_EQ(text.DrawnExtent(), (platform::CanvasSize{10 + 6 * 11, 25 + 2 * 18 + 16}));
  // Text placed further right counts where it ends; each drawing measures anew.
  Draw({"a=><SetXZeile=200>x"});
  EXPECT_EQ(text.DrawnExtent().cx, 206);
  Draw({"a=>"});
  EXPECT_EQ(text.DrawnExtent(), (platform::CanvasSize{0, 0})) << "nothing drawn";
}

TEST_F(MarkupTest, ABoldWordMakesTheLineTaller) {
  const auto drawn = Draw({"x=>Ein <Bold=1>fettes<Bold=0> Wort", "x=>next"});
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].text, "Ein ");
  EXPECT_FALSE(drawn[0].font.Bold);
  EXPECT_EQ(drawn[1].text, "fettes");
  EXPECT_TRUE(drawn[1].font.Bold);
  EXPECT_EQ(drawn[1].x, 10 + 4 * 6);
  EXPECT_EQ(drawn[2].text, " Wort");
  EXPECT_FALSE(drawn[2].font.Bold);
  EXPECT_EQ(drawn[2].x, 10 + 4 * 6 + 6 * 7);
  EXPECT_EQ(drawn[3].y, 25 + 20 + 2) << "the bold height + AutoDY";
}

TEST_F(MarkupTest, StylesAreSharedByEveryRenderer) {
  Draw({"x=><Bold=1><Italic=1><Underline=1><StrikeOut=1>laut"});
  EXPECT_TRUE(MarkupShared().Bold);
  // Another renderer on another canvas: its first tag, known or not, applies the flags.
  RecordingCanvas other;
  TextToCanvas second(&other);
  second.DrawLines({"x=><Unbekannt>auch"});
  ASSERT_EQ(other.Texts.size(), 1u);
  const platform::CanvasFont& f = other.Texts[0].font;
  EXPECT_TRUE(f.Bold && f.Italic && f.Underline && f.StrikeOut);
  second.DrawLines({"x=><Bold=0><Italic><Underline=x><StrikeOut=0>leise"});
  EXPECT_FALSE(other.Font.Bold || other.Font.Italic || other.Font.Underline || other.Font.StrikeOut);
}

TEST_F(MarkupTest, TagDefaults) {
  // Each tag with an empty or unreadable value takes its own default.
  const struct {
    const char* tag;
    std::function<void(const TextToCanvas&, const RecordingCanvas&)> check;
  } cases[] = {
      {"<SetX=>", [](auto& t, auto&) { EXPECT_EQ(t.Margin, 9); }},
      {"<SetX=abc>", [](auto& t, auto&) { EXPECT_EQ(t.Margin, 9); }},
      {"<SetX=40>", [](auto& t, auto&) { EXPECT_EQ(t.Margin, 40); }},
      {"<Size=x>", [](auto&, auto& c) { EXPECT_EQ(c.Font.Size, 10); }},
      {"<Size=14>", [](auto&, auto& c) { EXPECT_EQ(c.Font.Size, 14); }},
      {"<AutoDY>", [](auto& t, auto&) { EXPECT_EQ(t.AutoDY, 0); }},
      {"<AutoDY=7>", [](auto& t, auto&) { EXPECT_EQ(t.AutoDY, 7); }},
      {"<SetDY=zehn>", [](auto& t, auto&) { EXPECT_EQ(t.DY, 15); }},
      {"<SetDY=20>", [](auto& t, auto&) { EXPECT_EQ(t.DY, 20); }},
      {"<Vorschub=>", [](auto& t, auto&) { EXPECT_EQ(t.Vorschub, 1); }},
      {"<AutoTH=yes>", [](auto& t, auto&) { EXPECT_FALSE(t.AutoTH); }},
      {"<AutoTH=1>", [](auto& t, auto&) { EXPECT_TRUE(t.AutoTH); }},
      {"<Bold=>", [](auto&, auto& c) { EXPECT_FALSE(c.Font.Bold); }},
      {"<Bold=-3>", [](auto&, auto& c) { EXPECT_TRUE(c.Font.Bold); }},
      {"<bold=1>", [](auto&, auto& c) { EXPECT_FALSE(c.Font.Bold) << "names keep their case"; }},
      {"<SpaltenEin>", [](auto& t, auto&) { EXPECT_EQ(t.ColumnX(1), 10); EXPECT_EQ(t.ColumnX(2), std::nullopt); }},
  };
  for (const auto& c : cases) {
    MarkupShared() = TMarkupShared{};
    RecordingCanvas fresh;
    TextToCanvas t(&fresh);
    t.Vorschub = 0;
    t.DrawLines({std::string("x=>") + c.tag});
    SCOPED_TRACE(c.tag);
    c.check(t, fresh);
  }

  // Position tags, seen where the text lands: SetY= goes to 0, SetXZeile= to the margin.
  auto drawn = Draw({"x=><SetY=>oben", "x=><SetX=50><SetXZeile=>hier<SetXZeile=200>dort"});
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].y, 0);
  EXPECT_EQ(drawn[1].x, 50);
  EXPECT_EQ(drawn[2].x, 200);
}

TEST_F(MarkupTest, EmptyLinesMoveByTheLineAdvanceMode) {
  const struct {
    const char* setup;
    int step;  // of one empty line
  } cases[] = {
      {"<Vorschub=1>", 2},               // automatic height: the line is 0 high, + AutoDY
      {"<Vorschub=1><AutoDY=5>", 5},
      {"<Vorschub=1><AutoTH=0>", 15},    // fixed step DY
      {"<Vorschub=2>", 0},               // only after drawn text
      {"<Vorschub=2><AutoTH=0>", 0},
      {"<Vorschub=0>", 0},               // never
  };
  for (const auto& c : cases) {
    RecordingCanvas fresh;
    TextToCanvas t(&fresh);
    t.DrawLines({std::string("x=>") + c.setup});
    const int y0 = t.Y;
    t.DrawLines({"x=>", "x=><Bold=0>"});  // a line of tags only is empty too
    EXPECT_EQ(t.Y - y0, 2 * c.step) << c.setup;
  }
  // With Vorschub 2 a line with text still moves.
  Draw({"x=><Vorschub=2>", "x=>A", "x=>B"});
  EXPECT_EQ(canvas.Find("B")->y, 25 + 16 + 2);
}

TEST_F(MarkupTest, EscapesAndLineBreaks) {
  auto drawn = Draw({"x=>a\\<b\\>c\\\\d", "x=>Ab\\pCd"});
  ASSERT_EQ(drawn.size(), 6u);
  // An escaped character starts the next run.
  EXPECT_EQ(drawn[0].text, "a");
  EXPECT_EQ(drawn[1].text, "<b");
  EXPECT_EQ(drawn[2].text, ">c");
  EXPECT_EQ(drawn[3].text, "\\d");
  EXPECT_EQ(drawn[3].x, 10 + 5 * 6);
  const RecordingCanvas::Text* ab = canvas.Find("Ab");
  const RecordingCanvas::Text* cd = canvas.Find("Cd");
  EXPECT_EQ(ab->y, 25 + 16 + 2);
  // "\p" in the middle of a line: down by the line's height so far, back to the margin,
  // without AutoDY.
  EXPECT_EQ(cd->x, 10);
  EXPECT_EQ(cd->y, ab->y + 16);
  EXPECT_EQ(text.Y, cd->y + 16 + 2);

  // With the automatic height off the break steps by DY.
  Draw({"x=><AutoTH=0>Ef\\pGh"});
  EXPECT_EQ(canvas.Find("Gh")->y, canvas.Find("Ef")->y + 15);
}

TEST_F(MarkupTest, ABreakAtALineStartMovesByTheLastHeightOfAnyRenderer) {
  // The first renderer's escape records its line's height (12 points: 24) for everyone.
  Draw({"x=><Size=12>Gross\\!"});
  EXPECT_EQ(MarkupShared().LastLineHeight, 24);

  RecordingCanvas other;
  TextToCanvas second(&other);
  second.DrawLines({"x=>\\pNext"});
  ASSERT_EQ(other.Texts.size(), 1u);
  EXPECT_EQ(other.Texts[0].y, 25 + 24);
  EXPECT_EQ(other.Texts[0].x, 10);
}

TEST_F(MarkupTest, ColumnsDivideTheWidthLessTwoMargins) {
  text.Width = 460;
  Draw({"x=><Vorschub=2><SpaltenEin=3>", "x=>Name", "x=><Spalte=2>", "x=>Phone",
        "x=><Spalte=3>", "x=>Mail", "x=>Fax"});
  EXPECT_EQ(text.ColumnX(1), 10);
  EXPECT_EQ(text.ColumnX(2), 156);
  EXPECT_EQ(text.ColumnX(3), 302);
  EXPECT_EQ(canvas.Find("Name")->x, 10);
  EXPECT_EQ(canvas.Find("Name")->y, 25);
  // Each column starts again at the Y where the layout began.
  EXPECT_EQ(canvas.Find("Phone")->x, 156);
  EXPECT_EQ(canvas.Find("Phone")->y, 25);
  EXPECT_EQ(canvas.Find("Mail")->x, 302);
  EXPECT_EQ(canvas.Find("Fax")->y, 25 + 18);
  EXPECT_EQ(text.DeepestColumnY(), 25 + 18);

  // After the columns: the origin for the rest of the line, the last column's margin after.
  Draw({"x=>Ende<SpaltenAus>Rest", "x=>weiter"});
  EXPECT_FALSE(text.ColumnsOn());
  EXPECT_EQ(canvas.Find("Rest")->x, 10);
  EXPECT_EQ(canvas.Find("weiter")->x, 302);
}

TEST_F(MarkupTest, ColumnCountsOutsideTheTableAreSafe) {
  const struct {
    const char* tags;
    std::optional<int> width;
    std::vector<std::optional<int>> columns;  // ColumnX(1), (2), ...
  } cases[] = {
      // Without a width set by the owner the canvas's width (640) is divided.
      {"<SpaltenEin=3>", std::nullopt, {10, 216, 422, std::nullopt}},
      {"<SpaltenEin=0>", 460, {10, std::nullopt}},
      {"<SpaltenEin=-4>", 460, {10, std::nullopt}},
      {"<SpaltenEin=25>", 460, {10, 54, 98, 142, 186, 230, 274, 318, 362, 406, std::nullopt}},
      {"<SetX=300><SpaltenEin=2>", 460, {300, 230, std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tags);
    RecordingCanvas fresh;
    TextToCanvas t(&fresh);
    t.Width = c.width;
    t.DrawLines({"x=>", std::string("x=>") + c.tags});
    for (size_t k = 0; k < c.columns.size(); ++k)
      EXPECT_EQ(t.ColumnX(static_cast<int>(k) + 1), c.columns[k]) << "column " << k + 1;
    EXPECT_EQ(t.ColumnX(0), std::nullopt);
  }

  // A column the layout does not have changes nothing; an unreadable one is column 1.
  text.Width = 460;
  Draw({"x=><Vorschub=2><SpaltenEin=3><SetY=100>", "x=><Spalte=4><Spalte=0><Spalte=-1>A"});
  EXPECT_EQ(text.Margin, 10);
  EXPECT_EQ(canvas.Find("A")->y, 100);
  Draw({"x=><Spalte=x>B"});
  EXPECT_EQ(canvas.Find("B")->y, 25) << "back to where the columns began";
}

TEST_F(MarkupTest, ValuesByKeyAndPrefix) {
  TStringList values{"001Name=Meier=alt", "Name=Plain", "002Name=Other", "001Firma=", "Ort=Berlin",
                     "001Abteilung=   "};
  // Without a bound list nothing is inserted.
  text.KeyPrefix = "001";
  EXPECT_THAT(Draw({"x=><IGet=Name><Get=Name><AIGet=Name>"}), IsEmpty());

  text.SetValueList(&values);
  const struct {
    const char* line;
    const char* last;  // the last text drawn; null: nothing drawn
  } cases[] = {
      {"x=><IGet=Name>", "Meier"},
      {"x=><Get=Name>", "Plain"},
      {"x=><IGet=Ort>", nullptr},
      {"x=><AIGet=Firma=Name>", "Plain"},  // the last alternative goes without the prefix
      {"x=><AIGet=Name=Ort>", "Meier"},
      {"x=><AIGet=Firma=Ort>", "Berlin"},
      {"x=><AIGet=Ort>", "Berlin"},
      {"x=><AIGet=Abteilung=Name=Ort>", "Meier"},  // a value of blanks is none
      {"x=>Herr <IGet=Name>, willkommen", "Meier, willkommen"},
  };
  for (const auto& c : cases) {
    canvas.Texts.clear();
    Draw({c.line});
    if (c.last == nullptr)
      EXPECT_THAT(canvas.Strings(), IsEmpty()) << c.line;
    else
      EXPECT_EQ(canvas.Strings().back(), c.last) << c.line;
  }
  // The list may change between draws.
  values[0] = "001Name=Schulze";
  EXPECT_EQ(Draw({"x=><IGet=Name>"})[0].text, "Schulze");
}

TEST_F(MarkupTest, TimeParts) {
  const struct {
    const char* format;
    const char* drawn;
  } cases[] = {
      {"dd", "03"}, {"mo", "05"}, {"yyyy", "2024"}, {"hh", "14"}, {"mi", "07"}, {"ss", "09"},
      {"dd.mo", nullptr}, {"DD", nullptr}, {"", nullptr},
  };
  for (const auto& c : cases) {
    canvas.Texts.clear();
    Draw({std::string("x=><Time=") + c.format + ">"});
    if (c.drawn)
      EXPECT_THAT(canvas.Strings(), ElementsAre(c.drawn)) << c.format;
    else
      EXPECT_THAT(canvas.Strings(), IsEmpty()) << c.format;
  }
}

TEST_F(MarkupTest, SystemTextColours) {
  TInstallSystemTextColors colours({0x0000FF, 0x00FF00});
  const auto drawn = Draw({"x=><clInfo>info<clWindow>window"});
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].font.Color, 0x0000FF);
  EXPECT_EQ(drawn[1].font.Color, 0x00FF00);
}

TEST_F(MarkupTest, PositionCarriesOnUntilReset) {
  Draw({"x=>eins"});
  Draw({"x=>zwei"});
  EXPECT_EQ(canvas.Find("zwei")->y, 25 + 18);
  Draw({"x=>drei<ResetValues>vier"});
  EXPECT_EQ(canvas.Find("vier")->y, 25);
  EXPECT_EQ(canvas.Find("vier")->x, 10);
  // An unfinished tag or escape at the end of a line is dropped.
  EXPECT_THAT(Draw({"x=>offen<Bold=1", "x=>auch\\"}), ElementsAre(testing::_, testing::_));
  EXPECT_FALSE(MarkupShared().Bold);
}

TEST_F(MarkupTest, PositionsAtTheEndsOfTheIntegerRangeSaturate) {
  Draw({"x=><SetY=2147483647><AutoDY=2147483647>Tief", "x=>noch tiefer"});
  EXPECT_EQ(text.Y, INT32_MAX);
  Draw({"x=><SetXZeile=2147483600>" + std::string(40, 'W') + "<Bold=0>danach"});
  EXPECT_EQ(canvas.Find("danach")->x, INT32_MAX);
  Draw({"x=><SetY=-2147483648><AutoTH=0><SetDY=-2147483648>", "x=>"});
  EXPECT_EQ(text.Y, INT32_MIN);
  text.Width = INT32_MAX;
  Draw({"x=><SetX=-2147483648><SpaltenEin=10>"});
  EXPECT_EQ(text.ColumnX(10), INT32_MAX);
}

TEST_F(MarkupTest, NoCanvasDrawsNothing) {
  TextToCanvas unbound(nullptr);
  unbound.DrawLines({"x=>Text<Bold=1><SpaltenEin=3>"});
  EXPECT_EQ(unbound.Y, 25);
}

}  // namespace
