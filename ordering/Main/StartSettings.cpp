/*
 * Fills TStartSettings step by step from the registry and two ini files. The order matters:
 * LoadFolders sets ConfPath, which LoadUserValues uses as a fallback and ReadCurrency as its
 * search folder. LoadUserValues sets the site and language from which ReadIniValues builds its
 * keys. RemoveInterruptedSaves works on the folders both loaders have set. Registry and folder
 * failures are added to Problems instead of ending the start.
 */
#include "ordering/Main/StartSettings.h"

#include <system_error>

#include "exchange/RegistryKeys.h"
#include "order/Meklib/Meklib.h"
#include "order/OtherItems/OtherItems.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/tempfiles.h"
#include "platform/qt/Registry.h"

using platform::RegistryData;
using platform::RegistryError;
using platform::RegistryRoot;
using platform::RegistryStore;
using platform::RegistryType;

namespace {

// A registry root as it is now; an unreadable one is reported and read as empty.
RegistryData LoadRoot(RegistryRoot root, std::vector<TStartProblem>& problems) {
  try {
    return RegistryStore(root).Load();
  } catch (const RegistryError& e) {
    // The facts are copied into the lambda because the exception is gone by the time the text is
    // worded.
    problems.push_back({"RegistryUnreadable", [facts = e.Facts()] { return platform::RegistryErrorText(facts); }});
    return {};
  }
}

// A folder value; an empty one counts as missing, since it would make every file relative
// to wherever the program happens to run.
std::optional<std::filesystem::path> FolderValue(const RegistryData& data, const char* name) {
  const auto value = data.ReadText(kRegistryKey, name);
  if (!value || value->empty()) return std::nullopt;
  return std::filesystem::path(*value);
}

}  // namespace

platform::IniFile OpenConfFile(const std::filesystem::path& confPath, std::string_view name) {
  const auto file = platform::FindFileNoCase(confPath, name);
  return file ? platform::IniFile(*file) : platform::IniFile();
}

std::string TStartSettings::LanguageCode() const { return LanguageCodeFromIndex(LanguageIndex); }

// A code shorter than two characters is returned whole, and an empty one gives an empty country.
std::string TStartSettings::SiteCountry() const { return SiteCode.substr(0, 2); }

void TStartSettings::LoadFolders(const std::filesystem::path& programFolder,
                                 const std::filesystem::path& designerPath) {
  const RegistryData machine = LoadRoot(RegistryRoot::LocalMachine, Problems);
  // ConfPath comes first, since the defaults of ProjectPath and AuftragPath are built from it.
  ConfPath = platform::WithTrailingSeparator(FolderValue(machine, "ConfPath").value_or(programFolder));
  DesignerPath = designerPath;
  ProjectPath = platform::WithTrailingSeparator(FolderValue(machine, "ProjectPath").value_or(ConfPath / "Project"));
  std::error_code ec;
  // A folder that already exists is no error. With the error code passed in, a failure is recorded
  // below instead of thrown, and ProjectPath keeps its value.
  std::filesystem::create_directories(ProjectPath, ec);
  if (ec) Problems.push_back({"ProjectFolderNotCreated", [folder = ProjectPath.string()] { return folder; }, ec.value()});
  AuftragPath = platform::WithTrailingSeparator(FolderValue(machine, "AuftragPath").value_or(ConfPath / "Auftrag"));
}

void TStartSettings::LoadUserValues(const platform::IniFile& vuvorovIni) {
  const RegistryData user = LoadRoot(RegistryRoot::CurrentUser, Problems);
  // The stored type is asked first, so each branch dereferences only a value of the type it reads.
  // A missing value or another type ends in the default, index 0.
  switch (user.ValueType(kRegistryKey, "Language")) {
    case RegistryType::Integer:
      LanguageIndex = *user.ReadInteger(kRegistryKey, "Language");
      break;
    case RegistryType::Text:
      // Written by hand or by another tool: a number as text counts, anything else is German.
      LanguageIndex = platform::StrToIntDef(*user.ReadText(kRegistryKey, "Language"), 0);
      break;
    default:
      LanguageIndex = 0;
  }
  // Engine texts are Windows-1252; the registry holds UTF-8.
  if (const auto site = user.ReadText(kRegistryKey, "Standort"))
    SiteCode = platform::To1252(*site);
  else
    SiteCode = ReadIniValue(vuvorovIni, "misc", "Standort");

  // The folder of the first recent file counts: "/work/a/b.x" gives "/work/a/". Without such an
  // entry the folder falls back to ConfPath.
  const auto recent = user.ReadText(kRecentFileListKey, "File1");
  if (recent && !recent->empty())
    DocumentFolder = platform::WithTrailingSeparator(std::filesystem::path(*recent).parent_path());
  if (DocumentFolder.empty()) DocumentFolder = ConfPath;
}

void TStartSettings::RemoveInterruptedSaves() const {
  // Folders still empty are skipped, so no clean-up runs on an empty path.
  for (const auto& folder : {platform::RegistryFile(RegistryRoot::CurrentUser).parent_path(), ProjectPath,
                             AuftragPath, DocumentFolder})
    if (!folder.empty()) platform::RemoveLeftTemporariesIn(folder);
}

void TStartSettings::ReadIniValues(const platform::IniFile& ini) {
  const std::string site = SiteCode;
  // Keys carry the site and, for texts that differ by language, the language code: site "DE1" with
  // index 1 reads "DE1:EN:URL_AGB".
  const std::string siteLanguage = site + ":" + LanguageCode();
  auto text = [&](const char* section, const std::string& key) {
    return ReadIniValue(ini, section, key);
  };
  auto number = [&](const std::string& key, int def) {
    const std::string value = text("misc", key);
    // Both an empty value and one that is no integer give the default.
    return value.empty() ? def : platform::StrToIntDef(value, def);
  };
  UploadUrl = text("misc", site + ":URLSend") + "112.php3";
  CheckUrl = text("misc", site + ":URLCheck");
  AgbUrl = text("misc", siteLanguage + ":URL_AGB");
  AgbLabel = text("AGBText", siteLanguage + ":Label");
  AgbButton = text("AGBText", siteLanguage + ":Button");
  PpUrl = text("misc", siteLanguage + ":URL_PP");
  PpLabel1 = text("PPText", siteLanguage + ":Label1");
  PpLabel2 = text("PPText", siteLanguage + ":Label2");
  PpButton = text("PPText", siteLanguage + ":Button");
  KritischeTagesZeit = number(site + ":KritischeTagesZeit", 13);
  BiasToUTC = number(site + ":BiasToUTC", 0);
  // Keyed by country instead of site, so sites "DE1" and "DE2" share "DE:EN:Steuernummer".
  TaxNumberLabel = text("misc", SiteCountry() + ":" + LanguageCode() + ":Steuernummer");
  LimitLieferzeit = number(site + ":LimitLieferzeit", -1);
}

void TStartSettings::ReadCurrency() {
  // A missing file opens as an empty ini, so the lookup then yields the empty default.
  CurrencyText = OpenConfFile(ConfPath, "Preise.ini").ReadString("Firma", "Waehrung", "");
}
