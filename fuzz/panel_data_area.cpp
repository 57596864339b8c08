// The panel-data area as the design program finds it (any bytes, any length): paths are
// read only from records the area holds, answers go only into them and leave the ordering
// tool's path and line index as they were, and the area is answered once every held record
// has an answer.
#include <algorithm>
#include <vector>

#include "exchange/PanelDataArea.h"
#include "fuzz/support/fuzz_target.h"
#include "platform/core/record.h"

std::vector<std::string> qxfuzz::Seeds() {
  std::vector<std::string> seeds;
  for (int32_t count : {1, 3, 1000}) {
    std::vector<uint8_t> area(4 + 3 * kFileInfoSize + 96);
    platform::record::PutInt32(area.data(), count);
    for (int32_t k = 0; k < 3; ++k) {
      TFileInfo info;
      info.Path = "/home/anna/Frontplatten/Platte " + std::to_string(k) + ".vzk";
      info.LineIndex = k;
      info.Status = k == 1 ? kFileInfoConsumed : kFileInfoWaiting;
      EncodeFileInfo(info, std::span<uint8_t, kFileInfoSize>(area.data() + 4 + k * kFileInfoSize, kFileInfoSize));
    }
    seeds.emplace_back(area.begin(), area.end());
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  // A buffer of exactly the input's size: a read past it is caught.
  std::vector<uint8_t> area(data, data + size);
  const int32_t count = AreaRecordCount(area, kFileInfoSize);
  QX_FUZZ_CHECK(count >= 0 && 4 + static_cast<size_t>(count) * kFileInfoSize <= std::max<size_t>(size, 4),
                "records inside the area");
  const std::vector<std::string> paths = ReadPanelDataPaths(area);
  QX_FUZZ_CHECK(paths.size() == static_cast<size_t>(count), "one path per record");
  for (const std::string& path : paths) QX_FUZZ_CHECK(path.size() <= kFileInfoPathSlot, "path inside its slot");

  TFileInfo answer;
  answer.Remark = std::string(3000, 'r');
  answer.DiscountText = FitDiscountScale(std::string(700, '1') + "\n1=0");
  answer.Status = kFileInfoFilled;
  QX_FUZZ_CHECK(!WritePanelDataAnswer(area, count, answer), "no record behind the last");
  for (int32_t k = 0; k < count; ++k) {
    const std::vector<uint8_t> before(area.begin() + 4 + k * kFileInfoSize,
                                      area.begin() + 4 + k * kFileInfoSize + kFileInfoMaterialOffset);
    QX_FUZZ_CHECK(WritePanelDataAnswer(area, k, answer), "a held record is answered");
    QX_FUZZ_CHECK(std::equal(before.begin(), before.end(), area.begin() + 4 + k * kFileInfoSize),
                  "path and line index stay");
  }
  QX_FUZZ_CHECK(EveryPanelDataAnswered(area), "every held record answered");
  return 0;
}
