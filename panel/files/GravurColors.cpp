/*
 * Loads the colour sections into a vector once and finds them by linear search, so that an index
 * is a section's place in the file, while Resolve searches the global table rather than an
 * instance of its own.
 */
#include "panel/files/GravurColors.h"

#include "panel/files/ConfigFiles.h"
#include "platform/core/codepage.h"
#include "platform/core/ini.h"

TGravurColors::TGravurColors() {
  const std::shared_ptr<const platform::IniFile> file = platform::IniFile::Cached(ConfigFilePath("Gravur.ini"));
  const platform::IniFile& ini = *file;
  for (const auto& section : ini.ReadSections()) {
    TGravurColor c;
    c.Nummer = ini.ReadInteger(section, "Nummer", 0);
    c.Farbe = ini.ReadInteger(section, "Farbe", 0);
    c.SectionName = section;
    c.Names[0] = section;
    c.Names[1] = ini.ReadString(section, "NameGB", section);
    c.Names[2] = ini.ReadString(section, "NameKurz", section);
    // Missing names fall back in a chain, and the short English name takes the short German one,
    // not NameGB: section "Rot" with only NameGB=Red gives Rot, Red, Rot, Rot.
    c.Names[3] = ini.ReadString(section, "NameKurzGB", c.Names[2]);
    colours_.push_back(std::move(c));
  }
}

const TGravurColor* TGravurColors::Get(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &colours_[static_cast<std::size_t>(index)];
}

int TGravurColors::FindByName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (colours_[i].SectionName == name) return i;
  return -1;
}

// A section without Nummer counts as 0, so searching for 0 finds the first such colour.
int TGravurColors::FindByNumber(int number) const {
  for (int i = 0; i < Count(); ++i)
    if (colours_[i].Nummer == number) return i;
  return -1;
}

int TGravurColors::Resolve(std::string_view name, int number) {
  if (!GravurColors || GravurColors->Count() == 0) return -1;
  int index = GravurColors->FindByName(name);
  if (index < 0) index = GravurColors->FindByNumber(number);
  if (index >= 0) return index;
  ShowUserMessage(ChildText("NoColor1", platform::To1252("Kann die Farbe '")) + std::string(name) +
                  ChildText("NoColor2", platform::To1252("' nicht finden\n\nVerwende stattdessen '")) +
                  GravurColors->Get(0)->Name(DataLanguage) + "'");
  return 0;
}
