/*
 * Turns grid options and tool-button states into plain values; the three functions keep no state
 * and do not call one another.
 */
#include "designer/Main/MainRules.h"

#include <algorithm>

#include "panel/elements/Element.h"
#include "platform/core/rounding.h"

int GridComboEntry(const TOptions* options) {
  if (!options) return -1;
  if (!options->Snap) return kGridOffEntry;
  if (options->GridX != options->GridY || options->GridOffsetX != 0 || options->GridOffsetY != 0)
    return kGridUserEntry;
  // Both spacings are equal and the offsets zero here, so GridX stands for both axes; the unit is
  // not compared, and 2540 gives entry 8.
  for (size_t i = 0; i < kGridPresets.size(); ++i)
    if (kGridPresets[i].Spacing == options->GridX) return static_cast<int>(i);
  return kGridUserEntry;
}

int32_t ScaledGridSpacing(int32_t spacing, double factor) {
  // Widened to double first, so doubling a large spacing cannot overflow before the limits are
  // tested.
  const double scaled = static_cast<double>(spacing) * factor;
  // The max keeps a spacing already above the limit instead of pulling it down.
  if (scaled > kMaxGridSpacing) return std::max(spacing, kMaxGridSpacing);
  if (scaled < -kMaxGridSpacing) return std::min(spacing, -kMaxGridSpacing);
  // 635 halved is 317.5 and becomes 318; -635 becomes -318.
  return platform::RoundHalfAway(scaled);
}

TInsertType InsertTypeFromButtons(const TInsertButtons& down, int gravItemImage) {
  uint8_t type = 0;
  if (down.Plane)
    type = etPlane;
  else if (down.RectHole)
    type = etRectHole;
  else if (down.DHole)
    type = etDHole;
  else if (down.Hole)
    type = etHole;
  // From here a pressed button overrides the type chosen above: Plane and GravItem both down give
  // etGravurItem.
  if (down.GravItem) {
    switch (gravItemImage) {
      case kImageGravEllipse: return {etGravurItem, 5};
      case kImageGravRect: return {etGravurItem, 4};
      case kImageGravLine: return {etGravurItem, 3};
      default: return {etGravurItem, 0};
    }
  }
  if (down.LibElement) return {etLibElement, 0};
  if (down.HpglGravur) return {etHPGLGravur, 0};
  if (down.TextGravur) return {etTextGravur, 0};
  return {type, 0};
}
