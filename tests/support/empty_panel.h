#pragma once
// A document file with nothing but its outline, saved with the built-in default options: what
// tests of the design program open when any document will do.
#include <filesystem>

#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/files/OptionsRecord.h"

namespace qxtest {

inline std::filesystem::path SaveEmptyPanel(const std::filesystem::path& file) {
  TPlatte doc;
  doc.NewElement(etBorder, 0, 0, 0, false);
  TOptionsRecord record;
  PackOptions(BuiltInDefaultOptions(), record);
  doc.SaveDocument(file, &record);
  return file;
}

}  // namespace qxtest
