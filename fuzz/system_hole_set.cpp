// System-hole sets (INI files of the special folder): every size section of any set resolves
// to a text or to a refused reference, never without end; a resolved text replaces old holes
// in one undo step that takes everything back.
#include <algorithm>
#include <vector>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/panel_documents.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/files/SystemHoleSets.h"

std::vector<std::string> qxfuzz::Seeds() {
  return {"[Main]\nName=Gehäuse\nNameGB=Case\n[100x40]\nA=B 5 5 3\nB=[Common]\nC=[Common]@Bore;\n"
          "[Common]\nBore=B -5 -5 3.2 S;\nCut=R 20,20,10,5,1,2,0;\n[482.6x128.4]\nX=[100x40]\n",
          "[S]\nK=[S]\n[1x1]\nA=[S]@K;\n[2x2]\nA=[T]\n[T]\nB=[U]@C;\n[U]\nC=[T]\n"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static const bool ready = (UseShippedConfiguration(), true);
  (void)ready;
  const TSystemHoleSet set = TSystemHoleSet::FromText(Text(data, size));
  (void)set.DisplayName("set.ini", true);
  const std::vector<TSystemHoleSize> sizes = set.Sizes();
  const std::optional<TSystemHoleSize> best = set.BestSize(100000, 80000);
  QX_FUZZ_CHECK(best.has_value() == !sizes.empty(), "a best size exactly when there are sizes");
  for (const TSystemHoleSize& s : sizes) {
    QX_FUZZ_CHECK(s.Width >= 0 && s.Height >= 0, "sizes are not negative");
    std::string text;
    try {
      text = set.ReadSection(s.Section);
    } catch (const TSystemHoleError&) {
      continue;  // refused
    }
    QX_FUZZ_CHECK(text.size() <= TSystemHoleSet::kMaxTextLength, "bounded text");
    QX_FUZZ_CHECK(text.empty() || text.back() == ';', "every value ends in ';'");
    TPlatte doc;
    doc.SetUndoLimit(3);
    TBorder* outline = AddOutline(doc, 100000, 80000);
    if (!doc.InsertFromCommands("B 1 1 2;B 2 2 2;")) continue;
    std::vector<TElement*> old;
    for (TElement* e = outline->Next; e; e = e->Next) old.push_back(e);
    const TDefinitionResult result = doc.ReplaceFromCommands(old, TPoint{s.Width, s.Height}, text);
    if (result != TDefinitionResult::Changed) {
      QX_FUZZ_CHECK(doc.GetElementCount() == 3 && doc.GetUndoCount() == 1, "nothing changed");
      continue;
    }
    UseElements(doc);
    QX_FUZZ_CHECK(doc.GetUndoCount() == 2, "one undo step");
    QX_FUZZ_CHECK(doc.UndoLast() && doc.GetElementCount() == 3, "the step takes everything back");
    QX_FUZZ_CHECK(outline->Width == 100000 && outline->Height == 80000, "the size comes back");
    break;  // one document per input keeps the target fast
  }
  return 0;
}
