#pragma once
// The ordering tool's main window: the current order with its totals, the order settings
// (profile, production and shipping choice), the delivery date, the remark, and the
// settings and tables that the whole tool reads, all loaded by the constructor.
//
// The window owns exactly one order at any time. It is also the order engine's host (tax
// rate, order text, questions) and the receiver of the exchange messages of a second start
// and of the design program.
#include <QtWidgets/QMainWindow>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "order/IOUnit/Auftrag.h"
#include "order/Kalender/FeierTage.h"
#include "order/Meklib/OrderServices.h"
#include "order/OtherItems/OtherItems.h"
#include "order/Versandkosten/Versandkosten.h"
#include "ordering/Main/ServiceOptions.h"
#include "ordering/Main/StartSettings.h"
#include "platform/core/ini.h"
#include "platform/qt/WindowMessages.h"

class QCalendarWidget;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class TPrompts;
class TProfileStore;
struct TSendingForms;

// The registry section of the window's placement.
inline constexpr const char* kMainFormPlacement = "Vuvorov";

class TMainForm : public QMainWindow, public TOrderHost {
 public:
  struct TEnvironment {
    std::filesystem::path ProgramFolder;  // stands in for a missing "ConfPath"
    std::filesystem::path DesignerPath;   // the design program's executable
  };

  // Builds the window and loads every setting and table; the first order is new and empty.
  TMainForm(TPrompts& prompts, const TEnvironment& environment, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The profile service (the profile form's store); not owned, may be null.
  void SetProfileStore(TProfileStore* profiles) { profiles_ = profiles; }
  // The forms of the upload, the proxy settings and the history; not owned, may be null.
  void SetSendingForms(TSendingForms* forms) { sendingForms_ = forms; }
  TSendingForms* SendingForms() const { return sendingForms_; }
  // The program's own arguments, handed to the window itself when it is first shown.
  void SetCommandLine(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
  // The window that receives the exchange messages; the program registers it under the
  // instance name.
  platform::MessageWindow& InstanceWindow() { return *instanceWindow_; }

  const TStartSettings& Settings() const { return settings_; }
  const TServiceOptions& ServiceOptions() const { return options_; }

  // TOrderHost.
  int32_t CurrentTaxRate() const override { return TaxRate; }
  std::string OrderText() const override { return OrderTextValue; }
  bool ConfirmOverwriteUnreadProject(const std::filesystem::path& path) override;

  // The message map of the exchange.
  intptr_t Dispatch(const platform::WindowMessage& message);
  void MsgOpenProject(const platform::WindowMessage& message);
  void MsgAddOrder(const platform::WindowMessage& message);
  void MsgInfosReady();
  void MsgActivate();

  // When first shown: the window's own command line, posted to itself.
  void FormShow();

  // The order.
  void RecalcOrder();
  void UpdateCaption();
  bool QuerySaveChanges();
  void FileSaveItemClick();
  void FileSaveAsItemClick();
  // Replaces the order by the project at `path` (a new order when no file is there).
  void ReplaceOrder(const std::string& path);
  void AddPanelLine(const std::string& path);
  // Needs-data marks from the documents' stamps: only changed documents need new data.
  void MarkChangedFiles();
  void RefreshBtnClick();

  // Service options, weight, payment and shipping cost.
  void LoadServiceOptions();
  int FindProductionOption(int32_t id) const { return options_.FindProductionOption(id); }
  int FindDeliveryOption(int32_t id) const { return options_.FindDeliveryOption(id); }
  // "3-5 AT" / "3-5 wd"; "1 AT" when both days are equal.
  std::string ProductionTimeText(int row) const;
  std::string PaymentCode() const;
  void SumWeights();
  int32_t ShippingCost();

  // Handlers of the order settings.
  void MemoBemerkChange();
  void ComboLieferChange(int index);
  void ComboVersandChange(int index);

  // Menu commands: the proxy settings and the order history, shown modally.
  void ItemEditSettingsClick();
  void AuftragsHistory1Click();

  // An amount in cents as the window shows it: "#,##0.00 " and the currency (Windows-1252).
  std::string MoneyText(double cents) const;

  // State.
  std::unique_ptr<TAuftrag> Order;
  TItems Catalogue;
  TStringList HolidayLines;
  std::unique_ptr<TFeierTage> Calendar;
  std::unique_ptr<TShippingCosts> ShippingCosts;
  platform::IniFile WarenIni;
  platform::IniFile VuvorovIni;
  std::string OrderTextValue;  // the customer block of the next order file
  bool Recalculating = false;
  int32_t TaxRate = 0;         // 1/1000 percent
  int32_t WeightSum = 0;       // hundredths of a gram
  int32_t ShippingMode = -1;   // 1 while the shipping services are offered

  // Controls, named as the object names say.
  QTreeView* dxTL = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* ButtonAddPanel = nullptr;
  QPushButton* RefreshBtn = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* LabelZWSum = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* ComboProfil = nullptr;
  QPushButton* Button2 = nullptr;
  QLabel* LabelService = nullptr;
  QLabel* LabelZeiten = nullptr;
  QLabel* LabelKosten = nullptr;
  QLabel* Label8 = nullptr;
  QComboBox* ComboLiefer = nullptr;
  QLabel* LZeitFert = nullptr;
  QLabel* LZuschlagF = nullptr;
  QLabel* Label9 = nullptr;
  QComboBox* ComboVersand = nullptr;
  QLabel* LVersandZeit = nullptr;
  QLabel* LVersandkosten = nullptr;
  QLabel* Label3 = nullptr;
  QCalendarWidget* MonthCalendar1 = nullptr;
  QLabel* LabelMaxSumme = nullptr;
  QLabel* Label22 = nullptr;
  QPlainTextEdit* MemoBemerk = nullptr;
  QLabel* LabelSumB = nullptr;
  QLabel* LabelSum = nullptr;
  QLabel* LabelMwStSatz = nullptr;
  QLabel* LabelMWST = nullptr;
  QLabel* LabelEndB = nullptr;
  QLabel* LabelEnd = nullptr;
  QLabel* LabelVersandWarnung = nullptr;
  QListWidget* LBError = nullptr;
  QPushButton* ButtonVuvoroven = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void Translate();
  void ShowProblems();
  void ShowTaxRate();
  void EmphasiseSubtotal();
  std::string Text(const char* key) const;  // Windows-1252
  void ShowMoney(QLabel* label, double cents) const;

  TPrompts& prompts_;
  // The catalogue and the window as the order engine's host, installed while the window lives.
  std::optional<TInstallCatalogue> catalogueInstalled_;
  std::optional<TInstallOrderHost> hostInstalled_;
  TStartSettings settings_;
  TServiceOptions options_;
  TProfileStore* profiles_ = nullptr;
  TSendingForms* sendingForms_ = nullptr;
  std::vector<std::string> arguments_;
  std::unique_ptr<platform::MessageWindow> instanceWindow_;
  bool shown_ = false;
};
