#include "panel/elements/Border.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "panel/Grafik/DrawArea.h"
#include "panel/document/Platte.h"
#include "panel/elements/ElementFactory.h"
#include "panel/files/CodeStream.h"
#include "platform/core/codepage.h"
#include "platform/core/record.h"
#include "tests/panel/files/conf_folder.h"

namespace record = platform::record;

namespace {

// Every test runs on an empty configuration folder unless it writes a material file, so the
// material refresh after loading finds nothing and changes nothing.
class BorderTest : public ConfFolderTest {
 protected:
  // Writes `elements` as records of a memory image.
  std::vector<uint8_t> Image(const std::vector<TElement*>& elements, int32_t extra = 0) {
    int32_t size = TCodeWrite::HeaderSize + 1 + extra;
    for (TElement* e : elements) size += 6 + e->GetSaveSize();
    std::vector<uint8_t> image(static_cast<size_t>(size));
    TCodeWrite writer(image.data(), static_cast<int32_t>(elements.size()), size);
    writer.WriteOptions(nullptr);
    for (TElement* e : elements) WriteElement(&writer, e);
    EXPECT_FALSE(writer.Failed());
    EXPECT_EQ(writer.GetImagePosition(), size - extra);
    return image;
  }

  // Reads one outline record; null when the stream failed.
  static std::unique_ptr<TBorder> ReadBorder(TCodeRead& reader, int32_t* size = nullptr) {
    uint8_t head[6];
    if (reader.ReadBytes(head, 6) != 6) return nullptr;
    EXPECT_EQ(record::GetInt16(head), etBorder);
    if (size) *size = record::GetInt32(head + 2);
    auto border = std::make_unique<TBorder>(nullptr, &reader);
    if (reader.Failed()) return nullptr;
    return border;
  }

  static void ExpectSameStoredData(const TBorder& a, const TBorder& b) {
    EXPECT_EQ(a.Position, b.Position);
    EXPECT_EQ(a.Flags, b.Flags);
    EXPECT_EQ(a.Unit, b.Unit);
    EXPECT_EQ(a.ShapeKind, b.ShapeKind);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Height, b.Height);
    EXPECT_EQ(a.Thickness, b.Thickness);
    EXPECT_EQ(a.MaterialNumber, b.MaterialNumber);
    EXPECT_EQ(a.ColorNumber, b.ColorNumber);
    EXPECT_EQ(a.BasePrice, b.BasePrice);
    EXPECT_EQ(a.VolumePrice, b.VolumePrice);
    EXPECT_EQ(a.AreaPrice, b.AreaPrice);
    EXPECT_EQ(a.Color, b.Color);
    EXPECT_EQ(a.MaterialName, b.MaterialName);
    EXPECT_EQ(a.ColorName, b.ColorName);
    EXPECT_EQ(a.Params, b.Params);
    EXPECT_EQ(a.Remark, b.Remark);
  }

  // An outline with every stored field set away from its default.
  static std::unique_ptr<TBorder> FullBorder() {
    auto b = std::make_unique<TBorder>(nullptr);
    b->Position = {-1500, 2500};
    b->Flags = 0x40 | 0x8000 | 0x10000000;  // a bit outside the named ones too
    b->Unit = UnitInch;
    b->ShapeKind = TBorder::ShapeRectangle;
    b->Width = 482600;
    b->Height = 132500;
    b->Thickness = 2500;
    b->MaterialNumber = 12;
    b->ColorNumber = 3;
    b->Color = 0x1A2B3C;
    b->BasePrice = 2500;
    b->VolumePrice = 20000;
    b->AreaPrice = -350;
    b->MaterialName = platform::To1252("Aluminium, eloxiert");
    b->ColorName = platform::To1252("schwarz für Außen");
    b->Params = {1000, 2000, 3000, 4000, 1, 6, -7, 8, 9, 10};
    b->Remark = platform::To1252("Bitte entgraten.\r\nKanten gebrochen; \"Ä\"");
    b->Recalc();
    return b;
  }
};

TEST_F(BorderTest, NewOutlineDefaults) {
  TBorder b(nullptr);
  EXPECT_EQ(b.Type, etBorder);
  EXPECT_EQ(b.Unit, UnitNotSet);
  EXPECT_EQ(b.Width, 100000);
  EXPECT_EQ(b.Height, 100000);
  EXPECT_EQ(b.GetThickness(), -1);
  EXPECT_EQ(b.MaterialNumber, 1);
  EXPECT_EQ(b.ColorNumber, 1);
  EXPECT_EQ(b.Color, 0xC0C0C0);
  EXPECT_EQ(b.GetMachiningKind(), 0);
  EXPECT_EQ(b.ShapeKind, TBorder::ShapeRectangle);
  EXPECT_EQ(b.GetSaveSize(), 351);
  EXPECT_EQ(b.GetExtentSize(), (TPoint{100000, 100000}));
  EXPECT_EQ(b.GetPathLength(), 400000);
  EXPECT_TRUE(b.CanMirror());

  b.Unit = UnitInch;
  b.SetUnitDefaults();
  EXPECT_EQ(b.Width, 101600);
  EXPECT_EQ(b.Height, 101600);
}

TEST_F(BorderTest, DocumentReadsItsOutline) {
  TPlatte doc;
  auto* b = new TBorder(&doc);
  b->Thickness = 2500;
  doc.AppendElement(b);
  EXPECT_EQ(doc.GetPanelThickness(), 2500);
  EXPECT_EQ(doc.GetExtentSize(), (TPoint{100000, 100000}));
}

TEST_F(BorderTest, PathLengthOfTheCutContour) {
  TBorder b(nullptr);
  b.Width = 100000;
  b.Height = 50000;
  b.Params[TBorder::ParamRadius1] = 5000;
  b.Recalc();
  EXPECT_EQ(b.GetPathLength(), 300000);  // radii do not shorten it

  b.ShapeKind = TBorder::ShapeEllipse;
  b.Recalc();
  EXPECT_EQ(b.GetPathLength(), 235619);

  b.Width = 100001;  // (w + h) / 2 is halved as integers
  b.Recalc();
  EXPECT_EQ(b.GetPathLength(), 235619);

  b.ShapeKind = 7;  // an unknown shape keeps the cached length
  b.Width = 10;
  b.Recalc();
  EXPECT_EQ(b.GetPathLength(), 235619);
}

TEST_F(BorderTest, IdenticalRadiiFollowRadiusOne) {
  TBorder b(nullptr);
  b.Params = {5000, 1, 2, 3, 0};
  b.Recalc();
  EXPECT_EQ(b.Params[1], 5000);
  EXPECT_EQ(b.Params[2], 5000);
  EXPECT_EQ(b.Params[3], 5000);

  b.Params = {5000, 1, 2, 3, 1};
  b.Recalc();
  EXPECT_EQ(b.Params[1], 1);
  EXPECT_EQ(b.Params[2], 2);
  EXPECT_EQ(b.Params[3], 3);
}

TEST_F(BorderTest, ExtentOfRotatedOutline) {
  TBorder b(nullptr);
  b.Width = 100000;
  b.Height = 50000;
  b.SetAngle(90000);
  b.Recalc();
  EXPECT_EQ(b.GetExtentSize(), (TPoint{50000, 100000}));
  EXPECT_EQ(b.GetExtentOffset(), (TPoint{50000, 0}));

  b.SetAngle(180000);
  b.Recalc();
  EXPECT_EQ(b.GetExtentSize(), (TPoint{100000, 50000}));
  EXPECT_EQ(b.GetExtentOffset(), (TPoint{100000, 50000}));

  b.SetAngle(270000);
  b.Recalc();
  EXPECT_EQ(b.GetExtentSize(), (TPoint{50000, 100000}));
  EXPECT_EQ(b.GetExtentOffset(), (TPoint{0, 100000}));
}

// The computed extent is the box of the drawn sharp-cornered outline at any angle, and the
// hit test uses it around the position.
TEST_F(BorderTest, ExtentMatchesTheDrawing) {
  for (int angle : {0, 15000, 30000, 90000, 135000, 200000, 333000}) {
    SCOPED_TRACE(angle);
    TBorder b(nullptr);
    b.Width = 100000;
    b.Height = 50000;
    b.Position = {7000, -3000};
    b.SetAngle(angle);
    b.Recalc();
    TDrawArea area;
    b.Draw(&area, false);
    const TDrawExtent& e = area.Extent;
    const TPoint size = b.GetExtentSize();
    const TPoint off = b.GetExtentOffset();
    EXPECT_NEAR(e.maxX - e.minX, size.x, 2);
    EXPECT_NEAR(e.maxY - e.minY, size.y, 2);
    EXPECT_NEAR(b.Position.x - e.minX, off.x, 2);
    EXPECT_NEAR(b.Position.y - e.minY, off.y, 2);
    EXPECT_NEAR(area.PathLength, 300000, 3);
  }
}

// Keeps the contour the drawing closes, which the measuring base discards at its end.
class ContourArea : public TDrawArea {
 public:
  void BeginContour() override {
    ++begins;
    TDrawArea::BeginContour();
  }
  void EndContour() override {
    if (Contour) captured = *Contour;
    TDrawArea::EndContour();
  }
  int begins = 0;
  std::vector<TContourPoint> captured;
};

TEST_F(BorderTest, DrawsRoundedRectangleCounterClockwiseFromTopMiddle) {
  TBorder b(nullptr);
  b.Width = 100000;
  b.Height = 50000;
  b.Params = {5000, 5000, 5000, 5000, 1};
  b.Position = {1000, 2000};
  b.Color = 0x123456;
  b.Recalc();
  ContourArea area;
  b.Draw(&area, true);
  EXPECT_EQ(area.BrushColor, 0x123456);
  EXPECT_EQ(area.Extent, (TDrawExtent{101000, 52000, 1000, 2000}));
  // Straight sides less the corners, plus four quarter circles.
  const double expected = 2 * 90000 + 2 * 40000 + 2 * std::acos(-1.0) * 5000;
  EXPECT_NEAR(area.PathLength, expected, expected * 0.002);
  EXPECT_EQ(area.begins, 1);
  ASSERT_GT(area.captured.size(), 8u);
  EXPECT_FALSE(area.ContourOpen);
  EXPECT_EQ(area.captured.front(), (TContourPoint{51000, 52000}));
  EXPECT_EQ(area.captured.back(), (TContourPoint{51000, 52000}));  // closed
  // The second point lies to the left of the first: counter-clockwise.
  EXPECT_EQ(area.captured[1], (TContourPoint{6000, 52000}));
  EXPECT_EQ(area.PostOffset, (TPoint{0, 0}));  // offsets given back

  ContourArea strokes;
  b.Draw(&strokes, false);
  EXPECT_EQ(strokes.begins, 0);
  EXPECT_TRUE(strokes.captured.empty());
}

TEST_F(BorderTest, DrawsTheInscribedEllipse) {
  TBorder b(nullptr);
  b.ShapeKind = TBorder::ShapeEllipse;
  b.Width = 100000;
  b.Height = 50000;
  b.Position = {10000, 20000};
  b.Recalc();
  TDrawArea area;
  b.Draw(&area, false);
  EXPECT_NEAR(area.Extent.minX, 10000, 5);
  EXPECT_NEAR(area.Extent.maxX, 110000, 5);
  EXPECT_NEAR(area.Extent.minY, 20000, 5);
  EXPECT_NEAR(area.Extent.maxY, 70000, 5);
  EXPECT_NEAR(area.PathLength, 242211, 250);  // the true perimeter, measured on the drawing

  b.ShapeKind = 9;  // nothing drawn
  TDrawArea none;
  b.Draw(&none, true);
  EXPECT_TRUE(none.Extent.IsEmpty());
}

TEST_F(BorderTest, Mirroring) {
  TBorder b(nullptr);
  b.SetAngle(30000);
  b.MirrorX();
  EXPECT_EQ(b.Angle, 330000);
  b.SetAngle(30000);
  b.MirrorY();
  EXPECT_EQ(b.Angle, 150000);
  b.SetAngle(0);
  b.MirrorX();
  EXPECT_EQ(b.Angle, 0);
}

TEST_F(BorderTest, RecordRoundTrip) {
  auto a = FullBorder();
  a->MachiningKind = 1;
  a->Density = 2700;
  a->SetAngle(45000);
  auto second = FullBorder();
  second->ShapeKind = TBorder::ShapeEllipse;
  second->Remark.clear();
  const std::vector<uint8_t> image = Image({a.get(), second.get()});

  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  int32_t size = 0;
  auto b = ReadBorder(reader, &size);
  ASSERT_TRUE(b);
  EXPECT_EQ(size, 351 + static_cast<int32_t>(a->Remark.size()));
  ExpectSameStoredData(*a, *b);
  EXPECT_EQ(b->GetMachiningKind(), TBorder::MachiningLaser);
  // Not stored: angle, density.
  EXPECT_EQ(b->Angle, 0);
  EXPECT_EQ(b->Density, 0);
  EXPECT_FALSE(b->ColorReplaced);
  // Recalculated after loading.
  EXPECT_EQ(b->GetExtentSize(), (TPoint{482600, 132500}));
  EXPECT_EQ(b->GetPathLength(), 2 * 482600 + 2 * 132500);

  auto c = ReadBorder(reader, &size);
  ASSERT_TRUE(c);
  EXPECT_EQ(size, 351);
  ExpectSameStoredData(*second, *c);
  EXPECT_EQ(reader.GetImagePosition(), static_cast<int32_t>(image.size()));
}

TEST_F(BorderTest, RecordLayout) {
  auto a = FullBorder();
  a->ShapeKind = 200;  // sign-extended on writing, the low byte read back
  a->MaterialNumber = 70000;  // 16 bits stored, read sign-extended
  a->ColorNumber = -2;
  a->Remark = "xyz";
  const std::vector<uint8_t> image = Image({a.get()});
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  uint8_t rec[6 + 354];
  ASSERT_EQ(reader.ReadBytes(rec, sizeof rec), static_cast<int32_t>(sizeof rec));
  const uint8_t* body = rec + 6;
  EXPECT_EQ(record::GetInt16(rec), 2);
  EXPECT_EQ(record::GetInt32(rec + 2), 354);
  EXPECT_EQ(record::GetInt32(body + 0), -1500);
  EXPECT_EQ(record::GetInt32(body + 4), 2500);
  EXPECT_EQ(record::GetInt32(body + 8), a->Flags);
  EXPECT_EQ(body[12], UnitInch);
  EXPECT_EQ(body[13], 0xC8);
  EXPECT_EQ(body[14], 0xFF);
  EXPECT_EQ(record::GetInt32(body + 15), 482600);
  EXPECT_EQ(record::GetInt32(body + 19), 132500);
  EXPECT_EQ(record::GetInt32(body + 23), 2500);
  EXPECT_EQ(record::GetInt16(body + 27), static_cast<int16_t>(70000 & 0xFFFF));
  EXPECT_EQ(record::GetInt16(body + 29), -2);
  EXPECT_EQ(record::GetInt32(body + 31), 2500);
  EXPECT_EQ(record::GetInt32(body + 35), 20000);
  EXPECT_EQ(record::GetInt32(body + 39), -350);
  EXPECT_EQ(record::GetInt32(body + 43), 0x1A2B3C);
  EXPECT_EQ(record::GetText(body + 47, 128), a->MaterialName);
  for (int i = 47 + static_cast<int>(a->MaterialName.size()); i < 175; ++i) EXPECT_EQ(body[i], 0);
  EXPECT_EQ(record::GetText(body + 175, 128), a->ColorName);
  for (int i = 175 + static_cast<int>(a->ColorName.size()); i < 303; ++i) EXPECT_EQ(body[i], 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(record::GetInt32(body + 303 + 4 * i), a->Params[i]);
  EXPECT_EQ(record::GetInt16(body + 343), 3);
  for (int i = 345; i < 351; ++i) EXPECT_EQ(body[i], 0) << "milling, and the reserved bytes";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(body + 351), 3), "xyz");

  TCodeRead again(image.data(), static_cast<int32_t>(image.size()));
  again.ReadOptions(nullptr);
  auto b = ReadBorder(again);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->ShapeKind, 200);
  EXPECT_EQ(b->MaterialNumber, 4464);
  EXPECT_EQ(b->ColorNumber, -2);
}

// The machining kind is the byte after the remark length, the first of six that files written
// before the kind was kept hold as 0 (milling). The layout and the save size stay as they
// were; a value the program does not know loads as milling, as it did before, and the rest
// of the record and the record after it read as usual.
TEST_F(BorderTest, MachiningKindIsTheFirstByteAfterTheRemarkLength) {
  constexpr size_t kKindInImage = TCodeWrite::HeaderSize + 1 + 6 + 345;
  for (uint8_t kind : {TBorder::MachiningMilling, TBorder::MachiningLaser}) {
    SCOPED_TRACE(static_cast<int>(kind));
    auto a = FullBorder();
    a->MachiningKind = kind;
    EXPECT_EQ(a->GetSaveSize(), 351 + static_cast<int32_t>(a->Remark.size()));
    TBorder next(nullptr);
    next.Width = 123456;
    const std::vector<uint8_t> written = Image({a.get(), &next});

    struct Case {
      uint8_t stored;  // the byte as a file holds it
      uint8_t loaded;
    };
    for (const Case& c : {Case{0, TBorder::MachiningMilling}, Case{1, TBorder::MachiningLaser},
                          Case{2, TBorder::MachiningMilling}, Case{0xFF, TBorder::MachiningMilling}}) {
      SCOPED_TRACE(static_cast<int>(c.stored));
      std::vector<uint8_t> image = written;
      // The stream is scrambled byte by byte: changing the plain byte changes the stored one
      // by the same bits.
      image[kKindInImage] ^= static_cast<uint8_t>(kind ^ c.stored);
      TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
      reader.ReadOptions(nullptr);
      int32_t size = 0;
      auto b = ReadBorder(reader, &size);
      ASSERT_TRUE(b);
      EXPECT_EQ(size, a->GetSaveSize());
      EXPECT_EQ(b->GetMachiningKind(), c.loaded);
      ExpectSameStoredData(*a, *b);
      auto after = ReadBorder(reader);
      ASSERT_TRUE(after);
      EXPECT_EQ(after->Width, 123456);
    }
  }
}

TEST_F(BorderTest, EmptyRemarkHasNoBytes) {
  TBorder a(nullptr);
  const std::vector<uint8_t> image = Image({&a});
  EXPECT_EQ(image.size(), 8u + 1 + 6 + 351);
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  auto b = ReadBorder(reader);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Remark, "");
}

// A remark longer than the 16-bit length field is cut to the same length in the record and in
// the save size, so the record after it is read correctly.
TEST_F(BorderTest, OverlongRemarkIsCutConsistently) {
  auto a = FullBorder();
  a->Remark = std::string(TBorder::MaxRemarkLength, 'a') + std::string(7233, 'b');
  EXPECT_EQ(a->GetSaveSize(), 351 + 32767);
  TBorder next(nullptr);
  next.Width = 123456;
  const std::vector<uint8_t> image = Image({a.get(), &next});

  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  auto b = ReadBorder(reader);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Remark, std::string(TBorder::MaxRemarkLength, 'a'));
  auto c = ReadBorder(reader);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Width, 123456);
}

// An older writer put the full length of a remark of 32768..65535 characters into the 16-bit
// field, where it reads as negative. It is read without sign, so the remark and the records
// after it come back.
TEST_F(BorderTest, LengthThatOverflowedIntoTheSignIsReadWhole) {
  TBorder a(nullptr);
  uint8_t body[351] = {};
  a.PutRecordOpening(body);
  record::PutInt32(body + 15, 50000);
  record::PutInt32(body + 19, 40000);
  record::PutInt16(body + 343, 40000);
  const std::string remark(40000, 'r');
  TBorder next(nullptr);
  next.Width = 77777;

  std::vector<uint8_t> image(8 + 1 + 6 + 351 + 40000 + 6 + 351);
  TCodeWrite writer(image.data(), 2, static_cast<int32_t>(image.size()));
  writer.WriteOptions(nullptr);
  uint8_t head[6];
  record::PutInt16(head, etBorder);
  record::PutInt32(head + 2, 351 + 40000);
  writer.WriteBytes(head, 6);
  writer.WriteBytes(body, 351);
  writer.WriteBytes(reinterpret_cast<const uint8_t*>(remark.data()), 40000);
  WriteElement(&writer, &next);
  ASSERT_FALSE(writer.Failed());

  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  auto b = ReadBorder(reader);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Remark, remark);
  EXPECT_EQ(b->Width, 50000);
  auto c = ReadBorder(reader);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Width, 77777);
}

TEST_F(BorderTest, NamesAreBoundedBothWays) {
  auto a = FullBorder();
  a->MaterialName = std::string(200, 'm');
  a->ColorName = std::string(127, 'c');
  const std::vector<uint8_t> image = Image({a.get()});
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  auto b = ReadBorder(reader);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->MaterialName, std::string(127, 'm'));
  EXPECT_EQ(b->ColorName, std::string(127, 'c'));

  // A damaged record whose name fields have no terminator gives 128 characters each and the
  // fields after them unchanged.
  uint8_t body[351] = {};
  std::fill(body + 47, body + 303, uint8_t{'z'});
  record::PutInt32(body + 303, 4321);
  std::vector<uint8_t> raw(8 + 1 + 351);
  TCodeWrite writer(raw.data(), 1, static_cast<int32_t>(raw.size()));
  writer.WriteOptions(nullptr);
  writer.WriteBytes(body, 351);
  TCodeRead damaged(raw.data(), static_cast<int32_t>(raw.size()));
  damaged.ReadOptions(nullptr);
  TBorder c(nullptr, &damaged);
  ASSERT_FALSE(damaged.Failed());
  EXPECT_EQ(c.MaterialName, std::string(128, 'z'));
  EXPECT_EQ(c.ColorName, std::string(128, 'z'));
  EXPECT_EQ(c.Params[0], 4321);
}

TEST_F(BorderTest, TruncatedRecordFailsTheStream) {
  auto a = FullBorder();
  const std::vector<uint8_t> image = Image({a.get()});
  for (size_t cut : {size_t{8 + 1 + 6 + 100}, image.size() - 1}) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> shorter(image.begin(), image.begin() + static_cast<long>(cut));
    TCodeRead reader(shorter.data(), static_cast<int32_t>(shorter.size()));
    reader.ReadOptions(nullptr);
    EXPECT_EQ(ReadBorder(reader), nullptr);
    EXPECT_TRUE(reader.Failed());
  }
}

// A damaged file may hold any size and radii; drawing them must stay defined (the sanitizers
// watch) and keep the outline inside the int range.
TEST_F(BorderTest, DrawingExtremeSizesStaysDefined) {
  const int32_t edges[] = {INT32_MIN, -1, 0, 1, 100000, INT32_MAX};
  for (uint8_t shape : {TBorder::ShapeRectangle, TBorder::ShapeEllipse}) {
    for (int32_t w : edges) {
      for (int32_t h : edges) {
        for (int32_t r : {INT32_MIN, 0, INT32_MAX}) {
          SCOPED_TRACE(testing::Message() << int{shape} << " " << w << " x " << h << " r " << r);
          TBorder b(nullptr);
          b.ShapeKind = shape;
          b.Width = w;
          b.Height = h;
          b.Params = {r, r, r, r, 0};
          b.Position = {INT32_MAX, INT32_MIN};
          b.Recalc();
          TDrawArea area;
          b.Draw(&area, true);
          EXPECT_FALSE(area.ContourOpen);
        }
      }
    }
  }
}

class BorderMaterialTest : public BorderTest {
 protected:
  void WriteMaterial(const std::string& utf8, const char* name = "Material.ini") {
    dir.Write(name, platform::To1252(utf8));
  }

  static constexpr const char* kAluminium =
      "[Aluminium]\r\nNummer=12\r\n"
      "Name1=natur\r\nNameGB1=natural\r\nFarbe1=12632256\r\nPreisBasis1=100\r\n"
      "PreisVolumen1=200\r\nPreisFlaeche1=300\r\nDichte1=2700\r\n"
      "Name2=rot\r\nErsetzen2=4\r\n"
      "Name4=rubinrot\r\nNameGB4=ruby\r\nFarbe4=255\r\nPreisBasis4=400\r\n"
      "PreisVolumen4=500\r\nPreisFlaeche4=600\r\nDichte4=2710\r\n"
      "Name5=alt\r\nErsetzen5=6\r\n"
      "Name6=älter\r\nErsetzen6=2\r\n"
      "Name7=kreis\r\nErsetzen7=8\r\n"
      "Name8=kreis2\r\nErsetzen8=7\r\n"
      "Name9=weg\r\nErsetzen9=99\r\n";

  // A stored outline of material 12 with `colour` and the name it was saved with.
  std::unique_ptr<TBorder> Loaded(int colour, const std::string& storedName) {
    TBorder a(nullptr);
    a.MaterialNumber = 12;
    a.ColorNumber = colour;
    a.ColorName = storedName;
    a.Color = 0x111111;
    a.BasePrice = 1;
    const std::vector<uint8_t> image = Image({&a});
    TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
    reader.ReadOptions(nullptr);
    return ReadBorder(reader);
  }
};

TEST_F(BorderMaterialTest, LoadRefreshesTheColourInTheDataLanguage) {
  WriteMaterial(kAluminium);
  auto b = Loaded(1, "old name");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->ColorName, "natur");
  EXPECT_EQ(b->Color, 12632256);
  EXPECT_EQ(b->BasePrice, 100);
  EXPECT_EQ(b->VolumePrice, 200);
  EXPECT_EQ(b->AreaPrice, 300);
  EXPECT_EQ(b->Density, 2700);
  EXPECT_FALSE(b->ColorReplaced);

  DataLanguage = 1;
  b->UpdateMaterial();
  EXPECT_EQ(b->ColorName, "natural");
}

TEST_F(BorderMaterialTest, WithdrawnColourIsReplacedAlongTheChain) {
  WriteMaterial(kAluminium);
  struct Case {
    int stored;
    int result;
  };
  for (const Case c : {Case{2, 4}, Case{6, 4}, Case{5, 4}}) {  // 2 -> 4; 6 -> 2 -> 4; 5 -> 6 -> 2 -> 4
    SCOPED_TRACE(c.stored);
    auto b = Loaded(c.stored, "stored name");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->ColorNumber, c.result);
    EXPECT_EQ(b->ColorName, "rubinrot");
    EXPECT_EQ(b->Color, 255);
    EXPECT_EQ(b->Density, 2710);
    EXPECT_TRUE(b->ColorReplaced);
    EXPECT_EQ(b->ReplacedColorName, "stored name");
  }
}

// A colour that cannot be found, also through a chain that leads nowhere or round in a
// circle, leaves everything as loaded (and the circle does not hold the program).
TEST_F(BorderMaterialTest, UnfoundColourChangesNothing) {
  WriteMaterial(kAluminium);
  for (int colour : {3, 7, 9}) {
    SCOPED_TRACE(colour);
    auto b = Loaded(colour, "as stored");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->ColorNumber, colour);
    EXPECT_EQ(b->ColorName, "as stored");
    EXPECT_EQ(b->Color, 0x111111);
    EXPECT_EQ(b->BasePrice, 1);
    EXPECT_FALSE(b->ColorReplaced);
    EXPECT_EQ(b->ReplacedColorName, "");
  }
}

TEST_F(BorderMaterialTest, MachiningKindChoosesTheTable) {
  WriteMaterial(kAluminium);
  WriteMaterial("[Laser]\r\nNummer=12\r\nName1=laserweiss\r\nFarbe1=16777215\r\n", "MaterialL.ini");
  auto b = Loaded(1, "x");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->ColorName, "natur");
  b->MachiningKind = 1;
  b->UpdateMaterial();
  EXPECT_EQ(b->ColorName, "laserweiss");
  EXPECT_EQ(b->Color, 16777215);
  EXPECT_EQ(b->MaterialName, "");  // the material name is left to the panel dialog
}

}  // namespace
