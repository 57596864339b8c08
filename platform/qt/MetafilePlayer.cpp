/*
 * Draws a placeable metafile by feeding its records one by one to a Player, which turns them into
 * QPainter calls. The player keeps three pieces of state that records change and later records
 * depend on: the window that maps coordinates, the table of created objects, and the pen and brush
 * now selected. Records therefore have to be played in file order. Shapes take their points
 * through one mapping, computed afresh from the current window, while pen and brush are set on the
 * painter as soon as they change.
 */
#include "platform/qt/MetafilePlayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/core/metafile.h"
#include "platform/core/record.h"
#include "platform/qt/QtCanvas.h"

namespace platform {

namespace {

using wmf::Record;

struct PenObject {
  uint16_t Style = wmf::PenSolid;
  // Zero gives a one-pixel line at any scale.
  int Width = 0;  // logical units
  uint32_t Color = 0;
};

struct BrushObject {
  uint16_t Style = wmf::BrushSolid;
  uint32_t Color = 0xFFFFFF;
  // Read only when Style is BrushHatched.
  uint16_t Hatch = 0;
};

// One slot of the object table: empty, a pen or a brush.
struct Object {
  std::optional<PenObject> Pen;
  std::optional<BrushObject> Brush;
  bool Empty() const { return !Pen && !Brush; }
};

// Colour of a COLORREF word pair (0x00BBGGRR); palette and other flags in the high byte are
// not used by library pictures.
QColor ColorOf(uint32_t colorRef) {
  // The mask drops the high byte, so 0x020000FF is taken as 0x0000FF, pure red.
  return ColorFromRgb(static_cast<int32_t>(colorRef & 0xFFFFFF));
}

// Holds the drawing state of one playback. It borrows the painter and changes its pen and brush
// without restoring them, so the caller has to save and restore around it.
class Player {
 public:
  // The right and bottom edges are the last pixels inside the box, hence the minus one. The object
  // table gets its full number of empty slots here and never grows.
  Player(QPainter& painter, int x1, int y1, int x2, int y2, const wmf::PlaceableHeader& header,
         std::size_t objects)
      : painter_(painter), left_(x1), top_(y1), right_(x2 - 1), bottom_(y2 - 1), objects_(objects) {
    org_ = {header.Left, header.Top};
    ext_ = {int{header.Right} - header.Left, int{header.Bottom} - header.Top};
    ApplyPen();
    ApplyBrush();
  }

  void Play(const Record& r) {
    switch (r.Function) {
      case wmf::SetWindowOrg:
        // The parameters hold y before x, so word 1 is the x value. The same order holds for the
        // extent and for the corners of shapes.
        if (r.ParamWords() >= 2) org_ = {r.Word(1), r.Word(0)};
        break;
      case wmf::SetWindowExt:
        if (r.ParamWords() >= 2) {
          ext_ = {r.Word(1), r.Word(0)};
          ApplyPen();  // the pen's width follows the scale
        }
        break;
      case wmf::CreatePenIndirect:
        if (r.ParamWords() >= 5) {
          // Word 0 is the style, word 1 the width and word 2 is not used. The colour fills words 3
          // and 4, which start at byte 6, so five words are needed.
          PenObject pen{r.UWord(0), r.Word(1), record::GetUInt32(r.Params.data() + 6)};
          Create(Object{pen, std::nullopt});
        }
        break;
      case wmf::CreateBrushIndirect:
        if (r.ParamWords() >= 4) {
          // The colour sits in words 1 and 2, from byte 2, and the hatch in word 3.
          BrushObject brush{r.UWord(0), record::GetUInt32(r.Params.data() + 2), r.UWord(3)};
          Create(Object{std::nullopt, brush});
        }
        break;
      case wmf::SelectObject:
        if (r.ParamWords() >= 1) Select(r.UWord(0));
        break;
      case wmf::DeleteObject:
        // Emptying the slot lets the next created object take this index. A selected pen or brush
        // stays in use, because Select copied it.
        if (r.ParamWords() >= 1 && r.UWord(0) < objects_.size()) objects_[r.UWord(0)] = {};
        break;
      case wmf::Polygon:
      case wmf::Polyline:
      case wmf::PolyPolygon: DrawPoints(r); break;
      case wmf::Rectangle:
        if (r.ParamWords() >= 4 && CanDraw()) painter_.drawRect(Box(r, 0));
        break;
      case wmf::Ellipse:
        if (r.ParamWords() >= 4 && CanDraw()) painter_.drawEllipse(Box(r, 0));
        break;
      case wmf::Arc:
        if (r.ParamWords() >= 8 && CanDraw()) DrawArc(r);
        break;
      default: break;  // records library pictures do not need
    }
  }

 private:
  // While the window has no width or height, nothing can be mapped.
  bool CanDraw() const { return ext_.x() != 0 && ext_.y() != 0; }
  // Target pixels per logical unit, negative when the extent is. Callers check CanDraw first, as a
  // zero extent would divide by zero. With left 0, right 100 and an extent of 1000 the scale is
  // 0.1, so x = 500 maps to pixel 50 when the origin is 0.
  double ScaleX() const { return static_cast<double>(right_ - left_) / ext_.x(); }
  double ScaleY() const { return static_cast<double>(bottom_ - top_) / ext_.y(); }

  QPointF Map(int x, int y) const {
    return {left_ + (x - org_.x()) * ScaleX(), top_ + (y - org_.y()) * ScaleY()};
  }

  // The box of the four words from `first` on: bottom, right, top, left.
  QRectF Box(const Record& r, std::size_t first) const {
    // Normalizing swaps the edges back where a negative scale has put left beyond right or top
    // below bottom.
    return QRectF(Map(r.Word(first + 3), r.Word(first + 2)), Map(r.Word(first + 1), r.Word(first)))
        .normalized();
  }

  // The first free slot of the table takes a new object; with none free it is lost, as
  // the table has no room for it.
  void Create(const Object& object) {
    // The search must start at the lowest index, since records refer to objects by slot number. If
    // slots 0 to 2 are taken and 1 is deleted, the next object becomes number 1.
    const auto free =
        std::find_if(objects_.begin(), objects_.end(), [](const Object& o) { return o.Empty(); });
    if (free != objects_.end()) *free = object;
  }

  // An index outside the table or an empty slot leaves the current pen and brush as they are.
  void Select(std::size_t index) {
    if (index >= objects_.size()) return;
    if (objects_[index].Pen) {
      pen_ = *objects_[index].Pen;
      ApplyPen();
    } else if (objects_[index].Brush) {
      brush_ = *objects_[index].Brush;
      ApplyBrush();
    }
  }

  void ApplyPen() {
    // Only the low four bits choose the line style; higher bits are ignored.
    const uint16_t style = pen_.Style & 0x0F;
    if (style == wmf::PenNull) {
      painter_.setPen(Qt::NoPen);
      return;
    }
    // Logical width to pixels at the mean scale of the two axes.
    const double scale = CanDraw() ? (std::fabs(ScaleX()) + std::fabs(ScaleY())) / 2 : 1;
    // With scales of 0.1 and 0.3 the mean is 0.2, so a logical width of 20 becomes 4 pixels.
    const double width = std::fabs(static_cast<double>(pen_.Width)) * scale;
    QPen pen(ColorOf(pen_.Color));
    // Qt draws a pen of width 0 one pixel wide whatever the painter's transformation.
    pen.setWidthF(width <= 1 ? 0 : width);
    Qt::PenStyle qtStyle = Qt::SolidLine;
    // Dash patterns apply only to one-pixel pens; a wider pen is drawn solid whatever its style.
    if (width <= 1) {
      switch (style) {
        case wmf::PenDash: qtStyle = Qt::DashLine; break;
        case wmf::PenDot: qtStyle = Qt::DotLine; break;
        case wmf::PenDashDot: qtStyle = Qt::DashDotLine; break;
        case wmf::PenDashDotDot: qtStyle = Qt::DashDotDotLine; break;
        default: break;
      }
    }
    pen.setStyle(qtStyle);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter_.setPen(pen);
  }

  void ApplyBrush() {
    if (brush_.Style == wmf::BrushNull) {
      painter_.setBrush(Qt::NoBrush);
      return;
    }
    // Any style other than null or hatched fills solid, and so does a hatched brush with an
    // unknown hatch.
    Qt::BrushStyle style = Qt::SolidPattern;
    if (brush_.Style == wmf::BrushHatched) {
      switch (brush_.Hatch) {
        case wmf::HatchHorizontal: style = Qt::HorPattern; break;
        case wmf::HatchVertical: style = Qt::VerPattern; break;
        case wmf::HatchFDiagonal: style = Qt::FDiagPattern; break;
        case wmf::HatchBDiagonal: style = Qt::BDiagPattern; break;
        case wmf::HatchCross: style = Qt::CrossPattern; break;
        case wmf::HatchDiagCross: style = Qt::DiagCrossPattern; break;
        default: break;
      }
    }
    painter_.setBrush(QBrush(ColorOf(brush_.Color), style));
  }

  QPolygonF Points(const Record& r, const wmf::PointList& list) const {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(list.Count));
    // Offset counts bytes within the parameters. Each point takes four of them, a signed 16-bit x
    // and then y.
    const uint8_t* p = r.Params.data() + list.Offset;
    for (std::size_t i = 0; i < list.Count; ++i, p += 4)
      polygon.append(Map(record::GetInt16(p), record::GetInt16(p + 2)));
    return polygon;
  }

  void DrawPoints(const Record& r) {
    if (!CanDraw()) return;
    const auto lists = wmf::PointLists(r);
    if (!lists) return;
    if (r.Function == wmf::Polyline) {
      // A line needs two points; a shorter list draws nothing.
      if ((*lists)[0].Count >= 2) painter_.drawPolyline(Points(r, (*lists)[0]));
      return;
    }
    if (r.Function == wmf::Polygon) {
      if ((*lists)[0].Count >= 1) painter_.drawPolygon(Points(r, (*lists)[0]), Qt::OddEvenFill);
      return;
    }
    // All polygons fill as one shape, so that one inside another makes a hole.
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const wmf::PointList& list : *lists) {
      if (list.Count == 0) continue;
      // addPolygon leaves the outline open, so closeSubpath adds the last edge and lets the next
      // polygon start apart from this one.
      path.addPolygon(Points(r, list));
      path.closeSubpath();
    }
    painter_.drawPath(path);
  }

  // Words 4 to 7 are the ellipse's box, words 2 and 3 the point that fixes the start ray, and
  // words 0 and 1 the one for the end ray.
  void DrawArc(const Record& r) {
    const QRectF box = Box(r, 4);
    const double start = EllipseRayAngle(box, Map(r.Word(3), r.Word(2)));
    double span = EllipseRayAngle(box, Map(r.Word(1), r.Word(0))) - start;
    // Counter-clockwise in the picture's own frame; a mapping that mirrors one axis turns
    // that round on the screen.
    const bool mirrored = (ScaleX() < 0) != (ScaleY() < 0);
    // The sign of the span gives the direction, positive being counter-clockwise for Qt. Rays at
    // 90 and 0 degrees differ by -90: unmirrored this becomes 270, mirrored it stays -90.
    if (mirrored) {
      while (span >= 0) span -= 360;
    } else {
      while (span <= 0) span += 360;  // equal rays: the whole ellipse
    }
    // Qt takes arc angles in sixteenths of a degree, so 270 degrees are passed as 4320.
    painter_.drawArc(box, static_cast<int>(std::lround(start * 16)),
                     static_cast<int>(std::lround(span * 16)));
  }

  QPainter& painter_;
  const int left_, top_, right_, bottom_;
  QPoint org_;
  QPoint ext_;
  std::vector<Object> objects_;
  // Copies of the selected objects, not references into the table, so deleting or replacing a slot
  // does not affect them.
  PenObject pen_;
  BrushObject brush_;
};

}  // namespace

bool PlayMetafile(QPainter& painter, int x1, int y1, int x2, int y2,
                  std::span<const uint8_t> metafile) {
  // These checks come before the header is read and before the painter is touched, so a refusal
  // leaves the painter unchanged.
  if (x2 <= x1 || y2 <= y1 || !wmf::RecordAreaEnd(metafile)) return false;
  const auto header = wmf::PlaceableHeader::Read(metafile.data());
  painter.save();
  const QRect box(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
  // An existing clip of the caller is narrowed, not replaced, so the picture cannot draw outside
  // it.
  painter.setClipRect(box, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  painter.setRenderHint(QPainter::Antialiasing, false);
  Player player(painter, x1, y1, x2, y2, header,
                record::GetUInt16(metafile.data() + wmf::kObjectsField));
  wmf::ForEachRecord(metafile, [&](const Record& r) {
    player.Play(r);
    return true;
  });
  painter.restore();
  return true;
}

}  // namespace platform
