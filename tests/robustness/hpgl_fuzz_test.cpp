// Damaged HP-GL plots and damaged drawing records (type 100): a plot always imports (or is
// cancelled, or refused as larger than any panel), a record reads or is refused with TLoadError 10; whatever comes in can be
// ordered, drawn, stored and read again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "panel/Grafik/DrawArea.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/files/CodeStream.h"
#include "panel/elements/DebugOutput.h"
#include "panel/files/PanelServices.h"
#include "tests/robustness/mutate.h"

namespace {

constexpr int kPlotCases = 3000;
constexpr int kRecordCases = 3000;

// A plot with every handled command, continuation lines, labels and scaling.
const std::string kSeedPlot =
    "IN;IP0,0,4000,4000;SC0,100,0,100;SP1;PA10,10;PD20,10,20,20,10,20,10,10;PU;\n"
    "SP2;PR5,5;PD10,0!\n,5;MA30,30;MR-5,0;AA50,50,-450;AR10,10,200;LBLABEL IN SP9\x03"
    "DT*;LBX*SC;PS40,40;SC100,0,0,100;PA1,2;PD3,4;AA0,0,90;SP-3;PD1e5,-2;VS3;PW.5;SP8;"
    "PU0,7;PD10,7;PU5,0;PD5,14;";

// Keeps the trace of unhandled commands out of the test output.
class QuietTrace : public TDebugSink {
 public:
  void Write(std::string_view) override {}

 private:
  TInstallDebugSink install_{this};
};

// Everything a drawing is used for after it is made.
void UseDrawing(THPGLFile& file) {
  TDrawArea area;
  file.Draw(&area, file.PenAssigns, -1, true);
  file.UpdatePenMinimum(file.PenAssigns, 700);
  file.OrderDrawParts();
  file.DetectCrosses();
  THPGLFiles store;
  const auto size = static_cast<size_t>(file.GetSaveSize());
  std::vector<uint8_t> image(TCodeWrite::HeaderSize + 1 + size);
  {
    TCodeWrite writer(image.data(), 0, static_cast<int32_t>(image.size()));
    writer.WriteOptions(nullptr);
    file.Write(&writer);
    writer.Finish();
    ASSERT_FALSE(writer.Failed());
  }
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  uint8_t head[TCodeRead::RecordHeadSize];
  reader.ReadBytes(head, TCodeRead::RecordHeadSize);
  store.ReadFile(&reader);
  ASSERT_FALSE(reader.Failed());
  ASSERT_EQ(store.GetCount(), 1);
  EXPECT_EQ(store.GetFile(0)->GetSaveSize(), file.GetSaveSize());
}

TEST(HpglPlotFuzz, DamagedPlotsImport) {
  QuietTrace quiet;
  for (int i = 0; i < qxfuzz::Cases(kPlotCases); ++i) {
    SCOPED_TRACE(i);
    const std::string plot = qxfuzz::Case(kSeedPlot, 601, i);
    std::unique_ptr<THPGLFile> file;
    try {
      file = std::make_unique<THPGLFile>("fuzz.plt", plot.data(), plot.size());
    } catch (const TLoadError& e) {
      ASSERT_EQ(e.Code, TLoadError::HpglTooLarge);  // a plot larger than any panel
      continue;
    }
    ASSERT_EQ(file->PenAssigns.size(), file->PenParts.size());
    UseDrawing(*file);
  }
}

TEST(HpglRecordFuzz, DamagedRecordsReadOrAreRefused) {
  QuietTrace quiet;
  THPGLFile seed("seed.plt", kSeedPlot.data(), kSeedPlot.size());
  std::vector<uint8_t> image(TCodeWrite::HeaderSize + 1 + static_cast<size_t>(seed.GetSaveSize()));
  {
    TCodeWrite writer(image.data(), 0, static_cast<int32_t>(image.size()));
    writer.WriteOptions(nullptr);
    seed.Write(&writer);
  }
  // The record as the stream holds it, scrambling removed, so that damage reaches its fields.
  std::string record(image.size() - TCodeWrite::HeaderSize - 1, '\0');
  {
    TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
    reader.ReadOptions(nullptr);
    reader.ReadRaw(reinterpret_cast<uint8_t*>(record.data()), static_cast<int32_t>(record.size()));
  }
  int read = 0;
  for (int i = 0; i < qxfuzz::Cases(kRecordCases); ++i) {
    SCOPED_TRACE(i);
    // Changed fields, damage of any kind, random bytes now and then.
    std::mt19937 rng(602u * 7919u + static_cast<uint32_t>(i));
    std::string damaged = record;
    if (i % 8 == 0) {
      damaged = qxfuzz::Case(record, 602, i);
    } else if (i % 2 == 0) {
      damaged = qxfuzz::Mutate(record, rng);
    } else {
      for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n)
        damaged[rng() % damaged.size()] ^= static_cast<char>(1 + rng() % 255);
    }
    std::vector<uint8_t> bytes(TCodeWrite::HeaderSize + 1 + damaged.size());
    {
      TCodeWrite writer(bytes.data(), 0, static_cast<int32_t>(bytes.size()));
      writer.WriteOptions(nullptr);
      writer.WriteBytes(reinterpret_cast<const uint8_t*>(damaged.data()),
                        static_cast<int32_t>(damaged.size()));
    }
    TCodeRead reader(bytes.data(), static_cast<int32_t>(bytes.size()));
    reader.ReadOptions(nullptr);
    uint8_t head[TCodeRead::RecordHeadSize];
    if (reader.ReadBytes(head, TCodeRead::RecordHeadSize) != TCodeRead::RecordHeadSize) continue;
    THPGLFiles store;
    try {
      store.ReadFile(&reader);
    } catch (const TLoadError& e) {
      ASSERT_EQ(e.Code, TLoadError::Damaged);
      continue;
    }
    if (store.GetCount() == 0) continue;
    ++read;
    UseDrawing(*store.GetFile(0));
  }
  EXPECT_GT(read, qxfuzz::Cases(kRecordCases) / 4);  // changed fields leave most records readable
}

}  // namespace
