// Drawings: record type 100 byte by byte and back, damaged records, drawing with a pen
// table, the reference cross, the per-pen minimum and the nearest-neighbour path ordering
// (checked against a plain search over the whole list).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hpgl_support.h"
#include "panel/Grafik/DrawArea.h"
#include "panel/files/CodeStream.h"
#include "platform/core/record.h"
#include "tests/panel/support/fake_progress.h"

namespace {

namespace record = platform::record;

using hpgltest::Describe;
using hpgltest::Plot;
using testing::ElementsAre;

// ------------------------------------------------------------------ record type 100

// A drawing record as the stream holds it, scrambling removed.
std::vector<uint8_t> RecordOf(const THPGLFile& file) {
  const auto size = static_cast<int32_t>(file.GetSaveSize());
  // The 16 spare bytes let a Write that produces a little more than GetSaveSize announces show up
  // as a wrong position below.
  std::vector<uint8_t> image(static_cast<size_t>(TCodeWrite::HeaderSize + 1 + size + 16));
  TCodeWrite writer(image.data(), 0, static_cast<int32_t>(image.size()));
  writer.WriteOptions(nullptr);
  file.Write(&writer);
  writer.Finish();
  EXPECT_FALSE(writer.Failed());
  EXPECT_EQ(writer.GetImagePosition(), TCodeWrite::HeaderSize + 1 + size);
  // The reader gets just the written length, so the spare bytes cannot be read as part of the
  // record. ReadOptions then has to mirror WriteOptions before the raw bytes begin at the record.
  TCodeRead reader(image.data(), static_cast<int32_t>(writer.GetImagePosition()));
  reader.ReadOptions(nullptr);
  std::vector<uint8_t> record(static_cast<size_t>(size));
  EXPECT_EQ(reader.ReadRaw(record.data(), size), size);
  return record;
}

// An image holding `record` (a whole drawing record, or any bytes) after the header.
std::vector<uint8_t> ImageOf(const std::vector<uint8_t>& record) {
  std::vector<uint8_t> image(TCodeWrite::HeaderSize + 1 + record.size());
  TCodeWrite writer(image.data(), 0, static_cast<int32_t>(image.size()));
  writer.WriteOptions(nullptr);
  writer.WriteBytes(record.data(), static_cast<int32_t>(record.size()));
  writer.Finish();
  return image;
}

// Reads the drawing of an image made by ImageOf; the reader's state tells how it went.
std::unique_ptr<THPGLFile> ReadBack(const std::vector<uint8_t>& image, bool* failed = nullptr) {
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  uint8_t head[TCodeRead::RecordHeadSize];
  // The record head is consumed here because THPGLFile::Read starts behind it.
  reader.ReadBytes(head, TCodeRead::RecordHeadSize);
  auto file = std::make_unique<THPGLFile>();
  // Read may throw TLoadError on damaged counts. In that case *failed is not assigned and keeps
  // the caller's value.
  file->Read(&reader);
  if (failed) *failed = reader.Failed();
  return file;
}

// The plot selects pen 5 first, yet pen 2 ends up as part 0 and pen 5 as part 1, so the offsets
// checked below follow the pen numbers and not the plotting order.
std::unique_ptr<THPGLFile> Sample() {
  // Pen 2: a line then, after a move, an arc; pen 5: one line. One user unit is one µm.
  auto file =
      Plot(std::string(hpgltest::kMicrometres) + "SP5;PA10,20;PD30,20;SP2;PU0,0;PD600,0;PU0,10;PD;AA0,0,-90;",
           "ab.plt");
  // Every field gets a value of its own, so that a swapped or misplaced field is noticed. The 3
  // and the 4 are ColorIndex and CutterIndex, which the record does not hold.
  file->PenAssigns[0] = {0x00112233, 7, 3, "Rot", 600, 1, 4};
  file->PenParts[0].Reserved = 55;
  file->PenParts[0].PenMinimum = 300;
  return file;
}

// The variable parts are walked with pointers: 48 fixed bytes, the name with its NUL (7), two pen
// table entries of 76, then per pen a head of 42, per draw part a head of 20, and 9 bytes for a
// line or 13 for an arc. For the sample that is 207 + 104 + 71 = 382 bytes, and the last check
// confirms that nothing follows.
TEST(HpglRecord, FieldsAtTheirOffsets) {
  const auto file = Sample();
  const std::vector<uint8_t> r = RecordOf(*file);
  const uint8_t* p = r.data();
  EXPECT_EQ(record::GetInt16(p), 100);
  EXPECT_EQ(record::GetInt32(p + 2), static_cast<int32_t>(r.size()));
  EXPECT_EQ(record::GetInt32(p + 6), 2);
  EXPECT_EQ(static_cast<uint32_t>(record::GetInt32(p + 10)), file->Crc);
  EXPECT_EQ(record::GetInt32(p + 14), 0);    // min x
  EXPECT_EQ(record::GetInt32(p + 18), 0);    // min y
  EXPECT_EQ(record::GetInt32(p + 22), 600);  // max x
  EXPECT_EQ(record::GetInt32(p + 26), 20);   // max y
  EXPECT_EQ(record::GetInt16(p + 30), 7);    // "ab.plt" and its NUL
  EXPECT_EQ(std::vector<uint8_t>(p + 32, p + 48), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 48)), "ab.plt");

  // The pen table follows the name directly and without padding, so its offset moves with the
  // length of the name.
  const uint8_t* pens = p + 48 + 7;
  EXPECT_EQ(record::GetInt32(pens), 0x00112233);
  EXPECT_EQ(record::GetInt16(pens + 4), 7);
  EXPECT_EQ(record::GetText(pens + 6, 64), "Rot");
  EXPECT_EQ(record::GetInt32(pens + 70), 600);
  EXPECT_EQ(record::GetInt16(pens + 74), 1);
  EXPECT_EQ(record::GetText(pens + 76 + 6, 64), "Schwarz");
  EXPECT_EQ(record::GetInt32(pens + 76 + 70), 200);

  const uint8_t* pen = pens + 2 * 76;
  EXPECT_EQ(record::GetInt32(pen), 2);  // two draw parts
  // 600 µm and a quarter circle of 10 µm, in tens of micrometres.
  EXPECT_NEAR(file->PenParts[0].StrokeLength, 615, 5);
  // Equality after multiplying by ten holds only because StrokeLength is already a multiple of ten
  // in memory. The true length is about 615.7, so both 610 and 620 would fit the tolerance above.
  EXPECT_EQ(record::GetInt32(pen + 4) * 10, file->PenParts[0].StrokeLength);
  EXPECT_EQ(record::GetInt32(pen + 8), 55);
  EXPECT_EQ(record::GetInt32(pen + 12), 300);
  EXPECT_EQ(record::GetInt16(pen + 16), 2);
  // These are the bounds of pen 2 alone. Its y ends at 10, whereas the drawing's reaches 20
  // through the line of pen 5.
  EXPECT_EQ(record::GetInt32(pen + 18), 0);
  EXPECT_EQ(record::GetInt32(pen + 22), 0);
  EXPECT_EQ(record::GetInt32(pen + 26), 600);
  EXPECT_EQ(record::GetInt32(pen + 30), 10);
  EXPECT_EQ(std::vector<uint8_t>(pen + 34, pen + 42), std::vector<uint8_t>(8, 0));

  // A draw part starts with its command count, then start x and y and end x and y. The commands
  // follow at offset 20, each one a type byte and an end point.
  const uint8_t* line = pen + 42;
  EXPECT_EQ(record::GetInt32(line), 1);
  EXPECT_EQ(record::GetInt32(line + 12), 600);  // end x
  EXPECT_EQ(line[20], DrawLine);
  EXPECT_EQ(record::GetInt32(line + 21), 600);
  const uint8_t* arc = line + 20 + 9;
  EXPECT_EQ(record::GetInt32(arc), 1);
  EXPECT_EQ(record::GetInt32(arc + 8), 10);  // start y
  EXPECT_EQ(arc[20], DrawArc);
  EXPECT_EQ(record::GetInt32(arc + 21), 10);
  EXPECT_EQ(record::GetInt32(arc + 25), 0);
  // An arc carries four bytes more than a line, its radius. The sign holds the direction: the
  // sweep of -90 degrees gives -10.
  EXPECT_EQ(record::GetInt32(arc + 29), -10);
  const uint8_t* pen5 = arc + 20 + 13;
  EXPECT_EQ(record::GetInt16(pen5 + 16), 5);
  EXPECT_EQ(pen5 + 42 + 20 + 9, p + r.size());
}

TEST(HpglRecord, ReadBackIsTheSameDrawing) {
  const auto file = Sample();
  const auto back = ReadBack(ImageOf(RecordOf(*file)));
  EXPECT_EQ(Describe(*back), Describe(*file));
  EXPECT_EQ(back->Name, "ab.plt");
  EXPECT_EQ(back->Crc, file->Crc);
  EXPECT_EQ(back->Min, file->Min);
  EXPECT_EQ(back->Max, file->Max);
  for (int i = 0; i < 2; ++i) {
    const TPenPart& a = file->GetPenPart(i);
    const TPenPart& b = back->GetPenPart(i);
    EXPECT_EQ(b.Min, a.Min);
    EXPECT_EQ(b.Max, a.Max);
    EXPECT_EQ(b.StrokeLength, a.StrokeLength);
    EXPECT_EQ(b.Reserved, a.Reserved);
    EXPECT_EQ(b.PenMinimum, a.PenMinimum);
  }
  // The indexes are not stored.
  TPenAssign expected = file->PenAssigns[0];
  // ReadBack fills a new drawing, so the indexes 3 and 4 set by Sample come back as 0.
  expected.ColorIndex = expected.CutterIndex = 0;
  EXPECT_EQ(back->PenAssigns[0], expected);
  EXPECT_EQ(back->GetSaveSize(), file->GetSaveSize());
}

TEST(HpglRecord, StrokeLengthIsStoredInTensOfMicrometres) {
  const auto file = Plot(std::string(hpgltest::kMicrometres) + "PD600,0;PU0,10;PD0,404;");
  // The strokes are 600 and 394 long, together 994. The odd 4 is already gone in memory, which is
  // why the stored 99 gives back exactly 990.
  ASSERT_EQ(file->PenParts[0].StrokeLength, 990);
  const std::vector<uint8_t> r = RecordOf(*file);
  // With a single pen there is one table entry of 76 bytes to skip. The 4 steps over the draw part
  // count at the start of the pen head.
  EXPECT_EQ(record::GetInt32(r.data() + 48 + static_cast<int>(file->Name.size()) + 1 + 76 + 4), 99);
  EXPECT_EQ(ReadBack(ImageOf(r))->PenParts[0].StrokeLength, 990);
}

TEST(HpglRecord, CrossIsRecomputedOnReading) {
  const auto file = Plot(std::string(hpgltest::kMicrometres) + "PU0,7;PD10,7;PU5,0;PD5,14;");
  const auto back = ReadBack(ImageOf(RecordOf(*file)));
  EXPECT_TRUE(back->GetPenPart(0).Cross);
  // The x comes from the vertical stroke and the y from the horizontal one.
  EXPECT_EQ(back->GetPenPart(0).CrossPoint, (TPoint{5, 7}));
}

TEST(HpglRecord, PenTableEntriesKeepTheirIndexesAndNamesFitTheField) {
  TPenAssigns pens(2);
  pens[0].ColorName = std::string(70, 'n');
  pens[1].ColorNumber = TPenAssign::NoColor;
  std::vector<uint8_t> image(9 + 2 * 76);
  {
    TCodeWrite writer(image.data(), 0, static_cast<int32_t>(image.size()));
    writer.WriteOptions(nullptr);
    WritePenAssigns(&writer, pens);
    EXPECT_FALSE(writer.Failed());
  }
  TPenAssigns read(2);
  // The indexes are preset to values other than zero to show that ReadPenAssigns leaves them alone
  // in an existing table.
  read[1].ColorIndex = 9;
  read[1].CutterIndex = 4;
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  ReadPenAssigns(&reader, read, 2);
  EXPECT_FALSE(reader.Failed());
  // The field has 64 bytes and one is kept for the NUL, so 63 of the 70 characters survive.
  EXPECT_EQ(read[0].ColorName, std::string(63, 'n'));
  EXPECT_EQ(read[1].ColorNumber, TPenAssign::NoColor);
  EXPECT_EQ(read[1].ColorIndex, 9);
  EXPECT_EQ(read[1].CutterIndex, 4);
}

// Offsets of the counts in the sample record: pens, name length, draw parts of pen 2,
// commands of its first part.
TEST(HpglRecord, DamagedCountsAreRefusedOrEndTheStream) {
  const auto file = Sample();
  const std::vector<uint8_t> good = RecordOf(*file);
  // This is 48 + 7 + 152 = 207, the head of pen 2. Its first draw part, which begins with the
  // command count, lies 42 bytes further on.
  const size_t penPart = 48 + 7 + 2 * 76;
  struct Case {
    size_t offset;
    int width;
    int32_t value;
    bool damaged;  // TLoadError 10 for certain
  };
  const Case cases[] = {
      {6, 4, -1, true},
      {6, 4, INT32_MAX, false},
      {30, 2, -2, true},
      {30, 2, 32767, false},
      {penPart, 4, -5, true},
      {penPart, 4, INT32_MAX, false},
      {penPart + 42, 4, -1, true},
      {penPart + 42, 4, INT32_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    // Each case damages a fresh copy, so that just one count is wrong at a time.
    std::vector<uint8_t> r = good;
    if (c.width == 4) {
      record::PutInt32(r.data() + c.offset, c.value);
    } else {
      record::PutInt16(r.data() + c.offset, c.value);
    }
    // A huge count runs the stream dry, possibly through bytes that read as damage.
    bool failed = false;
    try {
      ReadBack(ImageOf(r), &failed);
      // This is reached only if Read did not throw. Negative counts must therefore end in the
      // exception, while huge ones may end either way. The failed flag means something only on
      // this path.
      EXPECT_FALSE(c.damaged);
      EXPECT_TRUE(failed);
    } catch (const TLoadError& e) {
      EXPECT_EQ(e.Code, TLoadError::Damaged);
    }
  }
}

TEST(HpglRecord, EveryCutLeavesTheReaderFailed) {
  const std::vector<uint8_t> good = RecordOf(*Sample());
  // Shorter cuts are left out because ReadBack reads the head itself. A TLoadError would escape
  // and fail the test, so a cut has to be reported through the reader's state and not by an
  // exception.
  for (size_t cut = TCodeRead::RecordHeadSize; cut < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    bool failed = false;
    ReadBack(ImageOf({good.begin(), good.begin() + static_cast<long>(cut)}), &failed);
    EXPECT_TRUE(failed);
  }
  // Starting from true makes sure that the false below was really set by ReadBack.
  bool failed = true;
  ReadBack(ImageOf(good), &failed);
  EXPECT_FALSE(failed);
}

// ------------------------------------------------------------------ drawing

class RecordingArea : public TDrawArea {
 public:
  // The log uses M and L for moves and lines, A for arcs, w for width, c for colour and braces for
  // contours. Moves and lines are also passed on to the base class, the other calls are only
  // logged.
  void MoveTo(int x, int y) override {
    log.push_back("M" + std::to_string(x) + "," + std::to_string(y));
    TDrawArea::MoveTo(x, y);
  }
  void LineTo(int x, int y) override {
    log.push_back("L" + std::to_string(x) + "," + std::to_string(y));
    TDrawArea::LineTo(x, y);
  }
  // Just the radius is logged, so the end point of an arc is not checked by the tests that compare
  // the log.
  void ArcTo(int x, int y, int r) override { log.push_back("A" + std::to_string(r)); }
  void SetLineWidth(int w) override { log.push_back("w" + std::to_string(w)); }
  void SetPenColor(int c) override { log.push_back("c" + std::to_string(c)); }
  void BeginContour() override { log.push_back("{"); }
  void EndContour() override { log.push_back("}"); }
  std::vector<std::string> log;
};

TEST(HpglDraw, EachPenWithItsCutterAndColour) {
  const auto file =
      Plot(std::string(hpgltest::kMicrometres) + "SP1;PD5,0;SP2;PU0,0;PD;AA0,5,180;PD0,0;SP3;PU9,9;PD8,8;");
  ASSERT_EQ(file->GetPenCount(), 3);
  TPenAssigns pens(2);
  pens[0] = {0x0000FF, 4, 0, "Rot", 300, 0, 0};
  pens[1] = {0x00FF00, TPenAssign::NoColor, 0, "", 500, 1, 0};
  RecordingArea plain;
  // With -1 all three pens are drawn, and without colour each of them gets c0, whatever the table
  // says.
  file->Draw(&plain, pens, -1, false);
  // The third pen has no assignment: the default one.
  EXPECT_THAT(plain.log, ElementsAre("w300", "c0", "M0,0", "L5,0", "w500", "c0", "M0,0", "A5", "L0,0", "w200",
                                     "c0", "M9,9", "L8,8"));
  RecordingArea colour;
  // With 2 as the third argument the log stops after the second pen. Pen 1 now gets its 0x0000FF,
  // that is 255, while pen 2 stays at 0 because its ColorNumber is NoColor. BeginContour comes
  // only for the closed stroke of pen 2, after its MoveTo, but EndContour follows both strokes.
  file->Draw(&colour, pens, 2, true);
  EXPECT_THAT(colour.log,
              ElementsAre("w300", "c255", "M0,0", "L5,0", "}", "w500", "c0", "M0,0", "{", "A5", "L0,0", "}"));
}

TEST(HpglDraw, PerPenMinimumOfTheEngravingsThatUseIt) {
  auto file = Plot("SP1;PD1,1;SP2;PD2,2;SP3;PD3,3;");
  TPenAssigns pens(2);
  pens[0].CutterValue = 400;
  pens[1].CutterValue = 1000;
  // The results fit cutter value * 1000 / second argument: 400 * 1000 / 2000 = 200 and 1000 * 1000
  // / 2000 = 500.
  file->UpdatePenMinimum(pens, 2000);
  EXPECT_EQ(file->GetPenPart(0).PenMinimum, 200);
  EXPECT_EQ(file->GetPenPart(1).PenMinimum, 500);
  EXPECT_EQ(file->GetPenPart(2).PenMinimum, 100);  // default cutter 200
  file->UpdatePenMinimum(pens, 4000);
  // A value of 0 changes nothing, so the expectations below are still those of 4000: 400 * 1000 /
  // 4000 = 100.
  file->UpdatePenMinimum(pens, 0);
  EXPECT_EQ(file->GetPenPart(0).PenMinimum, 100);
  EXPECT_EQ(file->GetPenPart(1).PenMinimum, 250);
  file->ClearPenMarks();
  // After ClearPenMarks the minimum is INT_MAX, and a negative value leaves it there.
  file->UpdatePenMinimum(pens, -1);
  EXPECT_EQ(file->GetPenPart(0).PenMinimum, INT_MAX);
}

TEST(HpglCross, TwoStraightStrokesAcrossEachOther) {
  struct Case {
    const char* plot;
    bool cross;
    TPoint point;
  };
  // A cross takes exactly two straight strokes, one horizontal and one vertical, in either order
  // and in one part or two. Meeting at an end is enough: in the third case they share only the
  // corner (5, 14).
  const Case cases[] = {
      {"PU0,7;PD10,7;PU5,0;PD5,14;", true, {5, 7}},           // horizontal, then vertical
      {"PU5,0;PD5,14;PU0,7;PD10,7;", true, {5, 7}},           // vertical, then horizontal
      {"PU5,0;PD5,14,20,14;", true, {5, 14}},                 // one part of two strokes
      {"PU0,7;PD10,7;PU5,0;PD6,14;", false, {}},              // not vertical
      {"PU0,7;PD10,7;PU5,0;PD5,14;PU1,1;PD2,2;", false, {}},  // three strokes
      {"PU0,7;PD10,7;", false, {}},
      {"PU0,0;PD;AA0,5,90;PU5,0;PD5,14;", false, {}},  // an arc
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    const auto file = Plot(std::string(hpgltest::kMicrometres) + c.plot);
    const TPenPart& pen = file->GetPenPart(0);
    EXPECT_EQ(pen.Cross, c.cross);
    // CrossPoint is compared only where there is a cross, so the tests demand nothing of it
    // otherwise.
    if (c.cross) {
      EXPECT_EQ(pen.CrossPoint, c.point);
    }
  }
}

// ------------------------------------------------------------------ draw parts

TDrawPart Square() {
  // The part is closed because its last command returns to Start. The commands 0 to 3 are the
  // bottom, right, top and left sides, and these indexes are the Position values expected for it.
  TDrawPart part;
  part.Start = part.End = {0, 0};
  for (TPoint v : {TPoint{1000, 0}, TPoint{1000, 1000}, TPoint{0, 1000}, TPoint{0, 0}})
    part.Commands.push_back({DrawLine, v.x, v.y, 0});
  return part;
}

std::string Points(const TDrawPart& part) {
  std::string s = std::to_string(part.Start.x) + "," + std::to_string(part.Start.y);
  for (const TDrawCommand& c : part.Commands) {
    // The signed radius is written before the end point, so a reversed arc gives a different text.
    s += c.Type == DrawArc ? " A" + std::to_string(c.Radius) + " " : " ";
    s += std::to_string(c.X) + "," + std::to_string(c.Y);
  }
  return s;
}

TEST(HpglDrawPart, AClosedPartRestartsAtTheNearerVertexOfItsNearestSegment) {
  // The right side runs from (1000, 0) to (1000, 1000).
  TDrawPart at60 = Square();
  const TPoint p60{1100, 600};
  const TPartDistance d = at60.DistanceTo(p60);
  // For a closed part Position is the index of the nearest command, here the right side.
  EXPECT_EQ(d.Position, 1);
  EXPECT_DOUBLE_EQ(d.Squared, 100.0 * 100);
  // From y = 600 the upper end is 400 away along the side and the lower one 600, so the part
  // restarts at (1000, 1000). The running direction stays the same.
  at60.RotateClosedPart(p60, d.Position);
  EXPECT_EQ(Points(at60), "1000,1000 0,1000 0,0 1000,0 1000,1000");
  EXPECT_EQ(at60.End, at60.Start);

  TDrawPart at40 = Square();
  // The same side is nearest, but at y = 400 its lower end is closer. Position alone does not
  // settle the vertex, so the point must be passed along with it.
  at40.RotateClosedPart({1100, 400}, at40.DistanceTo({1100, 400}).Position);
  EXPECT_EQ(Points(at40), "1000,0 1000,1000 0,1000 0,0 1000,0");
}

TEST(HpglDrawPart, DistancesOfOpenAndClosedParts) {
  TDrawPart open;
  open.Start = {0, 0};
  open.End = {10, 0};
  open.Commands.push_back({DrawLine, 10, 0, 0});
  EXPECT_EQ(open.DistanceTo({1, 5}).Position, TPartDistance::AtStart);
  // Only the two ends count for an open part: 1 + 25 = 26 to the start, although the line itself
  // is just 5 away, which would give 25.
  EXPECT_DOUBLE_EQ(open.DistanceTo({1, 5}).Squared, 26);
  // A tie goes to the end, and the part is then reversed.
  EXPECT_EQ(open.DistanceTo({5, 3}).Position, TPartDistance::AtEnd);
  open.RotateClosedPart({5, 3}, TPartDistance::AtEnd);
  EXPECT_EQ(Points(open), "10,0 0,0");

  // Behind the start, beside the middle, beyond the end; the first segment wins a tie.
  const TDrawPart square = Square();
  // The corner (0, 0) belongs to sides 0 and 3, both at 9 + 16 = 25, and the lower index is
  // returned.
  EXPECT_DOUBLE_EQ(square.DistanceTo({-3, -4}).Squared, 25);
  EXPECT_EQ(square.DistanceTo({-3, -4}).Position, 0);
  EXPECT_DOUBLE_EQ(square.DistanceTo({500, 10}).Squared, 100);
  EXPECT_DOUBLE_EQ(square.DistanceTo({1003, 1004}).Squared, 25);
  EXPECT_EQ(square.DistanceTo({1003, 1004}).Position, 1);

  TDrawPart nothing;
  nothing.Commands.push_back({7, 5, 5, 0});
  // The only command is neither a line nor an arc, so there is no segment to measure. The -1 is a
  // marker and not a distance.
  EXPECT_EQ(nothing.DistanceTo({1, 1}).Position, TPartDistance::Nowhere);
  EXPECT_EQ(nothing.DistanceTo({1, 1}).Squared, -1);
}

TEST(HpglDrawPart, ReverseRunsTheStrokeBackwards) {
  TDrawPart part;
  part.Start = {0, 0};
  part.End = {20, 10};
  part.Commands = {{DrawLine, 10, 0, 0}, {DrawArc, 20, 10, 10}};
  // A command holds only its end point, so reversing hands each one the point where it used to
  // begin and flips the sign of the radius.
  part.Reverse();
  EXPECT_EQ(Points(part), "20,10 A-10 10,0 0,0");
  EXPECT_EQ(part.End, (TPoint{0, 0}));
  TDrawPart more;
  more.Start = {0, 0};
  more.End = {0, 5};
  more.Commands = {{DrawLine, 0, 5, 0}};
  // Append takes over the commands and the End of the other part, but not its Start. The parts
  // must therefore meet, as they do here at (0, 0).
  part.Append(more);
  EXPECT_EQ(Points(part), "20,10 A-10 10,0 0,0 0,5");
  EXPECT_EQ(part.End, (TPoint{0, 5}));
}

// ------------------------------------------------------------------ path ordering

// The ordering as a plain search over the rest of the list for every place.
std::vector<TDrawPart> OrderedByFullSearch(std::vector<TDrawPart> list, TPoint p) {
  // Closed parts without strokes have to go first: a squared distance of -1 would beat every real
  // one.
  std::erase_if(list, [](const TDrawPart& part) { return part.IsClosed() && !part.Draws(); });
  for (size_t cursor = 0; cursor < list.size(); ++cursor) {
    // This is the square of the largest int. If no part lies below it, chosen stays at cursor and
    // the list order is kept.
    double best = 4.6116860141324206e18;
    size_t chosen = cursor;
    for (size_t i = cursor; i < list.size(); ++i) {
      const double d = list[i].DistanceTo(p).Squared;
      // The strict comparison lets the first of several equally near parts win. OrderDrawParts
      // must settle ties in the same way to give the same path.
      if (d < best) {
        best = d;
        chosen = i;
      }
    }
    list[chosen].RotateClosedPart(p, list[chosen].DistanceTo(p).Position);
    // Swapping, unlike moving the part up, changes the order of the remaining parts, and later
    // ties depend on that order.
    std::swap(list[chosen], list[cursor]);
    if (cursor > 0 && list[cursor - 1].End == list[cursor].Start) {
      list[cursor - 1].Append(list[cursor]);
      list.erase(list.begin() + static_cast<long>(cursor));
      // The joined part sits at the previous place, so stepping back makes its End the next search
      // point and the loop then continues with the part that moved up. The check for cursor > 0
      // above keeps this from wrapping.
      --cursor;
    }
    p = list[cursor].End;
  }
  // The search starts at p, but the finished path has to end near it. Both the list and every
  // single part are turned round: 0 to 100, then 200 to 300 becomes 300 to 200, then 100 to 0.
  std::reverse(list.begin(), list.end());
  for (TDrawPart& part : list) part.Reverse();
  return list;
}

std::string PathOf(const std::vector<TDrawPart>& parts) {
  std::string s;
  for (const TDrawPart& part : parts) s += "[" + Points(part) + "]";
  return s;
}

// A pen of open strokes and closed outlines on a coarse lattice, so that ties, repeated
// parts and strokes that meet are common; `flat` puts everything on one line.
TPenPart RandomPen(std::mt19937& rng, int parts, int lattice, int step, bool flat) {
  std::uniform_int_distribution<int> coordinate(0, lattice);
  std::uniform_int_distribution<int> kind(0, 9);
  const auto point = [&] {
    const int x = coordinate(rng) * step;
    return TPoint{x, flat ? 0 : coordinate(rng) * step};
  };
  TPenPart pen;
  for (int i = 0; i < parts; ++i) {
    // 0 repeats an earlier part, 1 starts where the previous part ended, 2 to 6 give a free open
    // part and 7 to 9 a closed one. The first part has no predecessor, so 0 and 1 then fall back
    // to a free start.
    const int k = kind(rng);
    if (k == 0 && !pen.DrawParts.empty()) {
      pen.DrawParts.push_back(pen.DrawParts[rng() % pen.DrawParts.size()]);  // a repeat
      continue;
    }
    TDrawPart part;
    part.Start = k == 1 && !pen.DrawParts.empty() ? pen.DrawParts.back().End : point();
    TPoint at = part.Start;
    const int strokes = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < strokes; ++s) {
      at = point();
      const bool arc = rng() % 5 == 0;
      // The radius of an arc is random from -1000 to 999 and need not fit its end points.
      part.Commands.push_back(
          {arc ? DrawArc : DrawLine, at.x, at.y, arc ? static_cast<int32_t>(rng() % 2000) - 1000 : 0});
    }
    if (k >= 7) {  // closed
      part.Commands.push_back({DrawLine, part.Start.x, part.Start.y, 0});
      at = part.Start;
    }
    part.End = at;
    pen.DrawParts.push_back(part);
  }
  // The bounds are needed because the ordering starts its search at pen.Min. They cover end points
  // only, not the bulge of an arc.
  for (const TDrawPart& part : pen.DrawParts) {
    pen.GrowBounds(part.Start, part.End);
    for (const TDrawCommand& c : part.Commands) pen.GrowBounds({c.X, c.Y}, {c.X, c.Y});
  }
  return pen;
}

TEST(HpglOrder, SameAsAFullSearchOverTheList) {
  struct Shape {
    int parts, lattice, step;
    bool flat;
  };
  // The lattices range from 9 points, full of ties, to a sparse one of about a million. The last
  // shape reaches 20 * 100000000 = 2000000000, close to the largest int, so its squared distances
  // need far more than 32 bits.
  const Shape shapes[] = {{1, 5, 100, false},    {2, 2, 100, false},   {7, 3, 1000, false},
                          {40, 4, 250, false},   {120, 30, 37, false}, {300, 12, 1000, false},
                          {300, 1000, 1, false}, {200, 300, 10, true}, {60, 20, 100000000, false}};
  for (const Shape& shape : shapes) {
    for (uint32_t seed = 0; seed < 25; ++seed) {
      SCOPED_TRACE(testing::Message() << shape.parts << " parts, seed " << seed);
      // The seed depends only on the shape and the loop counter, so a failing case can be
      // repeated.
      std::mt19937 rng(seed * 131 + static_cast<uint32_t>(shape.parts));
      TPenPart pen = RandomPen(rng, shape.parts, shape.lattice, shape.step, shape.flat);
      // The expected path must be worked out first, because OrderDrawParts changes the pen in
      // place. The full search works on a copy of the list.
      const std::string expected = PathOf(OrderedByFullSearch(pen.DrawParts, pen.Min));
      pen.OrderDrawParts();
      ASSERT_EQ(PathOf(pen.DrawParts), expected);
    }
  }
}

TEST(HpglOrder, PartsBeyondTheSearchLimitKeepTheListOrder) {
  // Squared distances beyond the square of the largest int are never "nearer".
  TPenPart pen;
  for (TPoint a : {TPoint{INT_MAX - 10, INT_MAX - 10}, TPoint{INT_MIN + 10, INT_MIN + 10},
                   TPoint{INT_MAX - 20, INT_MIN + 10}}) {
    TDrawPart part;
    part.Start = a;
    // The strokes point towards zero, so the end coordinate cannot overflow.
    part.End = {a.x + (a.x > 0 ? -5 : 5), a.y};
    part.Commands.push_back({DrawLine, part.End.x, part.End.y, 0});
    pen.DrawParts.push_back(part);
  }
  // The second part starts at this very point and is taken first. From there on every distance
  // spans nearly the whole int range in at least one axis, so the other two follow in list order.
  pen.Min = {INT_MIN + 10, INT_MIN + 10};
  const std::string expected = PathOf(OrderedByFullSearch(pen.DrawParts, pen.Min));
  pen.OrderDrawParts();
  EXPECT_EQ(PathOf(pen.DrawParts), expected);
}

TEST(HpglOrder, APathEndsNearTheLowerLeftCorner) {
  // Three strokes left to right plus an empty closed part, which is dropped.
  auto file = Plot(std::string(hpgltest::kMicrometres) + "PU200,0;PD300,0;PU0,0;PD100,0;PU400,0;PD500,0;");
  TPenPart& pen = file->GetPenPart(0);
  TDrawPart empty;
  empty.Start = empty.End = {50, 50};
  pen.DrawParts.push_back(empty);
  FakeProgress progress;
  ProgressStart("Sortiere");
  // The ordering runs between ProgressStart and ProgressEnd so that its progress is recorded, with
  // 100 as the last position.
  file->OrderDrawParts();
  ProgressEnd();
  EXPECT_EQ(PathOf(pen.DrawParts), "[500,0 400,0][300,0 200,0][100,0 0,0]");
  EXPECT_EQ(progress.positions.back(), 100);
  // Strokes that meet once turned are joined.
  auto joined = Plot(std::string(hpgltest::kMicrometres) + "PU100,0;PD200,0;PU100,0;PD0,0;");
  // From the corner (0, 0) the second stroke is nearest and is turned to run 0 to 100. The first
  // one starts at 100 and is appended, giving 0, 100, 200, which the final reversal turns into
  // 200, 100, 0.
  joined->OrderDrawParts();
  EXPECT_EQ(PathOf(joined->GetPenPart(0).DrawParts), "[200,0 100,0 0,0]");
}

}  // namespace
