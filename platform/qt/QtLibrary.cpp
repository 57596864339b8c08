#include "platform/qt/QtLibrary.h"

#include <QLibrary>
#include <QString>

namespace platform {

namespace {

class QtSharedLibrary : public SharedLibrary {
 public:
  QtSharedLibrary(const std::filesystem::path& file) : Path(file) {
    // An absolute name, so that QLibrary never searches the system's library folders.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    Library.setFileName(QString::fromStdString((ec ? file : absolute).string()));
  }
  ~QtSharedLibrary() override {
    if (Library.isLoaded()) Library.unload();
  }

  bool Open(std::string* error) {
    if (Library.load()) return true;
    if (error) *error = Library.errorString().toStdString();
    return false;
  }

  LibraryProc Resolve(const char* name) override {
    return reinterpret_cast<LibraryProc>(Library.resolve(name));
  }
  const std::filesystem::path& GetPath() const override { return Path; }

 private:
  std::filesystem::path Path;
  QLibrary Library;
};

}  // namespace

std::unique_ptr<SharedLibrary> QtLibraryLoader::Load(const std::filesystem::path& file,
                                                     std::string* error) {
  // Only an existing file: QLibrary would otherwise also try other names for a missing one.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (error) *error = "No such file: " + file.string();
    return nullptr;
  }
  auto library = std::make_unique<QtSharedLibrary>(file);
  if (!library->Open(error)) return nullptr;
  return library;
}

}  // namespace platform
