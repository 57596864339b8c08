// A panel document read from a memory image, plain or block-compressed: as a whole
// document (LoadElements) and as a paste into an open document (ReadFromBuffer). Damaged
// images are refused with TLoadError 10 (a paste: 2 or 5 for a magic that is none of a
// panel, pasting nothing); what loads writes an image that loads back to the
// same elements; a paste selects exactly what it added.
#include <climits>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/panel_documents.h"
#include "panel/files/CodeStream.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"

std::vector<std::string> qxfuzz::Seeds() {
  std::vector<std::string> seeds;
  for (const auto& image : SampleImages()) seeds.push_back(AsString(image));
  return seeds;
}

namespace {

// Loads a whole-document image; false when it is refused.
bool LoadWhole(TPlatte& doc, const uint8_t* image, int32_t size, TOptionsRecord& options) {
  TCodeRead reader(image, size);
  try {
    doc.LoadElements(&reader, &options);
  } catch (const TLoadError& e) {
    QX_FUZZ_CHECK(e.Code == TLoadError::Damaged, "load error code " + std::to_string(e.Code));
    return false;
  }
  return true;
}

void Paste(const uint8_t* image, int32_t size) {
  TPlatte doc;
  doc.AppendElement(new TBorder(&doc));
  doc.SetUndoLimit(1);
  try {
    doc.ReadFromBuffer(image, size, nullptr);
  } catch (const TLoadError& e) {
    const bool noPanel = e.Code == TLoadError::NotADocument || e.Code == TLoadError::UnknownVersion;
    QX_FUZZ_CHECK(e.Code == TLoadError::Damaged || noPanel, "paste error code " + std::to_string(e.Code));
    QX_FUZZ_CHECK(!noPanel || doc.GetElementCount() == 1, "data that is no panel pastes nothing");
  }
  QX_FUZZ_CHECK(doc.GetSelectionCount() == doc.GetElementCount() - 1,
                "a paste selects what it added, and only that");
  doc.UndoLast();
  QX_FUZZ_CHECK(doc.GetElementCount() == 1, "the undo of a paste takes out what it added");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static const bool ready = (UseShippedConfiguration(), true);
  (void)ready;
  if (size > INT32_MAX) return 0;
  // A copy of its own size, so that the sanitizer sees any read past the image.
  const std::vector<uint8_t> image(data, data + size);
  const auto length = static_cast<int32_t>(size);

  Paste(image.data(), length);

  TPlatte doc;
  TOptionsRecord options;
  if (!LoadWhole(doc, image.data(), length, options)) return 0;
  UseElements(doc);
  const std::vector<uint8_t> stored = StoredImage(doc, &options);
  TPlatte again;
  TOptionsRecord againOptions;
  QX_FUZZ_CHECK(LoadWhole(again, stored.data(), static_cast<int32_t>(stored.size()), againOptions),
                "the image of a loaded document loads");
  QX_FUZZ_CHECK(again.GetElementCount() == doc.GetElementCount(), "element count through an image");
  QX_FUZZ_CHECK(againOptions.Bytes == options.Bytes, "options through an image");
  QX_FUZZ_CHECK(StoredImage(again, &againOptions) == stored, "elements through an image");
  return 0;
}
