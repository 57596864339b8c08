#pragma once
// The document the panel benchmarks work on: a 19-inch outline of 482.6 mm x 132.5 mm with
// `holes` holes of 2 to 5.9 mm spread over it.
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/Hole.h"

namespace bench {

inline THole* MakeHole(TPlatte& doc, int i) {
  auto* hole = new THole(&doc);
  hole->Position = {1000 + (i * 37) % 480000, 1000 + (i * 53) % 130000};
  hole->Diameter = 2000 + (i % 40) * 100;
  return hole;
}

inline void FillDocument(TPlatte& doc, int holes) {
  auto* outline = new TBorder(&doc);
  outline->Width = 482600;
  outline->Height = 132500;
  doc.AppendElement(outline);
  for (int i = 0; i < holes; ++i) doc.AppendElement(MakeHole(doc, i));
}

}  // namespace bench
