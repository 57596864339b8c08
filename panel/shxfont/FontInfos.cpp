/*
 * Builds the font list once, in the constructor: each font file supplies its internal name, and
 * that name converted to Windows-1252 selects the section of Schrift.ini with its settings.
 * Afterwards the list only answers lookups, and the pointers it hands out belong to it and end
 * with it.
 */
#include "panel/shxfont/FontInfos.h"

#include <atomic>

#include "panel/files/ConfigFiles.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

namespace {

// AutoFraesB above this many millimetres switches automatic milling on.
constexpr double kAutoMillingFrom = 0.1;

// Atomic, so lists built on different threads still get different numbers.
std::atomic<uint64_t> lastSerial{0};

}  // namespace

std::string FontNameToAnsi(std::string_view oem) {
  return platform::FromUtf8(platform::ToUtf8(oem, platform::CodePage::Cp850),
                            platform::CodePage::Cp1252);
}

TFontInfos::TFontInfos() : serial_(++lastSerial) {
  const platform::IniFile ini(ConfigFilePath("Schrift.ini"));
  const TFontInfo* marked = nullptr;
  for (const auto& file : platform::ListFiles(GlobalOptions.FontPath, "*.shx")) {
    auto info = std::make_unique<TFontInfo>();
    info->FileName = file.filename().string();
    info->FontFile = std::make_unique<TShxFontFile>(info->FileName);
    info->InternalName = info->FontFile->GetFontName();
    info->Names[0] = FontNameToAnsi(info->InternalName);
    const std::string& section = info->Names[0];
    info->Names[1] = ini.ReadString(section, "NameGB", section);
    const bool isDefault = ini.ReadInteger(section, "Default", 0) != 0;
    // Micrometres to millimetres: 150 in the file becomes 0.15, which as AutoFraesB is above the
    // limit and switches automatic milling on.
    info->AutoFraesA = ini.ReadInteger(section, "AutoFraesA", 0) * 0.001;
    info->AutoFraesB = ini.ReadInteger(section, "AutoFraesB", 0) * 0.001;
    info->AutoMilling = info->AutoFraesB > kAutoMillingFrom;
    // Stays valid after the move below, since the vector takes over the pointer and not the
    // object.
    if (isDefault) marked = info.get();
    fonts_.push_back(std::move(info));
  }
  default_ = marked ? marked : (fonts_.empty() ? nullptr : fonts_.front().get());
}

const TFontInfo* TFontInfos::Get(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return fonts_[static_cast<std::size_t>(index)].get();
}

const TFontInfo* TFontInfos::FindFont(std::string_view name) const {
  // Compares the OEM name, so a name already converted to Windows-1252 misses once it contains
  // characters the two code pages encode differently.
  for (const auto& font : fonts_)
    if (font->InternalName == name) return font.get();
  return nullptr;
}
