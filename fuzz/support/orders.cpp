/*
 * Runs the order engine without a user and has it write sample orders. The host, the error display
 * and the catalogue are function statics, installed once and alive until the process ends.
 * SampleOrderFiles sets up this environment first, because the sample lines are built from the
 * catalogue's articles, then saves each order and returns the bytes read back from disk.
 */
#include "fuzz/support/orders.h"

#include <memory>

#include "fuzz/support/fuzz_target.h"
#include "order/IOUnit/Auftrag.h"
#include "order/Meklib/Meklib.h"
#include "order/Meklib/OrderServices.h"
#include "order/OtherItems/OtherItems.h"
#include "platform/core/ini.h"

namespace qxfuzz {
namespace {

class Host : public TOrderHost {
 public:
  int32_t CurrentTaxRate() const override { return 19000; }
  std::string OrderText() const override {
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the "e" of the word is one.
    return "Firma=Brekkel Tomvald\nStra\xDF" "e=Am Hang 4\nOrt=80331 M\xFCnchen\nKundennummer=4711\n";
  }
  // Both questions get a fixed no, so a run does not wait for an answer.
  bool ConfirmOverwriteUnreadProject(const std::filesystem::path&) override { return false; }
  bool ConfirmReplaceChangedProject(const std::filesystem::path&) override { return false; }
  void ReportNamesNotStorable(const std::filesystem::path& file, const std::vector<std::string>& names) override {
    report = {file.string(), names};
  }
  NamesReport report;
};

// The installed host and the functions that read or clear its report must share this one object.
Host& TheHost() {
  static Host host;
  return host;
}

class QuietErrors : public TErrorDisplay {
 public:
  void ShowError(const std::string&) override {}
};

TItems& Goods() {
  static TItems items = LoadCatalogue(platform::IniFile::FromText(Shipped("waren.ini")), "DE01", "DE");
  return items;
}

// An order of two panel lines (one document missing) and every article of the catalogue
// that has parameters, each with values.
std::unique_ptr<TAuftrag> SampleOrder(const std::filesystem::path& folder, int variant) {
  auto order = std::make_unique<TAuftrag>((folder / "Auftrag.vzp").string());
  order->Note = "Notiz";
  order->Remark = variant ? std::string(300, 'x') : "Bitte schnell, Gr\xFC\xDF" "e";
  order->ShippingService = 2;
  order->SurchargeFactor = 3000;
  order->OrderNumber = variant ? "" : "A-4711";

  // The length 9 is given because the literal holds zero bytes; without it the string would end
  // after five.
  WriteFile(folder / "Frontplatte.vzk", std::string("QX31\x01\0\0\0\0", 9) + std::string(700, 'Z'));
  TFile& a = order->AddPanelFile((folder / "Frontplatte.vzk").string());
  a.ThicknessUm = 2000;
  a.HeightUm = 128400;
  a.WidthUm = 482600;
  a.MaterialNumber = 1;
  a.Material = "Alu elox. / schwarz";
  a.Quantity = 12;
  a.Price = 2375;
  a.Remark = "Bemerkung";
  a.DiscountText = "1=0\n10=5000\n100=*";
  order->StoreFileStamp(0);
  TFile& b = order->AddPanelFile(variant ? "C:\\Daten\\R\u00fcckwand.vzk" : (folder / "fehlt.vzk").string());
  b.State = kStateDefect;

  for (const auto& item : Goods()) {
    // Variant 0 takes only articles with parameters; variant 1 adds lines for the others too.
    if (variant == 0 && item->Parameters.empty()) continue;
    TOtherItem& line = order->AddGoodsLine(item.get());
    for (const TParameter& p : item->Parameters) line.Parameters[p.Number] = 12.5;
    line.Quantity = 7;
    line.Update();
  }
  return order;
}

}  // namespace

void UseOrderEnvironment() {
  static QuietErrors errors;
  static const TInstallOrderHost installHost(&TheHost());
  static const TInstallErrorDisplay installErrors(&errors);
  static const TInstallCatalogue installCatalogue(&Goods());
  // Set again on each call, unlike the installations above, so a changed setting does not carry
  // over into the next use.
  OrderSettings().ShownSeparators = platform::kEnglishSeparators;
}

const NamesReport& LastNamesReport() { return TheHost().report; }

void ForgetNamesReport() { TheHost().report = {}; }

std::vector<std::string> SampleOrderFiles(bool orderFiles) {
  UseOrderEnvironment();
  const std::filesystem::path folder = FreshDir("samples");
  std::vector<std::string> files;
  for (int variant = 0; variant < 2; ++variant) {
    auto order = SampleOrder(folder, variant);
    order->OrderFilePath = (folder / "Auftrag.vza").string();
    // Both variants use the same file names, so each result is read back before the next order is
    // saved. A failed save throws; otherwise the file of the variant before could be returned as
    // this one's.
    if (!order->WriteOrderFile(orderFiles)) throw std::runtime_error("the sample order was not written");
    files.push_back(ReadFile(orderFiles ? order->OrderFilePath : order->ProjectPath));
  }
  // An order without lines.
  TAuftrag empty((folder / "Leer.vzp").string());
  empty.OrderFilePath = (folder / "Leer.vza").string();
  if (!empty.WriteOrderFile(orderFiles)) throw std::runtime_error("the empty order was not written");
  files.push_back(ReadFile(orderFiles ? empty.OrderFilePath : empty.ProjectPath));
  return files;
}

}  // namespace qxfuzz
