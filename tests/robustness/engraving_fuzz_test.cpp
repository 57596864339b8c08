// Damaged memory images of a document holding a stored drawing, HPGL engravings (one inside a
// group) and engraving items of every shape: each image is read or refused with TLoadError 10;
// whatever is read can be drawn, measured, checked, written and read again.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "panel/Grafik/DrawArea.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/DebugOutput.h"
#include "panel/elements/GravurItem.h"
#include "panel/elements/Group.h"
#include "panel/elements/HPGLGravur.h"
#include "panel/files/CodeStream.h"
#include "platform/core/record.h"
#include "tests/robustness/mutate.h"

namespace {

constexpr int kCases = 3000;

// Keeps the trace of unhandled plot commands out of the test output.
class QuietTrace : public TDebugSink {
 public:
  void Write(std::string_view) override {}

 private:
  TInstallDebugSink install_{this};
};

class EngravingImageFuzz : public ::testing::Test {
 protected:

  // The seed document: outline, an engraving in each reference mode that has its own rule,
  // one of them grouped, and the three item shapes, one filled.
  static std::vector<uint8_t> SeedImage() {
    TPlatte doc;
    auto* outline = new TBorder(&doc);
    outline->Unit = UnitMillimetre;
    doc.AppendElement(outline);
    const std::string plot = "IN;IP0,0,4,4;SC0,100,0,100;SP1;PU100,200;PD5100,200,5100,3200;"
                             "AA2000,2000,90;SP3;PU4000,1000;PD6000,1000;PU5000,0;PD5000,1500;";
    THPGLFile* drawing =
        static_cast<THPGLFiles*>(doc.GetHpglStore())->Add(std::make_unique<THPGLFile>("seed.plt", plot.data(), plot.size()));
    std::vector<TElement*> grouped;
    for (uint8_t mode : {0, 1, 2, 3, 4, 10, 15}) {
      auto* e = new THPGLGravur(&doc);
      e->File = drawing;
      e->PenAssigns = drawing->PenAssigns;
      e->ReferenceMode = mode;
      e->ReferencePart = 1;
      e->Scale = 700 + mode * 100;
      e->SetAngle(mode * 10000);
      e->Position = {mode * 1000, 5000};
      e->Unit = UnitMillimetre;
      e->Recalc();
      doc.AppendElement(e);
      if (mode == 15) grouped.push_back(e);
    }
    for (uint8_t kind : {1, 2, 3}) {
      auto* item = new TGravurItem(&doc);
      item->Kind = kind;
      item->Fill = kind == 3;
      item->CornerRadius = 500;
      item->LineWidth = 1000;
      item->Unit = UnitMillimetre;
      item->Recalc();
      doc.AppendElement(item);
      if (kind == 2) grouped.push_back(item);
    }
    doc.SelectList(grouped);
    EXPECT_TRUE(doc.GroupSelection());
    doc.ClearSelection();
    return doc.WriteImage(nullptr);
  }

  // Everything a read element is used for.
  static void Use(TPlatte& doc) {
    for (TElement* e = doc.GetFirstElement(); e; e = e->Next) {
      TDrawArea area;
      e->Draw(&area, true);
      e->Draw(&area, false);
      e->GetPathLength();
      e->CheckGeometry(nullptr);
      e->HitTest({0, 0}, true);
    }
    TDrawArea area;
    doc.Draw(&area, true, true, true);
    const std::vector<uint8_t> image = doc.WriteImage(nullptr);
    TPlatte again;
    again.ReadFromBuffer(image.data(), static_cast<int32_t>(image.size()), nullptr);
    EXPECT_EQ(again.GetElementCount(), doc.GetElementCount());
  }

 private:
  TInstallDocumentServices services_{{.MakeHpglStore = [] { return std::make_unique<THPGLFiles>(); }}};
};

TEST_F(EngravingImageFuzz, DamagedImagesReadOrAreRefused) {
  QuietTrace quiet;
  const std::vector<uint8_t> seed = SeedImage();
  const int32_t count = TCodeRead(seed.data(), static_cast<int32_t>(seed.size())).GetHeader().Count;
  // The record stream as the image holds it, scrambling removed, so that damage reaches the
  // fields of the records.
  const size_t start = TCodeWrite::HeaderSize + 1;
  std::string stream(seed.size() - start, '\0');
  {
    TCodeRead reader(seed.data(), static_cast<int32_t>(seed.size()));
    reader.ReadOptions(nullptr);
    reader.ReadRaw(reinterpret_cast<uint8_t*>(stream.data()), static_cast<int32_t>(stream.size()));
  }
  static constexpr int32_t kEdges[] = {0, 1, -1, 2, 15, 127, 128, 32767, -32768, 65535,
                                       INT32_MAX, INT32_MIN, INT32_MAX - 1};
  int read = 0;
  for (int i = 0; i < qxfuzz::Cases(kCases); ++i) {
    SCOPED_TRACE(i);
    std::mt19937 rng(611u * 7919u + static_cast<uint32_t>(i));
    std::string damaged = stream;
    switch (i % 4) {
      case 0:
        damaged = qxfuzz::Mutate(stream, rng);
        break;
      case 1:
        for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n)
          damaged[rng() % damaged.size()] ^= static_cast<char>(1 + rng() % 255);
        break;
      default: {
        // Fields set to the ends of their ranges, as 32 or 16 bits.
        for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
          const size_t at = rng() % (damaged.size() - 4);
          const int32_t value = kEdges[rng() % std::size(kEdges)];
          auto* p = reinterpret_cast<uint8_t*>(damaged.data() + at);
          if (rng() % 2) {
            platform::record::PutInt32(p, value);
          } else {
            platform::record::PutInt16(p, value);
          }
        }
        break;
      }
    }
    std::vector<uint8_t> bytes(start + damaged.size());
    {
      TCodeWrite writer(bytes.data(), count, static_cast<int32_t>(bytes.size()));
      writer.WriteOptions(nullptr);
      writer.WriteBytes(reinterpret_cast<const uint8_t*>(damaged.data()),
                        static_cast<int32_t>(damaged.size()));
    }
    TPlatte doc;
    try {
      doc.ReadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
    } catch (const TLoadError& e) {
      ASSERT_EQ(e.Code, TLoadError::Damaged);
    }
    if (doc.GetElementCount() > 0) ++read;
    Use(doc);
  }
  EXPECT_GT(read, qxfuzz::Cases(kCases) / 2);  // changed fields leave most images readable
}

}  // namespace
