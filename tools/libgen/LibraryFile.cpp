#include "tools/libgen/LibraryFile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/record.h"
#include "panel/files/LibElementIO.h"
#include "panel/files/LibPicture.h"
#include "platform/core/metafile.h"
#include "tools/libgen/MetafileWriter.h"

namespace wmf = platform::wmf;

namespace libgen {

namespace record = platform::record;

namespace {

int32_t ToUnits(double microns) {
  return static_cast<int32_t>(std::lround(microns / kMicronsPerUnit));
}

void PutInt32(std::string& out, std::size_t at, int32_t v) {
  record::PutInt32(reinterpret_cast<uint8_t*>(out.data() + at), v);
}

void AppendNames(std::string& out, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::string field(kLibNameSize, '\0');
    record::PutText(reinterpret_cast<uint8_t*>(field.data()), kLibNameSize, name);
    out += field;
  }
}

}  // namespace

UnitBox PartBox(const Part& part) {
  UnitBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const Contour& c : part.Contours) {
    for (const Point& p : c) {
      box.Left = std::min(box.Left, ToUnits(p.x));
      box.Right = std::max(box.Right, ToUnits(p.x));
      box.Top = std::min(box.Top, ToUnits(-p.y));
      box.Bottom = std::max(box.Bottom, ToUnits(-p.y));
    }
  }
  if (box.Left > box.Right) throw std::invalid_argument("part " + part.Key + " has no cut-out");
  return box;
}

std::string Picture(const Part& part, bool colour) {
  const UnitBox box = PartBox(part);
  // Picture coordinates start at the box's top-left corner.
  const auto x = [&](double microns) { return ToUnits(microns) - box.Left; };
  const auto y = [&](double microns) { return ToUnits(-microns) - box.Top; };
  MetafileWriter r;
  r.Add(wmf::SetWindowOrg, {0, 0});
  r.Add(wmf::SetWindowExt, {box.Height(), box.Width()});
  r.Pen(wmf::PenSolid, 0x000000);                                // object 0
  r.Brush(colour ? wmf::BrushSolid : wmf::BrushNull, 0xFFFFFF);  // object 1
  r.Pen(wmf::PenSolid, kLibMarkerColor);                         // object 2
  r.Add(wmf::SelectObject, {0});
  r.Add(wmf::SelectObject, {1});
  std::vector<int32_t> polygons{static_cast<int32_t>(part.Contours.size())};
  for (const Contour& c : part.Contours) polygons.push_back(static_cast<int32_t>(c.size()));
  for (const Contour& c : part.Contours) {
    for (const Point& p : c) {
      polygons.push_back(x(p.x));
      polygons.push_back(y(p.y));
    }
  }
  r.Add(wmf::PolyPolygon, polygons);
  // The reference cross, its arms inside the box.
  const int32_t rx = x(0), ry = y(0);
  const int32_t arm = std::max(0, std::min({100, rx, box.Width() - rx, ry, box.Height() - ry}));
  r.Add(wmf::SelectObject, {2});
  r.Add(wmf::Polyline, {2, rx, ry - arm, rx, ry + arm});
  r.Add(wmf::Polyline, {2, rx - arm, ry, rx + arm, ry});
  r.Add(wmf::SelectObject, {0});
  r.Add(wmf::DeleteObject, {2});
  return r.Finish(0, 0, static_cast<int16_t>(box.Width()), static_cast<int16_t>(box.Height()),
                  kUnitsPerInch, 3);
}

std::string LibraryFile(const std::string& key, const std::vector<std::string>& names,
                        const std::vector<ElementData>& elements) {
  std::string out(TLibHead::Size, '\0');
  record::PutText(reinterpret_cast<uint8_t*>(out.data()), kLibNameSize, key);
  PutInt32(out, 64, static_cast<int32_t>(elements.size()));
  record::PutInt16(reinterpret_cast<uint8_t*>(out.data() + 68), static_cast<int32_t>(names.size()));
  AppendNames(out, names);
  for (const ElementData& e : elements) {
    if (e.Names.size() != names.size()) throw std::invalid_argument(e.Key + ": names per language");
    const std::size_t head = out.size();
    out.append(TLibElementHead::Size, '\0');
    AppendNames(out, e.Names);
    const auto data = static_cast<int32_t>(out.size());
    record::PutText(reinterpret_cast<uint8_t*>(out.data() + head), kLibNameSize, e.Key);
    PutInt32(out, head + 64, static_cast<int32_t>(e.First.size() + e.Second.size()));
    PutInt32(out, head + 68, e.Vector ? -1 : data);
    PutInt32(out, head + 72, data + static_cast<int32_t>(e.First.size()));
    PutInt32(out, head + 76, e.Options);
    PutInt32(out, head + 80, e.NominalHeight);
    PutInt32(out, head + 84, e.NominalWidth);
    PutInt32(out, head + 88, e.Price);
    out += e.First;
    out += e.Second;
  }
  return out;
}

std::vector<GeneratedFile> GenerateLibraries(const Description& description) {
  std::vector<GeneratedFile> files;
  for (const LibrarySpec& library : description.Libraries) {
    std::vector<ElementData> elements;
    for (const Part& part : description.Parts) {
      const UnitBox box = PartBox(part);
      ElementData e;
      e.Key = part.Key;
      e.Names = part.Names;
      e.Options = part.Options;
      e.Price = part.Price;
      e.NominalWidth = box.Width() * kMicronsPerUnit;
      e.NominalHeight = box.Height() * kMicronsPerUnit;
      e.First = Picture(part, false);
      e.Second = Picture(part, true);
      elements.push_back(std::move(e));
    }
    files.push_back({library.Key + ".QXL", LibraryFile(library.Key, library.Names, elements)});
  }
  return files;
}

}  // namespace libgen
