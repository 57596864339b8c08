#pragma once
// Real elements placed where a test wants them, with the unit set (a new element's unset
// unit would read back as millimetres after a load), and cutters for them.
#include <initializer_list>
#include <memory>

#include "panel/elements/Group.h"
#include "panel/elements/Hole.h"
#include "panel/elements/RectHole.h"
#include "panel/files/Cutters.h"

namespace qxtest {

// Adds a cutter of each diameter and kind to `table`, in that order.
inline void AddCutters(TCutters& table, std::initializer_list<int> diameters,
                       int32_t kind = kCutterMilling) {
  for (int diameter : diameters) {
    auto cutter = std::make_unique<TCutter>();
    cutter->Durchmesser = diameter;
    cutter->Art = kind;
    table.Insert(std::move(cutter));
  }
}

// A plain round hole of `diameter` at (x, y), in millimetres.
inline THole* NewHole(int x, int y, int diameter = 2000, TElementOwner* owner = nullptr) {
  auto* h = new THole(owner);
  h->Diameter = diameter;
  h->Position = {x, y};
  h->Unit = UnitMillimetre;
  h->Recalc();
  return h;
}

// A cut-out of width x height with corners of 1 mm and a 2 mm cutter (no corner relief), so
// that its extent is exactly width x height.
inline TRectHole* NewCutout(int x, int y, int width, int height, TElementOwner* owner = nullptr) {
  auto* r = new TRectHole(owner);
  r->Width = width;
  r->Height = height;
  r->CornerRadius = 1000;
  r->CutterDiameter = 2000;
  r->Position = {x, y};
  r->Unit = UnitMillimetre;
  r->Recalc();
  return r;
}

// A group of two plain 3 mm holes 10 mm apart on the x axis, owned by `owner`.
inline TGroup* NewHolePair(TElementOwner* owner) {
  auto* group = new TGroup(owner);
  group->AddChild(NewHole(0, 0, 3000, owner));
  group->AddChild(NewHole(10000, 0, 3000, owner));
  group->Recalc();
  return group;
}

}  // namespace qxtest
