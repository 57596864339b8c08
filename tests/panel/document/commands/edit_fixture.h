#pragma once
// A panel document with real elements of every built kind, for the editing commands and
// their undo steps, and a full description of a document's state to compare.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panel/document/Platte.h"
#include "panel/document/UndoData.h"
#include "panel/elements/Border.h"
#include "panel/elements/DHole.h"
#include "panel/elements/Group.h"
#include "panel/elements/Hole.h"
#include "panel/elements/Plane.h"
#include "panel/elements/RectHole.h"
#include "tests/panel/support/element_makers.h"
#include "panel/files/Cutters.h"
#include "tests/panel/files/conf_folder.h"

namespace edittest {

using qxtest::NewCutout;
using qxtest::NewHole;

// Type, position, angle, flags, unit and extent of an element and of everything inside it.
inline std::string Describe(TElement* e) {
  std::string s = "t" + std::to_string(e->Type) + " p" + std::to_string(e->GetPosition().x) + "," +
                  std::to_string(e->GetPosition().y) + " a" + std::to_string(e->GetAngle()) + " f" +
                  std::to_string(e->Flags) + " u" + std::to_string(e->Unit) + " s" +
                  std::to_string(e->GetExtentSize().x) + "x" + std::to_string(e->GetExtentSize().y) +
                  " o" + std::to_string(e->GetExtentOffset().x) + "," +
                  std::to_string(e->GetExtentOffset().y);
  if (auto* g = dynamic_cast<TGroup*>(e)) {
    s += " m" + std::to_string(g->ReferenceMode) + " {";
    g->ForEachChild([&](TElement* child) { s += " [" + Describe(child) + "]"; });
    s += " }";
  }
  return s;
}

// The document as a user sees and saves it: every element in list order, described, and the
// memory image of the whole document (every stored byte).
struct State {
  std::vector<std::string> elements;
  std::vector<uint8_t> image;
  bool operator==(const State&) const = default;
};

inline void PrintTo(const State& s, std::ostream* os) {
  for (const auto& e : s.elements) *os << "\n  " << e;
  *os << "\n  (" << s.image.size() << " image bytes)";
}

inline State Capture(TPlatte& doc) {
  State state;
  const std::vector<TElement*> selection = doc.GetSelection();
  doc.ClearSelection();  // an image of the selection would leave the rest out
  // Saving folds the automatic cutter choice into the flags, so the image comes first.
  state.image = doc.WriteImage(nullptr);
  for (TElement* e : selection) doc.SelectElement(e, false, false);
  doc.UpdateSelectionBox();
  for (TElement* e = doc.GetFirstElement(); e; e = e->Next) state.elements.push_back(Describe(e));
  return state;
}

// Outline 120 x 80 mm, then h1, c1, p1, g {h2, c2}, d1, h3.
struct EditDoc {
  explicit EditDoc(int undoLimit) {
    qxtest::AddCutters(cutters, {1000, 2000, 3000});
    doc.SetMachiningKind(0);
    doc.SetUndoLimit(undoLimit);
    outline = new TBorder(&doc);
    outline->Unit = UnitMillimetre;
    outline->Width = 120000;
    outline->Height = 80000;
    outline->Recalc();
    doc.AppendElement(outline);
    h1 = NewHole(10000, 10000, 3000, &doc);
    doc.AppendElement(h1);
    c1 = NewCutout(40000, 20000, 10000, 5000, &doc);
    c1->SetAngle(20000);
    c1->Recalc();
    doc.AppendElement(c1);
    p1 = new TPlane(&doc);
    p1->Position = {70000, 50000};
    p1->Unit = UnitMillimetre;
    p1->Recalc();
    doc.AppendElement(p1);
    g = new TGroup(&doc);
    h2 = NewHole(20000, 60000, 2000, &doc);
    c2 = NewCutout(30000, 65000, 6000, 4000, &doc);
    g->AddChild(h2);
    g->AddChild(c2);
    g->Recalc();
    doc.AppendElement(g);
    d1 = new TDHole(&doc);
    d1->Position = {90000, 30000};
    d1->Unit = UnitMillimetre;
    d1->Recalc();
    doc.AppendElement(d1);
    h3 = NewHole(100000, 70000, 4000, &doc);
    doc.AppendElement(h3);
  }

  EditDoc(const EditDoc&) = delete;
  EditDoc& operator=(const EditDoc&) = delete;

  void Select(std::initializer_list<TElement*> elements) { doc.SelectList(std::vector<TElement*>(elements)); }

  std::vector<TElement*> List() const {
    std::vector<TElement*> list;
    for (TElement* e = doc.GetFirstElement(); e; e = e->Next) list.push_back(e);
    return list;
  }

  TCutters cutters;  // milling cutters of 1, 2 and 3 mm
  TInstallDocumentServices services{
      {.CutterTable = [this](uint8_t kind) { return kind == 0 ? &cutters : nullptr; }}};
  TPlatte doc;
  TBorder* outline;
  THole *h1, *h2, *h3;
  TRectHole *c1, *c2;
  TPlane* p1;
  TGroup* g;
  TDHole* d1;
};

}  // namespace edittest
