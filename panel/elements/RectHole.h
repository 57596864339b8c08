#pragma once
// Rectangular cut-out (element type etRectHole): a rectangle milled through the panel with
// rounded corners, centred on its position and turned by its angle (TRoundRect gives the
// shape and the corner relief).
//
// Units: micrometres; the angle in 1/1000 degree.
#include <cstdint>

#include "panel/elements/RoundRect.h"

class TRectHole : public TRoundRect {
 public:
  static constexpr int RecordSize = 41;

  // Results of CheckGeometry, tested in this order.
  enum : int {
    CheckOk = 0,
    CheckHeightBelowCorners = -1,  // height < 2 x corner radius
    CheckWidthBelowCorners = -2,   // width < 2 x corner radius
    CheckHeightBelowCutter = -3,   // height < cutter diameter
    CheckWidthBelowCutter = -4,    // width < cutter diameter
  };

  // A new cut-out: copied from `source` when given (corner radius, cutter, height, width,
  // angle, automatic cutter, unit and flags; not the position), else cutter 3000, the unit
  // defaults, angle 0 and automatic cutter. Call as TRectHole(owner) for no template.
  explicit TRectHole(TElementOwner* owner, const TRectHole* source = nullptr);
  // Reads the record body from `reader`.
  TRectHole(TElementOwner* owner, TCodeRead* reader);
  ~TRectHole() override;

  void Save(TCodeWrite* writer) override;  // mirrors AutoCutter into FlagAutoCutter first
  void Load(TCodeRead* reader) override;
  int GetSaveSize() override;  // RecordSize
  bool CanMirror() override;
  void MirrorX() override;  // SetAngle(360000 - angle)
  bool IsSideIndependent() override;
  void Draw(TDrawArea* area, bool full) override;  // Reset, then the rounded rectangle
  // The largest milling cutter not wider than the cut-out's smaller side, nor than twice the
  // corner radius when that is smaller (but never below the smallest milling cutter, so a
  // sharp corner still gets a cutter). Its diameter becomes CutterDiameter. The cutter's
  // index, or -1 (the cutter diameter kept) without a table or when none fits.
  int SelectCutter(TCutters* cutters) override;
  int CheckGeometry(TCutters* cutters) override;  // CheckOk or one of the codes above
  // 10 x 10 mm (0.4 x 0.4 inch), the cutter chosen from the owner's table, the corner radius
  // half the cutter.
  void SetUnitDefaults() override;

};
