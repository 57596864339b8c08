#pragma once
// Engraving colours: the fill colours engravings can be laid out with, read once from
// Gravur.ini in the configuration folder. One section per colour in file order; the
// section name is the German name.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "panel/files/PanelServices.h"

struct TGravurColor {
  int32_t Nummer = 0;
  int32_t Farbe = 0;  // Windows RGB value 0x00BBGGRR
  std::string SectionName;
  // [0] German (section name), [1] English, [2] short German, [3] short English.
  std::array<std::string, 4> Names;

  // By data language: 1 English, anything else German.
  const std::string& Name(int language) const { return Names[language == 1 ? 1 : 0]; }
  const std::string& ShortName(int language) const { return Names[language == 1 ? 3 : 2]; }
};

class TGravurColors {
 public:
  // Reads GlobalOptions.ConfPath + "Gravur.ini"; a missing file gives an empty table.
  TGravurColors();
  TGravurColors(const TGravurColors&) = delete;
  TGravurColors& operator=(const TGravurColors&) = delete;

  int Count() const { return static_cast<int>(colours_.size()); }
  // Null outside 0..Count()-1.
  const TGravurColor* Get(int index) const;
  const std::vector<TGravurColor>& Items() const { return colours_; }

  // Index of the first colour whose section name equals `name` byte for byte; -1.
  int FindByName(std::string_view name) const;
  // Index of the first colour with that Nummer; -1.
  int FindByNumber(int number) const;

  // Maps a stored colour back to the run's table GravurColors (PanelServices.h): by name,
  // else by number; else shows "NoColor1" + name + "NoColor2" + the first colour's name + "'" and gives 0.
  // With no global table or an empty one there is nothing to fall back on: -1, no message.
  static int Resolve(std::string_view name, int number);

 private:
  std::vector<TGravurColor> colours_;
};
