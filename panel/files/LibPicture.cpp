#include "panel/files/LibPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "panel/elements/Element.h"
#include "panel/elements/Units.h"
#include "platform/core/metafile.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace wmf = platform::wmf;
namespace record = platform::record;
using platform::RoundHalfAway;

namespace {

// A box of points; empty until the first point.
struct Box {
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;

  void Grow(int64_t x, int64_t y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  int64_t Width() const { return maxX - minX; }
  int64_t Height() const { return maxY - minY; }
};

bool FitsInt16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// What the first walk over the records finds.
struct Survey {
  std::vector<wmf::PointList> points;   // offsets from the start of the picture
  std::vector<std::size_t> windowOrgs;  // parameter offsets of SetWindowOrg records
  std::vector<std::size_t> windowExts;  // and of SetWindowExt records
  int extX = 0, extY = 0;               // the last window extent
  bool haveExt = false;
  TPoint reference;  // (0, 0) unless a marker says otherwise
  Box unturned;
};

Survey Walk(std::span<uint8_t> picture) {
  Survey s;
  bool markerPen = false;  // the pen created last has the marker colour
  wmf::ForEachRecord(picture, [&](const wmf::Record& r) {
    const std::size_t params = r.Offset + 6;
    switch (r.Function) {
      case wmf::SetWindowOrg:
        if (r.ParamWords() >= 2) s.windowOrgs.push_back(params);
        break;
      case wmf::SetWindowExt:
        if (r.ParamWords() >= 2) {
          s.windowExts.push_back(params);
          s.extX = r.Word(1);
          s.extY = r.Word(0);
          s.haveExt = true;
        }
        break;
      case wmf::CreatePenIndirect:
        if (r.ParamWords() >= 5) {
          markerPen = record::GetUInt32(r.Params.data() + 6) == kLibMarkerColor;
          // Lines of the marker pen stay invisible.
          if (markerPen) record::PutInt16(picture.data() + params, wmf::PenNull);
        }
        break;
      case wmf::Polyline:
      case wmf::Polygon:
      case wmf::PolyPolygon: {
        const auto lists = wmf::PointLists(r);
        if (!lists) break;  // counts that do not fit: the record is left alone
        for (const wmf::PointList& list : *lists) {
          const uint8_t* p = r.Params.data() + list.Offset;
          // A marker line needs two points to tell its direction.
          if (r.Function == wmf::Polyline && markerPen && list.Count >= 2) {
            const int16_t x0 = record::GetInt16(p), y0 = record::GetInt16(p + 2);
            const int16_t x1 = record::GetInt16(p + 4), y1 = record::GetInt16(p + 6);
            if (x0 == x1) s.reference.x = x0;
            if (y0 == y1) s.reference.y = y0;
          }
          for (std::size_t i = 0; i < list.Count; ++i, p += 4)
            s.unturned.Grow(record::GetInt16(p), record::GetInt16(p + 2));
          s.points.push_back({params + list.Offset, list.Count});
        }
        break;
      }
      default: break;
    }
    return true;
  });
  s.unturned.Grow(s.reference.x, s.reference.y);
  return s;
}

}  // namespace

std::optional<TPreparedPicture> PrepareLibraryPicture(std::span<uint8_t> picture, int angle,
                                                      int32_t nominalWidth, int32_t nominalHeight) {
  if (picture.size() < wmf::kRecordsStart) return std::nullopt;
  wmf::PlaceableHeader header = wmf::PlaceableHeader::Read(picture.data());
  const uint64_t declared =
      wmf::kPlaceableSize + uint64_t{record::GetUInt32(picture.data() + wmf::kSizeField)} * 2;
  if (header.Key != wmf::kPlaceableKey || header.Inch == 0 || declared > picture.size())
    return std::nullopt;
  const bool nominal = nominalWidth > 0 && nominalHeight > 0;
  if (nominal && (nominalWidth > kMaxLibPictureSize || nominalHeight > kMaxLibPictureSize))
    return std::nullopt;

  Survey s = Walk(picture);

  // Placeable units per window unit; the window extent is a size, whatever the origin. The
  // ratio only sizes the new placeable box: how large the picture is played, not the part.
  const auto ratio = [](int placeable, int extent, bool haveExtent) {
    return haveExtent && extent != 0 ? std::fabs(static_cast<double>(placeable) / extent) : 1.0;
  };
  const double fx = ratio(int{header.Right} - header.Left, s.extX, s.haveExt);
  const double fy = ratio(int{header.Bottom} - header.Top, s.extY, s.haveExt);
  // Micrometres per drawing unit along the unturned axes.
  double sx = 25400.0 / header.Inch;
  double sy = sx;
  if (nominal) {
    // An axis without extent cannot take the nominal size and keeps its own scale.
    if (s.unturned.Width() > 0) sx = static_cast<double>(nominalWidth) / s.unturned.Width();
    if (s.unturned.Height() > 0) sy = static_cast<double>(nominalHeight) / s.unturned.Height();
  }
  const int turn = TElement::NormalizeAngle(angle);
  const bool quarter = turn % 90000 == 0;
  // At a quarter turn the picture's axes stay the screen's and a stretch along them keeps
  // the proportions; at any other angle the points take the proportions first.
  double ax = 1, ay = 1, screenX = sx, screenY = sy;
  if (quarter) {
    if ((turn / 90000) % 2 == 1) std::swap(screenX, screenY);
  } else if (sx != sy) {
    const double s = std::max(sx, sy);
    ax = sx / s;
    ay = sy / s;
    screenX = screenY = s;
  }

  // The metafile's y axis points down: turning by -angle there is turning by angle on the
  // panel.
  const auto turnPoint = [&](int64_t x, int64_t y) {
    TPoint p{RoundHalfAway(x * ax), RoundHalfAway(y * ay)};
    RotatePoint(p, -turn * 0.001);
    return p;
  };
  Box turned;
  for (const wmf::PointList& list : s.points) {
    uint8_t* p = picture.data() + list.Offset;
    for (std::size_t i = 0; i < list.Count; ++i, p += 4) {
      const TPoint q = turnPoint(record::GetInt16(p), record::GetInt16(p + 2));
      if (!FitsInt16(q.x) || !FitsInt16(q.y)) return std::nullopt;
      record::PutInt16(p, static_cast<uint16_t>(q.x));
      record::PutInt16(p + 2, static_cast<uint16_t>(q.y));
      turned.Grow(q.x, q.y);
    }
  }
  const TPoint reference = turnPoint(s.reference.x, s.reference.y);
  turned.Grow(reference.x, reference.y);
  // Moved to start at (0, 0), every coordinate lies in 0..width and 0..height.
  if (turned.Width() > INT16_MAX || turned.Height() > INT16_MAX) return std::nullopt;
  const double right = std::trunc(turned.Width() * fx);
  const double bottom = std::trunc(turned.Height() * fy);
  if (right > INT16_MAX || bottom > INT16_MAX) return std::nullopt;

  for (const wmf::PointList& list : s.points) {
    uint8_t* p = picture.data() + list.Offset;
    for (std::size_t i = 0; i < list.Count; ++i, p += 4) {
      record::PutInt16(p, static_cast<uint16_t>(record::GetInt16(p) - turned.minX));
      record::PutInt16(p + 2, static_cast<uint16_t>(record::GetInt16(p + 2) - turned.minY));
    }
  }
  // Parameters are stored y first.
  for (std::size_t at : s.windowOrgs) record::PutUInt32(picture.data() + at, 0);
  for (std::size_t at : s.windowExts) {
    record::PutInt16(picture.data() + at, static_cast<uint16_t>(turned.Height()));
    record::PutInt16(picture.data() + at + 2, static_cast<uint16_t>(turned.Width()));
  }
  header.Left = 0;
  header.Top = 0;
  header.Right = static_cast<int16_t>(right);
  header.Bottom = static_cast<int16_t>(bottom);
  header.Checksum = header.ComputeChecksum();
  header.Write(picture.data());

  TPreparedPicture result;
  const auto microns = [](double v) { return RoundHalfAway(v); };
  result.RotatedWidth = microns(turned.Width() * screenX);
  result.RotatedHeight = microns(turned.Height() * screenY);
  result.RefX = microns((reference.x - turned.minX) * screenX);
  result.RefY = microns((reference.y - turned.minY) * screenY);
  result.Width = nominal ? nominalWidth : microns(s.unturned.Width() * sx);
  result.Height = nominal ? nominalHeight : microns(s.unturned.Height() * sy);
  for (int32_t v : {result.RotatedWidth, result.RotatedHeight, result.Width, result.Height})
    if (v > kMaxLibPictureSize) return std::nullopt;
  return result;
}
