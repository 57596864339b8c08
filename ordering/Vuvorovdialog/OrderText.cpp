/*
 * Filters a flat list of key lines by prefix and joins the hits into one text. BuildOrderText lets
 * ProfileLines pick the lines, then wraps them in a fixed order of header, totals, errors and
 * hardware. Its own warnings are logged before the error list is read, so complaints about this
 * very profile end up in the text.
 */
#include "ordering/Vuvorovdialog/OrderText.h"

#include <string_view>
#include <vector>

namespace {

// Strictly longer than the prefix: a line that is just the bare prefix does not count.
bool KeyBeginsWith(std::string_view line, std::string_view prefix) {
  return line.size() > prefix.size() && line.substr(0, prefix.size()) == prefix;
}

// The profile's lines that go out: its own keys, without what protects it.
std::vector<const std::string*> ProfileLines(const TStringList& profiles, const std::string& prefix) {
  // Pointers into `profiles`, valid only while that list stays unchanged.
  std::vector<const std::string*> lines;
  const std::string password = prefix + "Passwd=";
  const std::string level = prefix + "PSWState=";
  for (const std::string& line : profiles) {
    if (!KeyBeginsWith(line, prefix)) continue;
    // The "=" is part of the compared key, so a longer key that merely starts the same still goes
    // out.
    if (line.rfind(password, 0) == 0 || line.rfind(level, 0) == 0) continue;
    lines.push_back(&line);
  }
  return lines;
}

}  // namespace

std::optional<std::string> BuildOrderText(const TStringList& profiles, const std::string& prefix,
                                          const TOrderTextParts& parts) {
  const std::vector<const std::string*> lines = ProfileLines(profiles, prefix);
  if (lines.empty()) {
    LogError("Index -1, " + prefix + ", please check Profile Data!");
    return std::nullopt;
  }
  const std::string name = GetListValue(profiles, prefix + "Name");
  const std::string company = GetListValue(profiles, prefix + "Firma");
  // Both lengths count together: "A" and "B" give 2 and are logged, "AB" and "C" give 3 and pass.
  if ((name + company).size() < 3)
    LogError("Current Profile has a very short Name or Company name:" + name + "," + company +
             ". This could mean, that an Error occured. If so, please check profile.");

  std::string text = "Versand=" + parts.ServiceId + "\n";
  text += "AuftragNrKd=" + parts.OwnOrderNumber + "\n";
  text += "V1.9 Jan 2004\n";
  // The first line ends with LF and later ones start with it, so three lines a, b, c give a, an
  // empty line, b, c.
  text += *lines.front() + "\n";
  for (size_t i = 1; i < lines.size(); ++i) text += "\n" + *lines[i];

  const size_t count = lines.size();
  if (count < 3) {
    if (parts.SiteCountry == "US")
      LogError("Lines:" + std::to_string(count) + " Not enough data collected. Please contact lumadex!");
    else if (parts.SiteCountry == "DE")
      LogError("Zeilen:" + std::to_string(count) + " Profil nicht ausreichend. Bitte Brekkel-Tomvald kontaktieren!");
  }
  text += "\nTax=" + parts.TaxCaption;
  text += "\nGesamtPreis=" + parts.TotalCaption + "\n";

  const TStringList* errors = ErrorList();
  if (errors)
    for (size_t n = 0; n < errors->size(); ++n) text += "\nError" + std::to_string(n) + (*errors)[n];

  // The hardware lines: unprefixed, their keys begin with "HW_".
  std::string hardware;
  for (const std::string& line : profiles)
    if (line.rfind("HW_", 0) == 0) hardware += line + "\n";
  // The error loop leaves its last line open, so this LF keeps hardware off it; without errors the
  // total has already ended its line.
  if (errors && !errors->empty() && !hardware.empty()) text += "\n";
  text += hardware;
  return text;
}
