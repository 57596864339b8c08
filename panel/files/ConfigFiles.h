#pragma once
// Where the configuration tables live, and the error a broken one raises.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

// `name` in the configuration folder (GlobalOptions.ConfPath), or in the program folder
// when `inProgramFolder` is set. The name is matched without case, as on Windows; when no
// entry matches, the plain join is returned (it does not exist).
std::filesystem::path ConfigFilePath(std::string_view name, bool inProgramFolder = false);

// A value in a configuration file that must be a number and is not. The message is
// Windows-1252 text naming the value, the file, the section and the key; what() is worded at
// the throw, Text() in the user's language of the moment it is called.
class TConfigError : public std::runtime_error {
 public:
  TConfigError(const std::string& value, const std::filesystem::path& file,
               const std::string& section, const std::string& key);
  const std::string& Value() const { return value_; }
  const std::string& Section() const { return section_; }
  const std::string& Key() const { return key_; }
  const std::filesystem::path& File() const { return file_; }
  std::string Text() const;

 private:
  std::string value_;
  std::filesystem::path file_;
  std::string section_, key_;
};

// StrToInt of the class library: blanks before the number, a sign, decimal digits or a
// hexadecimal number ("$", "0x"); anything else, also an empty text, raises TConfigError
// for that file, section and key.
int ConfigToInt(std::string_view text, const std::filesystem::path& file,
                const std::string& section, const std::string& key);
