// A panel from design to order with the two real programs, offscreen, on a copy of the
// shipped installation with a registry, runtime and home folder of the test's own. The test
// acts in the programs' windows through the program driver, as a user would: menu commands,
// clicks into the document, the file dialog; the programs start each other as they do for a
// user.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "designer/Main/SingleInstance.h"
#include "order/IOUnit/Auftrag.h"
#include "order/IOUnit/AuftragZeile.h"
#include "order/IOUnit/RabattStaffel.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/Element.h"
#include "panel/files/OptionsRecord.h"
#include "panel/files/PanelServices.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "tests/support/http_test_server.h"
#include "tests/support/program_driver.h"
#include "tests/support/program_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

class DesignToOrderTest : public qxtest::ProgramProcessTest {
 protected:
  DesignToOrderTest() : ProgramProcessTest(QStringLiteral(QX_QUELLIX), kInstanceName) {}

  // Pictures of the windows go here when the variable names a folder; kept small (a palette of
  // 256 colours) for the README.
  void Picture(qxtest::ProgramDriver& program, const QString& widget, const std::string& name) {
    const char* folder = std::getenv("QX_SCREENSHOT_DIR");
    if (!folder || !*folder) return;
    const QString file = QString::fromStdString((std::filesystem::path(folder) / name).string());
    ASSERT_TRUE(program.Call({"grab", widget, file}).ok);
    const QImage picture(file);
    EXPECT_TRUE(picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither).save(file));
  }

  // The amount of a shown price such as "12,31 €" or "1.234,56 €": the last separator is the
  // decimal one.
  static double Amount(const std::string& shown) {
    std::string digits;
    size_t decimals = 0;
    bool seen = false;
    for (const char c : shown) {
      if (c >= '0' && c <= '9') {
        digits += c;
        ++decimals;
        seen = true;
      } else if ((c == ',' || c == '.') && seen) {
        decimals = 0;
      }
    }
    if (digits.empty()) return -1;
    return std::stod(digits) / std::pow(10.0, static_cast<double>(decimals == digits.size() ? 0 : decimals));
  }

  // The order list's column of a line's total: after position, name, quantity, price and
  // discount.
  static constexpr size_t kTotalColumn = 5;
  static constexpr size_t kDiscountColumn = 4;
  // The technical columns the design program's data fill.
  static constexpr size_t kPriceColumn = 3;
  static constexpr size_t kWeightColumn = 7;
  static constexpr size_t kWidthColumn = 8;
  static constexpr size_t kMaterialColumn = 13;

  static std::string Joined(const std::vector<std::string>& cells) {
    std::string all;
    for (const std::string& cell : cells) all += cell + " | ";
    return all;
  }

  // Inserts an element with the tool of `action` by a click at the view's pixel (x, y); where
  // the element's dialog opens, `fill` fills it (false when it could not) before OK. Empty
  // once the price shown (`price`) went up, else what went wrong.
  static std::string Insert(qxtest::ProgramDriver& designer, const QString& action, int x, int y, std::string& price,
                            const std::function<bool()>& fill = {}) {
    const double before = Amount(price);
    if (!designer.Trigger(action) || !designer.Mouse("PaintBox", x, y)) return "no tool or no click";
    bool dialog = false;
    auto added = [&] {
      price = designer.Text("PreisBtn");
      return Amount(price) > before + 0.001;
    };
    if (!qxtest::PumpUntil([&] { return added() || (dialog = designer.Modal().Field(0) != "none"); },
                           qxtest::kProgramPatienceMs))
      return "neither a dialog nor a price";
    if (dialog) {
      const std::string shown = designer.Modal().Field(1);
      if (fill && !fill()) return shown + " could not be filled";
      if (!designer.WaitFor({"find", "OKBtn"}, [](const qxtest::ProgramDriver::Reply& r) { return r.Field(2) == "1"; }))
        return shown + ": OK stays disabled";
      if (!designer.Click("OKBtn") || !designer.WaitForNoModal()) return shown + " does not close";
    }
    return qxtest::PumpUntil(added, qxtest::kProgramPatienceMs) ? "" : "the price stays";
  }

  // A new panel of `width` x `height` mm anodised aluminium, 2 mm, through the panel dialog.
  static void NewPanel(qxtest::ProgramDriver& designer, const QString& width, const QString& height) {
    ASSERT_TRUE(designer.Trigger("FileNewItem"));
    ASSERT_TRUE(designer.WaitForModal("EditBorderDlg"));
    for (const auto& [command, field, value] : std::vector<std::tuple<QString, QString, QString>>{
             {"set", "EditB", width}, {"set", "EditH", height}, {"choose", "ComboMat", "Aluminium eloxiert"},
             {"choose", "ComboD", "2,00"}})
      ASSERT_TRUE(designer.Call({command, field, value}).ok) << field.toStdString();
    ASSERT_TRUE(designer.WaitFor({"find", "OKBtn"}, [](const qxtest::ProgramDriver::Reply& r) { return r.Field(2) == "1"; }));
    ASSERT_TRUE(designer.Click("OKBtn"));
    ASSERT_TRUE(designer.WaitForNoModal());
    ASSERT_TRUE(designer.WaitForWidget("PaintBox"));
  }

  // The active document saved under `path`, typed into the file dialog. It is written to a
  // temporary file and renamed: once it is there, it is whole.
  static void SaveAs(qxtest::ProgramDriver& designer, const std::filesystem::path& path) {
    ASSERT_TRUE(designer.Trigger("FileSaveAsItem"));
    ASSERT_TRUE(designer.WaitForModal("QFileDialog"));
    ASSERT_TRUE(designer.Call({"file", QString::fromStdString(path.string())}).ok);
    ASSERT_TRUE(designer.WaitForNoModal());
    ASSERT_TRUE(qxtest::PumpUntil([&] { return std::filesystem::exists(path); }, qxtest::kProgramPatienceMs));
  }

  // An HPGL drawing imported into the active document through the drawings dialog.
  static void ImportDrawing(qxtest::ProgramDriver& designer, const std::filesystem::path& file) {
    ASSERT_TRUE(designer.Trigger("HPGLFilesItem"));
    ASSERT_TRUE(designer.WaitForModal("EditHPGLFilesDlg"));
    ASSERT_TRUE(designer.Click("LoadBtn"));
    ASSERT_TRUE(designer.WaitForModal("QFileDialog"));
    ASSERT_TRUE(designer.Call({"file", QString::fromStdString(file.string())}).ok);
    ASSERT_TRUE(designer.WaitFor({"rows", "ListBoxFiles"}, [&](const qxtest::ProgramDriver::Reply& r) {
      return r.Field(0).find(file.stem().string()) != std::string::npos;
    })) << designer.Modal().Field(0) << " " << designer.Modal().Field(3);
    ASSERT_TRUE(designer.Click("OKBtn"));
    ASSERT_TRUE(designer.WaitForNoModal());
  }

  struct Address {
    QString profile, street, postCode, city, country, state;
  };
  // A new customer profile entered in the profile form, as the active one.
  static void EnterProfile(qxtest::ProgramDriver& ordering, const Address& a) {
    ASSERT_TRUE(ordering.Click("Button2"));
    ASSERT_TRUE(ordering.WaitForModal("Stammdaten"));
    ASSERT_TRUE(ordering.Click("ButtonNeuesProfil"));
    ASSERT_TRUE(ordering.WaitForModal("QInputDialog"));
    ASSERT_TRUE(ordering.Call({"type", a.profile}).ok);
    ASSERT_TRUE(ordering.Call({"answer", "OK"}).ok);
    ASSERT_TRUE(ordering.WaitForModal("Stammdaten"));
    for (const auto& [field, value] : std::vector<std::pair<QString, QString>>{
             {"EditVorname", "Erika"}, {"EditName", "Muster"}, {"EditStrasse", a.street},
             {"EditPLZ", a.postCode}, {"EditStadt", a.city}, {"EditEmail", "erika@example.com"},
             {"EditPhoneNr", "030 123456"}})
      ASSERT_TRUE(ordering.Call({"set", field, value}).ok) << field.toStdString();
    ASSERT_TRUE(ordering.Call({"choose", "ComboAnrede", "Frau"}).ok);
    ASSERT_TRUE(ordering.Call({"choose", "ComboLand", a.country}).ok);
    if (!a.state.isEmpty()) {
      ASSERT_TRUE(ordering.WaitFor({"find", "ComboStaat"}, [](const qxtest::ProgramDriver::Reply& r) { return r.Field(2) == "1"; }));
      ASSERT_TRUE(ordering.Call({"choose", "ComboStaat", a.state}).ok);
    }
    ASSERT_TRUE(ordering.Call({"choose", "ComboZahlung", "Vorkasse"}).ok);
    ASSERT_TRUE(ordering.Click("ButtonOK"));
    ASSERT_TRUE(ordering.WaitForNoModal()) << ordering.Modal().Field(1) << " " << ordering.Modal().Field(2);
  }

  // The first article of the catalogue, one piece, through the goods dialog.
  static void AddArticle(qxtest::ProgramDriver& ordering) {
    ASSERT_TRUE(ordering.Trigger("AddItemsItem"));
    ASSERT_TRUE(ordering.WaitForModal("AddItemDlg"));
    ASSERT_TRUE(ordering.Call({"cell", "GridItems", "0", "0"}).ok);
    ASSERT_TRUE(ordering.WaitFor({"find", "OKBtn"}, [](const qxtest::ProgramDriver::Reply& r) { return r.Field(2) == "1"; }));
    ASSERT_TRUE(ordering.Click("OKBtn"));
    ASSERT_TRUE(ordering.WaitForNoModal());
  }

  // The order command up to the online upload: the questionnaire as it is, then "online" in
  // the order dialog, which shows `total`.
  static void OrderOnline(qxtest::ProgramDriver& ordering, const std::string& total) {
    ASSERT_TRUE(ordering.Click("ButtonVuvoroven"));
    ASSERT_TRUE(ordering.WaitForModal("FormBekanntInfo"));
    ASSERT_TRUE(ordering.Click("Button1"));
    ASSERT_TRUE(ordering.WaitForModal("Vuvoroven"));
    EXPECT_NEAR(Amount(ordering.Text("LabelPreis")), Amount(total), 0.005);
    ASSERT_TRUE(ordering.Click("ButtonVuvoroven1"));
  }

  // The ordering tool started alone, one article ordered online for a new profile, up to the
  // upload.
  void OrderAnArticleOnline(QProcess& vuvorov, qxtest::ProgramDriver& ordering) {
    ASSERT_TRUE(qxtest::StartProgram(vuvorov, QStringLiteral(QX_VUVOROV), {},
                                     {Install(), dir_.path() / "registry", runtime_}));
    ASSERT_TRUE(ordering.Connect(driverDir_, "Vuvorov"));
    ASSERT_TRUE(ordering.WaitForWidget("dxTL"));
    AddArticle(ordering);
    if (HasFatalFailure()) return;
    EnterProfile(ordering, {"Werkstatt", "Hauptstr. 1", "10115", "Berlin", "Deutschland", ""});
    if (HasFatalFailure()) return;
    OrderOnline(ordering, ordering.Text("LabelEnd"));
  }

  void SetUp() override {
    ProgramProcessTest::SetUp();
    if (HasFatalFailure()) return;
    // The ordering tool's order service is the test's own.
    const std::filesystem::path ini = Install() / "vuvorov.ini";
    std::string text = qxtest::ReadAll(ini);
    for (const auto& [key, path] : std::vector<std::pair<std::string, std::string>>{
             {"DE01:URLSend=", "/de01/"}, {"DE01:URLCheck=", "/de01/check.php3"}}) {
      const size_t at = text.find(key);
      ASSERT_NE(at, std::string::npos) << key;
      const size_t end = text.find_first_of("\r\n", at);
      text.replace(at + key.size(), end - at - key.size(), service_.Url(path));
    }
    dir_.Write("install/vuvorov.ini", text);
    std::filesystem::create_directories(dir_.path() / "home");
    std::filesystem::create_directories(dir_.path() / "tmp");
  }

  transfertest::OrderService service_;
  std::filesystem::path driverDir_ = dir_.path() / "driver";
  qxtest::DriverEnvironment driverEnv_{QX_DRIVER_PLUGINS, driverDir_};
  qxtest::ScopedEnv home_{"HOME", (dir_.path() / "home").string()};
  // No print server: the programs print into PDF files, as on a machine without printers.
  qxtest::ScopedEnv cups_{"CUPS_SERVER", (dir_.path() / "no-cups.sock").string()};
  // Where the ordering tool keeps an online order's file until it is sent.
  qxtest::ScopedEnv tmp_{"tmp", (dir_.path() / "tmp").string()};
};

// The design program makes a panel with two holes, a cut-out, a text, an HPGL engraving and a
// library part placed with their tools, prices it, saves it under the name the user types,
// prints it and hands it to the ordering tool with the order command; the ordering tool,
// started by the design program, shows the document as a line of the order, ten of them at the
// design program's discount; the user adds a catalogue article through the goods dialog and
// enters a German and a US customer profile, between which shipping, tax and the totals
// follow; the order is sent to the order service, which gets the order file byte for byte with
// the design program's figures, and shows in the history under the service's reference
// number; extracted again, it gives back the saved document.
TEST_F(DesignToOrderTest, APanelGoesFromTheDesignProgramIntoAnOrderSentToTheOrderService) {
  QProcess quellix;
  Start(quellix, {});
  qxtest::ProgramDriver designer;
  ASSERT_TRUE(designer.Connect(driverDir_, "Quellix"));
  ASSERT_TRUE(designer.WaitForWidget("MDIArea"));

  // A new panel of 100 x 50 mm; its price shows on the price button.
  NewPanel(designer, "100", "50");
  if (HasFatalFailure()) return;
  std::string bare;
  ASSERT_TRUE(qxtest::PumpUntil([&] { return !(bare = designer.Text("PreisBtn")).empty(); }, qxtest::kProgramPatienceMs));

  // Two holes and a cut-out clicked into the panel with their tools, a text in the font the
  // text dialog offers first, an HPGL drawing and a part of the shipped library; each adds to
  // the price.
  ImportDrawing(designer, dir_.Write("home/Pfeil.plt", "IN;SP1;PU0,0;PD400,0,400,400,0,400,0,0;PU0,0;PD400,400;PU;"));
  if (HasFatalFailure()) return;
  std::string priced = bare;
  const auto typeText = [&] { return designer.Call({"set", "Memo", "POWER"}).ok; };
  const auto firstPart = [&] { return designer.Call({"cell", "ListElement", "0", "0"}).ok; };
  const auto theDrawing = [&] {
    const auto names = designer.Rows("ComboFiles");
    return names.size() == 1 && designer.Call({"choose", "ComboFiles", QString::fromStdString(names[0].at(0))}).ok;
  };
  for (const auto& [tool, x, y, fill] : std::vector<std::tuple<QString, int, int, std::function<bool()>>>{
           {"InsertHoleItem", 300, 300, {}},
           {"InsertHoleItem", 400, 300, {}},
           {"InsertRectHoleItem", 350, 200, {}},
           {"InsertTextGravurItem", 120, 420, typeText},
           {"InsertHPGLGravurItem", 600, 120, theDrawing},
           {"InsertLibElementItem", 620, 380, firstPart}}) {
    const std::string before = priced;
    ASSERT_EQ(Insert(designer, tool, x, y, priced, fill), "") << tool.toStdString() << ": " << before << " -> " << priced;
  }
  // The price window shows the quotation: the panel's price with the quantity discounts below.
  ASSERT_TRUE(designer.Trigger("FileCalcItem"));
  ASSERT_TRUE(designer.WaitForModal("FormPreisCalc"));
  const std::string quotation = designer.Text("TextBox");
  const size_t sumAt = quotation.find("Summe:");
  ASSERT_NE(sumAt, std::string::npos) << quotation;
  const std::string sumLine = quotation.substr(sumAt, quotation.find("\\n", sumAt) - sumAt);
  const double quoted = Amount(sumLine);
  EXPECT_GT(quoted, 0) << sumLine;
  // The discount table below: the price of one panel from 10 pieces.
  const size_t stepsAt = quotation.find("\\nPreis  |");
  ASSERT_NE(stepsAt, std::string::npos) << quotation;
  const std::string steps = quotation.substr(stepsAt + 2, quotation.find("\\n", stepsAt + 2) - stepsAt - 2);
  ASSERT_NE(quotation.find("| 10-24 Stück |"), std::string::npos) << quotation;
  size_t column = 0;
  for (int bar = 0; bar < 2; ++bar) column = steps.find('|', column) + 1;
  const double fromTen = Amount(steps.substr(column, steps.find('|', column) - column));
  EXPECT_NEAR(fromTen, quoted * 0.9, 0.005) << steps;
  ASSERT_TRUE(designer.Click("OKBtn"));
  ASSERT_TRUE(designer.WaitForNoModal());

  // Saved under a name typed into the file dialog.
  const std::filesystem::path saved = Install() / "Frontplatten" / "Frontplatte100x50.vzk";
  SaveAs(designer, saved);
  if (HasFatalFailure()) return;

  // The document keeps the drawing it engraves.
  const TInstallDocumentServices services{{.MakeHpglStore = [] { return std::make_unique<THPGLFiles>(); }}};
  TPlatte document;
  TOptionsRecord record;
  ASSERT_NE(document.LoadDocument(saved, &record), nullptr);
  std::map<int, int> kinds;
  for (TElement* e = document.GetFirstElement(); e; e = e->Next) ++kinds[e->Type];
  EXPECT_EQ(kinds[etHole], 2);
  EXPECT_EQ(kinds[etRectHole], 1);
  EXPECT_EQ(kinds[etTextGravur], 1);
  EXPECT_EQ(kinds[etHPGLGravur], 1);
  EXPECT_EQ(kinds[etLibElement], 1);
  Picture(designer, "MDIArea", "quellix.png");

  // Printed: without a printer installed, the print dialog's OK asks for a PDF file.
  const std::filesystem::path pdf = dir_.path() / "home" / "Frontplatte100x50.pdf";
  ASSERT_TRUE(designer.Trigger("FilePrintItem"));
  ASSERT_TRUE(designer.WaitForModal("PrintingDlg"));
  ASSERT_TRUE(designer.Click("OKBtn"));
  ASSERT_TRUE(designer.WaitForModal("QFileDialog"));
  ASSERT_TRUE(designer.Call({"file", QString::fromStdString(pdf.string())}).ok);
  ASSERT_TRUE(designer.WaitForNoModal());
  std::string printed;
  ASSERT_TRUE(qxtest::PumpUntil([&] { return (printed = qxtest::ReadAll(pdf)).find("%%EOF") != std::string::npos; },
                                qxtest::kProgramPatienceMs));
  EXPECT_EQ(printed.compare(0, 5, "%PDF-"), 0);
  EXPECT_NE(printed.find("/Type /Page"), std::string::npos);

  // The order command starts the ordering tool with the saved document.
  ASSERT_TRUE(designer.Trigger("OrderPanelItem"));
  qxtest::ProgramDriver ordering;
  ASSERT_TRUE(ordering.Connect(driverDir_, "Vuvorov"));
  ASSERT_TRUE(ordering.WaitFor({"rows", "dxTL"}, [&](const qxtest::ProgramDriver::Reply& r) {
    return r.ok && r.Field(0).find("Frontplatte100x50") != std::string::npos;
  })) << ordering.Call({"rows", "dxTL"}).Field(0);
  // The design program delivers the panel's data over the exchange: the line shows the price
  // of its price window, the size, the material and a weight.
  std::vector<std::string> panel;
  ASSERT_TRUE(qxtest::PumpUntil(
      [&] {
        const auto rows = ordering.Rows("dxTL");
        if (rows.empty() || rows[0].at(0).find('*') != std::string::npos) return false;
        panel = rows[0];
        return true;
      },
      qxtest::kProgramPatienceMs))
      << Joined(ordering.Rows("dxTL").at(0));
  EXPECT_NEAR(Amount(panel.at(kPriceColumn)), quoted, 0.005) << Joined(panel);
  EXPECT_GT(Amount(panel.at(kWeightColumn)), 0) << Joined(panel);
  EXPECT_NE(panel.at(kWidthColumn).find("100"), std::string::npos) << Joined(panel);
  EXPECT_NE(panel.at(kMaterialColumn).find("Alu"), std::string::npos) << Joined(panel);

  // The design program was not asked to save again: the document is as it was saved.
  EXPECT_EQ(designer.Modal().Field(0), "none");

  // Ten panels: the line takes the discount of the design program's table.
  ASSERT_TRUE(ordering.Call({"edit", "dxTL", "0", "2", "10"}).ok);
  ASSERT_TRUE(qxtest::PumpUntil([&] { return (panel = ordering.Rows("dxTL").at(0)).at(2) == "10"; },
                                qxtest::kProgramPatienceMs))
      << Joined(panel);
  EXPECT_EQ(panel.at(kDiscountColumn), "10,0%") << Joined(panel);
  EXPECT_NEAR(Amount(panel.at(kTotalColumn)), 10 * fromTen, 0.05) << Joined(panel);

  // A catalogue article through the goods dialog: the first article of the catalogue, one
  // piece at its price.
  AddArticle(ordering);
  if (HasFatalFailure()) return;
  std::vector<std::vector<std::string>> rows;
  ASSERT_TRUE(qxtest::PumpUntil([&] { return (rows = ordering.Rows("dxTL")).size() == 2; }, qxtest::kProgramPatienceMs));
  const std::string article = Joined(rows[1]);
  EXPECT_NE(article.find("Drehknopf"), std::string::npos) << article;
  EXPECT_NE(article.find("3,90"), std::string::npos) << article;

  // Shipping, tax and the delivery date follow the customer's address: a profile in Germany
  // pays German tax and German shipping, one in the USA no tax and more shipping.
  const std::vector<Address> addresses{{"Werkstatt", "Hauptstr. 1", "10115", "Berlin", "Deutschland", ""},
                                       {"Filiale", "1 Main St", "10001", "New York", "USA", "New York"}};
  for (const Address& a : addresses) {
    EnterProfile(ordering, a);
    if (HasFatalFailure()) return;
  }
  struct Expected {
    QString profile;
    std::string taxRate;
    bool taxed;
  };
  std::map<std::string, double> shipping;
  for (const Expected& e : std::vector<Expected>{{"Werkstatt", "19,0", true}, {"Filiale", "0,0", false}, {"Werkstatt", "19,0", true}}) {
    ASSERT_TRUE(ordering.Call({"choose", "ComboProfil", e.profile}).ok);
    ASSERT_TRUE(ordering.WaitFor({"text", "LabelMwStSatz"}, [&](const qxtest::ProgramDriver::Reply& r) {
      return r.Field(0).find(e.taxRate + " %") == 0;
    })) << ordering.Text("LabelMwStSatz");
    const double sum = Amount(ordering.Text("LabelSum"));
    const double tax = Amount(ordering.Text("LabelMWST"));
    const double end = Amount(ordering.Text("LabelEnd"));
    const double carriage = Amount(ordering.Text("LVersandkosten"));
    EXPECT_GT(carriage, 0) << e.profile.toStdString();
    EXPECT_EQ(tax > 0, e.taxed) << e.profile.toStdString();
    EXPECT_NEAR(end, sum + tax, 0.005) << e.profile.toStdString();
    double lines = 0;
    for (const auto& row : ordering.Rows("dxTL")) lines += Amount(row.at(kTotalColumn));
    EXPECT_NEAR(sum, lines + carriage, 0.005) << e.profile.toStdString();
    EXPECT_FALSE(ordering.Text("MonthCalendar1").empty());
    const auto [known, fresh] = shipping.emplace(e.profile.toStdString(), carriage);
    if (!fresh) {
      EXPECT_EQ(known->second, carriage) << "the same address costs the same";
    }
  }
  EXPECT_GT(shipping["Filiale"], shipping["Werkstatt"]);
  Picture(ordering, "dxTL", "vuvorov.png");

  // The order goes online to the order service, the panel and the article.
  const std::string total = ordering.Text("LabelEnd");

  OrderOnline(ordering, total);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(ordering.WaitForModal("QMessageBox")) << ordering.Modal().Field(1);
  const qxtest::ProgramDriver::Reply received = ordering.Modal();
  EXPECT_NE(received.Field(3).find("4711"), std::string::npos) << received.Field(3);
  ASSERT_TRUE(ordering.Call({"answer", "OK"}).ok);
  ASSERT_TRUE(ordering.WaitForModal("FormTransfer"));
  ASSERT_TRUE(ordering.Click("ButtonSchliessen"));
  ASSERT_TRUE(ordering.WaitForNoModal());

  // The service got the check and then the order file's exact bytes; the file is kept in the
  // history folder under the reference number.
  ASSERT_EQ(service_.Requests("GET").size(), 1u);
  ASSERT_EQ(service_.Requests("POST").size(), 1u);
  const transfertest::Request post = service_.Requests("POST")[0];
  EXPECT_EQ(post.target, "/de01/112.php3");
  std::filesystem::path filed;
  for (const auto& entry : std::filesystem::directory_iterator(Install() / "History"))
    if (entry.path().extension() == ".vza") filed = entry.path();
  ASSERT_FALSE(filed.empty());
  EXPECT_NE(filed.filename().string().find("Ref4711"), std::string::npos) << filed;
  const std::string orderFile = qxtest::ReadAll(filed);
  ASSERT_GE(orderFile.size(), 4u);
  EXPECT_EQ(orderFile.compare(0, 4, "QA20"), 0);
  const size_t at = post.body.find(orderFile);
  ASSERT_NE(at, std::string::npos) << "the order file travels byte for byte";
  EXPECT_EQ(post.body.compare(at - 4, 4, "\r\n\r\n"), 0);
  EXPECT_EQ(post.body.compare(at + orderFile.size(), 2, "\r\n"), 0);

  // The order file carries the design program's figures: the price of its price window, the
  // size, the weight and the discount steps of its table.
  const std::filesystem::path copy = dir_.Write("check/Auftrag.vza", orderFile);
  TProject sent(copy.string(), true);
  ASSERT_TRUE(sent.ReadOrderFile(copy.string()));
  ASSERT_EQ(sent.Lines.size(), 2u);
  ASSERT_EQ(sent.Lines[0]->Kind, kLinePanel);
  const auto& line = static_cast<const TFile&>(*sent.Lines[0]);
  EXPECT_EQ(line.Price, std::lround(quoted * 100));
  EXPECT_EQ(line.Quantity, 10);
  EXPECT_EQ(line.Factor, 90000);
  EXPECT_EQ(line.WidthUm, 100000);
  EXPECT_EQ(line.HeightUm, 50000);
  EXPECT_EQ(line.ThicknessUm, 2000);
  EXPECT_GT(line.WeightFigure, 0);
  ASSERT_NE(line.Discounts, nullptr);
  EXPECT_EQ(line.Discounts->Thresholds(), (std::vector<int32_t>{1, 5, 10, 25, 50}));

  // The order is in the history, with its reference number and total.
  ASSERT_TRUE(ordering.Trigger("AuftragsHistory1"));
  ASSERT_TRUE(ordering.WaitForModal("FormHistory"));
  const auto history = ordering.Rows("dxTL");
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].at(0), "4711");
  EXPECT_NE(Joined(history[0]).find(total), std::string::npos) << Joined(history[0]) << " / " << total;

  // Extracted from the history, the order becomes a project again.
  const std::filesystem::path project = dir_.path() / "home" / "Nachbestellung.vzp";
  ASSERT_TRUE(ordering.Call({"cell", "dxTL", "0", "0"}).ok);
  ASSERT_TRUE(ordering.Click("ButtonExtract"));
  ASSERT_TRUE(ordering.WaitForModal("QFileDialog"));
  ASSERT_TRUE(ordering.Call({"file", QString::fromStdString(project.string())}).ok);
  ASSERT_TRUE(ordering.WaitForModal("QMessageBox"));
  const std::string extracted = ordering.Modal().Field(3);
  EXPECT_NE(extracted.find((dir_.path() / "home" / "VZK_4711").string()), std::string::npos) << extracted;
  ASSERT_TRUE(ordering.Call({"answer", "OK"}).ok);
  ASSERT_TRUE(ordering.WaitForModal("FormHistory"));
  ASSERT_TRUE(qxtest::PumpUntil([&] { return std::filesystem::exists(project); }, qxtest::kProgramPatienceMs));
  EXPECT_EQ(qxtest::ReadAll(project).compare(0, 4, "QA20"), 0);
  const std::filesystem::path extractedDocument = dir_.path() / "home" / "VZK_4711" / saved.filename();
  EXPECT_EQ(qxtest::ReadAll(extractedDocument), qxtest::ReadAll(saved)) << extractedDocument;
  ASSERT_TRUE(ordering.Click("ButtonClose"));
  ASSERT_TRUE(ordering.WaitForNoModal());
}

// The order service is down: the user is told, the order file is kept where it was written,
// and the history records nothing as sent.
TEST_F(DesignToOrderTest, AnOrderWhoseServiceIsDownIsKeptAndNotReportedAsSent) {
  service_.Stop();
  QProcess vuvorov;
  qxtest::ProgramDriver ordering;
  OrderAnArticleOnline(vuvorov, ordering);
  if (HasFatalFailure()) return;

  // The upload form tells why nothing was sent.
  ASSERT_TRUE(ordering.WaitForModal("QMessageBox")) << ordering.Modal().Field(1);
  const qxtest::ProgramDriver::Reply told = ordering.Modal();
  EXPECT_NE(told.Field(3).find("10061"), std::string::npos) << told.Field(3);  // connection refused
  ASSERT_TRUE(ordering.Call({"answer", "OK"}).ok);
  ASSERT_TRUE(ordering.WaitForModal("FormTransfer"));
  ASSERT_TRUE(ordering.Click("ButtonSchliessen"));
  ASSERT_TRUE(ordering.WaitForNoModal()) << ordering.Modal().Field(1) << " " << ordering.Modal().Field(3);

  // The order file is where it was written; nothing is in the history.
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "tmp"))
    if (entry.path().extension() == ".vza") kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(qxtest::ReadAll(kept[0]).compare(0, 4, "QA20"), 0);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Install() / "History", ec))
    EXPECT_NE(entry.path().extension(), ".vza") << entry.path();
  ASSERT_TRUE(ordering.Trigger("AuftragsHistory1"));
  ASSERT_TRUE(ordering.WaitForModal("FormHistory"));
  EXPECT_TRUE(ordering.Rows("dxTL").empty());
  ASSERT_TRUE(ordering.Click("ButtonClose"));
  ASSERT_TRUE(ordering.WaitForNoModal());
}

// The connection to the order service ends after the order file went out, before any answer
// (a service that stored the order and then failed): the order went out once, the user is
// told why, Retry and "Save File" stay offered and nothing is filed. Retried, the order is
// sent and filed; a second order to which the service gives the same reference is filed
// beside it, and each history entry names its own file.
TEST_F(DesignToOrderTest, AnOrderCutOffBeforeTheAnswerGoesOutOnceAndOrdersOfOneReferenceKeepTheirFiles) {
  service_.answer = [](const transfertest::Request& r) {
    return r.method == "GET" ? transfertest::Reply("OK") : transfertest::Closed();
  };
  QProcess vuvorov;
  qxtest::ProgramDriver ordering;
  OrderAnArticleOnline(vuvorov, ordering);
  if (HasFatalFailure()) return;

  ASSERT_TRUE(ordering.WaitForModal("QMessageBox")) << ordering.Modal().Field(1);
  const std::string told = ordering.Modal().Field(3);
  EXPECT_NE(told.find("Der Server hat die Verbindung ohne Antwort geschlossen"), std::string::npos) << told;
  ASSERT_TRUE(ordering.Call({"answer", "OK"}).ok);
  ASSERT_TRUE(ordering.WaitForModal("FormTransfer"));
  for (const QString button : {"ButtonWdh", "ButtonSpeichern"})
    EXPECT_EQ(ordering.Call({"find", button}).Field(2), "1") << button.toStdString();
  EXPECT_EQ(service_.Heads("POST").size(), 1u) << "the order went out once";
  const auto filed = [&] {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Install() / "History", ec))
      if (entry.path().extension() == ".vza") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_TRUE(filed().empty());

  // Retry, with the service sound again: sent once more, and filed.
  service_.answer = [](const transfertest::Request& r) { return transfertest::Reply(r.method == "GET" ? "OK" : "4711"); };
  ASSERT_TRUE(ordering.Click("ButtonWdh"));
  ASSERT_TRUE(ordering.WaitForModal("QMessageBox")) << ordering.Modal().Field(1);
  EXPECT_NE(ordering.Modal().Field(3).find("4711"), std::string::npos) << ordering.Modal().Field(3);
  ASSERT_TRUE(ordering.Call({"answer", "OK"}).ok);
  ASSERT_TRUE(ordering.WaitForModal("FormTransfer"));
  ASSERT_TRUE(ordering.Click("ButtonSchliessen"));
  ASSERT_TRUE(ordering.WaitForNoModal()) << ordering.Modal().Field(1) << " " << ordering.Modal().Field(3);
  EXPECT_EQ(service_.Heads("POST").size(), 2u);
  ASSERT_EQ(filed().size(), 1u);

  // The same order again; the service repeats its number.
  OrderOnline(ordering, ordering.Text("LabelEnd"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(ordering.WaitForModal("QMessageBox")) << ordering.Modal().Field(1);
  ASSERT_TRUE(ordering.Call({"answer", "OK"}).ok);
  ASSERT_TRUE(ordering.WaitForModal("FormTransfer"));
  ASSERT_TRUE(ordering.Click("ButtonSchliessen"));
  ASSERT_TRUE(ordering.WaitForNoModal()) << ordering.Modal().Field(1) << " " << ordering.Modal().Field(3);
  const std::vector<std::string> names = filed();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(names[0].ends_with("Ref4711.vza")) << names[0];
  EXPECT_TRUE(names[1].ends_with("Ref4711_2.vza")) << names[1];
  EXPECT_EQ(names[0].substr(0, 6), names[1].substr(0, 6)) << "one day";

  ASSERT_TRUE(ordering.Trigger("AuftragsHistory1"));
  ASSERT_TRUE(ordering.WaitForModal("FormHistory"));
  const auto rows = ordering.Rows("dxTL");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at(0), "4711");
  EXPECT_EQ(rows[1].at(0), "4711");
  // The stored history names both files.
  const std::string stored = qxtest::ReadAll(Install() / "History" / "Vuvorov.hst");
  for (const std::string& name : names)
    EXPECT_NE(stored.find((Install() / "History" / name).string()), std::string::npos) << name << "\n" << stored;
  ASSERT_TRUE(ordering.Click("ButtonClose"));
  ASSERT_TRUE(ordering.WaitForNoModal());
}

// The user closes the design program while the ordering tool waits for its panel data (the
// design program that the ordering tool starts for the request is held at its start, so
// nothing answers): the ordering tool says so instead of waiting on, the line still needs
// its data, and "Preise Aktualisieren" gets it from the design program started anew.
TEST_F(DesignToOrderTest, TheDesignProgramClosedWhileTheOrderingToolWaitsIsReportedAndAskedAgain) {
  QProcess quellix;
  // The programs that the design program starts, and those they start in turn, write where it
  // writes: into a file, which stays when the design program ends (a pipe to this test would
  // close with it).
  const QString output = QString::fromStdString((dir_.path() / "programs.log").string());
  quellix.setStandardOutputFile(output, QIODevice::Append);
  quellix.setStandardErrorFile(output, QIODevice::Append);
  Start(quellix, {});
  qxtest::ProgramDriver designer;
  ASSERT_TRUE(designer.Connect(driverDir_, "Quellix"));
  ASSERT_TRUE(designer.WaitForWidget("MDIArea"));
  const std::filesystem::path saved = Install() / "Frontplatten" / "Geschlossen.vzk";
  NewPanel(designer, "80", "40");
  if (HasFatalFailure()) return;
  SaveAs(designer, saved);
  if (HasFatalFailure()) return;

  // The next start of the design program waits at its start until the test lets it go.
  const std::filesystem::path hold = driverDir_ / "hold-Quellix";
  dir_.Write("driver/hold-Quellix", "");
  ASSERT_TRUE(designer.Trigger("OrderPanelItem"));
  qxtest::ProgramDriver ordering;
  ASSERT_TRUE(ordering.Connect(driverDir_, "Vuvorov"));
  // The ordering tool asked for the panel's data and started the design program for it.
  std::string held;
  ASSERT_TRUE(Wait([&] { return !(held = qxtest::ReadAll(hold)).empty(); }));
  const int64_t heldPid = std::stoll(held);

  // The user closes the running design program before it answered.
  ASSERT_TRUE(designer.Trigger("FileExitItem"));
  ASSERT_TRUE(quellix.waitForFinished(qxtest::kProgramPatienceMs));

  ASSERT_TRUE(ordering.WaitForModal("QMessageBox")) << ordering.Modal().Field(1);
  EXPECT_EQ(ordering.Modal().Field(3),
            "Varnoth wurde beendet, bevor es die Daten der Frontplatten geliefert hat. Mit \"Preise "
            "Aktualisieren\" werden sie erneut angefordert.");
  ASSERT_TRUE(ordering.Call({"answer", "OK"}).ok);
  ASSERT_TRUE(ordering.WaitForNoModal());
  auto rows = ordering.Rows("dxTL");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].at(0).find('*'), std::string::npos) << Joined(rows[0]);
  EXPECT_NE(Joined(rows[0]).find("Geschlossen"), std::string::npos) << Joined(rows[0]);

  // Let go, the held design program becomes the running one; asked again, it delivers.
  std::filesystem::remove(hold);
  ASSERT_TRUE(Wait([&] { return Registered(heldPid); }));
  ASSERT_TRUE(ordering.Click("RefreshBtn"));
  ASSERT_TRUE(qxtest::PumpUntil(
      [&] {
        rows = ordering.Rows("dxTL");
        return rows.size() == 1 && rows[0].at(0).find('*') == std::string::npos;
      },
      qxtest::kProgramPatienceMs))
      << Joined(ordering.Rows("dxTL").at(0));
  EXPECT_GT(Amount(rows[0].at(kPriceColumn)), 0) << Joined(rows[0]);
  EXPECT_EQ(ordering.Modal().Field(0), "none") << ordering.Modal().Field(3);
}

}  // namespace
