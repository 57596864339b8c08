// Macro library files (.qxm): the index never reaches past the file; every macro loads into
// a document or is refused with TLoadError 10; a compacted file reads back undamaged with
// the same macros.
#include <cstring>
#include <memory>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/panel_documents.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/files/CodeStream.h"
#include "panel/files/MacroFile.h"

std::vector<std::string> qxfuzz::Seeds() {
  // Written by our macro generator (tools/macrogen).
  return {Shipped("Makros/Standard.qxm")};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static const bool ready = (UseShippedConfiguration(), true);
  (void)ready;
  // The index of the bytes alone, in a buffer of their own size.
  const std::unique_ptr<uint8_t[]> buffer(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(buffer.get(), data, size);
  const TMacroIndex index = ParseMacroIndex(std::span<const uint8_t>(buffer.get(), size));
  for (const TMacroEntry& e : index.Entries)
    QX_FUZZ_CHECK(e.Offset >= 0 && e.Size >= 0 && e.Offset + e.Size <= static_cast<int64_t>(size),
                  "an entry lies inside the file");

  const auto path = PrivateDir() / "macros.qxm";
  WriteFile(path, Text(data, size));
  TMacroFile file(path, false);
  QX_FUZZ_CHECK(file.GetEntries().size() == index.Entries.size(), "the file's index is the bytes' index");
  TPlatte doc;
  doc.AppendElement(new TBorder(&doc));
  for (const TMacroEntry& e : file.GetEntries()) {
    try {
      const std::unique_ptr<TElement> element = file.LoadMacro(e.Name, &doc);
      if (element) QX_FUZZ_CHECK(element->Owner == &doc, "a macro is owned by its document");
    } catch (const TLoadError& error) {
      QX_FUZZ_CHECK(error.Code == TLoadError::Damaged, "load error code " + std::to_string(error.Code));
    }
  }
  const std::vector<std::string> names = file.GetNames();
  QX_FUZZ_CHECK(file.Compact(), "a read file compacts");
  const TMacroFile again(path, false);
  QX_FUZZ_CHECK(!again.IsDamaged(), "a compacted file is whole");
  QX_FUZZ_CHECK(again.GetNames() == names, "a compacted file keeps its macros");
  return 0;
}
