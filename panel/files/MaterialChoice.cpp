/*
 * Narrows a panel's material in three chained steps: LoadMaterials finds the number and calls
 * SelectMaterial, which fills colors_ and calls SelectColor, which fills thicknesses_ and picks a
 * row. A step that fails sets fault_ and returns with the later indexes at -1, which the getters
 * turn into null or -1. Messages collect across calls until TakeMessages empties the queue.
 */
#include "panel/files/MaterialChoice.h"

#include <cstdlib>
#include <utility>

#include "platform/core/rounding.h"

TMaterialChoice::TMaterialChoice(uint8_t kind) : table_(kind), kind_(kind) {}

// Works in tens of micrometres: 1995 becomes 199.5, rounds to 200 and returns 2000, while 1994
// returns 1990.
int32_t TMaterialChoice::ListedThickness(int32_t thickness) {
  return platform::RoundHalfAway(thickness / 10.0L) * 10;
}

void TMaterialChoice::LoadMaterials(int materialNumber, int colorNumber, int32_t thickness) {
  table_.GetMaterialNames(materialNames_);
  int nearest = -1;
  const int found = table_.FindMaterial(materialNumber, &nearest);
  if (nearest < 0) {
    // Nothing to choose from: no material, no colour, no thickness.
    fault_ = FaultNoMaterials;
    materialIndex_ = -1;
    colors_.clear();
    colorIndex_ = -1;
    thicknesses_.clear();
    thicknessIndex_ = -1;
    return;
  }
  // The sign alone shows a miss, even when the nearest material is index 0, because FindMaterial
  // then gives INT_MIN + 1 and not 0.
  if (found < 0) messages_.push_back(MsgNoMat);
  SelectMaterial(nearest, colorNumber, thickness);
}

void TMaterialChoice::SelectMaterial(int index, int colorNumber, int32_t thickness) {
  // LoadColors appends, so the old colours must go first; this frees them and ends pointers got
  // from SelectedColor or SelectedRow.
  colors_.clear();
  colorIndex_ = -1;
  thicknesses_.clear();
  thicknessIndex_ = -1;
  if (!table_.LoadColors(index, colors_)) {
    materialIndex_ = -1;
    fault_ = table_.Count() == 0 ? FaultNoMaterials : FaultNoColors;
    return;
  }
  materialIndex_ = index;
  if (colors_.empty()) {
    fault_ = FaultNoColors;
    return;
  }
  int chosen = -1;
  for (int i = 0; i < static_cast<int>(colors_.size()); ++i)
    if (colors_[i]->Number == colorNumber) chosen = i;  // the last of equal numbers
  if (chosen < 0) {
    chosen = 0;
    if (colorNumber != -1) messages_.push_back(MsgNoColor);
  }
  SelectColor(chosen, thickness);
}

void TMaterialChoice::SelectColor(int index, int32_t thickness) {
  thicknesses_.clear();
  thicknessIndex_ = -1;
  if (index < 0 || index >= static_cast<int>(colors_.size())) {
    colorIndex_ = -1;
    // An index out of range just clears the selection; it counts as a fault only when there are no
    // colours.
    fault_ = colors_.empty() ? FaultNoColors : FaultNone;
    return;
  }
  colorIndex_ = index;
  // Keeps one entry per row in the same order, even for equal values, so thicknessIndex_ also
  // indexes Dicken in SelectedRow.
  for (const TMatDicke& row : colors_[index]->Dicken) thicknesses_.push_back(ListedThickness(row.Dicke));
  if (thicknesses_.empty()) {
    fault_ = FaultNoThicknesses;
    return;
  }
  fault_ = FaultNone;
  if (thickness == -1) return;
  // With 2000 and 3000 listed and 2500 wanted, both differ by 500; the strict comparison keeps
  // 2000 and the message is queued.
  int64_t best = -1;
  for (int i = 0; i < static_cast<int>(thicknesses_.size()); ++i) {
    const int64_t difference = std::llabs(int64_t{thicknesses_[i]} - thickness);
    if (best < 0 || difference < best) {
      best = difference;
      thicknessIndex_ = i;
    }
  }
  if (best != 0) messages_.push_back(MsgNoThickFit);
}

void TMaterialChoice::SelectThickness(int index) {
  thicknessIndex_ = index >= 0 && index < static_cast<int>(thicknesses_.size()) ? index : -1;
}

std::vector<TMaterialChoice::TMessage> TMaterialChoice::TakeMessages() { return std::exchange(messages_, {}); }

int TMaterialChoice::MaterialNumber() const {
  return materialIndex_ >= 0 ? table_.GetMaterialNumber(materialIndex_) : -1;
}

const TMaterialColor* TMaterialChoice::SelectedColor() const {
  return colorIndex_ >= 0 ? colors_[colorIndex_].get() : nullptr;
}

const TMatDicke* TMaterialChoice::SelectedRow() const {
  const TMaterialColor* colour = SelectedColor();
  if (!colour || thicknessIndex_ < 0 || thicknessIndex_ >= static_cast<int>(colour->Dicken.size())) return nullptr;
  return &colour->Dicken[thicknessIndex_];
}

int32_t TMaterialChoice::Thickness() const { return thicknessIndex_ >= 0 ? thicknesses_[thicknessIndex_] : -1; }
