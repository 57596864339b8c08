/*
 * Turns the manufacturing and delivery sections of an ini file into fixed tables plus label lists.
 * Line i of a section fills row i of its table and label i of its list, so a label's position also
 * indexes the table.
 */
#include "ordering/Main/ServiceOptions.h"

#include "order/Meklib/Meklib.h"
#include "platform/core/ini.h"

namespace {

// Fields count from 1, the label being field 1.
int32_t FieldNumber(const std::string& line, int field) {
  return platform::StrToIntDef(GetField(line, field, '='), -1);
}

bool IsPreselected(const std::string& line) { return line.find("**") != std::string::npos; }

}  // namespace

int TServiceOptions::FindProductionOption(int32_t id) const {
  // Unfilled rows are searched as well; their Id of -2 matches neither a real id nor the -1 of an
  // unreadable one.
  for (size_t i = 0; i < Production.size(); ++i)
    if (Production[i].Id == id) return static_cast<int>(i);
  return -1;
}

int TServiceOptions::FindDeliveryOption(int32_t id) const {
  for (size_t i = 0; i < Delivery.size(); ++i)
    if (Delivery[i].Id == id) return static_cast<int>(i);
  return -1;
}

TServiceOptions ReadServiceOptions(const platform::IniFile& ini, std::string_view country) {
  TServiceOptions options;
  const TStringList production = ini.ReadSectionValues("manufacturing" + std::string(country));
  for (size_t i = 0; i < production.size() && i < kServiceOptionRows; ++i) {
    const std::string& line = production[i];
    options.ProductionLabels.push_back(GetField(line, 1, '='));
    // Field order differs from member order: "Express=20=3=5=7" gives MinDays 3, MaxDays 5,
    // Surcharge 20, Id 7.
    options.Production[i] = {FieldNumber(line, 3), FieldNumber(line, 4), FieldNumber(line, 2),
                             FieldNumber(line, 5)};
    if (IsPreselected(line)) options.ProductionPreselected = static_cast<int>(i);
  }
  const TStringList delivery = ini.ReadSectionValues("delivery");
  for (size_t i = 0; i < delivery.size() && i < kServiceOptionRows; ++i) {
    const std::string& line = delivery[i];
    options.DeliveryLabels.push_back(GetField(line, 1, '='));
    options.Delivery[i] = {FieldNumber(line, 3), FieldNumber(line, 2), FieldNumber(line, 4)};
    if (IsPreselected(line)) options.DeliveryPreselected = static_cast<int>(i);
  }
  return options;
}
