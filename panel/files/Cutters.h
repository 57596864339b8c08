#pragma once
// Cutter tables: the tools of one machine (milling, engraving and thread cutters), read
// from Werkzeug.ini (milling machine) or WerkzeugL.ini (laser) and kept in table order:
// by Prioritaet, highest first, equal priorities in file order. Every index below is a
// position in that order, counted from 0. Lengths are micrometres.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Cutter kinds (TCutter::Art).
enum : int32_t { kCutterMilling = 0, kCutterEngraving = 1, kCutterThread = 2 };

struct TCutter {
  int32_t Durchmesser = 3000;          // diameter
  int32_t Prioritaet = 0;              // higher comes first in the table
  // Depth taken off by each further pass. Always at least 1: a value of 0 or less in the
  // file is replaced by the default, so loops that step a depth down by it end.
  int32_t MaxEintauchTiefe = 2000;
  int32_t MaxDurchbruchTiefe = 3000;   // deepest single pass; never negative
  int32_t MaxEinTiefeSchlicht = 2000;  // finishing counterparts, same guards
  int32_t MaxDurchTiefeSchlicht = 3000;
  std::string SectionName;             // the INI section, at most 31 characters
  std::array<std::string, 2> Names;    // [0] German (the section name), [1] English
  int32_t Art = kCutterMilling;
  int32_t WerzeugNummer = 0;           // tool number on the machine
  int32_t MaxTiefe = 7900;
  int32_t VorschubXY = 1000;
  int32_t VorschubZ = 600;
  int32_t VorschubXYZ = 800;
  int32_t VorschubS = 1500;
  std::set<int32_t> Maschinen;         // machine numbers of key "Maschine"
  int32_t GravurTiefe = 400;
  int32_t SpezialParameter1 = 0;       // thread cutters: smallest thread diameter served
  int32_t SpezialParameter2 = 0;       // thread cutters: largest thread diameter served
  int32_t SpezialParameter3 = 0;
  int32_t MaxGewSteigung = 0;          // thread cutters: greatest pitch

  // Display name in a data language: 1 English, anything else German.
  const std::string& Name(int language) const { return Names[language == 1 ? 1 : 0]; }
};

class TCutters {
 public:
  static constexpr std::size_t kMaxName = 31;

  // An empty table with the machine ID "Unbekannt".
  TCutters();
  // Reads GlobalOptions.ConfPath + fileName (program folder when inProgramFolder). A
  // missing file gives an empty table. A "Maschine" item that is not an integer raises
  // TConfigError (ConfigFiles.h); no table is made then.
  TCutters(std::string_view fileName, bool inProgramFolder);
  TCutters(const TCutters&) = delete;
  TCutters& operator=(const TCutters&) = delete;

  // Puts the cutter before the first one of lower priority, else at the end.
  void Insert(std::unique_ptr<TCutter> cutter);

  int Count() const { return static_cast<int>(cutters_.size()); }
  const std::string& MachineID() const { return machineId_; }
  const std::filesystem::path& FileName() const { return file_; }

  // Null when index >= Count(); an index below 0 gives the first cutter (null when the
  // table is empty).
  const TCutter* GetCutter(int index) const;
  // First cutter whose name in `language` (0 German, 1 English) equals `name` byte for
  // byte; null when none.
  const TCutter* FindByName(std::string_view name, int language) const;

  // Kinds 0 and 1: the largest cutter of that kind with min <= diameter <= max (diameters
  // above 0 only; first of equal diameters). Kind 2: the first thread cutter whose range
  // SpezialParameter1..SpezialParameter2 holds min or max. -1 when none or another kind.
  int FindLargest(int min, int max, int kind) const;
  // Kinds 0 and 1: the cutter of that kind with the smallest Durchmesser >= diameter
  // (first of equal); -1 when none or another kind.
  int FindNearestAbove(int diameter, int kind) const;
  // First thread cutter with Durchmesser <= diameter and MaxGewSteigung >= pitch; -1.
  int FindThreadCutter(int diameter, int pitch) const;

  const std::vector<std::unique_ptr<TCutter>>& Items() const { return cutters_; }

 private:
  std::string machineId_ = "Unbekannt";
  std::filesystem::path file_;
  std::vector<std::unique_ptr<TCutter>> cutters_;
};

// The nearest-cutter rule over the cutters whose Art is at most maxKind, in table order:
// the first cutter of exactly `diameter`; otherwise a candidate replaces the best so far
// when it is closer in absolute terms, but only while the best so far is not undersized:
// once an undersized cutter was taken, it stays. So the result depends on table order.
struct TCutterChoice {
  int index = -1;      // table index; -1 when no cutter takes part (or none is in range)
  bool exact = false;  // a cutter of exactly the requested diameter
};
TCutterChoice NearestCutter(const TCutters* table, int diameter, int maxKind);

// NearestCutter; when no cutter has the exact diameter, the message "Kein Fräser" is shown
// (ShowUserMessage, PanelServices.h). Returns the table index, -1 when no cutter takes part at
// all.
int FindCutterByDiameter(const TCutters* table, int diameter, int maxKind);
