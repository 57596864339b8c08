#pragma once
// Shared pieces of the hole tests: memory images of records, a drawing area that logs what an
// element draws, and a small cutter table written as Werkzeug.ini into the test's
// configuration folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "panel/Grafik/DrawArea.h"
#include "panel/elements/Element.h"
#include "panel/elements/ElementFactory.h"
#include "panel/files/CodeStream.h"
#include "panel/files/Cutters.h"
#include "platform/core/codepage.h"
#include "platform/core/record.h"
#include "tests/panel/files/conf_folder.h"

namespace record = platform::record;

namespace holetest {

// Writes `elements` as records of a memory image (options presence 0).
inline std::vector<uint8_t> Image(const std::vector<TElement*>& elements) {
  int32_t size = TCodeWrite::HeaderSize + 1;
  for (TElement* e : elements) size += 6 + e->GetSaveSize();
  std::vector<uint8_t> image(static_cast<size_t>(size));
  TCodeWrite writer(image.data(), static_cast<int32_t>(elements.size()), size);
  writer.WriteOptions(nullptr);
  for (TElement* e : elements) WriteElement(&writer, e);
  EXPECT_FALSE(writer.Failed());
  EXPECT_EQ(writer.GetImagePosition(), size);
  return image;
}

// Writes hand-made records (type, body) into an image whose magic carries `version`, as an
// older program wrote them.
struct RawRecord {
  int16_t type;
  std::vector<uint8_t> body;
};
inline std::vector<uint8_t> RawImage(const std::vector<RawRecord>& records, const char* version) {
  int32_t size = TCodeWrite::HeaderSize + 1;
  for (const auto& r : records) size += 6 + static_cast<int32_t>(r.body.size());
  std::vector<uint8_t> image(static_cast<size_t>(size));
  {
    TCodeWrite writer(image.data(), static_cast<int32_t>(records.size()), size);
    writer.WriteOptions(nullptr);
    for (const auto& r : records) {
      uint8_t head[6];
      record::PutInt16(head, r.type);
      record::PutInt32(head + 2, static_cast<int32_t>(r.body.size()));
      writer.WriteBytes(head, 6);
      writer.WriteBytes(r.body.data(), static_cast<int32_t>(r.body.size()));
    }
    EXPECT_FALSE(writer.Failed());
  }
  image[2] = static_cast<uint8_t>(version[0]);
  image[3] = static_cast<uint8_t>(version[1]);
  return image;
}

// Reads the next record head and builds the element of type T from its body; null when the
// stream failed.
template <class T>
std::unique_ptr<T> ReadNext(TCodeRead& reader, uint8_t expectedType) {
  uint8_t head[6];
  if (reader.ReadBytes(head, 6) != 6) return nullptr;
  EXPECT_EQ(record::GetInt16(head), expectedType);
  auto element = std::make_unique<T>(nullptr, &reader);
  if (reader.Failed()) return nullptr;
  return element;
}

// The body bytes of the first record of an image, unscrambled.
inline std::vector<uint8_t> FirstBody(const std::vector<uint8_t>& image, int32_t bodySize) {
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  uint8_t head[6];
  EXPECT_EQ(reader.ReadBytes(head, 6), 6);
  EXPECT_EQ(record::GetInt32(head + 2), bodySize);
  std::vector<uint8_t> body(static_cast<size_t>(bodySize));
  EXPECT_EQ(reader.ReadBytes(body.data(), bodySize), bodySize);
  return body;
}

// A measuring area that also logs the drawing calls an element makes.
class LoggingArea : public TDrawArea {
 public:
  void BeginContour() override {
    Log.push_back("begin");
    TDrawArea::BeginContour();
  }
  void EndContour() override {
    Log.push_back("end");
    TDrawArea::EndContour();
  }
  void ArcAt(int cx, int cy, int radius, double startAngle, double endAngle) override {
    Log.push_back("circle " + std::to_string(cx) + " " + std::to_string(cy) + " r" +
                  std::to_string(radius) + (endAngle - startAngle < 6 ? " three-quarter" : ""));
    inArc_ = true;
    TDrawArea::ArcAt(cx, cy, radius, startAngle, endAngle);
    inArc_ = false;
  }
  void ArcTo(int x, int y, int signedRadius) override {
    Log.push_back("arc " + std::to_string(x) + " " + std::to_string(y) + " r" +
                  std::to_string(signedRadius));
    inArc_ = true;
    TDrawArea::ArcTo(x, y, signedRadius);
    inArc_ = false;
  }
  void MoveTo(int x, int y) override {
    // Arcs move and draw lines of their own; only the element's own steps are of interest.
    if (!inArc_) Log.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    TDrawArea::MoveTo(x, y);
  }
  void LineTo(int x, int y) override {
    if (!inArc_) Log.push_back("line " + std::to_string(x) + " " + std::to_string(y));
    TDrawArea::LineTo(x, y);
  }
  void SetBrushColor(int rgb) override {
    char text[32];
    std::snprintf(text, sizeof text, "brush %06X", rgb);
    Log.push_back(text);
    TDrawArea::SetBrushColor(rgb);
  }
  void SetBrushStyle(uint8_t style) override {
    Log.push_back("brush style " + std::to_string(style));
    TDrawArea::SetBrushStyle(style);
  }
  void SetPenStyle(uint8_t style) override {
    Log.push_back("pen style " + std::to_string(style));
    TDrawArea::SetPenStyle(style);
  }

  std::vector<std::string> Log;

 private:
  bool inArc_ = false;
};

// The test's cutter table, in table order (all of priority 0, so file order):
//   0 "Stichel"      engraving cutter 500
//   1 "Fräser 1mm"   milling 1000
//   2 "Fräser 2mm"   milling 2000
//   3 "Fräser 2.5mm" milling 2500
//   4 "Fräser 3mm"   milling 3000
//   5 "Gewinde"      thread cutter 2500, pitches up to 500
class CutterTableTest : public ConfFolderTest {
 protected:
  void SetUp() override {
    ConfFolderTest::SetUp();
    dir.Write("Werkzeug.ini",
              platform::To1252("[Global]\r\nID=Testmaschine\r\n"
                               "[Stichel]\r\nArt=1\r\nDurchmesser=500\r\n"
                               "[Fräser 1mm]\r\nDurchmesser=1000\r\n"
                               "[Fräser 2mm]\r\nDurchmesser=2000\r\n"
                               "[Fräser 2.5mm]\r\nDurchmesser=2500\r\n"
                               "[Fräser 3mm]\r\nDurchmesser=3000\r\n"
                               "[Gewinde]\r\nArt=2\r\nDurchmesser=2500\r\nMaxGewSteigung=500\r\n"
                               "SpezialParameter1=2000\r\nSpezialParameter2=10000\r\n"));
    cutters = std::make_unique<TCutters>("Werkzeug.ini", false);
    ASSERT_EQ(cutters->Count(), 6);
  }

  std::unique_ptr<TCutters> cutters;
};

}  // namespace holetest
