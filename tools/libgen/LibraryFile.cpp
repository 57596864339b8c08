/*
 * Turns the parts of a description into the bytes of library files. GenerateLibraries builds one
 * ElementData per part for each library, with either two metafile pictures or one vector image,
 * and LibraryFile lays these out behind a fixed head. PartBox supplies the common measure: Picture
 * shifts its coordinates by that box, HpglText sizes the reference cross from it, and the nominal
 * sizes come from it. Shapes arrive in micrometres with y up, while boxes and pictures use 10 µm
 * units with y down.
 */
#include "tools/libgen/LibraryFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "panel/Hpglfile/HpglFile.h"
#include "panel/files/CodeStream.h"
#include "panel/files/LibElementIO.h"
#include "panel/files/LibPicture.h"
#include "platform/core/metafile.h"
#include "platform/core/record.h"
#include "tools/libgen/MetafileWriter.h"

namespace wmf = platform::wmf;

namespace libgen {

namespace record = platform::record;

namespace {

// Rounds to the nearest unit, halves away from zero: 14 µm gives 1, 15 µm gives 2 and -15 µm gives
// -2.
int32_t ToUnits(double microns) {
  return static_cast<int32_t>(std::lround(microns / kMicronsPerUnit));
}

void PutInt32(std::string& out, std::size_t at, int32_t v) {
  record::PutInt32(reinterpret_cast<uint8_t*>(out.data() + at), v);
}

// The outlines of a part with their arcs flattened.
std::vector<std::vector<Point>> Flattened(const Part& part) {
  std::vector<std::vector<Point>> all;
  for (const Outline& o : part.Outlines) all.push_back(Flatten(o));
  return all;
}

// Arms of the reference cross: 1 mm, or less so that the cross stays inside the box
// (left, top, right, bottom) around the reference point at 0.
double ArmLength(double left, double top, double right, double bottom) {
  // The negated left and top are distances from the reference point to those edges. A reference
  // point outside the box makes one distance negative, and the outer max turns that into a cross
  // of length 0. A box from -3000 to 3000 across and -400 to 400 down gives 400.
  return std::max(0.0, std::min({1000.0, -left, right, -top, bottom}));
}

void AppendNames(std::string& out, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // Each name takes exactly kLibNameSize bytes, zero-filled behind the text, so the positions of
    // what follows depend on the number of names and not on their lengths.
    std::string field(kLibNameSize, '\0');
    record::PutText(reinterpret_cast<uint8_t*>(field.data()), kLibNameSize, name);
    out += field;
  }
}

}  // namespace

// Measures the flattened points after rounding them to units. The quarter points of arcs survive
// flattening, so a circle of 20 mm about the reference point gives exactly -1000 to 1000 both
// ways.
UnitBox PartBox(const Part& part) {
  // The box starts inside out so that the first point sets all four edges. Without a point it
  // stays that way, which is what the test after the loops detects.
  UnitBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const std::vector<Point>& c : Flattened(part)) {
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
  // Negates before rounding, just as PartBox does, so that the topmost point lands exactly on 0
  // and the lowest on Height().
  const auto y = [&](double microns) { return ToUnits(-microns) - box.Top; };
  MetafileWriter r;
  r.Add(wmf::SetWindowOrg, {0, 0});
  // Metafile records store their parameters last argument first, hence the height before the
  // width.
  r.Add(wmf::SetWindowExt, {box.Height(), box.Width()});
  // Objects are numbered in the order of their creation, and the SelectObject and DeleteObject
  // calls below use these numbers. Another object created in between would shift them, and the
  // object count given to Finish has to follow.
  r.Pen(wmf::PenSolid, 0x000000);                                // object 0
  r.Brush(colour ? wmf::BrushSolid : wmf::BrushNull, 0xFFFFFF);  // object 1
  r.Pen(wmf::PenSolid, kLibMarkerColor);                         // object 2
  r.Add(wmf::SelectObject, {0});
  r.Add(wmf::SelectObject, {1});
  const std::vector<std::vector<Point>> outlines = Flattened(part);
  // PolyPolygon takes the number of polygons, then the point count of each, then all the points.
  // Two cut-outs of four corners start with 2, 4, 4, followed by 16 coordinates.
  std::vector<int32_t> polygons{static_cast<int32_t>(outlines.size())};
  for (const auto& c : outlines) polygons.push_back(static_cast<int32_t>(c.size()));
  for (const auto& c : outlines) {
    for (const Point& p : c) {
      polygons.push_back(x(p.x));
      polygons.push_back(y(p.y));
    }
  }
  r.Add(wmf::PolyPolygon, polygons);
  // The reference cross, its arms inside the box.
  const int32_t rx = x(0), ry = y(0);
  // ArmLength works in micrometres, so the distances are scaled up and the result scaled back: the
  // full 1000 µm arm becomes 100 units. The cast drops fractions, which can only shorten the arm.
  const auto arm = static_cast<int32_t>(ArmLength(-rx * kMicronsPerUnit, -ry * kMicronsPerUnit,
                                                  (box.Width() - rx) * kMicronsPerUnit,
                                                  (box.Height() - ry) * kMicronsPerUnit) /
                                        kMicronsPerUnit);
  r.Add(wmf::SelectObject, {2});
  r.Add(wmf::Polyline, {2, rx, ry - arm, rx, ry + arm});
  r.Add(wmf::Polyline, {2, rx - arm, ry, rx + arm, ry});
  // A selected object must not be deleted, so the black pen goes back in before the marker pen is
  // removed.
  r.Add(wmf::SelectObject, {0});
  r.Add(wmf::DeleteObject, {2});
  // At 2540 units of 10 µm per inch, the box in the placeable header states the part's true size.
  return r.Finish(0, 0, static_cast<int16_t>(box.Width()), static_cast<int16_t>(box.Height()),
                  kUnitsPerInch, 3);
}

std::string LibraryFile(const std::string& key, const std::vector<std::string>& names,
                        const std::vector<ElementData>& elements) {
  // The head is reserved as zeros and filled in by position: the key at 0, the number of elements
  // at 64 and the number of languages, in 16 bits, at 68.
  std::string out(TLibHead::Size, '\0');
  record::PutText(reinterpret_cast<uint8_t*>(out.data()), kLibNameSize, key);
  PutInt32(out, 64, static_cast<int32_t>(elements.size()));
  record::PutInt16(reinterpret_cast<uint8_t*>(out.data() + 68), static_cast<int32_t>(names.size()));
  AppendNames(out, names);
  for (const ElementData& e : elements) {
    // An element stores no name count of its own. A differing number of names would shift its data
    // against the count in the library head.
    if (e.Names.size() != names.size()) throw std::invalid_argument(e.Key + ": names per language");
    // The element head comes before the names but holds positions known only after them, so its
    // place is reserved here and filled below. It is kept as an offset because appending may move
    // the string's buffer.
    const std::size_t head = out.size();
    out.append(TLibElementHead::Size, '\0');
    AppendNames(out, e.Names);
    const auto data = static_cast<int32_t>(out.size());
    record::PutText(reinterpret_cast<uint8_t*>(out.data() + head), kLibNameSize, e.Key);
    PutInt32(out, head + 64, static_cast<int32_t>(e.First.size() + e.Second.size()));
    // Positions count from the start of the file. With data at 1000, a first picture of 300 bytes
    // and a second of 500, the head holds size 800 and positions 1000 and 1300. A vector element
    // has no first picture, so it stores -1 here and its second position equals data.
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

std::string HpglText(const Part& part) {
  // Scaled so that one user unit is one micrometre: P1 at 0, P2 at 4000 plotter units
  // (100 mm), and the user range 0..100000 between them.
  std::string text = "IN;IP0,0,4000,4000;SC0,100000,0,100000;SP1;";
  // to_chars ignores the locale, so the decimal separator is a point everywhere; a comma would be
  // read as a parameter separator. It writes no terminator, hence the append up to its end
  // pointer.
  const auto number = [&](double v, int decimals) {
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals).ptr;
    text.append(buffer, end);
  };
  const auto at = [&](const char* command, Point p) {
    text += command;
    number(std::round(p.x), 0);
    text += ',';
    number(std::round(p.y), 0);
    text += ';';
  };
  for (const Outline& o : part.Outlines) {
    // The pen has to stand at the start before it is lowered, because each later line or arc runs
    // on from the current pen position.
    at("PU", o.Start);
    text += "PD;";
    for (const Segment& s : o.Segments) {
      if (!s.IsArc) {
        at("PD", s.End);
        continue;
      }
      // AA needs the sweep angle after the centre, so the semicolon written by the helper is taken
      // off again. The first quarter of a circle about the reference point becomes
      // "AA0,0,90.000000000;". The radius is not written: it follows from the pen position.
      at("AA", s.Centre);
      text.pop_back();
      text += ',';
      number(s.Sweep * 180 / std::numbers::pi, 9);
      text += ';';
    }
    text += "PU;";
  }
  // The reference cross in pen 8, inside the box of the cut-outs.
  const UnitBox box = PartBox(part);
  // The box is already relative to the reference point, so its edges go in unshifted. Its y runs
  // down while the plot's runs up, which does not matter here since only the smallest distance
  // counts.
  const double arm = ArmLength(box.Left * kMicronsPerUnit, box.Top * kMicronsPerUnit,
                               box.Right * kMicronsPerUnit, box.Bottom * kMicronsPerUnit);
  text += "SP8;";
  at("PU", {-arm, 0});
  at("PD", {arm, 0});
  at("PU", {0, -arm});
  at("PD", {0, arm});
  text += "PU;";
  return text;
}

std::string VectorImage(const Part& part) {
  const std::string text = HpglText(part);
  return DrawingImage(THPGLFile(part.Key, text.data(), text.size()));
}

std::string DrawingImage(const THPGLFile& drawing) {
  // The buffer gets its full size before writing, since the writer works directly in its memory;
  // the string must not be resized until the writer is done. Finish comes before the failure test,
  // and the image is then cut to the position reached.
  std::string image(static_cast<std::size_t>(TCodeRead::HeaderSize + drawing.GetSaveSize()), '\0');
  TCodeWrite writer(image.data(), 0, static_cast<int32_t>(image.size()));
  drawing.Write(&writer);
  writer.Finish();
  if (writer.Failed()) throw std::runtime_error(drawing.Name + ": drawing not written");
  image.resize(static_cast<std::size_t>(writer.GetImagePosition()));
  return image;
}

std::vector<GeneratedFile> GenerateLibraries(const Description& description) {
  std::vector<GeneratedFile> files;
  for (const LibrarySpec& library : description.Libraries) {
    std::vector<ElementData> elements;
    for (const Part& part : description.Parts) {
      // A part without cut-outs throws here and ends the whole run, so no partial list of files is
      // returned.
      const UnitBox box = PartBox(part);
      ElementData e;
      e.Key = part.Key;
      e.Names = part.Names;
      e.Options = part.Options;
      e.Price = part.Price;
      // Nominal sizes are the rounded units scaled back, so they agree with the picture box: 2000
      // units give 20000 µm. They are multiples of 10 µm for vector libraries too.
      e.NominalWidth = box.Width() * kMicronsPerUnit;
      e.NominalHeight = box.Height() * kMicronsPerUnit;
      e.Vector = library.Vector;
      if (library.Vector) {
        e.Second = VectorImage(part);
      } else {
        e.First = Picture(part, false);
        e.Second = Picture(part, true);
      }
      elements.push_back(std::move(e));
    }
    files.push_back({library.Key + ".QXL", LibraryFile(library.Key, library.Names, elements)});
  }
  return files;
}

}  // namespace libgen
