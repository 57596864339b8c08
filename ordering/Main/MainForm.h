#pragma once
// The ordering tool's main window: the order list, the order's totals, the order settings
// (profile, production and shipping choice), the delivery date, the remark, the project
// commands, and the settings and tables that the whole tool reads, all loaded by the
// constructor.
//
// The window owns exactly one order at any time. It is also the order engine's host (tax
// rate, order text, questions), the profile store's destination (shipping and tax follow
// the active profile), the receiver of the exchange messages of a second start and of the
// design program, and the ordering tool's end of the panel-data link.
//
// Its code is split by concern: MainForm.cpp (construction, controls, menus), MainTotals.cpp
// (totals, tax, shipping and the delivery date), MainOrderList.cpp (the order list's
// commands), MainProject.cpp (project commands and order options), MainPanelData.cpp (the
// panel-data link and the exchange messages), MainPrint.cpp (the quotation).
#include <QtCore/QDate>
#include <QtWidgets/QMainWindow>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "order/IOUnit/Auftrag.h"
#include "order/IOUnit/OrderRows.h"
#include "order/Kalender/DeliveryDate.h"
#include "order/Kalender/FeierTage.h"
#include "order/Meklib/OrderServices.h"
#include "order/OtherItems/OtherItems.h"
#include "order/Versandkosten/Versandkosten.h"
#include "ordering/Main/ServiceOptions.h"
#include "ordering/History/HistoryList.h"
#include "ordering/Main/StartSettings.h"
#include "ordering/PanelData/PanelDataLink.h"
#include "ordering/Profile/ProfileStore.h"
#include "platform/core/ini.h"
#include "platform/qt/WindowMessages.h"
#include "platform/qt/WriteFailures.h"

class QAction;
class QCalendarWidget;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TDropWatch;
class TGoodsDialog;
class TQuotationPrinter;
struct TQuotation;
class TOrderListModel;
class TOrderListView;
class TProfileForm;
class TPrompts;
class TProfileStore;
struct TSendingForms;
struct TOrderForms;

// The registry section of the window's placement.
inline constexpr const char* kMainFormPlacement = "Vuvorov";

class TMainForm : public QMainWindow, public TOrderHost, public TProfileDestination {
 public:
  struct TEnvironment {
    std::filesystem::path ProgramFolder;  // stands in for a missing "ConfPath"
    std::filesystem::path DesignerPath;   // the design program's executable
  };

  // Builds the window and loads every setting and table; the first order is new and empty.
  TMainForm(TPrompts& prompts, const TEnvironment& environment, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The profile service (the profile form's store); not owned, may be null. Fills the
  // profile box.
  void SetProfileStore(TProfileStore* profiles);
  // The profile form; not owned, may be null (profiles cannot be edited from here then).
  void SetProfileForm(TProfileForm* form);
  // The goods dialog; not owned, may be null (goods cannot be added then).
  void SetGoodsDialog(TGoodsDialog* dialog);
  // The forms of the upload, the proxy settings and the history; not owned, may be null.
  void SetSendingForms(TSendingForms* forms);
  TSendingForms* SendingForms() const { return sendingForms_; }
  // The printer of the quotation; not owned, may be null (nothing can be printed then).
  void SetQuotationPrinter(TQuotationPrinter* printer);
  // The forms of the order command; not owned, may be null (nothing can be ordered then, nor
  // without the sending forms and the profile store).
  void SetOrderForms(TOrderForms* forms);
  // Where the delivery date takes the time from (default: the computer's clock); not owned.
  void SetClock(const TClock* clock) { clock_ = clock ? clock : &SystemClock(); }
  // The program's own arguments, handed to the window itself when it is first shown.
  void SetCommandLine(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
  // The window that receives the exchange messages; the program registers it under the
  // instance name.
  platform::MessageWindow& InstanceWindow() { return *instanceWindow_; }

  const TStartSettings& Settings() const { return settings_; }
  const TServiceOptions& ServiceOptions() const { return options_; }
  const TOrderRows& Rows() const { return rows_; }
  TPanelDataLink& PanelDataLink() { return link_; }

  // TOrderHost.
  int32_t CurrentTaxRate() const override { return TaxRate; }
  std::string OrderText() const override { return OrderTextValue; }
  bool ConfirmOverwriteUnreadProject(const std::filesystem::path& path) override;
  bool ConfirmReplaceChangedProject(const std::filesystem::path& path) override;
  void ReportNamesNotStorable(const std::filesystem::path& file, const std::vector<std::string>& names) override;

  // TProfileDestination: the active profile's destination. The order is recalculated, and
  // the recalculation offers the destination's services (OfferShipping).
  void SetShippingDestination(const std::string& country, const std::string& postalCode) override;
  void UpdateTaxRate(const std::string& country, const std::string& state,
                     const std::string& taxNumber) override;

  // ---- Exchange messages and the panel-data link (MainPanelData.cpp) ----
  intptr_t Dispatch(const platform::WindowMessage& message);
  void MsgOpenProject(const platform::WindowMessage& message);
  void MsgAddOrder(const platform::WindowMessage& message);
  void MsgInfosReady();
  void MsgActivate();
  // When first shown: the window's own command line, posted to itself.
  void FormShow();
  void RequestPanelData();
  void Timer1Timer();
  void RefreshBtnClick();

  // ---- Totals, tax, shipping, delivery date (MainTotals.cpp) ----
  void RecalcOrder();
  void LoadServiceOptions();
  int FindProductionOption(int32_t id) const { return options_.FindProductionOption(id); }
  int FindDeliveryOption(int32_t id) const { return options_.FindDeliveryOption(id); }
  // "3-5 AT" / "3-5 wd"; "1 AT" when both days are equal.
  std::string ProductionTimeText(int row) const;
  std::string PaymentCode() const;
  void SumWeights();
  int32_t ShippingCost();
  int32_t ShippingDaysFrom();
  int32_t ShippingDaysTo();
  // An amount in cents as the window shows it: "#,##0.00 " and the currency (Windows-1252).
  std::string MoneyText(double cents) const;

  // ---- The order list (MainOrderList.cpp) ----
  // Row operations.
  void UpdateLine(int row, int line);
  void RefreshRows();
  void AddPanelLine(const std::string& path);
  void RenumberRows(int count = -1);
  // Needs-data marks from the documents' stamps, then the positions.
  void MarkChangedFiles();
  // Commands and list events.
  void ActionAddFileExecute();
  void ActionAddItemsExecute();
  void ExecDesignerClick();
  void dxTLDblClick();
  void RemoveFileClick();
  void dxTLKeyDown(int key);
  void dxTLDragDrop(const QPoint& position);
  void TColMengeChange(int row, const QString& text);
  void Button1Click();
  void dxTLMouseMove(const QPoint& position);
  void dxTLColumnClick(int column, Qt::SortOrder order);
  void DropWatch1FilesDropped(const std::vector<std::string>& files);
  // Selects the rows (in this order), as the user would.
  void SelectRows(const std::vector<int>& rows);

  // ---- The order command (MainOrder.cpp) ----
  void ButtonVuvorovenClick();
  // A price of the order is zero or a line waits for panel data.
  bool OrderNeedsUpdate();
  // The order dialog's summary: the number of rows and the order's total as this window shows
  // them.
  void ShowOrderSummary();

  // ---- Projects and order options (MainProject.cpp) ----
  void UpdateCaption();
  bool QuerySaveChanges();
  // Save and save as: true when the project was written.
  bool FileSaveItemClick();
  bool FileSaveAsItemClick();
  void FileNewItemClick();
  void FileOpenItemClick();
  void FileExitItemClick();
  void DateienausaltemProjectextrahieren1Click();
  // Replaces the order by the project at `path` (a new order when no file is there). A path
  // that names no project to open (OpenableProject) is reported and the order stays.
  void ReplaceOrder(const std::string& path);
  // The order read from `path`, or none (reported) when the path names no project to open:
  // a panel document that is missing, or a file that exists but is no readable project. A
  // missing project path gives a new order under that name.
  std::unique_ptr<TAuftrag> OpenableProject(const std::string& path);
  void ReplaceOrder(std::unique_ptr<TAuftrag> order);
  void MemoBemerkChange();
  void ComboLieferChange(int index);
  void ComboVersandChange(int index);
  void FillProfileCombo();
  void ComboProfilCloseUp(int index);
  void ComboProfilDblClick();
  void EditOptionsItemClick();
  // Menu commands: the proxy settings and the order history, shown modally.
  void ItemEditSettingsClick();
  void AuftragsHistory1Click();

  // ---- The quotation (MainPrint.cpp) ----
  void PrintBtnClick();
  // What the quotation prints, as the window shows it now; may ask for the profile's password.
  TQuotation GatherQuotation();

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
  // Hundredths of a gram, the whole order's: 64 bits, as 32 end at 21,474.83647 kg, which a
  // few thousand heavy panels pass.
  int64_t WeightSum = 0;
  int32_t ShippingMode = -1;   // 1 while the shipping services are offered

  // Controls, named as the object names say.
  TOrderListView* dxTL = nullptr;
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
  QTimer* Timer1 = nullptr;
  QMenu* PopupMenu = nullptr;  // the order list's context menu
  TDropWatch* DropWatch1 = nullptr;  // documents dropped onto the order list

  // The action of a command by its name (the menu item's object name).
  QAction* Action(const char* name) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Failed writes of the engines are told in the program's language while the window lives.
  platform::ScopedWriteFailureWords writeFailureWords_{&WriteFailureText1252};
  struct TCommand;
  static const std::vector<TCommand>& Commands();
  void BuildControls();
  void BuildMenus();
  void UpdateCommands();
  void Translate();
  void ShowProblems();
  void ShowTaxRate();
  void ShowDeliveryRange(double start, double end);
  void ShowShippingWarning();
  void EmphasiseSubtotal();
  void WidenFirstBand();
  void RecalcOrderUnguarded();
  void OfferShipping();
  std::string Text(const char* key) const;  // Windows-1252
  void ShowMoney(QLabel* label, double cents) const;
  void ShowRows(bool structural);
  void ShowErrors();
  void Guarded(const char* what, const std::function<void()>& handler);
  bool SaveProject();
  void AddRowsBelowSelection(const std::vector<int>& lines);
  void StartDesigner(const std::vector<std::string>& arguments);
  TRowTexts RowTexts() const;
  int SingleSelectedRow() const;
  bool CanOrder() const { return orderForms_ && sendingForms_ && profiles_; }
  bool ConfirmOrderRows();
  bool EnsureProfile();
  void FileOrderForEmail(const std::filesystem::path& orderFile, const std::string& dateStamp,
                         const std::string& reference);
  THistoryEntry HistoryEntry() const;

  TPrompts& prompts_;
  // The catalogue and the window as the order engine's host, installed while the window lives.
  std::optional<TInstallCatalogue> catalogueInstalled_;
  std::optional<TInstallOrderHost> hostInstalled_;
  TStartSettings settings_;
  TServiceOptions options_;
  TProfileStore* profiles_ = nullptr;
  TProfileForm* profileForm_ = nullptr;
  TGoodsDialog* goodsDialog_ = nullptr;
  TSendingForms* sendingForms_ = nullptr;
  TQuotationPrinter* printer_ = nullptr;
  TOrderForms* orderForms_ = nullptr;
  const TClock* clock_ = &SystemClock();
  std::vector<std::string> arguments_;
  std::unique_ptr<platform::MessageWindow> instanceWindow_;
  TOrderRows rows_;
  TOrderListModel* model_ = nullptr;
  TPanelDataLink link_;
  // A request waits for a block that is still held, since then.
  std::optional<std::chrono::steady_clock::time_point> blockBusySince_;
  // The active profile's destination (country code, postal code) once it was given, and the
  // destination whose services the shipping box lists.
  std::optional<std::pair<std::string, std::string>> destination_, listedFor_;
  // The destination and tax number the tax rate was last asked for: the rate is asked again
  // when the profile form that tells a reseller comes.
  std::optional<std::array<std::string, 3>> taxAskedFor_;
  bool noServiceWarning_ = false;    // no shipping service reaches the destination
  bool noPriceWarning_ = false;      // the chosen service has no price for the order
  bool rateMissing_ = false;         // ... because its rate table ends below the order's weight
  bool calendarWarned_ = false;
  bool shown_ = false;
  bool columnsSized_ = false;  // the user sized a column of the list
  bool wideningBand_ = false;
  std::vector<QDate> rangeShown_;    // days the calendar marks
};
