#include "ordering/Main/MainForm.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "designer/exchange/Foreground.h"
#include "designer/exchange/Messages.h"
#include "designer/exchange/RegistryKeys.h"
#include "ordering/Main/MainTexts.h"
#include "ordering/Main/SingleInstance.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Prompts/Prompts.h"
#include "ordering/Transfer/OrderSending.h"
#include "platform/core/codepage.h"
#include "platform/core/numformat.h"
#include "platform/qt/FormPlacement.h"
#include "platform/qt/Registry.h"
#include "platform/qt/Translation.h"

namespace {

QString FromEngine(const std::string& text) {
  return QString::fromStdString(platform::Utf8From1252(text));
}

// The forms carry German and English; French data texts come with English forms.
int FormLanguage(int languageIndex) {
  return languageIndex == 1 || languageIndex == 2 ? kLanguageEnglish : kLanguageGerman;
}

template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* Amount(const char* name) {
  auto* label = Named(new QLabel, name);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

void SetBold(QLabel* label, bool bold) {
  QFont font = label->font();
  font.setBold(bold);
  label->setFont(font);
}

// The combo box shows `index` without firing the handlers of a user's choice.
void ShowIndex(QComboBox* box, int index) {
  if (box->currentIndex() == index) return;
  const QSignalBlocker block(box);
  box->setCurrentIndex(index);
}

}  // namespace

TMainForm::TMainForm(TPrompts& prompts, const TEnvironment& environment, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts) {
  BuildControls();
  instanceWindow_ = std::make_unique<platform::MessageWindow>(
      [this](const platform::WindowMessage& m) { return Dispatch(m); }, this);

  // A clean state: no order, no request, shipping not yet known.
  ShippingMode = -1;
  Recalculating = false;

  // Folders from the machine values of the design program.
  settings_.LoadFolders(environment.ProgramFolder, environment.DesignerPath);
  VuvorovIni = OpenConfFile(settings_.ConfPath, "vuvorov.ini");
  const platform::IniFile nationsIni = OpenConfFile(settings_.ConfPath, "nations.ini");

  // Language, site and the design program's document folder.
  settings_.LoadUserValues(VuvorovIni);
  SetSiteTexts(settings_.SiteCode, settings_.LanguageIndex);
  TOrderSettings& engine = OrderSettings();
  engine.ConfPath = settings_.ConfPath;
  engine.ProjectPath = settings_.ProjectPath;
  engine.AuftragPath = settings_.AuftragPath;
  engine.DocumentFolder = settings_.DocumentFolder;
  engine.LanguageIndex = settings_.LanguageIndex;

  // The goods catalogue of this site, published for goods lines read from files.
  WarenIni = OpenConfFile(settings_.ConfPath, "waren.ini");
  Catalogue = LoadCatalogue(WarenIni);
  catalogueInstalled_.emplace(&Catalogue);

  // The site's holidays.
  HolidayLines = nationsIni.ReadSectionValues("Holidays" + settings_.SiteCode);
  Calendar = std::make_unique<TFeierTage>(HolidayLines);

  // Service options and the site's values of vuvorov.ini.
  LoadServiceOptions();
  settings_.ReadIniValues(VuvorovIni);

  // Shipping services.
  ShippingCosts = std::make_unique<TShippingCosts>(settings_.ConfPath / "shipping");
  ShippingCosts->SetLanguageIndex(settings_.LanguageIndex);

  // Language: texts, number separators and the calendar's names.
  const int language = FormLanguage(settings_.LanguageIndex);
  SetActiveTranslationLanguage(language);
  engine.ShownSeparators =
      language == kLanguageEnglish ? platform::kEnglishSeparators : platform::kGermanSeparators;
  const QLocale locale(language == kLanguageEnglish ? QLocale::English : QLocale::German);
  MonthCalendar1->setLocale(locale);
  // A new first day of the week moves the days but not the selection's cell: select anew.
  const QDate selected = MonthCalendar1->selectedDate();
  MonthCalendar1->setSelectedDate(selected.addDays(1));
  MonthCalendar1->setSelectedDate(selected);
  Translate();
  ShowProblems();

  // The application takes the window's caption as its title.
  QCoreApplication::setApplicationName(windowTitle());

  // The currency, read before the first amounts are shown.
  settings_.ReadCurrency();

  // The first order.
  hostInstalled_.emplace(this);
  Order = std::make_unique<TAuftrag>(
      (settings_.ProjectPath / (MainTexts().GetText("NewName") + ".vzp")).string());
  ShowTaxRate();
  RecalcOrder();
  MarkChangedFiles();
  UpdateCaption();

  // The delivery-time limit, shown where the calendar is hidden.
  LabelMaxSumme->setText(FromEngine(Text("MaxVolumen1") +
                                    MoneyText(static_cast<double>(settings_.LimitLieferzeit)) +
                                    Text("MaxVolumen2")));

  // In the United States the subtotal is the figure that counts.
  if (settings_.SiteCountry() == "US") EmphasiseSubtotal();

  // From here on errors travel with the orders.
  CreateErrorList();

  // 792 by 504 where the texts fit; the layouts widen it for longer texts and larger fonts.
  resize(QSize(792, 504).expandedTo(minimumSizeHint()));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  platform::RestoreFormPlacement(*this, kRegistryKey, kMainFormPlacement);
}

TMainForm::~TMainForm() {
  hostInstalled_.reset();
  catalogueInstalled_.reset();
  Order.reset();
  DeleteErrorList();
}

void TMainForm::BuildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);

  dxTL = Named(new QTreeView, "dxTL");
  dxTL->setRootIsDecorated(false);
  dxTL->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(dxTL, 1);

  auto* listButtons = new QHBoxLayout;
  Button1 = Named(new QPushButton, "Button1");
  ButtonAddPanel = Named(new QPushButton, "ButtonAddPanel");
  RefreshBtn = Named(new QPushButton, "RefreshBtn");
  Label11 = Named(new QLabel, "Label11");
  LabelZWSum = Amount("LabelZWSum");
  listButtons->addWidget(Button1);
  listButtons->addWidget(ButtonAddPanel);
  listButtons->addWidget(RefreshBtn);
  listButtons->addStretch(1);
  listButtons->addWidget(Label11);
  listButtons->addWidget(LabelZWSum);
  layout->addLayout(listButtons);

  auto* bottom = new QHBoxLayout;
  layout->addLayout(bottom);

  // Order settings: profile, production and shipping with their times and costs.
  GroupBox3 = Named(new QGroupBox, "GroupBox3");
  auto* settingsGrid = new QGridLayout(GroupBox3);
  Label2 = Named(new QLabel, "Label2");
  ComboProfil = Named(new QComboBox, "ComboProfil");
  Button2 = Named(new QPushButton, "Button2");
  LabelService = Named(new QLabel, "LabelService");
  LabelZeiten = Named(new QLabel, "LabelZeiten");
  LabelKosten = Named(new QLabel, "LabelKosten");
  Label8 = Named(new QLabel, "Label8");
  ComboLiefer = Named(new QComboBox, "ComboLiefer");
  LZeitFert = Named(new QLabel, "LZeitFert");
  LZuschlagF = Amount("LZuschlagF");
  Label9 = Named(new QLabel, "Label9");
  ComboVersand = Named(new QComboBox, "ComboVersand");
  LVersandZeit = Named(new QLabel, "LVersandZeit");
  LVersandkosten = Amount("LVersandkosten");
  LabelVersandWarnung = Named(new QLabel, "LabelVersandWarnung");
  LabelVersandWarnung->setWordWrap(true);
  LabelVersandWarnung->hide();
  LabelKosten->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ComboLiefer->setMinimumContentsLength(12);
  ComboVersand->setMinimumContentsLength(12);
  ComboLiefer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ComboVersand->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ComboProfil->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ComboProfil->setMinimumContentsLength(12);
  settingsGrid->addWidget(Label2, 0, 0);
  settingsGrid->addWidget(ComboProfil, 0, 1);
  settingsGrid->addWidget(Button2, 0, 2, 1, 2);
  settingsGrid->addWidget(LabelService, 1, 1);
  settingsGrid->addWidget(LabelZeiten, 1, 2);
  settingsGrid->addWidget(LabelKosten, 1, 3);
  settingsGrid->addWidget(Label8, 2, 0);
  settingsGrid->addWidget(ComboLiefer, 2, 1);
  settingsGrid->addWidget(LZeitFert, 2, 2);
  settingsGrid->addWidget(LZuschlagF, 2, 3);
  settingsGrid->addWidget(Label9, 3, 0);
  settingsGrid->addWidget(ComboVersand, 3, 1);
  settingsGrid->addWidget(LVersandZeit, 3, 2);
  settingsGrid->addWidget(LVersandkosten, 3, 3);
  settingsGrid->addWidget(LabelVersandWarnung, 4, 0, 1, 4);
  settingsGrid->setColumnStretch(1, 1);
  settingsGrid->setRowStretch(5, 1);
  bottom->addWidget(GroupBox3, 1);

  // Delivery date: the calendar lies over the limit text, which shows when it is hidden.
  auto* delivery = new QVBoxLayout;
  Label3 = Named(new QLabel, "Label3");
  MonthCalendar1 = Named(new QCalendarWidget, "MonthCalendar1");
  MonthCalendar1->setEnabled(false);
  MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  MonthCalendar1->setNavigationBarVisible(true);
  LabelMaxSumme = Named(new QLabel, "LabelMaxSumme");
  LabelMaxSumme->setWordWrap(true);
  LabelMaxSumme->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* stack = new QGridLayout;
  stack->addWidget(LabelMaxSumme, 0, 0);
  stack->addWidget(MonthCalendar1, 0, 0);
  delivery->addWidget(Label3);
  delivery->addLayout(stack, 1);
  bottom->addLayout(delivery, 0);

  // Remark, totals and the order button.
  auto* right = new QVBoxLayout;
  Label22 = Named(new QLabel, "Label22");
  MemoBemerk = Named(new QPlainTextEdit, "MemoBemerk");
  MemoBemerk->setTabChangesFocus(true);
  auto* totals = new QGridLayout;
  LabelSumB = Named(new QLabel, "LabelSumB");
  LabelSum = Amount("LabelSum");
  LabelMwStSatz = Named(new QLabel, "LabelMwStSatz");
  LabelMWST = Amount("LabelMWST");
  LabelEndB = Named(new QLabel, "LabelEndB");
  LabelEnd = Amount("LabelEnd");
  SetBold(LabelEndB, true);
  SetBold(LabelEnd, true);
  totals->addWidget(LabelSumB, 0, 0);
  totals->addWidget(LabelSum, 0, 1);
  totals->addWidget(LabelMwStSatz, 1, 0);
  totals->addWidget(LabelMWST, 1, 1);
  totals->addWidget(LabelEndB, 2, 0);
  totals->addWidget(LabelEnd, 2, 1);
  totals->setColumnStretch(1, 1);
  ButtonVuvoroven = Named(new QPushButton, "ButtonVuvoroven");
  LBError = Named(new QListWidget, "LBError");
  LBError->hide();
  right->addWidget(Label22);
  right->addWidget(MemoBemerk, 1);
  right->addLayout(totals);
  right->addWidget(ButtonVuvoroven, 0, Qt::AlignRight);
  right->addWidget(LBError);
  bottom->addLayout(right, 1);

  QObject::connect(MemoBemerk, &QPlainTextEdit::textChanged, this, [this] { MemoBemerkChange(); });
  QObject::connect(ComboLiefer, &QComboBox::activated, this, [this](int i) { ComboLieferChange(i); });
  QObject::connect(ComboVersand, &QComboBox::activated, this, [this](int i) { ComboVersandChange(i); });
  QObject::connect(RefreshBtn, &QPushButton::clicked, this, [this] { RefreshBtnClick(); });
}

void TMainForm::Translate() {
  setWindowTitle(MainTexts().GetQText("MainForm"));
  for (QWidget* child : findChildren<QWidget*>()) {
    const std::string key = child->objectName().toStdString();
    if (key.empty() || !MainTexts().HasKey(key)) continue;
    const QString text = MainTexts().GetQText(key);
    if (auto* label = qobject_cast<QLabel*>(child)) label->setText(text);
    else if (auto* button = qobject_cast<QPushButton*>(child)) button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(child)) group->setTitle(text);
  }
}

void TMainForm::ShowProblems() {
  for (const TStartProblem& problem : settings_.Problems)
    LogError(Text(problem.TextKey.c_str()) + platform::To1252(problem.Detail));
  settings_.Problems.clear();
}

std::string TMainForm::Text(const char* key) const { return MainTexts().GetText1252(key); }

std::string TMainForm::MoneyText(double cents) const {
  return platform::FormatFloat("#,##0.00 ", cents * 0.01, OrderSettings().ShownSeparators) +
         settings_.CurrencyText;
}

void TMainForm::ShowMoney(QLabel* label, double cents) const { label->setText(FromEngine(MoneyText(cents))); }

void TMainForm::ShowTaxRate() {
  LabelMwStSatz->setText(FromEngine(
      platform::FormatFloat("#,##0.0 % ", TaxRate * 0.001, OrderSettings().ShownSeparators) +
      Text("TaxShort")));
}

void TMainForm::EmphasiseSubtotal() {
  SetBold(LabelEndB, false);
  SetBold(LabelEnd, false);
  SetBold(LabelSumB, true);
  SetBold(LabelSum, true);
}

// ---- Service options, weight, payment, shipping cost ------------------------------------

void TMainForm::LoadServiceOptions() {
  options_ = ReadServiceOptions(VuvorovIni, settings_.SiteCountry());
  const QSignalBlocker blockLiefer(ComboLiefer);
  const QSignalBlocker blockVersand(ComboVersand);
  ComboLiefer->clear();
  for (const std::string& label : options_.ProductionLabels) ComboLiefer->addItem(FromEngine(label));
  ComboLiefer->setCurrentIndex(options_.ProductionPreselected);
  if (options_.ProductionPreselected >= 0)
    OrderSettings().DefaultProductionId =
        options_.Production[static_cast<size_t>(options_.ProductionPreselected)].Id;
  ComboVersand->clear();
  for (const std::string& label : options_.DeliveryLabels) ComboVersand->addItem(FromEngine(label));
  ComboVersand->setCurrentIndex(options_.DeliveryPreselected);
}

std::string TMainForm::ProductionTimeText(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= options_.Production.size()) return {};
  const TProductionOption& option = options_.Production[static_cast<size_t>(row)];
  const std::string days = option.MinDays == option.MaxDays
                               ? std::to_string(option.MinDays)
                               : std::to_string(option.MinDays) + "-" + std::to_string(option.MaxDays);
  return days + Text("AT");
}

std::string TMainForm::PaymentCode() const {
  static const char* const kCodes[] = {"KK", "RE", "NA", "VK", "EC", "BZ", "BE"};
  if (!profiles_) return {};
  const int index = platform::StrToIntDef(profiles_->GetProfileValue("ZahlungIdx"), -1);
  return index >= 0 && index < 7 ? kCodes[index] : "";
}

void TMainForm::SumWeights() {
  // Lines without valid data and goods lines carry negative weights and add nothing.
  int64_t sum = 0;
  for (const auto& line : Order->Lines) {
    const int64_t weight = int64_t{line->Weight()} * line->Quantity;
    if (weight > 0) sum += weight;
  }
  WeightSum = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

int32_t TMainForm::ShippingCost() {
  const bool ownAccount = profiles_ && profiles_->GetProfileValue("OwnParcelAccount") == "1";
  int32_t price = 0;  // thousandths of the currency unit
  if (ShippingMode == 1) {
    ShippingCosts->SelectService(ComboVersand->currentIndex());
    price = ShippingCosts->GetShippingInfo(WeightSum, PaymentCode(), Order->Sum).Price;
  }
  if (ownAccount) {
    LVersandkosten->setText(FromEngine(Text("PacketDienstKonto")));
    return 0;
  }
  if (price < 0) {
    // No rate for this weight or zone: nothing is charged, and the label says so.
    LVersandkosten->setText(FromEngine(Text("NoShippingPrice")));
    return 0;
  }
  ShowMoney(LVersandkosten, price * 0.1);
  return price / 10;
}

// ---- The order --------------------------------------------------------------------------

void TMainForm::RecalcOrder() {
  if (Recalculating) return;
  Recalculating = true;
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{Recalculating};

  if (ShippingMode == 1) {
    if (ComboVersand->currentIndex() != Order->ShippingService) ShowIndex(ComboVersand, Order->ShippingService);
  } else {
    ShowIndex(ComboVersand, FindDeliveryOption(Order->ShippingOption));
  }
  SumWeights();
  Order->ShippingCost = ShippingCost();
  Order->CalcTotals();
  ShowMoney(LabelZWSum, Order->Sum);
  ShowMoney(LabelSum, Order->Subtotal);
  ShowMoney(LabelMWST, Order->Tax);
  ShowMoney(LabelEnd, Order->Total);

  const int row = FindProductionOption(Order->ProductionId);
  if (row >= 0) {
    ShowIndex(ComboLiefer, row);
    LZeitFert->setText(FromEngine(ProductionTimeText(row)));
  } else if (!options_.ProductionLabels.empty()) {
    ShowIndex(ComboLiefer, 0);
    LZeitFert->setText(FromEngine(ProductionTimeText(0)));
  }
  ShowMoney(LZuschlagF, Order->Sum * (Order->SurchargeFactor * 0.00001));
  const QString remark = FromEngine(Order->Remark);
  if (MemoBemerk->toPlainText() != remark) MemoBemerk->setPlainText(remark);
}

void TMainForm::UpdateCaption() {
  QString caption = windowTitle();
  const qsizetype dash = caption.indexOf(QLatin1Char('-'));
  if (dash >= 0)
    caption.truncate(dash + 1);
  else
    caption += QStringLiteral(" -");
  caption += QLatin1Char(' ') + QString::fromStdString(Order->DisplayName);
  setWindowTitle(caption);
}

bool TMainForm::QuerySaveChanges() {
  if (!Order->Modified) return true;
  const std::string text = MainTexts().GetText("ProjectChange1") + FileNameOfPath(Order->ProjectPath) +
                           MainTexts().GetText("ProjectChange2");
  switch (prompts_.MessageBox(text, MainTexts().GetText("ProjectChangeTitel"), TMessageIcon::Question,
                              TMessageButtons::YesNoCancel)) {
    case mrYes:
      FileSaveItemClick();
      return true;
    case mrNo:
      return true;
    default:
      return false;
  }
}

void TMainForm::FileSaveItemClick() {
  if (Order->IsNew) {
    FileSaveAsItemClick();
    return;
  }
  MarkChangedFiles();
  if (!Order->WriteOrderFile(false)) return;  // reported by the order
  try {
    platform::RegistryStore(platform::RegistryRoot::CurrentUser).WriteText(kRegistryKey, "LastProject", Order->ProjectPath);
  } catch (const platform::RegistryError& e) {
    LogError(Text("LastProjectNotStored") + platform::To1252(e.what()));
  }
  UpdateCaption();
}

void TMainForm::FileSaveAsItemClick() {
  MarkChangedFiles();
  TFileDialogSpec spec;
  spec.Title = MainTexts().GetText("SaveDialogProject");
  spec.Filter = MainTexts().GetText("SaveDialogProjectFilter");
  spec.DefaultExtension = "vzp";
  spec.AskBeforeOverwriting = true;
  const std::filesystem::path current(Order->ProjectPath);
  spec.InitialFolder = current.parent_path();
  spec.FileName = current.filename().string();
  const auto chosen = prompts_.SaveFileName(spec);
  if (!chosen) return;
  Order->SetProjectPath(chosen->string());
  Order->SetDisplayName(chosen->string());
  UpdateCaption();
  Order->IsNew = false;
  FileSaveItemClick();
}

void TMainForm::ReplaceOrder(const std::string& path) {
  Order.reset();
  Order = std::make_unique<TAuftrag>(path);
  RecalcOrder();
  if (!Order->IsNew) MarkChangedFiles();
  UpdateCaption();
}

void TMainForm::AddPanelLine(const std::string& path) { Order->AddPanelFile(path); }

void TMainForm::MarkChangedFiles() {
  for (size_t i = 0; i < Order->Lines.size(); ++i) {
    TAuftragZeile& line = *Order->Lines[i];
    line.State &= ~kStateNeedsData;
    if (line.Kind == kLinePanel && Order->PanelFileChanged(static_cast<int>(i))) line.State = kStateNeedsData;
  }
}

void TMainForm::RefreshBtnClick() {
  MarkChangedFiles();
  if (profiles_) profiles_->SelectActiveProfile();
}

// ---- Order settings -------------------------------------------------------------------

bool TMainForm::ConfirmOverwriteUnreadProject(const std::filesystem::path& path) {
  const std::string text = MainTexts().GetText("ReplaceUnreadProject1") + path.string() +
                           MainTexts().GetText("ReplaceUnreadProject2");
  return prompts_.MessageBox(text, QCoreApplication::applicationName().toStdString(),
                             TMessageIcon::Warning, TMessageButtons::YesNo) == mrYes;
}

void TMainForm::MemoBemerkChange() {
  const std::string remark = platform::To1252(MemoBemerk->toPlainText().toStdString());
  if (!Order || remark == Order->Remark) return;
  Order->Remark = remark;
  Order->Modified = true;
}

void TMainForm::ComboLieferChange(int index) {
  if (index < 0 || static_cast<size_t>(index) >= options_.Production.size()) return;
  const TProductionOption& option = options_.Production[static_cast<size_t>(index)];
  if (option.Id == Order->ProductionId) return;
  Order->ProductionId = option.Id;
  Order->Modified = true;
  Order->SurchargeFactor = option.Surcharge * 1000;
  RecalcOrder();
}

void TMainForm::ComboVersandChange(int index) {
  Order->Modified = true;
  if (ShippingMode == 1) Order->ShippingService = index;
  RecalcOrder();
}

void TMainForm::ItemEditSettingsClick() {
  if (sendingForms_) ShowProxySettings(*sendingForms_);
}

void TMainForm::AuftragsHistory1Click() {
  if (sendingForms_) ShowOrderHistory(*sendingForms_);
}

// ---- Exchange ---------------------------------------------------------------------------

intptr_t TMainForm::Dispatch(const platform::WindowMessage& message) {
  try {
    switch (message.message) {
      case MSG_OPEN_FILE: MsgOpenProject(message); break;
      case MSG_INFOS_READY: MsgInfosReady(); break;
      case MSG_ADD_ORDER: MsgAddOrder(message); break;
      case MSG_ACTIVATE: MsgActivate(); break;
      default: break;
    }
  } catch (const std::exception& e) {
    LogError(e.what());
  }
  return 0;
}

void TMainForm::MsgOpenProject(const platform::WindowMessage& message) {
  const auto path = ReadForwardedArgument(message);
  if (!path) return;
  qCInfo(lcExchange).noquote() << "open project" << QString::fromStdString(*path);
  if (!QuerySaveChanges()) return;
  ReplaceOrder(*path);
}

void TMainForm::MsgAddOrder(const platform::WindowMessage& message) {
  const auto path = ReadForwardedArgument(message);
  if (!path) return;
  qCInfo(lcExchange).noquote() << "add document" << QString::fromStdString(*path);
  AddPanelLine(*path);
}

void TMainForm::MsgInfosReady() { RefreshBtnClick(); }

void TMainForm::MsgActivate() {
  qCInfo(lcExchange) << "activate";
  ForceForeground(this);
}

void TMainForm::FormShow() {
  TWindowTransport self(instanceWindow_->Ref());
  ForwardCommandLine(arguments_, self, false);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  bool close = true;
  try {
    close = QuerySaveChanges();
  } catch (const std::exception& e) {
    LogError(e.what());
  }
  if (!close) {
    event->ignore();
    return;
  }
  platform::SaveFormPlacement(*this, kRegistryKey, kMainFormPlacement);
  event->accept();
}
