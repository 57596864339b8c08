#include "ordering/Main/MainForm.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "exchange/Messages.h"
#include "exchange/PanelDataArea.h"
#include "exchange/RegistryKeys.h"
#include "ordering/Drwatch/DropWatch.h"
#include "ordering/Dialogs/Captions.h"
#include "ordering/Main/MainFormParts.h"
#include "ordering/Main/MainTexts.h"
#include "ordering/OrderList/OrderListModel.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Prompts/Prompts.h"
#include "platform/core/numformat.h"
#include "platform/qt/FormPlacement.h"
#include "platform/qt/ScrollToScreen.h"
#include "platform/qt/ShownBoxes.h"
#include "platform/qt/Translation.h"
#include "platform/qt/WindowMessages.h"
#include "platform/qt/WriteFailures.h"

using mainform::FromEngine;

namespace {

// The forms carry German and English; French data texts come with English forms.
int FormLanguage(int languageIndex) {
  return languageIndex == 1 || languageIndex == 2 ? kLanguageEnglish : kLanguageGerman;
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

// Column keys in the order of TOrderColumn.
const char* const kColumnKeys[kOrderColumnCount] = {
    "TColPos",    "TColFile",   "TColMenge",   "TColPreis", "TColRabatt",
    "TColSum",    "TColFileIndex", "TColGewicht", "TColBreite", "TColHoehe",
    "TColDicke",  "TColAusl",   "TColCustMat", "TColMat",   "TColBemerk"};

}  // namespace

// One command of the menus and the list's context menu.
struct TMainForm::TCommand {
  const char* Name;      // the menu item's object name and text key
  const char* Menu;      // text key of its menu
  const char* Shortcut;  // portable text; empty for none
  void (*Run)(TMainForm&);
  bool SeparatorBefore = false;
  const char* PopupKey = nullptr;  // text key in the list's context menu; null: not there
  bool (*Enabled)(const TMainForm&) = nullptr;
};

const std::vector<TMainForm::TCommand>& TMainForm::Commands() {
  static const std::vector<TCommand> commands = {
      {"FileNewItem", "MenuOrder", "", [](TMainForm& f) { f.FileNewItemClick(); }},
      {"FileOpenItem", "MenuOrder", "", [](TMainForm& f) { f.FileOpenItemClick(); }},
      {"FileSaveItem", "MenuOrder", "Ctrl+S", [](TMainForm& f) { f.FileSaveItemClick(); }},
      {"FileSaveAsItem", "MenuOrder", "", [](TMainForm& f) { f.FileSaveAsItemClick(); }},
      {"FilePrintItem", "MenuOrder", "Ctrl+P", [](TMainForm& f) { f.PrintBtnClick(); }, true, nullptr,
       [](const TMainForm& f) { return f.printer_ != nullptr; }},
      {"Vuvorovdateigenerieren1", "MenuOrder", "", [](TMainForm& f) { f.ButtonVuvorovenClick(); }, false, nullptr,
       [](const TMainForm& f) { return f.CanOrder(); }},
      {"FileExitItem", "MenuOrder", "", [](TMainForm& f) { f.FileExitItemClick(); }, true},
      {"AddFileItem", "MenuInsert", "Ctrl+H", [](TMainForm& f) { f.ActionAddFileExecute(); }, false,
       "PopupAddFile"},
      {"AddItemsItem", "MenuInsert", "Ctrl+W", [](TMainForm& f) { f.ActionAddItemsExecute(); }, false,
       "PopupAddItems", [](const TMainForm& f) { return f.goodsDialog_ != nullptr; }},
      {"ItemEditSettings", "MenuEdit", "", [](TMainForm& f) { f.ItemEditSettingsClick(); }, false, nullptr,
       [](const TMainForm& f) { return f.sendingForms_ != nullptr; }},
      {"Varnoth", "MenuEdit", "Ctrl+B", [](TMainForm& f) { f.ExecDesignerClick(); }, false, "PopupEdit"},
      {"RemoveFileItem", "MenuEdit", "Del", [](TMainForm& f) { f.RemoveFileClick(); }, false,
       "PopupRemove"},
      {"DateienausaltemProjectextrahieren1", "MenuExtra", "",
       [](TMainForm& f) { f.DateienausaltemProjectextrahieren1Click(); }},
      {"AuftragsHistory1", "MenuExtra", "", [](TMainForm& f) { f.AuftragsHistory1Click(); }, false, nullptr,
       [](const TMainForm& f) { return f.sendingForms_ != nullptr; }},
  };
  return commands;
}

TMainForm::TMainForm(TPrompts& prompts, const TEnvironment& environment, QWidget* parent)
    : QMainWindow(parent),
      prompts_(prompts),
      link_(kPanelDataAreaName, [] { return platform::FindWindowByClass(kDesignerWindowClass).has_value(); }) {
  BuildControls();
  BuildMenus();
  instanceWindow_ = std::make_unique<platform::MessageWindow>(
      [this](const platform::WindowMessage& m) { return Dispatch(m); }, this);

  // A clean state: no order, no request, shipping not yet known.
  ShippingMode = -1;
  Recalculating = false;

  // Folders from the machine values of the design program.
  settings_.LoadFolders(environment.ProgramFolder, environment.DesignerPath);
  VuvorovIni = OpenConfFile(settings_.ConfPath, "vuvorov.ini");
  const platform::IniFile nationsIni = OpenConfFile(settings_.ConfPath, "nations.ini");

  // Language, site and the design program's document folder. The texts, Qt's own among them,
  // and the engine's messages speak the language from here on.
  settings_.LoadUserValues(VuvorovIni);
  const int language = FormLanguage(settings_.LanguageIndex);
  SetActiveTranslationLanguage(language);
  settings_.RemoveInterruptedSaves();
  const std::vector<platform::LeftBackup> leftBackups = platform::TakeLeftBackups();
  SetSiteTexts(settings_.SiteCode, settings_.LanguageIndex);
  TOrderSettings& engine = OrderSettings();
  engine.ConfPath = settings_.ConfPath;
  engine.ProjectPath = settings_.ProjectPath;
  engine.AuftragPath = settings_.AuftragPath;
  engine.DocumentFolder = settings_.DocumentFolder;
  engine.LanguageIndex = settings_.LanguageIndex;
  engine.ShownLanguage = language;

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

  // Language: number separators and the calendar's names.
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
  for (const platform::LeftBackup& backup : leftBackups)
    prompts_.MessageBox(LeftBackupText(backup), LeftBackupTitle(), TMessageIcon::Warning, TMessageButtons::Ok);

  // The application takes the window's caption as its title.
  QCoreApplication::setApplicationName(windowTitle());

  // The currency, read before the first amounts are shown.
  settings_.ReadCurrency();

  // The first order.
  hostInstalled_.emplace(this);
  Order = std::make_unique<TAuftrag>(
      (settings_.ProjectPath / (MainTexts().GetText("NewName") + ".vzp")).string());
  ShowTaxRate();
  RefreshRows();
  RecalcOrder();
  UpdateCaption();
  MarkChangedFiles();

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
  // At a larger scale, or on a smaller screen, the first size may not fit either.
  platform::FitOnScreen(*this);

  Timer1->start();
}

TMainForm::~TMainForm() {
  Timer1->stop();
  // The widgets that show the window's members go first: the base class would destroy its
  // children only after the members, and the list (its view, editors and model) reads the
  // rows while it is taken down from the screen.
  // Nothing the list does while it goes (an open quantity editor commits when it loses the
  // focus) reaches the window any more.
  model_->QuantityEdited = nullptr;
  model_->SortRequested = nullptr;
  dxTL->DragDropped = nullptr;
  dxTL->KeyDown = nullptr;
  dxTL->MouseMoved = nullptr;
  dxTL->DoubleClicked = nullptr;
  dxTL->viewport()->removeEventFilter(this);
  ComboProfil->removeEventFilter(this);
  delete DropWatch1;
  DropWatch1 = nullptr;
  delete takeCentralWidget();
  dxTL = nullptr;
  delete model_;
  model_ = nullptr;
  if (profiles_) profiles_->SetDestination(nullptr);
  link_.ForgetAll();
  hostInstalled_.reset();
  catalogueInstalled_.reset();
  Order.reset();
  DeleteErrorList();
}

void TMainForm::SetProfileStore(TProfileStore* profiles) {
  if (profiles_) profiles_->SetDestination(nullptr);
  profiles_ = profiles;
  if (profiles_) profiles_->SetDestination(this);
  FillProfileCombo();
  UpdateCommands();
}

void TMainForm::SetProfileForm(TProfileForm* form) {
  profileForm_ = form;
  Button2->setEnabled(form != nullptr);
  // The rate asked for before the form came did not know whether the customer is a reseller.
  if (form && taxAskedFor_) {
    const auto [country, state, taxNumber] = *taxAskedFor_;
    UpdateTaxRate(country, state, taxNumber);
  }
}

void TMainForm::SetGoodsDialog(TGoodsDialog* dialog) {
  goodsDialog_ = dialog;
  UpdateCommands();
}

void TMainForm::SetQuotationPrinter(TQuotationPrinter* printer) {
  printer_ = printer;
  UpdateCommands();
}

void TMainForm::SetSendingForms(TSendingForms* forms) {
  sendingForms_ = forms;
  UpdateCommands();
}

void TMainForm::SetOrderForms(TOrderForms* forms) {
  orderForms_ = forms;
  UpdateCommands();
}

void TMainForm::BuildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);

  dxTL = Named(new TOrderListView, "dxTL");
  model_ = new TOrderListModel(rows_, this);
  dxTL->setModel(model_);
  dxTL->setItemDelegateForColumn(TColMenge, new TQuantityDelegate(dxTL));
  for (int hidden : {TColFileIndex, TColGewicht, TColCustMat}) dxTL->setColumnHidden(hidden, true);
  dxTL->setSortingEnabled(true);
  dxTL->header()->setSortIndicator(TColPos, Qt::AscendingOrder);
  dxTL->setContextMenuPolicy(Qt::CustomContextMenu);
  dxTL->viewport()->installEventFilter(this);
  dxTL->header()->setStretchLastSection(false);
  QObject::connect(dxTL->header(), &QHeaderView::sectionResized, this, [this] {
    if (!wideningBand_) columnsSized_ = true;
  });
  // New or changed lines may need wider columns (until the user sizes them).
  const auto widenLater = [this] { QTimer::singleShot(0, this, [this] { WidenFirstBand(); }); };
  QObject::connect(model_, &QAbstractItemModel::rowsInserted, this, widenLater);
  QObject::connect(model_, &QAbstractItemModel::dataChanged, this, widenLater);
  QObject::connect(model_, &QAbstractItemModel::modelReset, this, widenLater);
  model_->QuantityEdited = [this](int row, const QString& text) {
    Guarded("TColMengeChange", [&] { TColMengeChange(row, text); });
  };
  model_->SortRequested = [this](int column, Qt::SortOrder order) {
    Guarded("dxTLColumnClick", [&] { dxTLColumnClick(column, order); });
  };
  dxTL->DragDropped = [this](const QPoint& p) { Guarded("dxTLDragDrop", [&] { dxTLDragDrop(p); }); };
  dxTL->KeyDown = [this](int key) { Guarded("dxTLKeyDown", [&] { dxTLKeyDown(key); }); };
  dxTL->MouseMoved = [this](const QPoint& p) { dxTLMouseMove(p); };
  dxTL->DoubleClicked = [this](const QModelIndex&) { Guarded("dxTLDblClick", [&] { dxTLDblClick(); }); };
  layout->addWidget(dxTL, 1);
  // Documents dragged from the desktop onto the list; the list's own row drags pass.
  DropWatch1 = Named(new TDropWatch(this), "DropWatch1");
  DropWatch1->SetWatchControl(dxTL);
  DropWatch1->SetEnabled(true);
  DropWatch1->OnFilesDropped = [this](TDropWatch&, int, int, const std::vector<std::string>& files) {
    Guarded("DropWatch1FilesDropped", [&] { DropWatch1FilesDropped(files); });
  };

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

  // The settings, the delivery date and the totals take the height they need; the list
  // takes the rest.
  auto* bottomPanel = new QWidget;
  bottomPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* bottom = new QHBoxLayout(bottomPanel);
  bottom->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bottomPanel, 0);

  // Order settings: profile, production and shipping with their times and costs.
  GroupBox3 = Named(new QGroupBox, "GroupBox3");
  auto* settingsGrid = new QGridLayout(GroupBox3);
  Label2 = Named(new QLabel, "Label2");
  ComboProfil = Named(new QComboBox, "ComboProfil");
  Button2 = Named(new QPushButton, "Button2");
  Button2->setEnabled(false);  // until the profile form is there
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
  QPalette warning = LabelVersandWarnung->palette();
  warning.setColor(QPalette::WindowText, QColor(0xB0, 0, 0));
  LabelVersandWarnung->setPalette(warning);
  LabelKosten->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ComboLiefer->setMinimumContentsLength(12);
  ComboVersand->setMinimumContentsLength(12);
  ComboLiefer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The shipping services come with the destination: the box widens to the longest of them.
  ComboVersand->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  ComboProfil->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ComboProfil->setMinimumContentsLength(12);
  for (QComboBox* box : {ComboProfil, ComboLiefer, ComboVersand})
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Never narrower than its longest service (the hint follows the entries, its minimum not).
  ComboVersand->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
  ComboProfil->installEventFilter(this);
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
  bottom->addWidget(GroupBox3, 3);

  // Delivery date: the calendar lies over the limit text, which shows when it is hidden.
  auto* delivery = new QVBoxLayout;
  Label3 = Named(new QLabel, "Label3");
  MonthCalendar1 = Named(new QCalendarWidget, "MonthCalendar1");
  MonthCalendar1->setEnabled(false);
  // The calendar only shows the delivery range, from its selected first day on. Disabled, it
  // would paint that day in the grey of a disabled selection; it is marked as the rest.
  QPalette calendarColours = MonthCalendar1->palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    for (const QPalette::ColorGroup group : {QPalette::Disabled, QPalette::Inactive})
      calendarColours.setBrush(group, role, calendarColours.brush(QPalette::Active, role));
  MonthCalendar1->setPalette(calendarColours);
  MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  MonthCalendar1->setNavigationBarVisible(true);
  // As small as its days allow: the room above goes to the order list.
  MonthCalendar1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  MonthCalendar1->setMaximumHeight(MonthCalendar1->minimumSizeHint().height());
  LabelMaxSumme = Named(new QLabel, "LabelMaxSumme");
  LabelMaxSumme->setWordWrap(true);
  LabelMaxSumme->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  LabelMaxSumme->hide();
  auto* stack = new QGridLayout;
  stack->addWidget(LabelMaxSumme, 0, 0);
  stack->addWidget(MonthCalendar1, 0, 0);
  delivery->addWidget(Label3);
  delivery->addLayout(stack);
  delivery->addStretch(1);
  bottom->addLayout(delivery, 0);

  // Remark, totals and the order button.
  auto* right = new QVBoxLayout;
  Label22 = Named(new QLabel, "Label22");
  MemoBemerk = Named(new QPlainTextEdit, "MemoBemerk");
  MemoBemerk->setTabChangesFocus(true);
  MemoBemerk->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  MemoBemerk->setMinimumHeight(3 * MemoBemerk->fontMetrics().lineSpacing());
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
  ButtonVuvoroven->setEnabled(false);  // until the forms of the order command are there
  LBError = Named(new QListWidget, "LBError");
  LBError->hide();
  right->addWidget(Label22);
  right->addWidget(MemoBemerk, 1);
  right->addLayout(totals);
  right->addWidget(ButtonVuvoroven, 0, Qt::AlignRight);
  right->addWidget(LBError);
  bottom->addLayout(right, 2);
  // On a screen too small for the window the rest scrolls: the subtotal, the remark, the
  // totals and the order button stay in sight.
  for (QObject* part : {static_cast<QObject*>(Label11), static_cast<QObject*>(LabelZWSum), static_cast<QObject*>(right)})
    platform::KeepInSight(part);

  Timer1 = Named(new QTimer(this), "Timer1");
  Timer1->setInterval(300);

  QObject::connect(MemoBemerk, &QPlainTextEdit::textChanged, this,
                   [this] { Guarded("MemoBemerkChange", [&] { MemoBemerkChange(); }); });
  QObject::connect(ComboLiefer, &QComboBox::activated, this,
                   [this](int i) { Guarded("ComboLieferChange", [&] { ComboLieferChange(i); }); });
  QObject::connect(ComboVersand, &QComboBox::activated, this,
                   [this](int i) { Guarded("ComboVersandChange", [&] { ComboVersandChange(i); }); });
  QObject::connect(ComboProfil, &QComboBox::activated, this,
                   [this](int i) { Guarded("ComboProfilCloseUp", [&] { ComboProfilCloseUp(i); }); });
  QObject::connect(RefreshBtn, &QPushButton::clicked, this,
                   [this] { Guarded("RefreshBtnClick", [&] { RefreshBtnClick(); }); });
  QObject::connect(Button1, &QPushButton::clicked, this, [this] { Guarded("Button1Click", [&] { Button1Click(); }); });
  QObject::connect(ButtonAddPanel, &QPushButton::clicked, this,
                   [this] { Guarded("ActionAddFileExecute", [&] { ActionAddFileExecute(); }); });
  QObject::connect(Button2, &QPushButton::clicked, this,
                   [this] { Guarded("EditOptionsItemClick", [&] { EditOptionsItemClick(); }); });
  QObject::connect(ButtonVuvoroven, &QPushButton::clicked, this,
                   [this] { Guarded("ButtonVuvorovenClick", [&] { ButtonVuvorovenClick(); }); });
  QObject::connect(Timer1, &QTimer::timeout, this, [this] { Guarded("Timer1Timer", [&] { Timer1Timer(); }); });
}

void TMainForm::BuildMenus() {
  PopupMenu = Named(new QMenu(this), "PopupMenu");
  QMenu* menu = nullptr;
  const char* menuKey = nullptr;
  for (const TCommand& command : Commands()) {
    if (!menuKey || std::string_view(menuKey) != command.Menu) {
      menuKey = command.Menu;
      menu = Named(menuBar()->addMenu(QString()), command.Menu);
    }
    if (command.SeparatorBefore) menu->addSeparator();
    auto* action = Named(new QAction(this), command.Name);
    const QKeySequence shortcut(QString::fromLatin1(command.Shortcut));
    action->setShortcut(shortcut);
    // Del belongs to the list (its key handler); in the menu it is only shown.
    if (shortcut == QKeySequence(Qt::Key_Delete)) action->setShortcutContext(Qt::WidgetShortcut);
    const TCommand* c = &command;
    QObject::connect(action, &QAction::triggered, this, [this, c] { Guarded(c->Name, [&] { c->Run(*this); }); });
    menu->addAction(action);
    if (command.PopupKey) {
      // The context menu's own item: its caption differs, its shortcut is only shown there.
      auto* popup = Named(new QAction(this), command.PopupKey);
      popup->setShortcut(shortcut);
      popup->setShortcutContext(Qt::WidgetShortcut);
      QObject::connect(popup, &QAction::triggered, this, [this, c] { Guarded(c->Name, [&] { c->Run(*this); }); });
      PopupMenu->addAction(popup);
    }
    QObject::connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
  }
  QObject::connect(dxTL, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    UpdateCommands();
    PopupMenu->popup(dxTL->viewport()->mapToGlobal(p));
  });
}

QAction* TMainForm::Action(const char* name) const {
  return findChild<QAction*>(QString::fromLatin1(name));
}

void TMainForm::UpdateCommands() {
  for (const TCommand& command : Commands()) {
    const bool enabled = !command.Enabled || command.Enabled(*this);
    if (QAction* action = Action(command.Name)) action->setEnabled(enabled);
    if (command.PopupKey)
      if (QAction* popup = Action(command.PopupKey)) popup->setEnabled(enabled);
  }
  ButtonVuvoroven->setEnabled(CanOrder());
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
    else if (auto* menu = qobject_cast<QMenu*>(child)) menu->setTitle(text);
  }
  for (QAction* action : findChildren<QAction*>()) {
    const std::string key = action->objectName().toStdString();
    if (!key.empty() && MainTexts().HasKey(key)) action->setText(MainTexts().GetQText(key));
  }
  QStringList captions;
  for (const char* key : kColumnKeys) captions << MainTexts().GetQText(key);
  model_->SetCaptions(captions);
  static_cast<TBandHeader*>(dxTL->header())
      ->SetBands(MainTexts().GetQText("BandOrderData"), MainTexts().GetQText("BandTechnicalData"));
  UpdateCommands();
}

void TMainForm::ShowProblems() {
  for (const TStartProblem& problem : settings_.Problems) {
    std::string detail = problem.Detail ? problem.Detail() : std::string();
    if (problem.SystemError != 0) detail += "\r\n" + SystemErrorText(problem.SystemError);
    LogError(Text(problem.TextKey.c_str()) + platform::To1252(detail));
  }
  settings_.Problems.clear();
}

std::string TMainForm::Text(const char* key) const { return MainTexts().GetText1252(key); }

void TMainForm::EmphasiseSubtotal() {
  SetBold(LabelEndB, false);
  SetBold(LabelEnd, false);
  SetBold(LabelSumB, true);
  SetBold(LabelSum, true);
}

void TMainForm::WidenFirstBand() {
  // The order data fill the list's width; the technical data lie to the right of them.
  // Until the user sizes a column, this follows the list's width.
  if (!dxTL) return;
  const int width = dxTL->viewport()->width();
  if (width <= 0 || columnsSized_) return;
  const QScopedValueRollback<bool> widening(wideningBand_, true);
  const struct {
    int column;
    int share;  // per mille of the width
  } shares[] = {{TColPos, 70}, {TColFile, 370}, {TColMenge, 110}, {TColPreis, 150}, {TColRabatt, 110},
                {TColSum, 190}};
  int used = 0;
  for (const auto& s : shares) {
    // The last column takes what the rounding left, so the band ends at the list's edge; a
    // column whose caption or entries need more gets that, and the band grows past the edge.
    const int share = s.column == TColSum ? width - used : width * s.share / 1000;
    const int w = std::max({share, dxTL->header()->sectionSizeHint(s.column),
                               static_cast<const QAbstractItemView*>(dxTL)->sizeHintForColumn(s.column)});
    dxTL->setColumnWidth(s.column, w);
    used += w;
  }

  // The technical data: their design widths, or what their captions and entries need.
  for (int column = kFirstTechnicalColumn; column < kOrderColumnCount; ++column)
    if (!dxTL->isColumnHidden(column))
      dxTL->setColumnWidth(column, std::max({column == TColBemerk ? 220 : column == TColMat ? 170 : 90,
                                             dxTL->header()->sectionSizeHint(column),
                                             static_cast<const QAbstractItemView*>(dxTL)->sizeHintForColumn(column)}));
}

void TMainForm::Guarded(const char* what, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    LogError(Text("CommandFailed") + e.what() + " (" + what + ")");
  }
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A command that shows a box goes on with the order once it returns: the close waits.
  const platform::MainWindowClose closing(this);
  if (closing.Waits()) {
    event->ignore();
    return;
  }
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

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (dxTL && watched == dxTL->viewport() && event->type() == QEvent::Resize) WidenFirstBand();
  if (watched == ComboProfil && event->type() == QEvent::MouseButtonDblClick) {
    Guarded("ComboProfilDblClick", [&] { ComboProfilDblClick(); });
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}
