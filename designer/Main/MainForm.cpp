#include "designer/Main/MainForm.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cstdint>

#include "designer/Child/ChildTexts.h"
#include "designer/Child/ViewRules.h"
#include "designer/Main/MainTexts.h"
#include "designer/Main/SingleInstance.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "exchange/ArgumentBlock.h"
#include "exchange/Foreground.h"
#include "exchange/Messages.h"
#include "panel/elements/Units.h"
#include "panel/files/ConfigFiles.h"
#include "panel/files/Cutters.h"
#include "panel/files/GravurColors.h"
#include "panel/files/LibElementIO.h"
#include "panel/shxfont/FontInfos.h"
#include "platform/core/codepage.h"
#include "platform/core/site.h"
#include "platform/core/text.h"
#include "platform/qt/FieldKeys.h"
#include "platform/qt/FormPlacement.h"
#include "platform/qt/ShownBoxes.h"

namespace {

// Keeps a tool table when its file is damaged: an empty table, and the reason for the user,
// worded when it is shown.
std::unique_ptr<TCutters> ReadCutters(const char* file, std::vector<TDeferredText>& problems) {
  try {
    return std::make_unique<TCutters>(file, false);
  } catch (const TConfigError& e) {
    problems.push_back([e] { return platform::Utf8From1252(e.Text()); });
    return std::make_unique<TCutters>();
  }
}

// A document frame's system menu closes the frame on the platform's Close keys, Ctrl+W
// among them on Linux. Ctrl+W belongs to the outline mode here, and a key that two actions
// share runs neither of them; the frame closes on Ctrl+F4, as document windows always did.
void CloseFrameOnCtrlF4(QMdiSubWindow* frame) {
  QMenu* menu = frame->systemMenu();
  if (!menu) return;
  const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
  const QList<QKeySequence> platformClose = QKeySequence::keyBindings(QKeySequence::Close);
  for (QAction* action : menu->actions()) {
    const QList<QKeySequence> keys = action->shortcuts();
    const bool closes = std::any_of(keys.begin(), keys.end(), [&](const QKeySequence& key) {
      return key == ctrlW || platformClose.contains(key);
    });
    if (closes) action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  }
  // Qt's German texts of the menu give "Minimieren" and "Schließen" the same key.
  GiveMenuEntriesKeysOfTheirOwn(menu);
}

// Qt's texts of a document frame's system menu (its translation context "QMdiSubWindow"). The
// frame words them once, when it is made, and never again: each entry keeps the text it was
// worded from, and TranslateFrameMenu words it anew in the program's language.
constexpr const char* kFrameMenuTexts[] = {"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "Stay on &Top",
                                           "&Close"};
constexpr char kFrameMenuText[] = "QxFrameMenuText";

void MarkFrameMenuTexts(QMdiSubWindow* frame) {
  QMenu* menu = frame->systemMenu();
  if (!menu) return;
  for (QAction* action : menu->actions())
    for (const char* text : kFrameMenuTexts)
      if (action->text() == QCoreApplication::translate("QMdiSubWindow", text))
        action->setProperty(kFrameMenuText, QByteArray(text));
}

void TranslateFrameMenu(QMdiSubWindow* frame) {
  QMenu* menu = frame->systemMenu();
  if (!menu) return;
  for (QAction* action : menu->actions()) {
    const QByteArray text = action->property(kFrameMenuText).toByteArray();
    if (!text.isEmpty()) action->setText(QCoreApplication::translate("QMdiSubWindow", text.constData()));
  }
  GiveMenuEntriesKeysOfTheirOwn(menu);
}

}  // namespace

TMainForm::TMainForm(TPrompts& prompts, TDocumentWindowFactory& documents,
                     const TEnvironment& environment, QWidget* parent)
    : QMainWindow(parent),
      prompts_(prompts),
      documents_(documents),
      environment_(environment),
      loadQueue_({
          .FindOpen = [this](const std::string& path) { return FindOpenDocument(path); },
          .Open =
              [this](const TLoadFile& r) {
                qCInfo(lcExchange).noquote() << (r.CreateNew ? "new panel" : "load document")
                                             << QString::fromStdString(r.Path);
                return OpenDocument(r.Path, r.CreateNew, r.Sizes);
              },
          .BringToFront =
              [this](TDocumentWindow* doc) {
                if (QMdiSubWindow* sub = SubWindowOf(doc)) {
                  if (sub->isMinimized()) sub->showNormal();
                  MDIArea->setActiveSubWindow(sub);
                  // A minimised frame activates no window: it does so when it is restored.
                  if (isMinimized()) frontWindow_ = sub;
                }
              },
          .Finish = [this](const TLoadFile& r, TDocumentWindow* doc) { FinishLoad(r, doc); },
      }) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowIcon(ProgramIcon());
  MDIArea = new QMdiArea(this);
  MDIArea->setObjectName(QStringLiteral("MDIArea"));
  MDIArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  MDIArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(MDIArea);
  TimerSubIcon = new QTimer(this);
  TimerSubIcon->setObjectName(QStringLiteral("TimerSubIcon"));
  TimerSubIcon->setInterval(250);
  TimerSubIcon->setSingleShot(false);
  connect(TimerSubIcon, &QTimer::timeout, this, [this] { TimerSubIconTimer(); });
  StatusMessageTimer = new QTimer(this);
  StatusMessageTimer->setObjectName(QStringLiteral("StatusMessageTimer"));
  StatusMessageTimer->setInterval(5000);
  StatusMessageTimer->setSingleShot(true);
  connect(StatusMessageTimer, &QTimer::timeout, this, [this] { StatusMessageTimerTimer(); });
  instanceWindow_ = std::make_unique<platform::MessageWindow>(
      [this](const platform::WindowMessage& m) { return Dispatch(m); }, this);

  BuildActions();
  BuildMenus();
  BuildToolBar();
  BuildStatusBar();

  // The menu state follows the active document window and the program's activation.
  connect(MDIArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    if (window && window != statusWindow_) {
      statusWindow_ = window;
      for (const int panel : {0, 1}) statusPanels_[panel]->clear();
    }
    UpdateMenuItems();
  });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) UpdateMenuItems();
  });

  // Settings: user values with the recent files, machine values, the ordering tool, the
  // folders, the site code, the documents folder and the file type.
  Settings.OnRecentFilesChanged = [this] { UpdateRecentMenu(); };
  Settings.UpdateDesktopDatabases = environment.UpdateDesktopDatabases;
  Settings.LoadAtStart(environment.InstallFolder, environment.ExecutableFolder, environment.ProgramFile);
  // The font list, built once here, then the tool and colour tables.
  LoadTables();
  UpdateRecentMenu();
  LoadCursors();
  LoadImageLists();
  LoadLibraries();

  // The language, then the grid selector in it; both follow every later switch.
  languageListener_ = AddLanguageListener([this](int) {
    Translate();
    for (QMdiSubWindow* frame : MDIArea->subWindowList()) TranslateFrameMenu(frame);
    FillGridCombo();
    UpdateRecentMenu();
    UpdateMenuItems();
    // The price, the hint and the position in the language's texts and number format.
    if (TDocumentWindow* doc = ActiveDocument()) {
      doc->UpdatePriceDisplay();
      doc->UpdateStatusText();
    }
  });
  SwitchLanguage(GlobalOptions.Language);
  FillGridCombo();
  UpdateMenuItems();

  const QScreen* screen = QGuiApplication::primaryScreen();
  resize(FirstSize(screen ? screen->availableGeometry() : QRect()));
  if (screen) move(screen->availableGeometry().center() - rect().center());
  platform::RestoreFormPlacement(*this, kRegistryKey, kMainFormPlacement);
  // At a larger scale, or on a smaller screen, the first size may not fit either.
  platform::FitOnScreen(*this);
}

TMainForm::~TMainForm() {
  RemoveLanguageListener(languageListener_);
  // The document windows go first: their documents use the tables.
  delete MDIArea;
  MDIArea = nullptr;
}

void TMainForm::LoadTables() {
  RebuildFontList();
  millingCutters_ = ReadCutters("Werkzeug.ini", Settings.Problems);
  std::error_code ec;
  if (std::filesystem::exists(GlobalOptions.ConfPath / "WerkzeugL.ini", ec))
    laserCutters_ = ReadCutters("WerkzeugL.ini", Settings.Problems);
  gravurColors_ = std::make_unique<TGravurColors>();
  installGravurColors_.emplace(gravurColors_.get());
}

void TMainForm::LoadLibraries() {
  libElementIO_ = std::make_unique<TLibElementIO>(GlobalOptions.LibPath);
  for (const TLibraryProblem& problem : libElementIO_->Problems)
    Settings.Problems.push_back([problem] { return platform::Utf8From1252(problem.Text()); });
  installLibElementIO_.emplace(libElementIO_.get());
}

void TMainForm::RebuildFontList() {
  installFontInfos_.reset();
  fontInfos_ = std::make_unique<TFontInfos>();
  installFontInfos_.emplace(fontInfos_.get());
}

void TMainForm::LoadCursors() {
  for (const TCursorName& c : CursorNames()) Cursors.emplace(c.Number, MakeToolCursor(c.Name));
}

void TMainForm::LoadImageLists() {
  Images.Normal.clear();
  Images.Disabled.clear();
  for (int i = 0; i < kToolImageCount; ++i) {
    Images.Normal.push_back(ToolImage(i, false, platform::SiteCountry()));
    Images.Disabled.push_back(ToolImage(i, true, platform::SiteCountry()));
  }
  ApplyImages();
  SetGravItemImage(kImageGravLine);
}

namespace {

// The hint panel: one line, shown whole where the panel has the room for it, else cut at its
// right end with "..." and shown whole in the tool tip.
class THintLabel : public QLabel {
 public:
  void SetWholeText(const QString& text) {
    whole_ = text;
    Elide();
  }
  const QString& WholeText() const { return whole_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    Elide();
  }
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) Elide();
  }

 private:
  void Elide() {
    const int room = contentsRect().width() - 2 * margin();
    const QFontMetrics metrics = fontMetrics();
    QString shown = whole_;
    if (metrics.horizontalAdvance(whole_) > room) {
      // The longest beginning that fits with "..." behind it.
      const QString dots = QStringLiteral("...");
      qsizetype low = 0, high = whole_.size();
      while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(whole_.left(mid) + dots) <= room)
          low = mid;
        else
          high = mid - 1;
      }
      shown = whole_.left(low) + dots;
    }
    if (shown != text()) setText(shown);
    const QString tip = shown == whole_ ? QString() : whole_;
    if (tip != toolTip()) setToolTip(tip);
  }

  QString whole_;
};

}  // namespace

void TMainForm::SetHintText(const QString& text) { static_cast<THintLabel*>(statusPanels_[3])->SetWholeText(text); }

QSize TMainForm::FirstSize(const QRect& available) const {
  // The status bar shows the widest tool hint of either language beside its other panels,
  // so that the window's first width does not cut it, as far as the screen is wide.
  const QLabel* hint = statusPanels_[3];
  // The panels are measured in the style and font they are shown in, and the size grip, shown
  // with the window, is counted beside them.
  statusBar()->ensurePolished();
  int grip = 0;
  if (const auto* sizeGrip = statusBar()->findChild<QSizeGrip*>(); sizeGrip && statusBar()->isSizeGripEnabled() && sizeGrip->isHidden())
    grip = sizeGrip->sizeHint().width() + 1;
  int widest = 0;
  for (const int language : {kLanguageGerman, kLanguageEnglish})
    for (const std::string& text : ToolHints(language))
      widest = std::max(widest, hint->fontMetrics().horizontalAdvance(QString::fromStdString(text)));
  const QMargins margins = hint->contentsMargins();
  // The hint panel takes the room the others leave: the bar's own width hint is theirs.
  const int needed = statusBar()->sizeHint().width() + grip + widest + margins.left() + margins.right() + 2 * hint->margin();
  int width = 800;
  if (needed > width) width = available.isEmpty() ? needed : std::max(width, std::min(needed, available.width()));
  return QSize(width, 600).expandedTo(minimumSizeHint());
}

void TMainForm::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setSizeGripEnabled(true);
  auto panel = [](const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    return label;
  };
  // Panel 0: the cursor position, with the unit button at its right end.
  auto* first = new QWidget;
  auto* firstLayout = new QHBoxLayout(first);
  firstLayout->setContentsMargins(2, 0, 2, 0);
  statusPanels_[0] = panel("StatusPanel0");
  FitPositionPanel();
  UnitBtn = new QToolButton;
  UnitBtn->setObjectName(QStringLiteral("UnitBtn"));
  UnitBtn->setAutoRaise(true);
  UnitBtn->setText(QStringLiteral("mm"));
  UnitBtn->setMinimumSize(26, 21);
  connect(UnitBtn, &QToolButton::clicked, this, [this] { UnitBtnClick(); });
  firstLayout->addWidget(statusPanels_[0], 1);
  firstLayout->addWidget(UnitBtn);
  bar->addWidget(first);
  // Panel 1: the distance of a drag.
  statusPanels_[1] = panel("StatusPanel1");
  statusPanels_[1]->setMinimumWidth(130);
  statusPanels_[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bar->addWidget(statusPanels_[1]);
  // Panel 2: the grid selector.
  auto* grid = new QWidget;
  auto* gridLayout = new QHBoxLayout(grid);
  gridLayout->setContentsMargins(2, 0, 2, 0);
  statusPanels_[2] = panel("GridLabel");
  ComboGrid = new QComboBox;
  ComboGrid->setObjectName(QStringLiteral("ComboGrid"));
  ComboGrid->setMaxVisibleItems(12);
  ComboGrid->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  connect(ComboGrid, &QComboBox::activated, this, [this](int entry) {
    try {
      ComboGridCloseUp(entry);
    } catch (const std::exception& e) {
      ReportError(e.what());
    }
  });
  gridLayout->addWidget(statusPanels_[2]);
  gridLayout->addWidget(ComboGrid);
  bar->addWidget(grid);
  // Panel 3: tool hints and command messages. It takes the room the others leave: a hint
  // longer than that is cut with "..." and shown whole in the tool tip, rather than narrowing
  // the panels before it or widening the window. The first size holds every hint whole.
  statusPanels_[3] = new THintLabel;
  statusPanels_[3]->setObjectName(QStringLiteral("StatusPanel3"));
  statusPanels_[3]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->addWidget(statusPanels_[3], 1);
}

namespace {
// A position of up to 100 m from the origin in either direction: beyond any panel and any
// library element, in micrometres.
constexpr int32_t kWidePosition = -99'999'990;

int PositionPanelWidth(const QLabel& label, const QString& text) {
  const QMargins margins = label.contentsMargins();
  return label.fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 2 * label.margin();
}
}  // namespace

void TMainForm::FitPositionPanel() {
  // The panel holds the widest position it will normally show, so that it neither cuts one
  // nor changes its width as the mouse moves: both coordinates 100 m off the origin, in either
  // unit and with either language's separators, every digit as wide as the font's widest. A
  // position further out widens it (WidenPositionPanel).
  QLabel* label = statusPanels_[0];
  const QFontMetrics metrics = label->fontMetrics();
  QChar widestDigit = QLatin1Char('0');
  for (char16_t digit = u'1'; digit <= u'9'; ++digit)
    if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widestDigit)) widestDigit = QChar(digit);
  int widest = 0;
  for (const uint8_t unit : {uint8_t{0}, uint8_t{1}}) {
    for (const platform::Separators separators : {platform::kGermanSeparators, platform::kEnglishSeparators}) {
      QString text = QString::fromStdString(PositionText(unit, kWidePosition, kWidePosition, separators));
      for (QChar& c : text)
        if (c.isDigit()) c = widestDigit;
      widest = std::max(widest, PositionPanelWidth(*label, text));
    }
  }
  label->setMinimumWidth(widest);
}

void TMainForm::WidenPositionPanel(const QString& text) {
  QLabel* label = statusPanels_[0];
  const int needed = PositionPanelWidth(*label, text);
  if (needed > label->minimumWidth()) label->setMinimumWidth(needed);
}

QAction* TMainForm::Action(std::string_view name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* TMainForm::Menu(std::string_view name) const {
  const auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

std::string TMainForm::Text(std::string_view key) const { return MainTexts().GetText(key); }

void TMainForm::ReportError(const std::string& what) {
  prompts_.MessageBox(what, Text("MainForm"), TMessageIcon::Error, TMessageButtons::Ok);
}

void TMainForm::ShowProblems(std::string_view heading) {
  if (Settings.Problems.empty()) return;
  std::string text = Text(heading);
  for (const TDeferredText& problem : Settings.Problems) text += "\n" + problem();
  Settings.Problems.clear();
  prompts_.MessageBox(text, Text("MainForm"), TMessageIcon::Warning, TMessageButtons::Ok);
}

void TMainForm::ShowLeftBackups() {
  const std::vector<platform::LeftBackup> left = std::move(Settings.LeftBackups);
  Settings.LeftBackups.clear();
  for (const platform::LeftBackup& backup : left)
    prompts_.MessageBox(LeftBackupText(backup), LeftBackupTitle(), TMessageIcon::Warning, TMessageButtons::Ok);
}

// ---------------------------------------------------------------------- documents

QMdiSubWindow* TMainForm::SubWindowOf(TDocumentWindow* window) const {
  for (QMdiSubWindow* sub : MDIArea->subWindowList())
    if (sub->widget() == window->Widget()) return sub;
  return nullptr;
}

TDocumentWindow* TMainForm::ActiveDocument() const {
  if (!MDIArea) return nullptr;
  // The current window stays while another program is in front. The document area counts a
  // window added while the program is not active (a box about its load in front) as current
  // at once: until it is shown, the window that was current before stays so.
  const auto opening = [this](QMdiSubWindow* sub) {
    return std::find(opening_.begin(), opening_.end(), sub) != opening_.end();
  };
  QMdiSubWindow* sub = MDIArea->currentSubWindow();
  if (sub && opening(sub)) {
    sub = nullptr;
    const QList<QMdiSubWindow*> history = MDIArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.rbegin(); it != history.rend() && !sub; ++it)
      if (!opening(*it)) sub = *it;
  }
  return sub ? dynamic_cast<TDocumentWindow*>(sub->widget()) : nullptr;
}

std::vector<TDocumentWindow*> TMainForm::Documents() const {
  std::vector<TDocumentWindow*> documents;
  if (!MDIArea) return documents;
  for (QMdiSubWindow* sub : MDIArea->subWindowList())
    if (auto* doc = dynamic_cast<TDocumentWindow*>(sub->widget())) documents.push_back(doc);
  return documents;
}

TOptions& TMainForm::CurrentOptions() {
  TDocumentWindow* doc = ActiveDocument();
  return doc ? doc->DocOptions() : Settings.DefaultOptions;
}

TDocumentWindow* TMainForm::OpenDocument(const std::string& path, bool createNew,
                                         const std::optional<TPanelSizes>& sizes) {
  // The window is listed while its document loads; requests for it wait until it is loaded.
  const TLoadQueue::THold hold = loadQueue_.Hold();
  TDocumentWindow* doc = documents_.Create(*this);
  QMdiSubWindow* sub = MDIArea->addSubWindow(doc->Widget());
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(windowIcon());
  MarkFrameMenuTexts(sub);
  CloseFrameOnCtrlF4(sub);
  opening_.push_back(sub);
  bool made = false;
  try {
    if (createNew) {
      doc->DocOptions() = Settings.DefaultOptions;
      made = doc->NewPanel(path, sizes);
    } else {
      made = doc->OpenPanel(path);
    }
  } catch (...) {
    std::erase(opening_, sub);
    throw;
  }
  std::erase(opening_, sub);
  if (!made) {
    // The window has told the user why; it goes without being shown.
    MDIArea->removeSubWindow(sub);
    sub->deleteLater();
    UpdateMenuItems();
    return nullptr;
  }
  doc->ApplyUndoLimit();
  sub->showMaximized();
  MDIArea->setActiveSubWindow(sub);
  // A window starts with the select tool, and the tool bar says so whether or not the window
  // system activates the new window (its first activation leaves the tools alone).
  Action("SelectBtn")->setChecked(true);
  // The window may have been activated while it was still empty (a load lets events through,
  // and the program's activation activates it): the commands follow the document as it is now,
  // whether or not this activation is a new one. The price, too: the window showed none while
  // it was no one's active document.
  UpdateMenuItems();
  doc->UpdatePriceDisplay();
  return doc;
}

// ---------------------------------------------------------------------- exchange

TDocumentWindow* TMainForm::FindOpenDocument(const std::string& path) const {
  TDocumentWindow* behind = nullptr;
  for (TDocumentWindow* doc : Documents()) {
    if (!platform::EqualsNoCaseUtf8(doc->FileName(), path)) continue;
    // A window without changes of its own whose file was written since (by another window
    // on the same file, another program, a copy) shows an older panel than the file.
    if (!doc->Modified() && doc->FileChangedOnDisk()) {
      if (!behind) behind = doc;
      continue;
    }
    return doc;
  }
  return behind;
}

intptr_t TMainForm::Dispatch(const platform::WindowMessage& message) {
  // While the program closes, a request that would open, make or show a window is refused as
  // if the program were not running (the sender may start it anew); panel data is answered
  // from the files.
  if (quitting_ &&
      (message.message == MSG_OPEN_FILE || message.message == MSG_FILE_CREATE || message.message == MSG_ACTIVATE)) {
    qCInfo(lcExchange) << "closing: request" << Qt::hex << message.message << "refused";
    return kRequestRefused;
  }
  try {
    switch (message.message) {
      case MSG_OPEN_FILE: MsgOpenFile(message); break;
      case MSG_FILE_INFOS: MsgFileInfos(); break;
      case MSG_FILE_CREATE: MsgFileCreate(); break;
      case MSG_ACTIVATE: ActivateApplication(); break;
      default: break;
    }
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
  return 0;
}

void TMainForm::MsgOpenFile(const platform::WindowMessage& message) {
  const auto path = ReadForwardedArgument(message);
  if (!path) return;
  TLoadFile request;
  request.Path = *path;
  request.Mode = static_cast<uint8_t>((static_cast<uintptr_t>(message.lParam) >> 24) & 0xFF);
  request.Index = static_cast<int32_t>(message.lParam & TArgumentBlock::IndexMask);
  qCInfo(lcExchange).noquote() << "open document" << QString::fromStdString(*path);
  QueueLoadFile(std::move(request));
}

void TMainForm::QueueLoadFile(TLoadFile request) { loadQueue_.QueueLoadFile(std::move(request)); }

void TMainForm::ActivateApplication() {
  qCInfo(lcExchange) << "activate";
  if (isMinimized()) showNormal();
  raise();
  ForceForeground(this);
}

void TMainForm::FormShow() {
  ShowProblems();
  ShowLeftBackups();
  TWindowTransport self(instanceWindow_->Ref());
  ReportRefusedArguments(ForwardCommandLine(arguments_, self, false).Refused);
}

void TMainForm::ReportRefusedArguments(const std::vector<int>& refused) {
  const std::string text = RefusedArgumentsText(arguments_, refused);
  if (!text.empty()) prompts_.MessageBox(text, Text("MainForm"), TMessageIcon::Warning, TMessageButtons::Ok);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  quitting_ = false;
  if (shown_) return;
  shown_ = true;
  try {
    FormShow();
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A box shown by a command belongs to a document window or to this one: the close waits
  // until it has returned.
  const platform::MainWindowClose closing(this);
  if (closing.Waits()) {
    event->ignore();
    return;
  }
  // Every document window is asked before any closes: the first that stays keeps the program
  // with all its windows. Requests that come under the questions open nothing.
  quitting_ = true;
  if (!EveryDocumentMayClose()) {
    quitting_ = false;
    event->ignore();
    return;
  }
  // Each has agreed: they close without a second question.
  for (TDocumentWindow* doc : Documents()) doc->CloseAsked();
  if (!MDIArea->subWindowList().isEmpty()) {
    quitting_ = false;
    event->ignore();
    return;
  }
  platform::SaveFormPlacement(*this, kRegistryKey, kMainFormPlacement);
  event->accept();
}

bool TMainForm::EveryDocumentMayClose() {
  // The windows as they are when the close begins; one may go while another's question
  // shows (a load error's window), none comes.
  std::vector<QPointer<QWidget>> windows;
  for (TDocumentWindow* doc : Documents()) windows.emplace_back(doc->Widget());
  for (const QPointer<QWidget>& widget : windows) {
    auto* doc = dynamic_cast<TDocumentWindow*>(widget.data());
    if (!doc) continue;
    // The window a question is about is the one in front while it is asked: two windows
    // may show the same file name.
    if (doc->Modified())
      if (QMdiSubWindow* sub = SubWindowOf(doc)) {
        if (sub->isMinimized()) sub->showNormal();
        MDIArea->setActiveSubWindow(sub);
      }
    if (!doc->CloseQuery()) return false;
  }
  return true;
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The position panel follows the font it is drawn in.
  if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) && statusPanels_[0])
    FitPositionPanel();
  if (event->type() == QEvent::WindowStateChange && !isMinimized() && frontWindow_) {
    MDIArea->setActiveSubWindow(frontWindow_);
    frontWindow_ = nullptr;
  }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched->objectName() == QLatin1String("GravItemBtn")) {
    auto* button = static_cast<QWidget*>(watched);
    if (button->isEnabled() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      try {
        if (event->type() == QEvent::MouseButtonPress)
          GravItemBtnMouseDown();
        else
          GravItemBtnMouseUp();
      } catch (const std::exception& e) {
        ReportError(e.what());
      }
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------- host of the documents

void TMainForm::SetStatusText(int panel, const std::string& text) {
  if (panel < 0 || panel > 3 || panel == 2) return;  // panel 2 holds the grid selector
  if (panel == 3 && StatusMessageTimer->isActive()) {
    // The refresh after a command repeats the text that was there: the message stands.
    if (text == textUnderMessage_) return;
    StatusMessageTimer->stop();
  }
  const QString shown = QString::fromStdString(text);
  if (panel == 0) WidenPositionPanel(shown);
  if (panel == 3)
    SetHintText(shown);
  else
    statusPanels_[panel]->setText(shown);
}

void TMainForm::ShowStatusMessage(const std::string& text) {
  if (!StatusMessageTimer->isActive()) textUnderMessage_ = StatusText(3);
  SetHintText(QString::fromStdString(text));
  StatusMessageTimer->start();
}

void TMainForm::StatusMessageTimerTimer() {
  StatusMessageTimer->stop();
  // The window that was active may be gone; the text is the current one's.
  if (TDocumentWindow* doc = ActiveDocument())
    doc->UpdateStatusText();
  else
    SetHintText({});
}

std::string TMainForm::StatusText(int panel) const {
  if (panel < 0 || panel > 3) return {};
  if (panel == 3) return static_cast<const THintLabel*>(statusPanels_[3])->WholeText().toStdString();
  return statusPanels_[panel]->text().toStdString();
}

void TMainForm::AddRecentFile(const std::string& path) { Settings.AddRecentFile(path); }
void TMainForm::RemoveRecentFile(const std::string& path) { Settings.RemoveRecentFile(path); }

TFileDialogRequest TMainForm::OpenDialogRequest() const {
  TFileDialogRequest fileDialog;
  fileDialog.Filter = Text("OpenFilter");
  fileDialog.DefaultExtension = "vzk";
  std::error_code ec;
  fileDialog.InitialFolder = std::filesystem::current_path(ec);
  return fileDialog;
}

TFileDialogRequest TMainForm::SaveDialogRequest() const {
  TFileDialogRequest fileDialog;
  fileDialog.Filter = Text("SaveFilter");
  fileDialog.DefaultExtension = "vzk";
  fileDialog.AskBeforeOverwriting = true;
  return fileDialog;
}
