/*
 * Reads and writes the placeable header, locates the point lists inside records, and adds up the
 * length of the strokes a metafile draws when fitted to a box of given width and height.
 * StrokeLength checks the header, then hands the records in file order to a StrokeMeter, which
 * follows window, object table and pen as a player would. The order matters, because each drawing
 * record is measured with the state that earlier ones left. Lengths are in the unit of the box.
 */
#include "platform/core/metafile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/record.h"

namespace platform::wmf {

// The caller must supply kPlaceableSize bytes. Neither the key nor the checksum is tested here.
PlaceableHeader PlaceableHeader::Read(const uint8_t* p) {
  PlaceableHeader h;
  h.Key = record::GetUInt32(p);
  h.Handle = record::GetUInt16(p + 4);
  h.Left = record::GetInt16(p + 6);
  h.Top = record::GetInt16(p + 8);
  h.Right = record::GetInt16(p + 10);
  h.Bottom = record::GetInt16(p + 12);
  h.Inch = record::GetUInt16(p + 14);
  h.Reserved = record::GetUInt32(p + 16);
  h.Checksum = record::GetUInt16(p + 20);
  return h;
}

// Uses the same offsets as Read. Signed edges keep their bit pattern, so -1 is stored as FFFF and
// reads back as -1.
void PlaceableHeader::Write(uint8_t* p) const {
  record::PutUInt32(p, Key);
  record::PutInt16(p + 4, Handle);
  record::PutInt16(p + 6, static_cast<uint16_t>(Left));
  record::PutInt16(p + 8, static_cast<uint16_t>(Top));
  record::PutInt16(p + 10, static_cast<uint16_t>(Right));
  record::PutInt16(p + 12, static_cast<uint16_t>(Bottom));
  record::PutInt16(p + 14, Inch);
  record::PutUInt32(p + 16, Reserved);
  record::PutInt16(p + 20, Checksum);
}

uint16_t PlaceableHeader::ComputeChecksum() const {
  uint8_t bytes[kPlaceableSize];
  Write(bytes);
  uint16_t sum = 0;
  // XOR of the ten words before the checksum field, which lies at byte 20, so the current value of
  // Checksum has no influence.
  for (std::size_t i = 0; i < 20; i += 2) sum ^= record::GetUInt16(bytes + i);
  return sum;
}

std::optional<std::size_t> RecordAreaEnd(std::span<const uint8_t> bytes) {
  if (bytes.size() < kRecordsStart || record::GetUInt32(bytes.data()) != kPlaceableKey)
    return std::nullopt;
  // The size field counts 16-bit words and leaves out the placeable header. The sum is made in 64
  // bits so that a huge declared size cannot wrap; the result is then held to the bytes present.
  const uint64_t declared =
      kPlaceableSize + uint64_t{record::GetUInt32(bytes.data() + kSizeField)} * 2;
  return declared < bytes.size() ? static_cast<std::size_t>(declared) : bytes.size();
}

// Finds where the points lie without copying them. Each list has a byte offset into the parameters
// and a count, and is returned only when all its points fit, so callers may read them without
// further checks.
std::optional<std::vector<PointList>> PointLists(const Record& record) {
  const std::size_t words = record.ParamWords();
  if (words < 1) return std::nullopt;
  std::vector<PointList> lists;
  if (record.Function == Polygon || record.Function == Polyline) {
    const int16_t count = record.Word(0);
    // A point takes two words: three points need six words behind the count, seven in all.
    if (count < 0 || std::size_t{static_cast<uint16_t>(count)} * 2 > words - 1) return std::nullopt;
    lists.push_back({2, static_cast<std::size_t>(count)});
    return lists;
  }
  if (record.Function != PolyPolygon) return std::nullopt;
  const std::size_t polygons = record.UWord(0);
  if (polygons > words - 1) return std::nullopt;
  // All counts stand before the first point. Two polygons of 3 and 4 points start at bytes 6 and
  // 18.
  std::size_t offset = 2 + 2 * polygons;  // bytes: the polygon count and the point counts
  std::size_t available = words - 1 - polygons;
  lists.reserve(polygons);
  for (std::size_t i = 0; i < polygons; ++i) {
    const std::size_t count = record.UWord(1 + i);
    if (count * 2 > available) return std::nullopt;
    lists.push_back({offset, count});
    offset += count * 4;
    // Cannot wrap below zero, since the count was just compared with what is left.
    available -= count * 2;
  }
  return lists;
}

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// Length of the arc of the ellipse with half axes a and b (centred at the origin) from the
// ray at angle `from` counter-clockwise over `sweep` radians, summed over short chords: each
// chord spans at most 1/256 of a turn, well below a thousandth of the length.
double EllipseArcLength(double a, double b, double from, double sweep) {
  if (a == 0 && b == 0) return 0;
  // The point of the ellipse on the ray at angle phi.
  const auto parameter = [&](double phi) { return std::atan2(a * std::sin(phi), b * std::cos(phi)); };
  const double t0 = parameter(from);
  // atan2 answers within half a turn either side of zero, so the difference can be negative and is
  // brought up by whole turns.
  double span = parameter(from + sweep) - t0;
  while (span <= 0) span += kTurn;
  // For a full turn both parameters coincide and rounding alone would decide between almost
  // nothing and a whole turn, so the span is set outright.
  if (sweep >= kTurn) span = kTurn;
  // A quarter turn takes about 64 chords; a tiny arc still gets one.
  const int steps = std::max(1, static_cast<int>(std::ceil(span / kTurn * 256)));
  double length = 0;
  double x = a * std::cos(t0);
  double y = b * std::sin(t0);
  for (int i = 1; i <= steps; ++i) {
    const double t = t0 + span * i / steps;
    const double nx = a * std::cos(t);
    const double ny = b * std::sin(t);
    length += std::hypot(nx - x, ny - y);
    x = nx;
    y = ny;
  }
  return length;
}

// Carries the drawing state from record to record and sums lengths in box units. Records with too
// few parameter words are ignored.
class StrokeMeter {
 public:
  StrokeMeter(const PlaceableHeader& header, std::size_t objects, double width, double height)
      : width_(width), height_(height), objects_(objects) {
    // Until a record sets the window, the header's rectangle serves as origin and extent.
    orgX_ = header.Left;
    orgY_ = header.Top;
    extX_ = int{header.Right} - header.Left;
    extY_ = int{header.Bottom} - header.Top;
  }

  void Measure(const Record& r) {
    switch (r.Function) {
      case SetWindowOrg:
        if (r.ParamWords() >= 2) {
          // Parameters are stored in reverse order, so y comes in word 0 and x in word 1. The
          // other records read here do the same, except for the points of polygons and polylines.
          orgX_ = r.Word(1);
          orgY_ = r.Word(0);
        }
        break;
      case SetWindowExt:
        if (r.ParamWords() >= 2) {
          extX_ = r.Word(1);
          extY_ = r.Word(0);
        }
        break;
      // Objects take the first free slot of the table, as in the player; a brush takes
      // one too, and only a selected pen changes the strokes.
      case CreatePenIndirect:
        // The low four bits hold the pen style; the others do not affect whether the pen draws.
        if (r.ParamWords() >= 5) Create(SlotKind::Pen, (r.UWord(0) & 0x0F) != PenNull);
        break;
      case CreateBrushIndirect:
        if (r.ParamWords() >= 4) Create(SlotKind::Brush, false);
        break;
      case SelectObject:
        // Selecting a brush, an empty slot or an index beyond the table leaves the current pen as
        // it was.
        if (r.ParamWords() >= 1 && r.UWord(0) < objects_.size() && objects_[r.UWord(0)].Kind == SlotKind::Pen)
          visible_ = objects_[r.UWord(0)].Visible;
        break;
      case DeleteObject:
        // The slot becomes free for the next object created. visible_ is kept, so deleting the
        // selected pen does not alter the strokes that follow.
        if (r.ParamWords() >= 1 && r.UWord(0) < objects_.size()) objects_[r.UWord(0)] = {};
        break;
      case Polygon:
      case Polyline:
      case PolyPolygon: MeasurePoints(r); break;
      case Rectangle:
        if (r.ParamWords() >= 4 && Counts())
          length_ += 2 * (std::fabs(X(r.Word(1)) - X(r.Word(3))) + std::fabs(Y(r.Word(0)) - Y(r.Word(2))));
        break;
      case Ellipse:
        if (r.ParamWords() >= 4 && Counts())
          length_ += EllipseArcLength(std::fabs(X(r.Word(1)) - X(r.Word(3))) / 2,
                                      std::fabs(Y(r.Word(0)) - Y(r.Word(2))) / 2, 0, kTurn);
        break;
      case Arc:
        if (r.ParamWords() >= 8 && Counts()) MeasureArc(r);
        break;
      default: break;
    }
  }

  double Length() const { return length_; }

 private:
  enum class SlotKind : uint8_t { Empty, Pen, Brush };
  struct Slot {
    SlotKind Kind = SlotKind::Empty;
    bool Visible = false;
  };

  // A zero extent would make the scales in X and Y divide by zero, so nothing is measured until
  // both are set.
  bool Counts() const { return visible_ && extX_ != 0 && extY_ != 0; }
  // Box coordinates, each axis scaled on its own and y upwards, so that counter-clockwise
  // on the screen is counter-clockwise here; mirrored axes draw the same strokes.
  double X(int x) const { return (x - orgX_) * std::fabs(width_ / extX_); }
  // With a height of 50, an extent of 100 and origin 0, y = 20 becomes -10.
  double Y(int y) const { return -(y - orgY_) * std::fabs(height_ / extY_); }

  void Create(SlotKind kind, bool visible) {
    // When the table is full the object is dropped. The table keeps the size it was constructed
    // with.
    const auto free = std::find_if(objects_.begin(), objects_.end(), [](const Slot& s) { return s.Kind == SlotKind::Empty; });
    if (free != objects_.end()) *free = {kind, visible};
  }

  void MeasurePoints(const Record& r) {
    if (!Counts()) return;
    const auto lists = PointLists(r);
    if (!lists) return;
    const bool closed = r.Function != Polyline;
    for (const PointList& list : *lists) {
      // A single point has no length.
      if (list.Count < 2) continue;
      const uint8_t* p = r.Params.data() + list.Offset;
      const auto point = [&](std::size_t i) {
        return std::pair{X(record::GetInt16(p + 4 * i)), Y(record::GetInt16(p + 4 * i + 2))};
      };
      for (std::size_t i = 1; i < list.Count; ++i) {
        const auto [x0, y0] = point(i - 1);
        const auto [x1, y1] = point(i);
        length_ += std::hypot(x1 - x0, y1 - y0);
      }
      // The edge back to the first point is not stored in the record. A polygon of two points
      // therefore counts its line twice.
      if (closed) {
        const auto [x0, y0] = point(list.Count - 1);
        const auto [x1, y1] = point(0);
        length_ += std::hypot(x1 - x0, y1 - y0);
      }
    }
  }

  // Counter-clockwise from the ray through the start point to the ray through the end point;
  // equal rays draw the whole ellipse.
  void MeasureArc(const Record& r) {
    // Words 4 to 7 hold the bounding box, 2 and 3 the start point, 0 and 1 the end point, each
    // pair with y first.
    const double left = X(r.Word(7)), top = Y(r.Word(6)), right = X(r.Word(5)), bottom = Y(r.Word(4));
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    // The points only give directions from the centre and need not lie on the ellipse.
    const double from = std::atan2(Y(r.Word(2)) - cy, X(r.Word(3)) - cx);
    const double to = std::atan2(Y(r.Word(0)) - cy, X(r.Word(1)) - cx);
    // A start at 90 degrees and an end at 0 give -90, which becomes 270 after one added turn.
    double sweep = to - from;
    while (sweep <= 0) sweep += kTurn;
    length_ += EllipseArcLength(std::fabs(right - left) / 2, std::fabs(top - bottom) / 2, from, sweep);
  }

  const double width_, height_;
  int orgX_ = 0, orgY_ = 0, extX_ = 0, extY_ = 0;
  std::vector<Slot> objects_;
  // Strokes count from the start, before any pen has been selected.
  bool visible_ = true;
  double length_ = 0;
};

}  // namespace

double StrokeLength(std::span<const uint8_t> metafile, double width, double height) {
  // Data too short for the headers or without the placeable key has length 0. This test must come
  // before the header is read below.
  if (!RecordAreaEnd(metafile)) return 0;
  StrokeMeter meter(PlaceableHeader::Read(metafile.data()), record::GetUInt16(metafile.data() + kObjectsField), width,
                    height);
  ForEachRecord(metafile, [&](const Record& r) {
    meter.Measure(r);
    return true;
  });
  return meter.Length();
}

}  // namespace platform::wmf
