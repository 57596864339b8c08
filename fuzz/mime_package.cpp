// The MIME package the document file type registration reads back (shared-mime-info XML
// under the user's data folder): any bytes give an answer, and a registration that was
// written is found again.
#include "designer/Settings/FileTypeRegistration.h"
#include "fuzz/support/fuzz_target.h"

namespace {

std::filesystem::path Package(const std::filesystem::path& dataHome) {
  return dataHome / "mime" / "packages" / kMimePackageName;
}

}  // namespace

std::vector<std::string> qxfuzz::Seeds() {
  // Our own package, as the registration writes it.
  const std::filesystem::path home = FreshDir("seed");
  TDeferredText error;
  RegisterDocumentFileType("/opt/quellix/Quellix", home, false, error);
  return {ReadFile(Package(home)),
          "<?xml version=\"1.0\"?>\n<mime-info>\n  <mime-type type=\"application/x-other\">\n"
          "    <glob pattern=\"*.VZK\"/>\n  </mime-type>\n  <mime-type type=\"application/x-quellix-datei\">\n"
          "    <glob pattern=\"*.vzk\"/>\n  </mime-type>\n</mime-info>\n",
          "<mime-info><glob pattern=\"*.vzk\"/><mime-type type=\"a\"><![CDATA[x]]></mime-type>&amp;"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  const std::filesystem::path home = FreshDir("home");
  std::filesystem::create_directories(Package(home).parent_path());
  std::filesystem::create_directories(home / "applications");
  WriteFile(Package(home), Text(data, size));
  WriteFile(home / "applications" / kDesktopEntryName, "[Desktop Entry]\n");
  const bool registered = DocumentFileTypeRegistered(home);
  TDeferredText error;
  const bool written = RegisterDocumentFileType("/opt/quellix/Quellix", home, false, error);
  QX_FUZZ_CHECK(!error, "a package of any content is replaced");
  QX_FUZZ_CHECK(written != registered, "written exactly when not registered");
  QX_FUZZ_CHECK(DocumentFileTypeRegistered(home), "registered afterwards");
  if (registered) QX_FUZZ_CHECK(ReadFile(Package(home)) == Text(data, size), "a registration of ours stays");
  return 0;
}
