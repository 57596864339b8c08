#pragma once
// The order text: the customer block every order file carries (scrambled). Lines separated by
// LF: the shipping service, the customer's own order number, a version line, the active
// profile's lines, tax and total as the main window shows them, every error logged since the
// program started, and the hardware lines.
//
// Only the active profile's own lines go in (keys that begin with its prefix), never another
// profile's data, and never its password or protection level. Texts are Windows-1252.
#include <optional>
#include <string>

#include "order/Meklib/Meklib.h"

struct TOrderTextParts {
  std::string ServiceId;       // the selected shipping service; empty when none
  std::string OwnOrderNumber;  // from the order dialog
  std::string SiteCountry;     // "DE", "US", ...: which warning a short profile gets
  std::string TaxCaption;      // the tax label as shown
  std::string TotalCaption;    // the total label as shown
};

// The order text for the profile with key prefix `prefix` in `profiles`. Nothing (after
// logging "Index -1, ...") when the profile has no line: the caller keeps its previous text.
// A short name and a profile of fewer than three lines are logged and the text is built all
// the same; what is logged reaches the text as error lines.
std::optional<std::string> BuildOrderText(const TStringList& profiles, const std::string& prefix,
                                          const TOrderTextParts& parts);
