// A panel document read from a file. Damaged files are refused with TLoadError 2, 5 or 10;
// a file that loads saves, loads again and stores exactly the same elements and options.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/panel_documents.h"
#include "panel/files/CodeStream.h"
#include "panel/document/Platte.h"

// Takes the input through load, save and load again: the bytes go to input.vzk, a document that
// loads is saved to saved.vzk, and a second document read from there is compared with the first.
// The options record goes along through both files.
std::vector<std::string> qxfuzz::Seeds() {
  std::vector<std::string> seeds;
  for (const auto& file : SampleFiles()) seeds.push_back(AsString(file));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  // The static initialiser runs once per process, so the configuration is set up before the first
  // document and kept for later inputs.
  static const bool ready = (UseShippedConfiguration(), true);
  (void)ready;
  const auto input = PrivateDir() / "input.vzk";
  WriteFile(input, Text(data, size));

  TPlatte doc;
  TOptionsRecord options;
  try {
    doc.LoadDocument(input, &options);
  } catch (const TLoadError& e) {
    QX_FUZZ_CHECK(e.Code == TLoadError::NotADocument || e.Code == TLoadError::UnknownVersion ||
                      e.Code == TLoadError::Damaged,
                  "load error code " + std::to_string(e.Code));
    return 0;
  }

  UseElements(doc);
  const auto saved = PrivateDir() / "saved.vzk";
  doc.SaveDocument(saved, &options);
  TPlatte again;
  TOptionsRecord againOptions;
  try {
    again.LoadDocument(saved, &againOptions);
  } catch (const TLoadError& e) {
    // A refusal is a failure here, unlike at the first load, because SaveDocument itself wrote
    // this file.
    Fail(__FILE__, __LINE__, "saved document loads", "load error code " + std::to_string(e.Code));
  }
  QX_FUZZ_CHECK(again.GetElementCount() == doc.GetElementCount(), "element count after a save");
  QX_FUZZ_CHECK(againOptions.Bytes == options.Bytes, "options after a save");
  // Comparing the stored bytes also catches changed element contents, which an equal count would
  // miss.
  QX_FUZZ_CHECK(StoredImage(again, &againOptions) == StoredImage(doc, &options),
                "elements after a save");
  return 0;
}
