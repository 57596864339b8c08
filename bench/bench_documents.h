#pragma once
// The documents the panel benchmarks work on: a 19-inch outline of 482.6 mm x 132.5 mm with
// `holes` holes of 2 to 5.9 mm spread over it, or with `count` elements of the kinds a panel
// usually holds: half of them holes (every third of those countersunk), a quarter
// rectangular cut-outs (some turned) and a quarter planes of the six shapes in turn.
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/Hole.h"
#include "panel/elements/Plane.h"
#include "panel/elements/RectHole.h"

namespace bench {

inline THole* MakeHole(TPlatte& doc, int i) {
  auto* hole = new THole(&doc);
  hole->Position = {1000 + (i * 37) % 480000, 1000 + (i * 53) % 130000};
  hole->Diameter = 2000 + (i % 40) * 100;
  return hole;
}

inline void AddOutline(TPlatte& doc) {
  auto* outline = new TBorder(&doc);
  outline->Width = 482600;
  outline->Height = 132500;
  doc.AppendElement(outline);
}

inline void FillDocument(TPlatte& doc, int holes) {
  AddOutline(doc);
  for (int i = 0; i < holes; ++i) doc.AppendElement(MakeHole(doc, i));
}

// The element `i` of the mixed document.
inline TElement* MakeMixedElement(TPlatte& doc, int i) {
  const TPoint at{3000 + (i * 379) % 476000, 3000 + (i * 211) % 126000};
  TElement* e;
  if (i % 4 < 2) {
    auto* hole = new THole(&doc);
    hole->Diameter = 2000 + (i % 40) * 100;
    // M2 to M6 countersinks (DIN 74 A) on every third hole.
    if ((i / 2) % 3 == 0) {
      hole->Diameter = 2000 + (i % 5) * 1000;
      hole->CountersinkKind = 1;
    }
    e = hole;
  } else if (i % 4 == 2) {
    auto* cutout = new TRectHole(&doc);
    cutout->Width = 4000 + (i % 7) * 1000;
    cutout->Height = 3000 + (i % 5) * 1000;
    cutout->CornerRadius = (i % 3) * 500;
    cutout->CutterDiameter = 1000;
    cutout->Angle = (i % 8 == 2) ? 30000 : 0;
    e = cutout;
  } else {
    auto* plane = new TPlane(&doc);
    plane->Shape = TPlane::kListedShapes[(i / 4) % 6];
    plane->Width = 6000 + (i % 5) * 1000;
    plane->Height = 5000 + (i % 4) * 1000;
    plane->InnerWidth = 2500;
    plane->InnerHeight = 2000;
    plane->CornerRadius = 500;
    plane->CutterDiameter = 1000;
    plane->Angle = (i % 16 == 7) ? 15000 : 0;
    e = plane;
  }
  e->Position = at;
  e->Recalc();
  return e;
}

inline void FillMixedDocument(TPlatte& doc, int count) {
  AddOutline(doc);
  for (int i = 0; i < count; ++i) doc.AppendElement(MakeMixedElement(doc, i));
}

}  // namespace bench
