#pragma once
// Shared libraries loaded at run time (export plug-ins). The engines see only this interface;
// the program installs a loader (on QLibrary), tests use the same one.
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// File name ending of a loadable library on this system.
#if defined(_WIN32)
inline constexpr const char* kSharedLibrarySuffix = ".dll";
#elif defined(__APPLE__)
inline constexpr const char* kSharedLibrarySuffix = ".dylib";
#else
inline constexpr const char* kSharedLibrarySuffix = ".so";
#endif

// Any function of a library; callers cast it to the entry's own type.
using LibraryProc = void (*)();

// One loaded library; destroying it unloads it, so nothing resolved from it may be called
// afterwards.
class SharedLibrary {
 public:
  virtual ~SharedLibrary() = default;
  // The exported function of that exact name, or null when the library lacks it.
  virtual LibraryProc Resolve(const char* name) = 0;
  virtual const std::filesystem::path& GetPath() const = 0;
};

class SharedLibraryLoader {
 public:
  virtual ~SharedLibraryLoader() = default;
  // Loads `file`; null when it cannot be loaded, with the system's reason in `error`
  // (UTF-8) when that is not null.
  virtual std::unique_ptr<SharedLibrary> Load(const std::filesystem::path& file,
                                              std::string* error) = 0;
};

}  // namespace platform
