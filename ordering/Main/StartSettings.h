#pragma once
// The settings the main window loads at start: folders from the machine root of the
// registry (values the design program writes), language and site from the user root,
// addresses, texts and numbers of the site from vuvorov.ini, and the currency from
// Preise.ini. Read once; a change reaches the program at its next start.
//
// Folders are held with a trailing separator. Every value has a default; registry trouble
// is collected in Problems (the window shows it once the language is known) and leaves the
// defaults in place.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/Translation.h"

namespace platform {
class IniFile;
}

// An ini file of the configuration folder, its name matched without case; a missing file
// reads as empty.
platform::IniFile OpenConfFile(const std::filesystem::path& confPath, std::string_view name);

// A problem of the start, told once the language is known: the detail is worded then, so
// that every part of the message is in that language.
struct TStartProblem {
  std::string TextKey;   // key of the message in the main window's texts
  TDeferredText Detail;  // UTF-8
  int SystemError = 0;   // errno of a failed file operation, told after the detail; 0: none
};

struct TStartSettings {
  // Machine root.
  std::filesystem::path ConfPath;     // "ConfPath", else the program's folder
  std::filesystem::path ProjectPath;  // "ProjectPath", else ConfPath/Project (created)
  std::filesystem::path AuftragPath;  // "AuftragPath", else ConfPath/Auftrag
  std::filesystem::path DesignerPath; // the design program beside this one

  // User root.
  int LanguageIndex = 0;   // "Language": 0 German, 1 English, 2 French data texts
  std::string SiteCode;    // "Standort", else vuvorov.ini [misc] Standort
  std::filesystem::path DocumentFolder;  // folder of the design program's last document

  // vuvorov.ini, Windows-1252.
  std::string UploadUrl;   // site + ":URLSend", with "112.php3" appended
  std::string CheckUrl;
  std::string AgbUrl;
  std::string AgbLabel;
  std::string AgbButton;
  std::string PpUrl;
  std::string PpLabel1;
  std::string PpLabel2;
  std::string PpButton;
  std::string TaxNumberLabel;
  int KritischeTagesZeit = 13;  // hour of the day from which an order counts from tomorrow
  int BiasToUTC = 0;            // minutes, UTC minus site time
  int LimitLieferzeit = -1;     // cents; -1 no limit

  // Preise.ini [Firma] Waehrung, Windows-1252.
  std::string CurrencyText;

  std::vector<TStartProblem> Problems;

  // "DE", "EN" or "FR" for the language index ("DE" for any other index).
  std::string LanguageCode() const;
  // The first two characters of the site code.
  std::string SiteCountry() const;

  // The machine values; `programFolder` stands in for a missing "ConfPath".
  void LoadFolders(const std::filesystem::path& programFolder,
                   const std::filesystem::path& designerPath);
  // "Language" and "Standort" (with vuvorov.ini as the fallback of the site), and the
  // document folder from the design program's recent-file list.
  void LoadUserValues(const platform::IniFile& vuvorovIni);
  // Removes what killed saves left in the folders this program writes: the user's settings,
  // ProjectPath, AuftragPath and DocumentFolder (platform/core/tempfiles.h; the order history
  // cleans its own folder).
  void RemoveInterruptedSaves() const;
  // The site's values of vuvorov.ini.
  void ReadIniValues(const platform::IniFile& vuvorovIni);
  // The currency text of ConfPath/Preise.ini; empty without the file or key.
  void ReadCurrency();
};
