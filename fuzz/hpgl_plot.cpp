// HP-GL plots imported as drawings: any plot imports or is refused as larger than any panel;
// the drawing draws, orders its paths, and its record (type 100 of the document stream) reads
// back to a drawing of the same size.
#include "fuzz/support/fuzz_target.h"
#include "panel/Grafik/DrawArea.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/elements/DebugOutput.h"
#include "panel/files/CodeStream.h"
#include "panel/files/PanelServices.h"

#include <memory>

std::vector<std::string> qxfuzz::Seeds() {
  return {
      // Every handled command, continuation lines, labels, scaling and pens.
      "IN;IP0,0,4000,4000;SC0,100,0,100;SP1;PA10,10;PD20,10,20,20,10,20,10,10;PU;\n"
      "SP2;PR5,5;PD10,0!\n,5;MA30,30;MR-5,0;AA50,50,-450;AR10,10,200;LBLABEL IN SP9\x03"
      "DT*;LBX*SC;PS40,40;SC100,0,0,100;PA1,2;PD3,4;AA0,0,90;SP-3;PD1e5,-2;VS3;PW.5;SP8;",
      // A front-panel engraving: two pens, crossing lines, a circle of arcs.
      "IN;SP1;PU0,0;PD1000,0,1000,500,0,500,0,0;PU250,250;PD750,250;PU500,0;PD500,500;"
      "SP2;PU500,250;AA500,250,360;PU;SP0;",
      // Larger than any panel: refused.
      "PD99999999,99999999;PD-99999999,5;",
  };
}

namespace {

class QuietTrace : public TDebugSink {
 public:
  void Write(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static QuietTrace quiet;
  static const TInstallDebugSink installed(&quiet);
  std::unique_ptr<THPGLFile> imported;
  try {
    imported = std::make_unique<THPGLFile>("fuzz.plt", data, size);
  } catch (const TLoadError& e) {
    // The only refusal of a plot in memory: one larger than any panel.
    QX_FUZZ_CHECK(e.Code == TLoadError::HpglTooLarge, "a plot is refused only for its size");
    return 0;
  }
  THPGLFile& file = *imported;
  QX_FUZZ_CHECK(file.IsEmpty() || (int64_t{file.Max.x} - file.Min.x <= THPGLFile::MaxPlotSize &&
                                    int64_t{file.Max.y} - file.Min.y <= THPGLFile::MaxPlotSize),
                "an imported plot fits a panel");
  QX_FUZZ_CHECK(file.PenAssigns.size() == file.PenParts.size(), "a pen assignment per pen");
  TDrawArea area;
  file.Draw(&area, file.PenAssigns, -1, true);
  file.UpdatePenMinimum(file.PenAssigns, 700);
  file.OrderDrawParts();
  file.DetectCrosses();

  // Stored as a record and read back.
  std::vector<uint8_t> image(TCodeWrite::HeaderSize + 1 + static_cast<size_t>(file.GetSaveSize()));
  {
    TCodeWrite writer(image.data(), 0, static_cast<int32_t>(image.size()));
    writer.WriteOptions(nullptr);
    file.Write(&writer);
    writer.Finish();
    QX_FUZZ_CHECK(!writer.Failed(), "the record fits its save size");
  }
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  uint8_t head[TCodeRead::RecordHeadSize];
  reader.ReadBytes(head, TCodeRead::RecordHeadSize);
  THPGLFiles store;
  store.ReadFile(&reader);
  QX_FUZZ_CHECK(!reader.Failed() && store.GetCount() == 1, "the record reads back");
  QX_FUZZ_CHECK(store.GetFile(0)->GetSaveSize() == file.GetSaveSize(), "the same drawing");
  return 0;
}
