// The panel-creation area another program wrote (any bytes, any length): records are read
// only as far as the area holds them, texts only within their slots, and a record written
// from what was read reads back the same.
#include <array>
#include <vector>

#include "exchange/PanelDataArea.h"
#include "fuzz/support/fuzz_target.h"
#include "platform/core/record.h"

// Reads the input as a complete area, then encodes each record and decodes it again to compare the
// two. The seeds come from the same encoder, so fuzzing starts from well-formed records. Sizes
// must survive unchanged, while a text that fills its slot loses its end to the NUL.
std::vector<std::string> qxfuzz::Seeds() {
  std::vector<std::string> seeds;
  const std::vector<TFileCreateInfo> panels = {
      {.Path = "/home/anna/Neu 1.vzk", .HeightUm = 80000, .WidthUm = 100000, .RadiusUm = 2000,
       .Definition = "B 10 20 3.2;"},
      {.Path = "/home/anna/Neu 2.vzk", .HeightUm = 128400, .WidthUm = 482600, .RadiusUm = 0,
       .Definition = "R 50 50 20 10 1 2 0;D -10 -10 6 5 0 1 0 0;"},
  };
  // Both areas hold two records in 5156 bytes. A count of 2 is true; 7 claims more than is there,
  // so reading must stop after two.
  for (int32_t count : {2, 7}) {
    std::vector<uint8_t> area(4 + panels.size() * kFileCreateSize);
    platform::record::PutInt32(area.data(), count);
    for (size_t k = 0; k < panels.size(); ++k)
      EncodeFileCreateInfo(panels[k], std::span<uint8_t, kFileCreateSize>(area.data() + 4 + k * kFileCreateSize,
                                                                         kFileCreateSize));
    seeds.emplace_back(area.begin(), area.end());
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  // The copy has the input's own size, so the sanitizer can see a read past the area.
  const std::vector<uint8_t> area(data, data + size);
  const std::vector<TFileCreateInfo> records = ReadFileCreateArea(area);
  QX_FUZZ_CHECK(static_cast<int32_t>(records.size()) == AreaRecordCount(area, kFileCreateSize), "held records");
  // The record count is the first index not held: with two records, index 2 must give nothing,
  // even if the stored count says 7.
  QX_FUZZ_CHECK(!ReadFileCreateRecord(area, static_cast<int32_t>(records.size())), "none behind the last");
  for (const TFileCreateInfo& r : records) {
    // Equality is allowed because a slot without NUL is taken whole: a path read may have 516
    // bytes, one written at most 515.
    QX_FUZZ_CHECK(r.Path.size() <= kFileCreatePathSlot && r.Definition.size() <= kFileCreateTextSlot, "slots");
    std::array<uint8_t, kFileCreateSize> again{};
    EncodeFileCreateInfo(r, again);
    const TFileCreateInfo back = DecodeFileCreateInfo(again);
    QX_FUZZ_CHECK(back.HeightUm == r.HeightUm && back.WidthUm == r.WidthUm && back.RadiusUm == r.RadiusUm,
                  "sizes written back");
    // A definition of 2048 bytes comes back with 2047, a shorter one in full.
    QX_FUZZ_CHECK(r.Definition.compare(0, back.Definition.size(), back.Definition) == 0 &&
                      back.Definition.size() == std::min(r.Definition.size(), kFileCreateTextSlot - 1),
                  "text written back");
    // For the path only a prefix shorter than the slot is demanded, not an exact length as for the
    // definition.
    QX_FUZZ_CHECK(r.Path.compare(0, back.Path.size(), back.Path) == 0 && back.Path.size() < kFileCreatePathSlot,
                  "name written back as far as it fits");
  }
  return 0;
}
