#pragma once
// The installed SHX fonts: every "*.shx" in GlobalOptions.FontPath, listed by file name
// (sorted without case, so the first font does not depend on the file system), each with
// its settings from Schrift.ini in the configuration folder.
//
// Schrift.ini has one section per font, named by the font's name in Windows-1252:
//   NameGB      English name (default: the section name)
//   Default     non-zero marks the default font; the last marked font in list order wins,
//               with none marked the first font is the default
//   AutoFraesA  integer micrometres, held in millimetres
//   AutoFraesB  integer micrometres, held in millimetres; above 0.1 mm the font chooses its
//               engraving cutter automatically (cutter = text height / B - A)
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "panel/files/PanelServices.h"
#include "panel/shxfont/ShxFontFile.h"

struct TFontInfo {
  std::string InternalName;        // name of shape 0 in OEM characters, else the file name
  std::array<std::string, 2> Names;  // [0] InternalName in Windows-1252, [1] English name
  std::string FileName;            // without folder
  bool AutoMilling = false;        // AutoFraesB above 0.1 mm
  double AutoFraesA = 0;           // mm
  double AutoFraesB = 0;           // mm
  std::unique_ptr<TShxFontFile> FontFile;

  // Display name in a data language: 1 English, anything else German.
  const std::string& Name(int language) const { return Names[language == 1 ? 1 : 0]; }
};

class TFontInfos {
 public:
  // Builds the list from GlobalOptions.FontPath and ConfPath. Fonts whose file cannot be
  // read stay in the list, empty.
  TFontInfos();
  TFontInfos(const TFontInfos&) = delete;
  TFontInfos& operator=(const TFontInfos&) = delete;

  int Count() const { return static_cast<int>(fonts_.size()); }
  // Null outside 0..Count()-1.
  const TFontInfo* Get(int index) const;
  // The first font whose internal name equals `name` byte for byte; null when none.
  const TFontInfo* FindFont(std::string_view name) const;
  // Null only when no font is installed.
  const TFontInfo* GetDefaultFont() const { return default_; }

  // Every list built gets a number of its own (from 1 up), so that whoever keeps a font of a
  // list can tell when the run's list was rebuilt under it.
  uint64_t Serial() const { return serial_; }

 private:
  std::vector<std::unique_ptr<TFontInfo>> fonts_;
  const TFontInfo* default_ = nullptr;
  uint64_t serial_ = 0;
};

// A font name in OEM characters (code page 850, as SHX files hold it) in Windows-1252.
std::string FontNameToAnsi(std::string_view oem);
