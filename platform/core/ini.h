#pragma once
// Reader of configuration INI files with the semantics of the Windows profile functions:
// section and key names compare without case (Windows-1252 letters included), the first
// matching section and the first matching key in it win, values are trimmed and lose one
// pair of enclosing quotes, ";" inside a value belongs to the value (only whole lines that
// start with ";" are comments), lines without "=" are neither found nor listed, sections and
// keys are listed in file order, and a missing file, section or key gives the caller's
// default.
//
// All text is Windows-1252 bytes, as in the files. Source literals with non-ASCII letters
// are passed through To1252() first. The file is read once, at construction; nothing is
// ever written.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// StrToIntDef: optional blanks and sign, then decimal digits or a hexadecimal number with
// the prefix "$", "0x" or "x" (any case); anything else, or a value outside 32 bits, gives
// the default.
int StrToIntDef(std::string_view text, int def);

class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(const std::filesystem::path& file);
  // Parses text already in memory (Windows-1252 bytes).
  static IniFile FromText(std::string_view text);

  // The file parsed, shared with every other caller of the same path and parsed again only
  // when its size or modification time changed since (or it appeared or vanished): a table
  // queried often reads its file once per change. Safe to call from several threads.
  static std::shared_ptr<const IniFile> Cached(const std::filesystem::path& file);

  bool Exists() const { return exists_; }
  const std::filesystem::path& FileName() const { return file_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def = {}) const;
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // A number written with "." whatever the language; the default when missing or malformed.
  double ReadFloat(std::string_view section, std::string_view key, double def) const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;  // key names
  // "key=value" for every key of the section, each value as ReadString gives it.
  std::vector<std::string> ReadSectionValues(std::string_view section) const;

 private:
  struct Entry {
    std::string key;  // never empty
    std::string value;
  };
  // Names folded with Lower1252 -> position of the first section or entry of that name, so
  // a lookup does not walk a long (possibly damaged) file.
  using Index = std::unordered_map<std::string, size_t>;
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    Index keys;
  };
  void Parse(std::string_view text);
  const Section* FindSection(std::string_view name) const;
  const Entry* FindEntry(std::string_view section, std::string_view key) const;

  std::filesystem::path file_;
  bool exists_ = false;
  std::vector<Section> sections_;
  Index sectionIndex_;
};

}  // namespace platform
