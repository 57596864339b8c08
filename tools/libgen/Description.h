#pragma once
// The description the default library is generated from: a UTF-8 text of lines, "#" starts
// a comment, lengths in millimetres with a decimal point.
//
//   library <key> picture|vector    a library file <key>.QXL holding every part, as pictures
//                                   (placeable metafiles) or as vector drawings (HPGL)
//     names <German> | <English>    its display names
//   part <key>                      a part, in every library
//     names <German> | <English>
//     price <int>                   price value (thousandths of the library price)
//     options <int>                 option bits, 0x prefix for hexadecimal
//     circle <x> <y> <d>            cut-outs, relative to the part's reference point
//     rect <x> <y> <w> <h> <r>
//     dsub <x> <y> <top> <h> <r>
//     dhole <x> <y> <d> <f>
//     polygon <x> <y> <x> <y> ...
//
// Every part is stored at its true size: its nominal size is the box of its cut-outs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/libgen/Shapes.h"

namespace libgen {

struct LibrarySpec {
  std::string Key;
  bool Vector = false;
  std::vector<std::string> Names;  // Windows-1252
};

struct Part {
  std::string Key;
  std::vector<std::string> Names;  // Windows-1252
  int32_t Price = 0;
  int32_t Options = 0;
  std::vector<Outline> Outlines;  // µm
};

struct Description {
  std::vector<LibrarySpec> Libraries;
  std::vector<Part> Parts;
};

// Raises std::runtime_error "line <n>: <what>" for a line it cannot take.
Description ParseDescription(std::string_view text);

}  // namespace libgen
