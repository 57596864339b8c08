#pragma once
// Small element libraries and pictures for the library tests, written by the generator's own
// writers (tools/libgen).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "panel/Hpglfile/HpglFile.h"
#include "panel/files/LibPicture.h"
#include "platform/core/metafile.h"
#include "platform/core/record.h"
#include "tools/libgen/LibraryFile.h"
#include "tools/libgen/MetafileWriter.h"

namespace libtest {

namespace wmf = platform::wmf;
namespace record = platform::record;

struct Marker {
  int x = 0;
  int y = 0;
};

// A picture whose drawing is the filled rectangle (x0, y0)-(x1, y1) in picture units, with
// a window over the same rectangle, a placeable box `boxScale` times its size and a marker
// cross at `marker`.
inline std::string RectPicture(int x0, int y0, int x1, int y1, uint16_t inch,
                               std::optional<Marker> marker = std::nullopt, int boxScale = 1) {
  libgen::MetafileWriter w;
  w.Add(wmf::SetWindowOrg, {y0, x0});
  w.Add(wmf::SetWindowExt, {y1 - y0, x1 - x0});
  w.Pen(wmf::PenSolid, 0x000000);
  w.Brush(wmf::BrushSolid, 0xFFFFFF);
  w.Pen(wmf::PenSolid, kLibMarkerColor);
  w.Add(wmf::SelectObject, {0});
  w.Add(wmf::SelectObject, {1});
  w.Add(wmf::Polygon, {4, x0, y0, x1, y0, x1, y1, x0, y1});
  if (marker) {
    w.Add(wmf::SelectObject, {2});
    w.Add(wmf::Polyline, {2, marker->x, marker->y - 5, marker->x, marker->y + 5});
    w.Add(wmf::Polyline, {2, marker->x - 5, marker->y, marker->x + 5, marker->y});
  }
  return w.Finish(static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                  static_cast<int16_t>(x0 + (x1 - x0) * boxScale),
                  static_cast<int16_t>(y0 + (y1 - y0) * boxScale), inch, 3);
}

// An element showing `picture` as both its outline and its colour picture.
inline libgen::ElementData PictureElement(const std::string& key, const std::string& picture,
                                          std::vector<std::string> names = {"Teil", "Part"}) {
  libgen::ElementData e;
  e.Key = key;
  e.Names = std::move(names);
  e.First = picture;
  e.Second = picture;
  return e;
}

// A vector element whose drawing is the HP-GL plot `plot` (plotter units of 25 µm).
inline libgen::ElementData VectorElement(const std::string& key, const std::string& plot,
                                         std::vector<std::string> names = {"Teil", "Part"}) {
  libgen::ElementData e;
  e.Key = key;
  e.Names = std::move(names);
  e.Vector = true;
  e.Second = libgen::DrawingImage(THPGLFile(key, plot.data(), plot.size()));
  return e;
}

inline std::string Library(const std::string& key, const std::vector<libgen::ElementData>& elements,
                           std::vector<std::string> names = {"Bibliothek", "Library"}) {
  return libgen::LibraryFile(key, names, elements);
}

inline std::span<uint8_t> Span(std::string& bytes) {
  return {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()};
}

// Every point of the Polygon, Polyline and PolyPolygon records of a picture.
inline std::vector<std::pair<int, int>> PicturePoints(const std::string& picture) {
  std::vector<std::pair<int, int>> points;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(picture.data()),
                                       picture.size());
  wmf::ForEachRecord(bytes, [&](const wmf::Record& r) {
    if (const auto lists = wmf::PointLists(r)) {
      for (const wmf::PointList& list : *lists) {
        for (std::size_t i = 0; i < list.Count; ++i) {
          const uint8_t* p = r.Params.data() + list.Offset + 4 * i;
          points.emplace_back(record::GetInt16(p), record::GetInt16(p + 2));
        }
      }
    }
    return true;
  });
  return points;
}

}  // namespace libtest
