#pragma once
// The rules behind the main window's controls, apart from the widgets: the grid selector of
// the status bar, halving and doubling the grid, the insert type chosen by the tool buttons
// and the production flags of the edit popup.
#include <array>
#include <cstdint>

#include "panel/files/OptionsRecord.h"

// The first nine entries of the grid selector: spacing in micrometres and the unit the
// entry is written in (0 millimetres, 1 inches).
struct TGridPreset {
  int32_t Spacing;
  uint8_t Unit;
};
inline constexpr std::array<TGridPreset, 9> kGridPresets = {{
    {250, 0}, {500, 0}, {1000, 0}, {2000, 0}, {2500, 0},
    {254, 1}, {635, 1}, {1270, 1}, {2540, 1},
}};
inline constexpr int kGridUserEntry = 9;  // "Benutz...": spacing and offsets of one's own
inline constexpr int kGridOffEntry = 10;  // "Aus": no snapping

// The entry the grid selector shows for a document's options: kGridOffEntry without
// snapping, kGridUserEntry for unequal spacings, an offset or a spacing without preset,
// else the first preset of that spacing. -1 (no entry) without a document.
int GridComboEntry(const TOptions* options);

// A grid spacing halved (factor 0.5) or doubled (2), rounded half away from zero; the
// result never goes beyond kMaxGridSpacing either way, and a spacing already beyond it
// (read from a file) is not changed by doubling.
int32_t ScaledGridSpacing(int32_t spacing, double factor);

// Which grouped tool buttons are down.
struct TInsertButtons {
  bool Hole = false, RectHole = false, DHole = false, Plane = false;
  bool GravItem = false, LibElement = false, HpglGravur = false, TextGravur = false;
};

struct TInsertType {
  uint8_t Type = 0;     // element type code; 0 the select tool
  uint8_t SubType = 0;  // engraving-item shape: 3 line, 4 rectangle, 5 ellipse
  bool operator==(const TInsertType&) const = default;
};

// Image indexes of the engraving-item shapes in the image lists.
inline constexpr int kImageGravLine = 21;
inline constexpr int kImageGravRect = 22;
inline constexpr int kImageGravEllipse = 23;

// The insert type of the buttons that are down, by the buttons' precedence: plane,
// rectangular cut-out, D-hole, hole; an engraving item (its shape from the image of the
// last engraving-item choice) before library element, HPGL engraving and text engraving.
TInsertType InsertTypeFromButtons(const TInsertButtons& down, int gravItemImage);

// Production-flag masks of the edit popup: the machining priority lives in bits 14-15.
inline constexpr int32_t kPriorityMask = 0xC000;
inline constexpr int32_t PrioritySetMask(int priority) { return (priority & 3) * 16384; }
