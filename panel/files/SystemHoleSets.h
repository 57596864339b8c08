#pragma once
// System-hole sets: INI files in the special folder that describe the holes and cut-outs a
// housing or rack system needs on a front panel, one size section per panel size.
//
//   [Main]      Name=<display name>  NameGB=<English display name>
//   [100x50]    any keys, in file order; each value a piece of element-definition text
//   [482.6x128.4]                    (Platte.h, InsertFromCommands) or a reference:
//                 [S]     the whole section S, every key resolved and concatenated
//                 [S]@K;  key K of section S, resolved
//   [Common]    any other section: a reference target only
//
// A size section is named by width, a lower-case "x" and height, both millimetres written as
// decimal numbers with a point; no other section counts as a size. Every resolved value ends
// in ";" (one is appended where it lacks one); an empty value stands for nothing. References
// nest; one that leads back to a key or section it came from, nests deeper than
// kMaxReferenceDepth or expands to more than kMaxTextLength bytes raises TSystemHoleError, so
// a broken set inserts nothing rather than something unintended.
//
// All text is Windows-1252, as in the files.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ini.h"

class TSystemHoleError : public std::runtime_error {
 public:
  enum TKind { Cycle, TooDeep, TooLarge };
  TSystemHoleError(TKind kind, std::string section);
  TKind Kind;
  std::string Section;  // the section whose reference failed
};

// One size section: its name and the size in micrometres.
struct TSystemHoleSize {
  std::string Section;
  int32_t Width = 0;
  int32_t Height = 0;
};

// The size a section name stands for; nothing for a name that is not "<number>x<number>".
std::optional<TSystemHoleSize> ParseSizeSection(std::string_view name);

class TSystemHoleSet {
 public:
  static constexpr int kMaxReferenceDepth = 32;
  static constexpr std::size_t kMaxTextLength = 1 << 20;

  explicit TSystemHoleSet(const std::filesystem::path& file);
  // A set from text already in memory.
  static TSystemHoleSet FromText(std::string_view text);

  // [Main] "Name" (default `fileName`); in English [Main] "NameGB" (default that name).
  std::string DisplayName(const std::string& fileName, bool english) const;

  // The size sections in file order.
  std::vector<TSystemHoleSize> Sizes() const;
  // The size section nearest to width x height (sum of both differences; of equal distances
  // the first in file order); nothing when the set has no size section.
  std::optional<TSystemHoleSize> BestSize(int32_t width, int32_t height) const;

  // Every key of `section` resolved and concatenated; empty for a missing section.
  std::string ReadSection(std::string_view section) const;
  // One key, references expanded; empty for a missing key.
  std::string ResolveValue(std::string_view section, std::string_view key) const;

 private:
  TSystemHoleSet() = default;
  struct TWalk;
  std::string ReadSection(std::string_view section, TWalk& walk) const;
  std::string ResolveValue(std::string_view section, std::string_view key, TWalk& walk) const;

  platform::IniFile ini_;
};

// One listed set: the display name and the file.
struct TSystemHoleSetFile {
  std::string Name;  // Windows-1252
  std::filesystem::path Path;
};

// Every "*.ini" of `folder` (extension without regard to case), sorted by file name; an
// unreadable or missing folder gives none.
std::vector<TSystemHoleSetFile> ListSystemHoleSets(const std::filesystem::path& folder, bool english);
