// The plot reader and the command loop: tokens, continuation lines, the window, the CRC
// identity, every handled command, the cases that must not go wrong (scaling, huge values,
// label text) and progress with cancel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "hpgl_support.h"
#include "panel/Hpglfile/HpglStream.h"
#include "panel/files/CodeStream.h"
#include "tests/panel/support/fake_progress.h"
#include "tests/support/temp_dir.h"

namespace {

using hpgltest::Describe;
using hpgltest::Plot;
using testing::ElementsAre;

// The first letter goes into the low byte, so Code('P', 'A') is 0x50 | 0x41 << 8 = 0x4150. A pair
// of letters is never negative, which leaves -1 free to mean the end of the plot.
constexpr int Code(char a, char b) { return a | b << 8; }

// ------------------------------------------------------------------ tokens

TEST(HpglStream, MnemonicsAreLetterPairsInUpperCase) {
  // After "pa" the number and the ";" are still unread, so each call must also step over what the
  // command before it left behind. The last call finds only "9", no letter, and has to run to the
  // end.
  const std::string text = " pa1;X;\tSp\nD\nT9";
  THPGLStream s(text.data(), text.size());
  EXPECT_EQ(s.ReadMnemonic(), Code('P', 'A'));
  EXPECT_EQ(s.ReadMnemonic(), Code('S', 'P'));  // "X" before ";" is dropped with it
  EXPECT_EQ(s.ReadMnemonic(), Code('D', 'T'));  // a line feed between the letters is stepped over
  EXPECT_EQ(s.ReadMnemonic(), -1);
  EXPECT_TRUE(s.EndReached());
}

TEST(HpglStream, NumbersAsTheDecimalConversionReadsThem) {
  struct Case {
    std::string text;
    double value;
    bool follows;
  };
  const Case cases[] = {
      {"1234", 1234, true},
      {"12!\n34", 1234, true},       // continued after "!" and a line feed
      {"12!\n 34", 1234, true},      // ... and one space
      {"12\r\n34", 1234, true},      // continued after CR LF
      {" ,\r\n!-3.5;", -3.5, true},  // separators first
      {"+.5", 0.5, true},
      {"1-2", 1, true},  // the conversion stops at the second sign
      {"1.2.3", 1.2, true},
      {"--1", 0, true},
      {".", 0, true},
      {"x1", 0, false},
      {"", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    THPGLStream s(c.text.data(), c.text.size());
    // NumberFollows is asked first and must not use up any part of the number, because ReadNumber
    // then has to return the whole value. The two answers are separate: "." counts as a number
    // that follows although its value is 0, while "x1" gives 0 because there is none.
    EXPECT_EQ(s.NumberFollows(), c.follows);
    EXPECT_DOUBLE_EQ(s.ReadNumber(), c.value);
  }
}

TEST(HpglStream, ANumberKeepsNinetyNineCharactersAndConsumesAll) {
  // Only the first 99 of the 150 digits count towards the value. The other 51 must still be
  // consumed, or they would be read as a second number instead of the ";" expected next.
  const std::string text = std::string(150, '1') + ";";
  THPGLStream s(text.data(), text.size());
  EXPECT_DOUBLE_EQ(s.ReadNumber(), std::stod(std::string(99, '1')));
  EXPECT_EQ(s.Get(), ';');
}

TEST(HpglStream, ContinuationsAcrossTheWindowEdge) {
  // The window holds 1000 bytes; the continuation and the number may straddle any refill.
  for (size_t lead = 990; lead <= 1006; ++lead) {
    SCOPED_TRACE(lead);
    // With a lead of 998 the first 1000 bytes end after "12" and the "!" opens the next window;
    // with 996 they end after the line feed and the optional space comes next. Either way the
    // pieces have to join to 123456.
    const std::string text = std::string(lead, ' ') + "12!\n 34\r\n56;P\nD7";
    THPGLStream s(text.data(), text.size());
    EXPECT_DOUBLE_EQ(s.ReadNumber(), 123456);
    EXPECT_EQ(s.ReadMnemonic(), Code('P', 'D'));
    EXPECT_DOUBLE_EQ(s.ReadNumber(), 7);
    EXPECT_EQ(s.Get(), -1);
    // The Get that returned -1 is not counted, so the count ends exactly at the text size.
    EXPECT_EQ(s.Consumed(), static_cast<int64_t>(text.size()));
  }
}

TEST(HpglStream, CoordinatesInPlotterUnitsOrScaled) {
  const std::string text = "4,-3,10,10,10,10";
  THPGLStream s(text.data(), text.size());
  // One plotter unit is 25 µm, so 4 becomes 100 and -3 becomes -75.
  EXPECT_EQ(s.ReadX(false), 100);
  EXPECT_EQ(s.ReadY(false), -75);
  // The arguments are the x origin, the y origin, the x factor and the y factor. 10 becomes 1000 +
  // 10 * 2.5 = 1025 in x and 2000 - 10 = 1990 in y.
  s.SetScaling(1000, 2000, 2.5, -1);
  EXPECT_EQ(s.ReadX(false), 1025);
  EXPECT_EQ(s.ReadY(false), 1990);
  EXPECT_EQ(s.ReadX(true), 25);  // a distance has no origin
  EXPECT_EQ(s.ReadY(true), -10);

  // Huge values are clamped, scaled or not.
  const std::string huge = "99999999999999999999,-99999999999999999999,20000000000000000";
  THPGLStream h(huge.data(), huge.size());
  EXPECT_EQ(h.ReadX(false), INT32_MAX);
  EXPECT_EQ(h.ReadY(false), INT32_MIN);
  // 20000000000000000 * 999.75 is far beyond 32 bits, so the limit has to be applied to the scaled
  // value, before it is converted to an integer.
  h.SetScaling(0, 25, 1000, 999.75);
  EXPECT_EQ(h.ReadY(false), INT32_MAX);
}

TEST(HpglStream, IdentityIsTheCrcOfTheBytes) {
  // The common reflected CRC-32 gives 0xCBF43926 for these nine digits, so a routine of that kind
  // cannot be put in its place: every plot would get another identity.
  EXPECT_EQ(Plot("123456789")->Crc, 0xFC891918u);
  EXPECT_EQ(Plot("")->Crc, 0u);
  // Whatever the name, and whether read from a file or from memory.
  const std::string text = "IN;SP1;PD100,100,200,0;" + std::string(3000, ' ') + "PU;";
  qxtest::TempDir dir;
  // The 3000 spaces make the text longer than several windows of 1000 bytes, so the sum has to
  // carry on across refills.
  const THPGLFile fromFile(dir.Write("a.plt", text));
  const THPGLFile again(dir.Write("b.plt", text));
  EXPECT_EQ(fromFile.Crc, Plot(text, "x")->Crc);
  EXPECT_EQ(fromFile.Crc, again.Crc);
  EXPECT_EQ(fromFile.Name, (dir.path() / "a.plt").string());
  // A trailing space draws nothing and still makes another plot, because the identity covers the
  // bytes and not the strokes.
  EXPECT_NE(fromFile.Crc, Plot(text + " ")->Crc);
}

// ------------------------------------------------------------------ commands

struct PlotCase {
  const char* what;
  std::string plot;
  // Pens come in rising order, each bracket is one connected part beginning at its start point, L
  // is a line to a point, and A is an arc with its signed radius and end point. A negative radius
  // is a clockwise arc. Coordinates are in µm.
  std::string strokes;
};

TEST(HpglCommands, StrokesOfEachCommand) {
  // Each plot starts at 0,0 with pen 1 raised. Worked example for the scaled rows:
  // IP400,400,4400,4400 with SC0,100,0,100 spreads 100 user units over 4000 plotter units, 40 * 25
  // = 1000 µm each, from an origin of 400 * 25 = 10000. So PD100,50 ends at 110000,60000. An arc
  // of 450 degrees is split into 180 + 180 + 90.
  const PlotCase cases[] = {
      {"absolute line", "PA100,200;PD300,200;", "P1: [2500,5000 L7500,5000]"},
      {"pair split by ! and LF", "PD12!\n34,56;", "P1: [0,0 L30850,1400]"},
      {"pen number truncated", "sp2.9;pd1,1;", "P2: [0,0 L25,25]"},
      {"negative pen", "SP-1;PD1,1;", "P-1: [0,0 L25,25]"},
      {"PD on the current point", "PD0,0;", "P1: [0,0 L0,0]"},
      {"strokes that meet form one part", "PD10,0,20,0;PD30,0;", "P1: [0,0 L250,0 L500,0 L750,0]"},
      {"pen up splits", "PD10,0;PU20,0;PD30,0;", "P1: [0,0 L250,0] [500,0 L750,0]"},
      {"relative", "PR10,10;PD10,0,0,10;", "P1: [250,250 L500,250 L500,500]"},
      {"lone x dropped", "PD10,0,20;", "P1: [0,0 L250,0]"},
      {"MA draws and restores pen up", "MA10,0;PA20,0;PD30,0;", "P1: [0,0 L250,0] [500,0 L750,0]"},
      {"MR relative", "PA4,0;MR4,4;PU8,0;", "P1: [100,0 L200,100]"},
      {"IN resets point, pen and pen number", "SP3;PD10,0;IN;PD10,0;", "P1: [0,0 L250,0] P3: [0,0 L250,0]"},
      {"pens ordered, a pen's strokes together", "SP2;PD10,0;SP1;PU0,10;PD10,10;SP2;PU0,20;PD10,20;",
       "P1: [0,250 L250,250] P2: [0,0 L250,0] [0,500 L250,500]"},
      {"VS and PW do nothing", "VS10;PW0.3;PD1,0;", "P1: [0,0 L25,0]"},
      {"arc in pieces of 180", "PD;AA0,1000,450;", "P1: [0,0 A25000 0,50000 A25000 0,0 A25000 25000,25000]"},
      {"clockwise arc about an offset", "PA40,0;PD;AR0,40,-90;", "P1: [1000,0 A-1000 0,1000]"},
      {"zero arc adds nothing", "PD;AA0,0,90;AA0,10,0;", ""},
      {"pen-up arc only moves", "AA0,10,180;PD0,0;", "P1: [0,500 L0,0]"},
      {"SC from the start values", "SC0,100,0,100;PA100,100;PD0,0;", "P1: [2399,3389 L0,0]"},
      {"mirrored frame keeps the arc's direction", "SC100,0,0,100;PA40,0;PD;AA40,40,90;",
       "P1: [-960,0 A-1356 -2316,1356]"},
      {"IP and SC", "IP400,400,4400,4400;SC0,100,0,100;PA0,0;PD100,50;", "P1: [10000,10000 L110000,60000]"},
      {"PS sets P2", "PS40,40;SC0,100,0,100;PD100,100;", "P1: [0,0 L1000,1000]"},
      {"SC without numbers is off", "SC0,100,0,100;SC;PD4,4;", "P1: [0,0 L100,100]"},
  };
  for (const PlotCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The plot is parsed anew for each row, so no pen, mode or scaling carries over from one row
    // to the next.
    EXPECT_EQ(Describe(*Plot(c.plot)), c.strokes);
  }
}

TEST(HpglCommands, FaultsOfThePlotReaderMended) {
  // Under scaling a distance takes the factor but not the origin: from 10000, PR10,0 goes to 10000
  // + 10 * 1000 = 20000, and adding P1 again would give 30000. Pen numbers stop at the 16-bit
  // limits. An arc of 1170 degrees loses 720 and is drawn like one of 450.
  const PlotCase cases[] = {
      {"relative move under scaling has no P1", "IP400,400,4400,4400;SC0,100,0,100;PA0,0;PR10,0;PD10,0;",
       "P1: [20000,10000 L30000,10000]"},
      {"arc offset under scaling has no P1", "IP400,400,4400,4400;SC0,100,0,100;PA0,0;PD;AR0,10,90;",
       "P1: [10000,10000 A10000 20000,20000]"},
      {"SC with equal bounds is off", "SC0,0,0,100;PD4,4;", "P1: [0,0 L100,100]"},
      {"IP without numbers restores the start values", "IP;SC0,100,0,100;PD100,100;", "P1: [0,0 L2399,3389]"},
      {"a far pen-up move draws nothing", "PU99999999999999999999,-99999999999999999999;PU0,0;PD4,4;",
       "P1: [0,0 L100,100]"},
      {"huge pen numbers are clamped", "SP99999;PD1,1;SP-1e9;SP-99999;PD2,2;",
       "P-32768: [25,25 L50,50] P32767: [0,0 L25,25]"},
      {"more than two turns lose whole turns", "PD;AA0,1000,1170;",
       "P1: [0,0 A25000 0,50000 A25000 0,0 A25000 25000,25000]"},
      {"an empty plot is an empty drawing", "", ""},
  };
  for (const PlotCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Describe(*Plot(c.plot)), c.strokes);
  }
}

// A plot larger than the largest panel, or one whose points lie so far out that they were cut
// at the limits of the 32-bit coordinates, is refused: its size would be shown wrapped or cut,
// and its strokes priced.
TEST(HpglCommands, APlotLargerThanAnyPanelIsRefused) {
  // The limits follow from 25 µm a unit: 400000 units are exactly 10 m and still pass, 400001 do
  // not. For the distance from the origin, 40000000 units are 1000000000 µm, which passes and
  // still fits in 32 bits, while one unit more is refused.
  const struct {
    const char* what;
    const char* plot;
    bool refused;
  } cases[] = {
      {"5 000 km wide", "PD99999999,99999999;PD-99999999,5;", true},
      {"cut at the coordinate limits", "PD99999999999999999999,-99999999999999999999;", true},
      {"scaled beyond the limits", "IP0,1,4000,4000;SC0,100,0,100;PD750,20000000000000000;", true},
      {"10 m square", "PD400000,400000;", false},
      {"10 m and one plotter unit", "PD0,400000;PD400001,0;", true},
      {"small but a kilometre away", "PU40000000,0;PD40000001,0;", true},
      {"small up to a kilometre away", "PU39999999,0;PD40000000,0;", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      const auto file = Plot(c.plot);
      // Getting here means the plot was accepted, so a row marked as refused fails at this line; a
      // refusal ends in the handler below, which also checks the reason.
      EXPECT_FALSE(c.refused) << Describe(*file);
    } catch (const TLoadError& e) {
      EXPECT_TRUE(c.refused);
      EXPECT_EQ(e.Code, TLoadError::HpglTooLarge);
    }
  }
}

TEST(HpglCommands, BoxesGrowByDrawnEndPointsOnly) {
  // Pen-up moves and the bulge of an arc stay out of the boxes.
  const auto file = Plot("PU0,-100;PD;AA0,0,180;SP2;PU40,0;PD80,0;");
  ASSERT_EQ(file->GetPenCount(), 2);
  EXPECT_EQ(file->PenParts[0].Min, (TPoint{0, -2500}));
  EXPECT_EQ(file->PenParts[0].Max, (TPoint{0, 2500}));
  EXPECT_EQ(file->PenParts[1].Min, (TPoint{1000, 0}));
  EXPECT_EQ(file->PenParts[1].Max, (TPoint{2000, 0}));
  EXPECT_EQ(file->Min, (TPoint{0, -2500}));
  EXPECT_EQ(file->Max, (TPoint{2000, 2500}));
  EXPECT_TRUE(Plot("PU100,100;")->IsEmpty());
}

TEST(HpglCommands, UnknownCommandsAreReportedWithTheirLetters) {
  // The log has to exist before the plot is parsed, because the reports are made during the parse.
  hpgltest::TraceLog trace;
  const auto file = Plot("PD1,0;xy;ZZ3;CI5;PD2,0;");
  EXPECT_THAT(trace.lines, ElementsAre("Nicht beachtet:XY", "Nicht beachtet:ZZ", "Nicht beachtet:CI"));
  // The numbers after ZZ and CI are skipped with their commands, and the pen position is
  // untouched, so PD2,0 carries on the same part.
  EXPECT_EQ(Describe(*file), "P1: [0,0 L25,0 L50,0]");
}

TEST(HpglCommands, LabelTextChangesNoPlotterState) {
  // "INPUT" holds IN (reset) and PU, "SPEED" holds SP, "PA" and "PR" switch modes: as label
  // text none of them may act.
  hpgltest::TraceLog trace;
  // The escape \x03 takes in as many hex digits as follow it, and "P" is none, so it ends there; a
  // label followed by a letter from A to F would need the string split. The result shows that pen
  // 3 and relative mode survived both labels: 250, then 500, then 10 units up.
  const auto file = Plot("SP3;PR;PD10,0;LBINPUT SPEED PA0,0 PR IN\x03PD10,0;DT*;LBPUT IN SP5*PD0,10;");
  EXPECT_EQ(Describe(*file), "P3: [0,0 L250,0 L500,0 L500,250]");
  EXPECT_THAT(trace.lines, ElementsAre("Nicht beachtet:LB", "Nicht beachtet:LB"));
  // Without its terminator the label runs to the end.
  EXPECT_EQ(Describe(*Plot("PD1,0;LBIN;PD5,5;")), "P1: [0,0 L25,0]");
  // IN restores the terminator.
  EXPECT_EQ(Describe(*Plot("DT*;IN;LBA*SP2\x03PD1,0;")), "P1: [0,0 L25,0]");
}

TEST(HpglCommands, PenTableAndStrokeLengthsAfterTheParse) {
  const auto file = Plot("SP3;PD1,1;SP1;PD2,2;SP2;PD3,3;");
  ASSERT_EQ(file->PenAssigns.size(), 3u);
  for (const TPenAssign& pen : file->PenAssigns) {
    EXPECT_EQ(pen.ColorName, "Schwarz");
    EXPECT_EQ(pen.CutterValue, 200);
    EXPECT_EQ(pen.Color, 0);
    EXPECT_EQ(pen.ColorNumber, 0);
  }
  // 994 µm of strokes are 990 µm.
  const auto measured = Plot(std::string(hpgltest::kMicrometres) + "PD600,0;PU0,10;PD0,404;");
  ASSERT_EQ(measured->GetPenCount(), 1);
  EXPECT_EQ(measured->PenParts[0].StrokeLength, 990);
}

TEST(HpglCommands, ACrossIsRecognisedAfterTheParse) {
  // The lines from 0,7 to 10,7 and from 5,0 to 5,14 halve each other at 5,7. Pen 1 is drawn last
  // but sorts first, so the cross of pen 8 is at index 1.
  const auto file = Plot(std::string(hpgltest::kMicrometres) + "SP8;PU0,7;PD10,7;PU5,0;PD5,14;SP1;PD1,1;");
  ASSERT_EQ(file->GetPenCount(), 2);
  EXPECT_FALSE(file->GetPenPart(0).Cross);
  EXPECT_TRUE(file->GetPenPart(1).Cross);
  EXPECT_EQ(file->GetPenPart(1).CrossPoint, (TPoint{5, 7}));
}

// ------------------------------------------------------------------ files, progress, cancel

TEST(HpglImport, APlotThatCannotBeOpenedIsReported) {
  qxtest::TempDir dir;
  // The folder is tried as well as the missing file because some systems let a folder be opened
  // and fail only at the first read; both must end in the same error.
  for (const auto& path : {dir / "missing.plt", dir.path()}) {
    try {
      THPGLFile file(path);
      ADD_FAILURE() << path;
    } catch (const TLoadError& e) {
      EXPECT_EQ(e.Code, TLoadError::CannotOpen);
    }
  }
  const THPGLFile empty(dir.Write("empty.plt", ""));
  EXPECT_EQ(empty.GetPenCount(), 0);
  EXPECT_TRUE(empty.IsEmpty());
}

// Every pen-up move goes to y = 0 while the stroke before it ended at y = 100, so no two strokes
// meet and each line gives a part of its own. 3000 lines are roughly 48000 bytes, many windows'
// worth.
std::string LongPlot(int lines) {
  std::string text = "IN;SP1;";
  for (int i = 0; i < lines; ++i)
    text += "PU" + std::to_string(i % 97) + ",0;PD" + std::to_string(i % 89) + ",100;";
  return text;
}

TEST(HpglImport, ProgressRisesToTheEnd) {
  FakeProgress progress;
  ProgressStart("Importiere");
  const auto file = Plot(LongPlot(3000));
  ProgressEnd();
  ASSERT_FALSE(progress.positions.empty());
  // The check for an empty list above must come first, as back() on an empty vector is undefined.
  EXPECT_GE(progress.positions.back(), 98);
  for (size_t i = 1; i < progress.positions.size(); ++i)
    EXPECT_GT(progress.positions[i], progress.positions[i - 1]);
  EXPECT_EQ(file->GetPenPart(0).DrawParts.size(), 3000u);
}

TEST(HpglImport, CancelStopsTheImport) {
  FakeProgress progress;
  // Cancel is pressed from position 40 on, and the last position reported must be below 50, so the
  // reader has to notice it soon and not merely at the end of the plot.
  progress.pressCancel = [](int32_t position) { return position >= 40; };
  ProgressStart("Importiere");
  try {
    Plot(LongPlot(3000));
    ADD_FAILURE() << "not cancelled";
  } catch (const TLoadError& e) {
    EXPECT_EQ(e.Code, TLoadError::Cancelled);
  }
  // The import leaves by an exception, so the progress that the test started is ended here, after
  // the handler.
  ProgressEnd();
  EXPECT_LT(progress.positions.back(), 50);
}

}  // namespace
