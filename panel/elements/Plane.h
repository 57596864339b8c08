#pragma once
// Plane (element type etPlane): a pocket milled to a depth, centred on its position. It is a
// circle, a rectangle with rounded corners (TRoundRect), or a ring between an outer and an
// inner shape whose island is left standing. Only the rectangle and the ring shapes turn with
// the angle.
//
// Units: micrometres; the angle in 1/1000 degree.
#include <cstdint>

#include "panel/elements/RoundRect.h"

class TPlane : public TRoundRect {
 public:
  static constexpr int RecordSize = 47;

  // Shape codes, as stored. In the ring shapes the outer rectangle has corners of the cutter
  // radius, the inner rectangle those of the corner radius; circles take their diameter from
  // the height (outer) and the inner height (inner).
  enum : uint8_t {
    ShapeCircle = 0,                // "Kreisförmig"
    ShapeRectangle = 1,             // "Rechteckig"
    ShapeCircleInCircle = 16,       // "Kreis in Kreis"
    ShapeCircleInRectangle = 17,    // "Kreis in Rechteck"
    ShapeRectangleInCircle = 18,    // "Rechteck in Kreis"
    ShapeRectangleInRectangle = 19, // "Rechteck in Rechteck"
  };
  // The shapes in the order the plane dialog lists them.
  static constexpr uint8_t kListedShapes[6] = {
      ShapeCircle, ShapeRectangle, ShapeRectangleInRectangle,
      ShapeRectangleInCircle, ShapeCircleInRectangle, ShapeCircleInCircle};

  // Brush colour of a plane's area.
  static constexpr int32_t kFillColor = 0xE0E0E0;
  // GetInnerGap when the corners do not narrow the ring.
  static constexpr int32_t kNoGap = 100000;

  // A new plane: copied from `source` when given (corner radius, cutter, height, width,
  // angle, depth, shape, inner height and width, automatic cutter, unit and flags; not the
  // position), else corner radius 1500, cutter 3000, angle 0, a circle, the unit defaults and
  // automatic cutter. Call as TPlane(owner) for no template.
  explicit TPlane(TElementOwner* owner, const TPlane* source = nullptr);
  // Reads the record body from `reader`.
  TPlane(TElementOwner* owner, TCodeRead* reader);
  ~TPlane() override;

  void Save(TCodeWrite* writer) override;  // mirrors AutoCutter into FlagAutoCutter first
  void Load(TCodeRead* reader) override;
  int GetSaveSize() override;  // RecordSize
  bool CanMirror() override;
  void MirrorX() override;  // SetAngle(360000 - angle)
  bool IsSideIndependent() override;  // false: a pocket is milled from one side
  // Rectangular outer shapes: the rounded rectangle (ring shapes with corners of the cutter
  // radius); round outer shapes: height x height about the centre.
  void Recalc() override;
  // Reset, fill colour kFillColor; on the back side dotted outlines and a diagonal cross
  // brush. Ring shapes fill the ring between the outlines and stroke both outlines.
  void Draw(TDrawArea* area, bool full) override;
  // The largest milling cutter that fits the shape's narrowest passage (see Plane.cpp), its
  // diameter becomes CutterDiameter. The cutter's index, or -1 (the cutter diameter kept)
  // without a table or when none fits.
  int SelectCutter(TCutters* cutters) override;
  // 10 x 10 mm with a 5 x 5 mm island and 1 mm deep (inch: 0.4 inch, 0.2 inch, 0.04 inch),
  // the cutter chosen from the owner's table, the corner radius half the cutter.
  void SetUnitDefaults() override;

  // The narrowest gap between the inner and the outer contour at the corners, which limits
  // the cutter: for a rectangle in a circle and a rectangle in a rectangle; kNoGap for the
  // other shapes. The fixed results 10000 (rectangle in circle) and 9800 (rectangle in
  // rectangle) stand for corners that do not narrow the ring.
  int32_t GetInnerGap() const;

  // A shape code this program does not know (damaged data) is drawn, measured and given a
  // cutter as a circle.
  static bool IsKnownShape(uint8_t shape);

  // A pocket is milled into the panel and leaves material below it: a depth at or over the
  // panel's thickness cannot be made. A thickness of 0 or less (none chosen yet) limits
  // nothing. Micrometres.
  static bool DepthFits(int32_t depth, int32_t thickness) { return thickness <= 0 || depth < thickness; }

  int32_t Depth = 1000;
  int32_t InnerHeight = 5000;
  int32_t InnerWidth = 5000;
  uint8_t Shape = ShapeCircle;

 private:
  void DrawOuterContour(TDrawArea* area, uint8_t shape) const;
  void DrawInnerContour(TDrawArea* area, uint8_t shape) const;
};
