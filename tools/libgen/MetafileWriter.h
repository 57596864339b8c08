#pragma once
// Writes placeable metafiles record by record (layout in platform/core/metafile.h); the
// generator draws the library pictures with it and tests build their pictures with it.
#include <cstdint>
#include <string>
#include <vector>

namespace libgen {

class MetafileWriter {
 public:
  // One record; every parameter must fit 16 bits (signed or unsigned). Raises
  // std::out_of_range otherwise.
  void Add(uint16_t function, const std::vector<int32_t>& params);
  // CreatePenIndirect of width 0 and CreateBrushIndirect without hatch.
  void Pen(uint16_t style, uint32_t colour);
  void Brush(uint16_t style, uint32_t colour);

  // The whole metafile: the placeable header with this box, units per inch and checksum,
  // the standard header counting `objects`, the records and the end-of-file record.
  std::string Finish(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t inch,
                     uint16_t objects) const;

 private:
  std::vector<uint16_t> words_;
  uint32_t largest_ = 3;
};

}  // namespace libgen
