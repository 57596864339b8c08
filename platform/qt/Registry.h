#pragma once
// The registry of both programs: a typed store of keys and values, one file per root.
//
//   root                   file                                   default folder
//   CurrentUser  (HKCU)    HKEY_CURRENT_USER.json                 $XDG_CONFIG_HOME/quellix (~/.config/quellix)
//   LocalMachine (HKLM)    HKEY_LOCAL_MACHINE.json                the installation folder
//
// QX_REGISTRY_DIR moves both files into one folder (tests point it at a temporary folder).
// QX_REGISTRY_HKLM_READONLY=1 makes the machine root refuse every change, as it does for a
// user without rights there. A machine root whose folder this user may not write counts as
// read-only as well (ReadOnly() tells, so that callers can skip the write silently); any
// other failed write is an error.
//
// Key paths are joined with "\" ("Software\Brekkel Tomvald\Quellix\2.0"); key and value names
// compare without regard to case and keep the case they were created with. Values are text
// (UTF-8), 32-bit integers or bytes. The unnamed value of a key has the name "".
//
// Reading takes the file as it is at that moment: writers replace it atomically, so a reader
// never sees half a file. Every change locks the store (a lock file beside it), reads the newest
// contents, applies the change, writes a temporary file and renames it over the old one. Two
// processes therefore never lose each other's values, and a failed write leaves the old file.
// A change waits for the lock as long as other processes hold it (see FileLock): however many
// programs change values at once, each change is made in turn and none is refused.
// A file that cannot be parsed is reported as damaged (RegistryError) and is never overwritten.
//
// A RegistryError carries what failed and the facts (file, reason, system error) rather than
// finished words: Text() tells it in the language active when it is called, so a program can
// keep the error until its language is known and show every part of the message in it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/safefile.h"

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine };
enum class RegistryType { None, Text, Integer, Binary };

inline constexpr const char* kRegistryDirVariable = "QX_REGISTRY_DIR";
inline constexpr const char* kRegistryReadOnlyVariable = "QX_REGISTRY_HKLM_READONLY";

// What went wrong with a registry file.
enum class RegistryProblem {
  Unreachable,    // whether the file exists cannot be told (SystemError)
  Unreadable,     // the file cannot be read
  Damaged,        // the file is no well-formed store (Damage, with Syntax/Offset or Name)
  ReadOnly,       // the root refuses changes
  NoFolder,       // the file's folder cannot be created (SystemError)
  NotLocked,      // the lock file cannot be opened or locked (SystemError)
  NotWritten,     // the new contents could not be saved (Write)
  NoKeyName,      // a value was given no key name
};

// How a damaged file is damaged.
enum class RegistryDamage {
  Syntax,            // not JSON: Syntax is the parser's error code, Offset the byte
  NoStoreObject,
  NotARegistryFile,
  UnknownVersion,
  NoKeyList,
  KeyNotAnObject,
  KeyWithoutNameOrValues,
  KeyWithEmptyName,
  KeyTwice,          // Name: the key
  ValueNotAnObject,
  ValueWithoutName,
  ValueTwice,        // Name: the value
  NoInteger,         // Name: the value
  BrokenBytes,       // Name: the value
  UnknownType,       // Name: the value
};

struct RegistryFacts {
  RegistryProblem Problem = RegistryProblem::Unreadable;
  std::filesystem::path File;
  RegistryDamage Damage = RegistryDamage::Syntax;
  int Syntax = 0;             // QJsonParseError::ParseError
  int64_t Offset = 0;
  std::string Name;           // UTF-8
  int SystemError = 0;        // errno
  ReplaceFailure Write;
};

class RegistryError : public std::runtime_error {
 public:
  // what() is the text in the language active at the throw.
  explicit RegistryError(RegistryFacts facts);
  const RegistryFacts& Facts() const { return facts_; }
  // The message in the active language (Translation.h), UTF-8.
  std::string Text() const;

 private:
  RegistryFacts facts_;
};

// The message of `facts` in the active language, UTF-8.
std::string RegistryErrorText(const RegistryFacts& facts);

struct RegistryValue {
  std::string Name;
  RegistryType Type = RegistryType::None;
  std::string Data;     // Text: UTF-8 text; Binary: the bytes
  int32_t Integer = 0;  // Integer
};

// The contents of one root: keys with their values, in the order they were created.
class RegistryData {
 public:
  bool KeyExists(std::string_view key) const;
  const RegistryValue* FindValue(std::string_view key, std::string_view name) const;
  RegistryType ValueType(std::string_view key, std::string_view name) const;
  std::optional<std::string> ReadText(std::string_view key, std::string_view name) const;
  std::optional<int32_t> ReadInteger(std::string_view key, std::string_view name) const;
  std::optional<std::string> ReadBinary(std::string_view key, std::string_view name) const;
  std::vector<std::string> ValueNames(std::string_view key) const;
  std::vector<std::string> SubKeyNames(std::string_view key) const;  // direct subkeys only

  void CreateKey(std::string_view key);  // with every missing parent
  void WriteText(std::string_view key, std::string_view name, std::string_view text);
  void WriteInteger(std::string_view key, std::string_view name, int32_t value);
  void WriteBinary(std::string_view key, std::string_view name, std::string_view bytes);
  bool DeleteValue(std::string_view key, std::string_view name);
  bool DeleteKey(std::string_view key);  // with all its subkeys

  std::string Serialize() const;
  // Throws RegistryError (naming `origin`) when the text is not a well-formed store.
  static RegistryData Parse(std::string_view text, const std::string& origin);

 private:
  struct Key {
    std::string Path;  // as created, parts joined with "\"
    std::vector<RegistryValue> Values;
  };
  Key* Find(std::string_view key);
  const Key* Find(std::string_view key) const;
  RegistryValue& Slot(std::string_view key, std::string_view name);
  std::vector<Key> keys_;
};

// The file of a root after QX_REGISTRY_DIR and the default folders.
std::filesystem::path RegistryFile(RegistryRoot root);
// True when QX_REGISTRY_HKLM_READONLY asks the machine root to refuse changes.
bool RegistryRootReadOnly(RegistryRoot root);

class RegistryStore {
 public:
  explicit RegistryStore(RegistryRoot root);
  RegistryStore(std::filesystem::path file, bool readOnly);

  const std::filesystem::path& FileName() const { return file_; }
  bool ReadOnly() const { return readOnly_; }

  // The contents now; an absent file is an empty store. Throws RegistryError when the file
  // cannot be read or is damaged.
  RegistryData Load() const;

  // Shorthands that load and look up one thing.
  bool KeyExists(std::string_view key) const { return Load().KeyExists(key); }
  RegistryType ValueType(std::string_view key, std::string_view name) const {
    return Load().ValueType(key, name);
  }
  std::optional<std::string> ReadText(std::string_view key, std::string_view name) const {
    return Load().ReadText(key, name);
  }
  std::optional<int32_t> ReadInteger(std::string_view key, std::string_view name) const {
    return Load().ReadInteger(key, name);
  }
  std::optional<std::string> ReadBinary(std::string_view key, std::string_view name) const {
    return Load().ReadBinary(key, name);
  }

  // One change under the lock on the newest contents, saved atomically. Throws RegistryError
  // when the root is read-only, the lock file cannot be opened, the file is damaged or cannot
  // be written; the old file is then unchanged.
  void Change(const std::function<void(RegistryData&)>& change);

  void CreateKey(std::string_view key);
  void WriteText(std::string_view key, std::string_view name, std::string_view text);
  void WriteInteger(std::string_view key, std::string_view name, int32_t value);
  void WriteBinary(std::string_view key, std::string_view name, std::string_view bytes);
  bool DeleteValue(std::string_view key, std::string_view name);
  bool DeleteKey(std::string_view key);

 private:
  std::filesystem::path file_;
  bool readOnly_ = false;
};

}  // namespace platform
