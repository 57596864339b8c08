// Project files (".vzp", format "QA20"). A file is read or refused (then the order stays
// empty and is marked unreadable); totals and the shown texts of its lines never fault. An
// order read from a file is saved, read again and saves the same bytes, unless a panel
// document's path holds a character that Windows-1252 lacks (a name an earlier version
// stored in UTF-8): then the save writes nothing and the host is told the file and exactly
// those paths, which the user renames and adds again.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/order_errors.h"
#include "fuzz/support/orders.h"
#include "order/IOUnit/Auftrag.h"
#include "order/IOUnit/AuftragZeile.h"
#include "platform/core/codepage.h"

std::vector<std::string> qxfuzz::Seeds() { return SampleOrderFiles(false); }

namespace {

// Everything the order list shows of the order.
void ShowAll(TAuftrag& order) {
  order.CalcTotals();
  for (const auto& line : order.Lines) {
    (void)line->DisplayName();
    (void)line->PathText();
    (void)line->DetailText();
    (void)line->HeightText();
    (void)line->WidthText();
    (void)line->ThicknessText();
    (void)line->Weight();
    (void)line->MaterialText();
    (void)line->PriceText();
    (void)line->ExtraText();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  UseOrderEnvironment();
  const auto input = PrivateDir() / "input.vzp";
  WriteFile(input, Text(data, size));

  TAuftrag order(input.string());
  QX_FUZZ_CHECK(!order.IsNew, "an existing file is no new order");
  if (order.ProjectUnreadable()) {
    QX_FUZZ_CHECK(order.Lines.empty(), "nothing is taken from a refused file");
    return 0;
  }
  ShowAll(order);

  const auto first = PrivateDir() / "first.vzp";
  std::filesystem::remove(first);
  order.SetProjectPath(first.string());
  std::vector<std::string> lacking;
  for (const auto& line : order.Lines)
    if (const auto* panel = dynamic_cast<const TFile*>(line.get());
        panel && !platform::Unrepresentable(panel->Path, platform::CodePage::Cp1252).empty())
      lacking.push_back(panel->Path);
  ForgetNamesReport();
  const bool saved = order.WriteOrderFile(false);
  if (!lacking.empty()) {
    QX_FUZZ_CHECK(!saved, "a path the code page lacks is not saved");
    QX_FUZZ_CHECK(!std::filesystem::exists(first), "a refused save writes nothing");
    QX_FUZZ_CHECK(LastNamesReport().file == first.string(), "the refusal names the file");
    QX_FUZZ_CHECK(LastNamesReport().names == lacking, "the refusal names exactly the paths the code page lacks");
    return 0;
  }
  QX_FUZZ_CHECK(saved, "a read project saves");
  TAuftrag back(first.string());
  QX_FUZZ_CHECK(!back.ProjectUnreadable(), "a saved project reads");
  QX_FUZZ_CHECK(back.Lines.size() == order.Lines.size(), "lines after a save");
  const auto second = PrivateDir() / "second.vzp";
  back.SetProjectPath(second.string());
  QX_FUZZ_CHECK(back.WriteOrderFile(false), "a read project saves again");
  QX_FUZZ_CHECK(ReadFile(second) == ReadFile(first), "a saved project saves the same");

  // Repricing works on the values read from the file.
  for (const auto& line : back.Lines) (void)PriceOrError([&] { line->Reprice(); return 0.0; });
  ShowAll(back);
  return 0;
}
