#pragma once
// Loading shared libraries (export plug-ins) with QLibrary.
#include "platform/core/library.h"

namespace platform {

class QtLibraryLoader : public SharedLibraryLoader {
 public:
  std::unique_ptr<SharedLibrary> Load(const std::filesystem::path& file,
                                      std::string* error) override;
};

}  // namespace platform
