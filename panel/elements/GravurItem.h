#pragma once
// Engraving item (element type etGravurItem): a simple engraved shape about its position, a
// straight line, a rectangle with corner radius or an ellipse, engraved with a line width by a
// cutter, the area of a rectangle or ellipse optionally filled, in an in-fill colour.
//
// Units: micrometres; the angle in 1/1000 degree turns the shape about the position. The
// width of a line is its length; a line lies along the x axis before turning.
#include <cstdint>
#include <string>

#include "panel/elements/Element.h"
#include "panel/elements/EngravingShape.h"

class TGravurItem : public TElement, public TEngravingShape {
 public:
  static constexpr int RecordSize = 68;
  static constexpr std::size_t kMaxColorName = 63;

  // Results of CheckGeometry.
  enum : int {
    CheckOk = 0,
    CheckLineBelowCutter = -1,  // line width smaller than the cutter (outline only)
    CheckHeightBelowCorners = -2,  // rectangle lower than its two corner radii
    CheckWidthBelowCorners = -3,   // rectangle narrower than its two corner radii
    CheckAreaTooSmall = -4,        // filled area smaller than the cutter
  };

  // A new item: copied from `source` when given (Assign), else a line with a 400 µm cutter,
  // the unit defaults and the first engraving colour's name. Call as TGravurItem(owner) for
  // no template.
  explicit TGravurItem(TElementOwner* owner, const TGravurItem* source = nullptr);
  // Reads the record body from `reader`; the colour name stays empty.
  TGravurItem(TElementOwner* owner, TCodeRead* reader);
  ~TGravurItem() override;

  void Save(TCodeWrite* writer) override;  // mirrors AutoCutter into FlagAutoCutter first
  void Load(TCodeRead* reader) override;
  int GetSaveSize() override;  // RecordSize
  // Extent from the drawn strokes grown by the line width, and the stroke length.
  void Recalc() override;
  void Draw(TDrawArea* area, bool full) override;
  // The largest milling cutter up to the line width, else the largest engraving cutter; its
  // diameter becomes CutterDiameter. The cutter's index, or -1 without a table or a fit.
  int SelectCutter(TCutters* cutters) override;
  int CheckGeometry(TCutters* cutters) override;  // CheckOk or one of the codes above
  // Sizes by unit (10 mm or 0.4 inch), no corner radius, the cutter chosen from the owner's
  // table; the line width follows the cutter.
  void SetUnitDefaults() override;

  // Copies every property of `source` (position, shape, sizes, cutter, fill, colour, flags,
  // unit), then Recalc. Nothing for null.
  virtual void Assign(const TGravurItem* source);

  // TEngravingShape: what the document sets on an item made from a drag or a chosen shape.
  uint8_t GetShapeKind() const override { return Kind; }
  void SetShapeKind(uint8_t kind) override { Kind = kind; }
  void SetShapeWidth(int32_t width) override { Width = width; }
  void SetShapeHeight(int32_t height) override { Height = height; }

  // The estimated cutter path of the shape, in micrometres (what Recalc stores).
  double CalcStrokeLength() const;

  uint8_t Kind = ShapeLine;       // ShapeLine, ShapeRectangle or ShapeEllipse
  int32_t Height = 10000;         // rectangle and ellipse
  int32_t Width = 10000;          // the length of a line
  int32_t LineWidth = 400;
  bool UseCutterDiameter = true;  // the line width follows the cutter diameter
  int32_t CornerRadius = 0;       // rectangle only
  bool Fill = false;              // the area of a rectangle or ellipse is engraved
  int32_t CutterDiameter = 400;
  int32_t CutterKind = 0;         // Art of the cutter; stored in 16 bits
  bool AutoCutter = false;        // the cutter is chosen by SelectCutter
  std::string ColorName;          // in-fill colour name, at most kMaxColorName bytes; not stored
  int32_t FillColor = 0;          // Windows RGB
  int32_t ColorNumber = 0;        // Nummer of the in-fill colour; -1 none; stored in 16 bits
  double StrokeLength = 0;        // computed by Recalc
};
