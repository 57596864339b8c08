// The panel-data record of the exchange with the design program (2088 bytes; shorter
// inputs are padded with zeros): fields stay in their slots, and a record written from
// what was read reads back the same.
#include <algorithm>
#include <array>

#include "fuzz/support/fuzz_target.h"
#include "order/IOUnit/FileInfo.h"

// Checks that a decoded record survives being written and read again. The seeds are one filled-in
// record encoded once for each of three states. The fuzz entry decodes the input bytes, encodes
// the result into a fresh zeroed record and decodes that, then compares the two structures field
// by field. The records' bytes are not compared.
std::vector<std::string> qxfuzz::Seeds() {
  std::vector<std::string> seeds;
  TFileInfo info;
  info.Path = "/home/anna/Frontplatten/Ger\xC3\xA4t 7.vzk";
  info.LineIndex = 3;
  info.MaterialNumber = 1;
  info.ColourNumber = 2;
  info.HeightUm = 128400;
  info.WidthUm = 482600;
  info.ThicknessUm = 2000;
  info.Price = 2375;
  info.DiscountText = "1=0\n10=5000\n100=*";
  // The remark holds its sharp s as one byte, while the path above holds its umlaut as the two
  // UTF-8 bytes C3 A4, so the seeds carry both forms.
  info.Remark = "Eloxal schwarz; Gravur wei\xDF";
  info.Weight = 16200;
  info.Flags = kFileInfoInFill | kFileInfoCustomerMaterial;
  for (int32_t status : {kFileInfoWaiting, kFileInfoFilled, kFileInfoCannotOpen}) {
    info.Status = status;
    std::array<uint8_t, kFileInfoSize> record{};
    EncodeFileInfo(info, record);
    seeds.emplace_back(record.begin(), record.end());
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  std::array<uint8_t, kFileInfoSize> record{};
  // The smaller of the two sizes keeps the copy inside both buffers; bytes past the record's size
  // are ignored.
  std::copy_n(data, std::min(size, record.size()), record.begin());
  const TFileInfo info = DecodeFileInfo(record);
  QX_FUZZ_CHECK(info.Path.size() <= kFileInfoPathSlot, "path slot");
  QX_FUZZ_CHECK(info.DiscountText.size() <= kFileInfoDiscountSlot, "discount slot");
  QX_FUZZ_CHECK(info.Remark.size() <= kFileInfoRemarkSlot, "remark slot");
  QX_FUZZ_CHECK(ReadFileInfoStatus(record) == info.Status, "status word");

  std::array<uint8_t, kFileInfoSize> again{};
  EncodeFileInfo(info, again);
  const TFileInfo back = DecodeFileInfo(again);
  // A decoded text may fill its whole slot, but only slot size minus one bytes are expected back
  // after writing, so the comparison cuts there. Shorter texts must return whole.
  QX_FUZZ_CHECK(back.Path == info.Path.substr(0, kFileInfoPathSlot - 1), "path written back");
  QX_FUZZ_CHECK(back.DiscountText == info.DiscountText.substr(0, kFileInfoDiscountSlot - 1), "discounts written back");
  QX_FUZZ_CHECK(back.Remark == info.Remark.substr(0, kFileInfoRemarkSlot - 1), "remark written back");
  QX_FUZZ_CHECK(back.LineIndex == info.LineIndex && back.MaterialNumber == info.MaterialNumber &&
                    back.ColourNumber == info.ColourNumber && back.HeightUm == info.HeightUm &&
                    back.WidthUm == info.WidthUm && back.ThicknessUm == info.ThicknessUm &&
                    back.Price == info.Price && back.Weight == info.Weight && back.Flags == info.Flags &&
                    back.Status == info.Status,
                "numbers written back");
  return 0;
}
