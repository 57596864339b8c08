// Element-definition texts (system holes, created panels, macros): any text inserts its
// elements as one undo step, or nothing at all.
#include <cstring>
#include <memory>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/panel_documents.h"
#include "panel/document/Platte.h"

std::vector<std::string> qxfuzz::Seeds() {
  return {"B 10 20 3.2 S;D -5 -5 10 8 1 3 45 1;R 20,20,10,5,1,2,0;F 1 1;",
          "M 50 40 Standard \"LCD 16x2\";E 1 1 Bauteile DSUB9 0;B 1e9 -1e9 0 S;",
          "R 0,0,1e308,5,1,2,0;D 1 1 10 12 0 3 0 0;F 0 0;"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static const bool ready = (UseShippedConfiguration(), true);
  (void)ready;
  // A buffer of the text's own size, so that the sanitizer sees any read past it.
  const std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
  if (size) std::memcpy(buffer.get(), data, size);
  TPlatte doc;
  doc.SetUndoLimit(3);
  AddOutline(doc, 100000, 80000);
  const bool inserted = doc.InsertFromCommands(std::string_view(buffer.get(), size));
  if (!inserted || doc.GetElementCount() == 1) {
    QX_FUZZ_CHECK(doc.GetElementCount() == 1 && doc.GetUndoCount() == 0, "nothing inserted, nothing to undo");
    return 0;
  }
  UseElements(doc);
  QX_FUZZ_CHECK(doc.GetUndoCount() == 1, "one undo step");
  QX_FUZZ_CHECK(doc.UndoLast() && doc.GetElementCount() == 1, "the step takes everything back");
  return 0;
}
