#pragma once
// Shape files written byte by byte, a font bound to one and a run of everything it draws, for
// the font tests and the font fuzz target.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "panel/Grafik/DrawArea.h"
#include "panel/shxfont/FontInfos.h"
#include "panel/shxfont/ShxFont.h"
#include "panel/shxfont/ShxFontFile.h"
#include "platform/core/record.h"

namespace shxtest {

// One shape as it is stored: the name, its NUL, then the codes.
struct Shape {
  int number = 0;
  std::string bytes;
};

// Name and codes of one shape; the codes are written as numbers (0 ends a shape).
inline Shape Make(int number, std::vector<int> codes, const std::string& name = "") {
  std::string bytes = name;
  bytes += '\0';
  for (int c : codes) bytes += static_cast<char>(static_cast<uint8_t>(c));
  return {number, bytes};
}

// Shape 0 of a font called `name` whose height byte is `above`.
inline Shape Header(int above, const std::string& name = "Probe") {
  return Make(0, {above, 4, 0, 0}, name);
}

inline void U16(std::string& out, int v) {
  uint8_t field[2];
  platform::record::PutInt16(field, v);
  out.append(reinterpret_cast<const char*>(field), sizeof field);
}

inline void I32(std::string& out, int32_t v) {
  uint8_t field[4];
  platform::record::PutInt32(field, v);
  out.append(reinterpret_cast<const char*>(field), sizeof field);
}

// A normal shape file: signature, first and last number, count, index {number, byte
// count}, then the bytes in index order.
inline std::string NormalFile(const std::vector<Shape>& shapes) {
  std::string out = "AutoCAD-86 shapes 1.0\r\n\x1A";
  U16(out, 0);
  U16(out, shapes.empty() ? 0 : shapes.back().number);
  U16(out, static_cast<int>(shapes.size()));
  for (const auto& s : shapes) {
    U16(out, s.number);
    U16(out, static_cast<int>(s.bytes.size()));
  }
  for (const auto& s : shapes) out += s.bytes;
  return out;
}

// A big font: signature, count at 27, index {number, byte count, offset} at 51; the bytes
// follow in reverse order, so offsets really are needed to find them.
inline std::string BigFile(const std::vector<Shape>& shapes) {
  std::string out = "AutoCAD-86 bigfont 1.0\r\n\x1A";
  out.resize(27, '\0');
  U16(out, static_cast<int>(shapes.size()));
  out.resize(51, '\0');
  std::size_t at = out.size() + 8 * shapes.size();
  std::vector<std::size_t> offsets(shapes.size());
  for (std::size_t i = shapes.size(); i-- > 0;) {
    offsets[i] = at;
    at += shapes[i].bytes.size();
  }
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    U16(out, shapes[i].number);
    U16(out, static_cast<int>(shapes[i].bytes.size()));
    I32(out, static_cast<int32_t>(offsets[i]));
  }
  for (std::size_t i = shapes.size(); i-- > 0;) out += shapes[i].bytes;
  return out;
}

// A font list entry around the given file bytes, as TFontInfos would make it.
inline std::unique_ptr<TFontInfo> Font(const std::string& fileBytes,
                                       const std::string& fileName = "probe.shx") {
  auto info = std::make_unique<TFontInfo>();
  info->FileName = fileName;
  info->FontFile = std::make_unique<TShxFontFile>(fileName, fileBytes);
  info->InternalName = info->FontFile->GetFontName();
  info->Names = {info->InternalName, info->InternalName};
  return info;
}

// Measures `text` in the font, then draws its first `maxShapes` shapes, with coarse arcs: a
// damaged font may ask for huge ones.
inline void MeasureAndDrawShapes(const TFontInfo* font, std::string_view text, std::size_t maxShapes) {
  TShxFont shx(font);
  shx.Height = 2500;
  shx.CharSpacingFactor = 1;
  shx.WordSpacingFactor = 1.5;
  shx.UpdateSpaceWidth();
  TDrawArea area;
  area.SetResolution(500);
  (void)shx.MeasureText(text, area);
  std::size_t drawn = 0;
  for (const TShxEntry& e : font->FontFile->Entries()) {
    if (drawn++ == maxShapes) break;
    shx.X = shx.Y = 0;
    shx.Target = &area;
    shx.DrawShape(e.Number);
  }
}

}  // namespace shxtest
