#pragma once
// The order history file "Vuvorov.hst": lines key=value, each ended by CR LF. "EntryX" holds
// the number of the last entry; each entry has ten lines whose keys are its number (five
// digits, "00000" onwards; more digits only beyond 99999) directly followed by a key name,
// in this order:
//   sPName      project name (the order's display name; native text, UTF-8 here)
//   Ref         the reference; an entry without one is kept but not listed
//   sHFileName  the filed order file (a native path)
//   Date        the day of the entry, "dd.MM.yyyy"
//   Profil, Name, Service, Delivery, Preis   texts of the main window (Windows-1252)
//   qOnline     "1" sent online, "0" saved as a file
// A value reads up to its first "=". Line breaks inside a value would split its line, so they
// are stored as blanks.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "order/Meklib/Meklib.h"

// One entry as the order command hands it over and as the list shows it.
struct THistoryEntry {
  std::string Number;  // five digits; set by AddEntry
  std::string ProjectName;
  std::string Reference;
  std::filesystem::path OrderFile;
  std::string Date;  // set by AddEntry
  std::string ProfileText;
  std::string UserName;
  std::string ServiceText;
  std::string DeliveryText;
  std::string PriceText;
  bool Online = false;
};

class THistoryList {
 public:
  // The lines of a history file as a string list reads them: CR LF, LF or CR end a line; a
  // last line without an ending counts.
  static TStringList SplitLines(std::string_view bytes);
  // The file's contents: every line followed by CR LF.
  std::string Bytes() const;

  // Takes the file's lines; the last entry number from "EntryX" (-1 when missing, not a
  // number or below -1).
  void Assign(TStringList lines);

  // The number of entry n ("00042").
  static std::string EntryNumber(int n);
  // The date as entries carry it: "dd.MM.yyyy" of a day number.
  static std::string DateText(int32_t day);

  // Stores the entry under the next number and returns that number; false (nothing
  // changed) when the numbers are used up.
  bool AddEntry(THistoryEntry& entry);
  // The listed entries: those from 0 to the last number that have a reference, ascending.
  std::vector<THistoryEntry> Listed() const;
  // The entry's value of a key name; empty when it has none.
  std::string Value(std::string_view number, std::string_view keyName) const;
  // Removes the entry's lines; "EntryX" and the numbering stay.
  void RemoveEntry(std::string_view number);
  // The order files the history names: every value of a key ending in "sHFileName".
  std::vector<std::filesystem::path> FiledOrderFiles() const;
  // Empties the list; the numbering goes on.
  void Clear() { Entries.clear(); }

  TStringList Entries;
  int LastEntry = -1;
};
