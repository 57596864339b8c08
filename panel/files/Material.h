#pragma once
// Material tables: Material.ini (milling) or MaterialL.ini (laser) in the configuration
// folder. Each section is a material (the section name is its German name); the key
// "Name" + N defines its colour N with prices, density and the available thicknesses with
// the largest panel sizes. Every lookup sees the file as it is now (it is parsed again only
// when it changed, platform::IniFile::Cached), so a table may live
// while the file changes; it is never written.
//
// Names are Windows-1252. Lengths are micrometres; prices thousandths of the currency
// unit (per panel, per dm² and per dm³); Dichte as the file gives it (g per dm³, so that
// the panel weight comes out in hundredths of a gram).
#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct TMatDicke {
  int32_t Dicke = 0;     // thickness
  int32_t MaxKlein = 0;  // largest smaller side of a panel of this thickness; 0 unknown
  int32_t MaxGross = 0;  // largest larger side; 0 unknown
  bool operator==(const TMatDicke&) const = default;
};
using TMatDickeList = std::vector<TMatDicke>;

struct TMaterialColor {
  static constexpr std::size_t kMaxName = 63;

  int32_t Number = 0;        // N of the key "Name" + N
  int32_t Farbe = 0;         // Windows RGB value 0x00BBGGRR
  int32_t PreisBasis = 0;    // per panel
  int32_t PreisVolumen = 0;  // per dm³
  int32_t PreisFlaeche = 0;  // per dm²
  int32_t Dichte = 6000;
  std::string FullName;                    // "Name" + N, full length
  std::array<std::string, 2> Names;        // [0] German, [1] English, at most 63 characters
  std::array<std::string, 2> ShortNames;   // [0] German, [1] English
  TMatDickeList Dicken;                    // in file order

  // By data language: 1 English, anything else German.
  const std::string& Name(int language) const { return Names[language == 1 ? 1 : 0]; }
  const std::string& ShortName(int language) const { return ShortNames[language == 1 ? 1 : 0]; }
};
using TMatColorList = std::vector<std::unique_ptr<TMaterialColor>>;

class TMaterial {
 public:
  // FindMaterial's result when the number is not in the table and the nearest material is
  // the first one, or the table is empty. Negative like every not-found result; negating it
  // gives an index that no accessor accepts.
  static constexpr int kNotFoundNearFirst = INT_MIN + 1;

  // Kind 0 milling (Material.ini), 1 laser (MaterialL.ini); any other kind has no file and
  // gives an empty table. Reads the section names.
  explicit TMaterial(uint8_t kind);
  TMaterial(const TMaterial&) = delete;
  TMaterial& operator=(const TMaterial&) = delete;

  int Count() const { return static_cast<int>(sections_.size()); }
  const std::filesystem::path& FilePath() const { return file_; }
  const std::vector<std::string>& SectionNames() const { return sections_; }

  // One line per material in file order: the German name with DataLanguage 0, "NameGB"
  // (default the German name) with 1, nothing with another language. Clears `list` first.
  void GetMaterialNames(std::vector<std::string>& list) const;
  // "Nummer" of the material; -1 when missing or the index is outside the table.
  int GetMaterialNumber(int index) const;
  // The index of the first material numbered `number`. When there is none, a negative
  // result: minus the index of the material with the nearest number (first of equal
  // distances), or kNotFoundNearFirst when that is index 0 or the table is empty.
  // `nearest`, when given, receives the found or nearest index (-1 for an empty table).
  int FindMaterial(int number, int* nearest = nullptr) const;

  // Appends the available colours of material `index` to `list` (the caller owns and
  // clears it) and rebuilds the replacement map of withdrawn colours. A material without
  // colours appends nothing. Returns false, changing nothing, for an index outside the
  // table. A colour key "Name" + N whose N is not an integer raises TConfigError.
  bool LoadColors(int index, TMatColorList& list);
  // Fills the colour's thickness list from material `index`; false for a bad index.
  bool LoadThicknesses(int index, TMaterialColor& colour) const;

  // The available colour `colourNumber` of the material numbered `materialNumber`, owned
  // by the table and valid until the next GetColor; null when the material is not in the
  // table or has no such colour (a withdrawn colour's replacement is in Replacements()).
  TMaterialColor* GetColor(int materialNumber, int colourNumber);

  // Withdrawn colour number -> replacement number, of the material last loaded.
  const std::map<int, int>& Replacements() const { return replacements_; }

 private:
  std::vector<std::string> sections_;
  std::filesystem::path file_;
  TMatColorList colours_;
  std::map<int, int> replacements_;
};

// Takes the first number off a comma list: the number at the start (blanks skipped, "."
// as decimal point, reading stops where the number ends; 0 when there is none), then
// everything up to and including the first comma and the blanks after it. Without a comma
// the list becomes empty.
double TakeListNumber(std::string& list);

// Millimetres from a configuration list to micrometres, truncated toward zero as the
// decimal text reads (so "4.35" is 4350, not 4349 from the binary 4.3499...).
int32_t MillimetresToMicrometres(double mm);
