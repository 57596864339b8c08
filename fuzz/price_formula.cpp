// Price formulas: a finite value or one of the formula errors, the same each time, for
// any text; parameters the formula names are added to the values with 0.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/order_errors.h"
#include "order/OtherItems/OtherItems.h"
#include "platform/core/ini.h"

std::vector<std::string> qxfuzz::Seeds() {
  // Every formula of the shipped catalogue, and the grammar's corners.
  std::vector<std::string> seeds = {"10-2-3", "2*-3", "1e-3", "((P1+2)*(P2-3))/4e2",
                                    "sqr(P1)+exp(P2)-tan(P3)", "sqrt(P1*P2)/(P3-1)",
                                    "round2(sin(P1)*cos(P2))", "P12345678901"};
  const platform::IniFile catalogue = platform::IniFile::FromText(Shipped("waren.ini"));
  for (const std::string& section : catalogue.ReadSections()) {
    for (const std::string& key : catalogue.ReadSection(section)) {
      if (key.rfind("Preis", 0) != 0) continue;
      std::string list = catalogue.ReadString(section, key);
      while (!list.empty()) seeds.push_back(NextListItem(list));
    }
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  const std::string_view formula = Text(data, size);
  TParameterValues values{{1, 2.5}, {2, 1e300}, {3, 0}, {4, -7}};
  const size_t before = values.size();
  const std::optional<double> first = PriceOrError([&] { return EvalFormula(formula, values); });
  QX_FUZZ_CHECK(values.size() >= before && values.at(1) == 2.5 && values.at(2) == 1e300,
                "given values stay");
  for (const auto& [number, value] : values)
    if (number < 1 || number > 4) QX_FUZZ_CHECK(value == 0, "a named parameter is added with 0");
  // With every parameter now present the formula gives the same result again.
  const std::optional<double> second = PriceOrError([&] { return EvalFormula(formula, values); });
  QX_FUZZ_CHECK(first.has_value() == second.has_value() && (!first || *first == *second),
                "the same formula prices the same");
  return 0;
}
