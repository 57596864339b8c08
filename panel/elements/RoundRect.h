#pragma once
// The milled rectangle with rounded corners that rectangular cut-outs (TRectHole) and the
// rectangular planes (TPlane) share. The shape is centred on the element's position and
// turned by its angle.
//
// Corner relief: a corner radius smaller than the cutter's radius cannot be milled; the
// cutter then overruns the corner on an arc of its own radius (a half circle through the
// sharp corner), so that the whole rectangle is cleared. The extent includes that overrun.
//
// Units: micrometres; the angle in 1/1000 degree. The shape looks the same after half a turn,
// so it is computed with the angle brought into -90..90 degrees.
#include <array>
#include <cstdint>

#include "panel/elements/Element.h"

class TCutters;

class TRoundRect : public TElement {
 public:
  // Corner points and arc centres relative to the centre, turned by the angle, as Recalc
  // leaves them (-P is P mirrored through the centre):
  enum : int {
    P1 = 0,  // where the top edge ends (start of the upper-right corner arc)
    P2 = 1,  // where the right edge begins
    P3 = 2,  // where the right edge ends (start of the lower-right corner arc)
    P4 = 3,  // where the bottom edge begins
    P5 = 4,  // centre of the upper-right corner arc
    P6 = 5,  // centre of the lower-right corner arc
  };

  // Computes the corner points and the effective radius; the extent from the corner arcs;
  // the path length is measured again on demand.
  void Recalc() override;
  // The outline as one contour (BeginContour .. EndContour when full), about the position.
  // Colours and the transform are the caller's: this does not Reset the area.
  void Draw(TDrawArea* area, bool full) override;

  std::array<TPoint, 6> Points{};
  int32_t Height = 10000;        // along y before turning
  int32_t Width = 10000;         // along x before turning
  int32_t CornerRadius = 0;      // requested
  int32_t CutterDiameter = 0;    // of the cutter that mills the shape
  int32_t EffectiveRadius = 0;   // computed: the radius the corners are drawn with
  bool AutoCutter = true;        // the cutter is chosen by SelectCutter

 protected:
  TRoundRect(uint8_t type, TElementOwner* owner);

  // The record part that cut-outs and planes share: the common opening, then height,
  // width, corner radius and angle as int32 from offset 13. The automatic-cutter choice
  // travels in the flags (FlagAutoCutter).
  static constexpr int SharedFieldsEnd = 29;
  void PutSharedFields(uint8_t* body);
  void TakeSharedFields(const uint8_t* body);

  // The diameter the cutter choice takes as the smallest milling cutter: that of the table's
  // nearest cutter above 0 of the milling kind, or of the table's first cutter when it has no
  // milling cutter. False for an empty table (there is no lower bound then).
  static bool SmallestMillingDiameter(const TCutters* cutters, int32_t& diameter);
};
