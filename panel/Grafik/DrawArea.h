#pragma once
// The one vector drawing interface of the panel engine.
//
// TDrawArea renders nothing: it is a measuring device. It transforms every point, keeps a
// point box and an ink box, sums the stroke length and can capture one closed contour. Code
// that only wants sizes (element extents, tool-path lengths, text measuring) draws into a
// plain TDrawArea and reads the public members; the screen and export back-ends derive from
// it and add output on top of the same measuring.
//
// Units: coordinates are int micrometres in document space, y axis up; the rotation of the
// transform is in 1/1000 degree (counter-clockwise); scale and shear are per mille; arc angles
// are radians counted from +x towards +y; colours are Windows RGB values (0x00BBGGRR).
#include <cstdint>
#include <memory>
#include <vector>

#include "panel/Grafik/Point.h"

// One captured contour point, already transformed.
struct TContourPoint {
  int32_t x = 0;
  int32_t y = 0;

  friend bool operator==(const TContourPoint&, const TContourPoint&) = default;
};

// A box in transformed coordinates. Empty is max = INT_MIN + 1, min = INT_MAX; readers test
// with IsEmpty() before using it.
struct TDrawExtent {
  int32_t maxX;
  int32_t maxY;
  int32_t minX;
  int32_t minY;

  bool IsEmpty() const { return maxX < minX || maxY < minY; }
  friend bool operator==(const TDrawExtent&, const TDrawExtent&) = default;
};

// Drawing layers the panel document sets; the base only records them.
enum TDrawLayer : uint8_t {
  LayerOutline = 1,    // the panel outline
  LayerCutouts = 2,    // cut-outs, holes, planes and library elements
  LayerEngraving = 3,  // engravings
  LayerMarkers = 100,  // reference marks
};

// Pen and brush styles as the drawing code passes them.
enum : uint8_t {
  PenStyleSolid = 0,
  PenStyleDot = 2,
  PenStyleClear = 5,
  BrushStyleSolid = 0,
  BrushStyleClear = 1,
  BrushStyleDiagCross = 7,
};

class TDrawArea {
 public:
  TDrawArea();
  virtual ~TDrawArea();

  TDrawArea(const TDrawArea&) = delete;
  TDrawArea& operator=(const TDrawArea&) = delete;

  // The drawing operations; back-ends override some of them and keep the measuring by
  // calling the base.
  virtual void Reset();
  virtual void ResetExtents();
  virtual void Arc(double startAngle, double endAngle, int radius, int direction);
  virtual void ArcAt(int cx, int cy, int radius, double startAngle, double endAngle);
  virtual void ArcTo(int x, int y, int signedRadius);
  virtual void ArcToRel(int dx, int dy, int signedRadius);
  virtual void RoundRect(int x1, int y1, int x2, int y2, int cornerRadius);
  virtual void MoveTo(int x, int y);
  virtual void MoveRel(int dx, int dy);
  virtual void LineTo(int x, int y);
  virtual void LineRel(int dx, int dy);
  virtual void SetOffsets(int preX, int preY, int postX, int postY);
  virtual void SetLineWidth(int width);
  virtual void SetToolWidth(int diameter);
  virtual void SetPenColor(int rgb);
  virtual void SetBrushColor(int rgb);
  virtual void SetBrushStyle(uint8_t style);
  virtual void SetPenStyle(uint8_t style);
  virtual void SetBasePenStyle(int style);
  virtual void SetBaseBrushColor(int rgb);
  virtual void SetRotation(int rotation);
  virtual void SetShear(int shear);
  virtual void SetScale(int x, int y);
  virtual void SetLayer(uint8_t layer);
  virtual void BeginContour();
  virtual void EndContour();
  virtual void SetResolution(double micrometresPerStep);
  virtual int GetPenColor();

  // Rebuilds the matrix and the Identity flag from rotation, scale and shear.
  void UpdateMatrix();
  // Maps one document point through pre-offset, matrix and post-offset (in place).
  void TransformPoint(int32_t& x, int32_t& y) const;
  TPoint TransformPoint(TPoint p) const;

  // Measuring state, read directly by the callers.
  TDrawExtent Extent;     // every transformed end point of a stroke
  TDrawExtent InkExtent;  // the same points grown by half the line width
  int32_t Depth = -1;     // material depth (µm) for countersinks and blind holes; -1 unknown
  double PathLength = 0;  // summed stroke length (transformed µm) while CountLength is set
  bool CountLength = true;

  // Captured contour: null when none is held.
  std::unique_ptr<std::vector<TContourPoint>> Contour;
  bool ContourOpen = false;

  // Transform.
  bool Identity = true;
  double Matrix[4] = {1, 0, 0, 1};  // m00, m01, m10, m11
  int32_t Rotation = 0;             // 1/1000 degree, counter-clockwise
  int32_t ScaleX = 1000;            // per mille
  int32_t ScaleY = 1000;            // per mille
  int32_t Shear = 0;                // per mille; adds shear x y to x

  // Drawing attributes last set.
  int32_t LineWidth = 0;  // µm
  int32_t ToolWidth = -1;  // µm cutter diameter; -1 none
  int32_t PenColor = 0;
  int32_t BrushColor = 0xFFFFFF;
  uint8_t Layer = 0;
  uint8_t PenStyle = PenStyleSolid;
  uint8_t BrushStyle = BrushStyleSolid;

  TPoint LastPoint;     // last transformed point (output coordinates)
  TPoint CurrentPoint;  // current point in document coordinates, before the transform
  TPoint PreOffset;     // added before the matrix
  TPoint PostOffset;    // added after the matrix

  double Resolution = 84.0;  // µm per output step; decides how finely arcs are flattened
};
