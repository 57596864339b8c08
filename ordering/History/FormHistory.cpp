/*
 * Shows the stored orders in a list and carries out extracting, deleting and adding on them.
 * THistoryList holds the data and the tree is only a view: every change goes to History first,
 * then through Save to the file, then FillList rebuilds all rows. A row leads back to its data by
 * the entry number in the hidden column. The button handlers work on CurrentNode and return at
 * once when it is null. Questions and reports go through TPrompts, and unreadable_ blocks Save
 * once the file could not be read at start.
 */
#include "ordering/History/FormHistory.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>
#include <cerrno>
#include <exception>
#include <optional>
#include <system_error>

#include "order/IOUnit/Auftrag.h"
#include "ordering/Dialogs/Captions.h"
#include "platform/qt/ModalResult.h"
#include "ordering/History/HistoryTexts.h"
#include "ordering/Prompts/Prompts.h"
#include "platform/core/codepage.h"
#include "platform/core/datetime.h"
#include "platform/core/files.h"
#include "platform/core/safefile.h"
#include "platform/core/tempfiles.h"
#include "platform/qt/WriteFailures.h"

namespace {

std::string Text(const char* key) { return HistoryTexts().GetText(key); }

QString FromNative(const std::string& text) { return QString::fromStdString(text); }
// Most history texts are held in code page 1252 and pass through here; the project name and the
// entry number are taken as UTF-8.
QString From1252(const std::string& text) { return QString::fromStdString(platform::Utf8From1252(text)); }

// The order must match TColumn, because the header labels are set by position. Each name is also
// the key of its heading, as in "FormHistory.dxTLRef".
constexpr const char* kColumnNames[] = {"dxTLRef",      "dxTLProjectName", "dxTLDate",
                                        "dxTLProfileName", "dxTLUserName", "dxTLqOnline",
                                        "dxTLPreis",    "dxTLProduction",  "dxTLVersand", "dxTLsI"};

// The file lies directly in the folder (links and ".." resolved).
bool DirectlyInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
  if (!file.is_absolute() || !file.has_filename()) return false;
  std::error_code ec1, ec2;
  // Only the parent folder is resolved, so a link is judged by where it lies itself.
  // weakly_canonical accepts paths that do not exist; if either path fails to resolve, the answer
  // is no.
  const auto parent = std::filesystem::weakly_canonical(file.parent_path(), ec1);
  const auto home = std::filesystem::weakly_canonical(folder, ec2);
  return !ec1 && !ec2 && parent == home;
}

// The next free name of the document folder: base, base.1, base.2, ...
std::filesystem::path UniqueFolder(const std::filesystem::path& base) {
  // With base and base.1 present the result is base.2. A failing exists call returns false and
  // ends the search. The name is only chosen here; no folder is made.
  std::error_code ec;
  std::filesystem::path folder = base;
  for (int counter = 1; std::filesystem::exists(folder, ec); ++counter)
    folder = base.string() + "." + std::to_string(counter);
  return folder;
}

}  // namespace

// The steps build on each other: controls, layout, captions, signals, then the file and the first
// fill. Problems with the folder or the file are reported, but the form is still made and starts
// with an empty list.
TFormHistory::TFormHistory(const std::filesystem::path& confPath, const std::filesystem::path& projectPath,
                           TPrompts& prompts, QWidget* parent)
    : QDialog(parent), Today(platform::Today), prompts_(prompts), projectPath_(projectPath) {
  setObjectName("FormHistory");
  dxTL = Named(new QTreeWidget, "dxTL");
  dxTL->setColumnCount(kColumnCount);
  dxTL->setRootIsDecorated(false);
  dxTL->setSelectionMode(QAbstractItemView::ExtendedSelection);
  dxTL->setSelectionBehavior(QAbstractItemView::SelectRows);
  dxTL->setColumnHidden(dxTLsI, true);
  dxTL->setAllColumnsShowFocus(true);
  ButtonExtract = Named(new QPushButton, "ButtonExtract");
  ButtonClearEntry = Named(new QPushButton, "ButtonClearEntry");
  ButtonClearAll = Named(new QPushButton, "ButtonClearAll");
  ButtonClose = Named(new QPushButton, "ButtonClose");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonExtract);
  buttons->addWidget(ButtonClearEntry);
  buttons->addWidget(ButtonClearAll);
  buttons->addStretch(1);
  buttons->addWidget(ButtonClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dxTL, 1);
  layout->addLayout(buttons);
  resize(820, 360);

  // Captions come after the layout, because the buttons and the list become children of the form
  // only when the layout takes them, and TranslateControls finds children only.
  TranslateControls(*this, HistoryTexts());
  QStringList heads;
  for (const char* column : kColumnNames)
    heads << HistoryTexts().GetQText(std::string("FormHistory.") + column);
  dxTL->setHeaderLabels(heads);

  // Handlers that touch files run inside Guarded, since an exception must not travel through Qt's
  // event loop.
  connect(ButtonExtract, &QPushButton::clicked, this, [this] { Guarded([this] { ButtonExtractClick(); }); });
  connect(ButtonClearEntry, &QPushButton::clicked, this,
          [this] { Guarded([this] { ButtonClearEntryClick(); }); });
  connect(ButtonClearAll, &QPushButton::clicked, this, [this] { Guarded([this] { ButtonClearAllClick(); }); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] { done(mrOK); });
  connect(dxTL, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { dxTLChangeNode(current); });
  connect(dxTL, &QTreeWidget::itemClicked, this, [this] { dxTLClick(); });

  // The folder and the file.
  HistoryFolder = confPath / "History";
  HistoryFile = HistoryFolder / "Vuvorov.hst";
  std::error_code ec;
  if (!std::filesystem::is_directory(HistoryFolder, ec)) {
    std::filesystem::create_directories(HistoryFolder, ec);
    if (ec) ShowError("FolderNotCreated", HistoryFolder.string() + "\r\n" + SystemErrorText(ec.value()));
  }
  // The history and the filed order files: what killed saves left of them goes.
  platform::RemoveLeftTemporariesIn(HistoryFolder);
  // A missing file is the normal first start and gives an empty history. Only a file that is there
  // and fails to read sets unreadable_, which nothing in this class resets.
  if (std::filesystem::exists(HistoryFile, ec)) {
    const std::optional<std::string> bytes = platform::ReadFileBytes(HistoryFile);
    if (bytes) {
      History.Assign(THistoryList::SplitLines(*bytes));
    } else {
      unreadable_ = true;
      ShowError("HistoryUnreadable", HistoryFile.string());
    }
  }
  FillList();
}

void TFormHistory::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowError("ErrorTitle", platform::Utf8From1252(e.what()));
  }
}

// The detail is joined directly to the text of the key, so any space or line break between them
// has to be in one of the two.
void TFormHistory::ShowError(const char* key, const std::string& detail) {
  prompts_.MessageBox(Text(key) + detail, Text("ErrorTitle"), TMessageIcon::Error, TMessageButtons::Ok);
}

// Every failure is reported here, so callers need the result only to pass it on and must not
// report again.
bool TFormHistory::Save() {
  if (unreadable_) {
    ShowError("HistoryUnreadable", HistoryFile.string());
    return false;
  }
  platform::ReplaceFailure failure;
  if (platform::ReplaceProgramFile(HistoryFile, History.Bytes(), failure) == platform::ReplaceResult::Written)
    return true;
  ShowError("HistoryNotSaved", HistoryFile.string() + "\r\n" + SystemErrorText(failure.Error));
  return false;
}

bool TFormHistory::AddEntry(THistoryEntry& entry) {
  entry.Date = THistoryList::DateText(Today());
  if (!History.AddEntry(entry)) {
    prompts_.MessageBox(Text("HistoryFull"), Text("ErrorTitle"), TMessageIcon::Error, TMessageButtons::Ok);
    return false;
  }
  // From here on the entry is in memory. If Save fails it stays in the list, and the next
  // successful Save writes it too, because the whole history is written each time.
  CurrentEntry = entry.Number;
  const bool saved = Save();
  FillList();
  return saved;
}

void TFormHistory::FillList() {
  // Clearing deletes the items, so the pointer is dropped first. Signals are blocked meanwhile, so
  // that dxTLChangeNode cannot store an item that is about to go.
  CurrentNode = nullptr;
  {
    const QSignalBlocker block(dxTL);
    dxTL->clear();
  }
  for (const THistoryEntry& e : History.Listed()) {
    auto* node = new QTreeWidgetItem(dxTL);
    node->setText(dxTLRef, From1252(e.Reference));
    node->setText(dxTLProjectName, FromNative(e.ProjectName));
    node->setText(dxTLDate, From1252(e.Date));
    node->setText(dxTLProfileName, From1252(e.ProfileText));
    node->setText(dxTLUserName, From1252(e.UserName));
    node->setCheckState(dxTLqOnline, e.Online ? Qt::Checked : Qt::Unchecked);
    node->setText(dxTLPreis, From1252(e.PriceText));
    node->setText(dxTLProduction, From1252(e.ServiceText));
    node->setText(dxTLVersand, From1252(e.DeliveryText));
    node->setText(dxTLsI, QString::fromStdString(e.Number));
    // The check column only shows; it is not a control.
    node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
  }
  // The loop stops before dxTLsI, the hidden number column.
  for (int c = 0; c < dxTLsI; ++c) dxTL->resizeColumnToContents(c);
  const QList<QTreeWidgetItem*> selected = dxTL->selectedItems();
  CurrentNode = selected.isEmpty() ? nullptr : selected.front();
}

// The node is null when the list no longer has a current item, which makes extract and delete do
// nothing.
void TFormHistory::dxTLChangeNode(QTreeWidgetItem* node) { CurrentNode = node; }

// Several rows can be selected, but the handlers treat one entry: the first of the selected items
// is taken.
void TFormHistory::dxTLClick() {
  const QList<QTreeWidgetItem*> selected = dxTL->selectedItems();
  if (!selected.isEmpty()) CurrentNode = selected.front();
}

// A false result and an exception are both reported as damage; the exception adds its own text.
// The caller just stops on false.
bool TFormHistory::ReadsAsOrderFile(const TProject& project) {
  try {
    if (project.ReadsAsOrderFile()) return true;
    ShowError("OrderFileDamaged", project.OrderPath);
  } catch (const std::exception& e) {
    ShowError("OrderFileDamaged", project.OrderPath + "\r\n" + platform::Utf8From1252(e.what()));
  }
  return false;
}

// Checks come first, then the questions, then the writing. Leaving at any point up to the last
// question has written nothing. CurrentEntry is taken from the row, and all further values are
// looked up in History by that number.
void TFormHistory::ButtonExtractClick() {
  if (!CurrentNode) return;
  CurrentEntry = CurrentNode->text(dxTLsI).toStdString();
  const std::string projectName = History.Value(CurrentEntry, "sPName");
  const std::string reference = History.Value(CurrentEntry, "Ref");
  const std::filesystem::path orderFile(History.Value(CurrentEntry, "sHFileName"));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(orderFile, ec)) {
    ShowError("OrderFileGone", orderFile.string());
    return;
  }
  // The order file is read whole before anything is asked or written: a damaged one is
  // reported, and no dialog or question follows.
  TProject project(orderFile.string(), true);
  if (!ReadsAsOrderFile(project)) return;

  TFileDialogRequest fileDialog;
  fileDialog.Title = Text("SaveDialogExtract");
  fileDialog.Filter = Text("SaveDialogExtractFilter");
  fileDialog.DefaultExtension = "vzp";
  fileDialog.InitialFolder = projectPath_;
  fileDialog.FileName = CleanExtractName(projectName);  // names from files are no paths
  const std::optional<std::filesystem::path> chosen = prompts_.SaveFileName(fileDialog);
  if (!chosen) return;

  // The documents go beside the chosen project file: a reference that cleans to "R12" gives the
  // folder VZK_R12 there.
  const std::filesystem::path base = chosen->parent_path() / ("VZK_" + CleanExtractName(reference));
  // A project whose rights forbid writing is never replaced: refused before anything is asked,
  // and no folder of documents is left behind.
  if (WriteForbidden(*chosen)) {
    // The failure is composed by hand with EACCES, so the user reads the same words as after a
    // write that was really refused.
    prompts_.MessageBox(WriteFailureText(*chosen, {platform::ReplaceResult::CannotReplace, EACCES}) + "\r\n" +
                            Text("NothingExtracted"),
                        Text("ErrorTitle"), TMessageIcon::Error, TMessageButtons::Ok);
    return;
  }
  // The path stands between the texts' own words.
  if (std::filesystem::exists(*chosen, ec) &&
      prompts_.MessageBox(Text("FileExistenz1") + chosen->string() + " " + Text("FileExistenz2"), Text("FileExists"),
                          TMessageIcon::Question, TMessageButtons::YesNo) != mrYes)
    return;
  // A fresh folder name keeps the documents of an earlier extraction apart from these.
  const std::filesystem::path documents = UniqueFolder(base);

  // The target folder has to be set before ReadOrderFile, and the project path changes only after
  // it: the project was made on the filed order file and must point to the chosen one before
  // WriteOrderFile.
  project.TargetFolder = platform::WithTrailingSeparator(documents).string();
  try {
    if (!project.ReadOrderFile(orderFile.string())) {
      ShowError("OrderFileDamaged", orderFile.string());
      return;
    }
  } catch (const std::exception& e) {
    ShowError("OrderFileDamaged", orderFile.string() + "\r\n" + platform::Utf8From1252(e.what()));
    return;
  }
  project.SetProjectPath(chosen->string());
  if (!project.WriteOrderFile(false)) return;  // reported by the order
  prompts_.MessageBox(Text("Verzeichnis ausgeben") + "\n" + documents.string(), Text("VerzeichnisInfo"),
                      TMessageIcon::Information, TMessageButtons::Ok);
}

// A path outside the history folder, or one that is no regular file, is passed over without a
// message. The same holds for a file that vanishes before the removal: remove then returns false
// without an error.
void TFormHistory::DeleteFiledOrderFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!DirectlyInside(file, HistoryFolder) || !std::filesystem::is_regular_file(file, ec)) return;
  if (!std::filesystem::remove(file, ec) && ec)
    ShowError("FileNotDeleted", file.string() + "\r\n" + SystemErrorText(ec.value()));
}

void TFormHistory::ButtonClearEntryClick() {
  if (!CurrentNode) return;
  CurrentEntry = CurrentNode->text(dxTLsI).toStdString();
  // The path is fetched before RemoveEntry, which takes the line that holds it.
  const std::filesystem::path orderFile(History.Value(CurrentEntry, "sHFileName"));
  const std::string text = Text("HistoryDeleteSingle1") + " " + CurrentNode->text(dxTLProjectName).toStdString() +
                           Text("HistoryDeleteSingle2") + " " + orderFile.filename().string() + " " + " " +
                           Text("HistoryDeleteSingle3");
  if (prompts_.MessageBox(text, Text("TitleSingleDelete"), TMessageIcon::Warning, TMessageButtons::OkCancel) != mrOK)
    return;
  // A file that cannot be deleted is reported, but the entry is removed all the same.
  DeleteFiledOrderFile(orderFile);
  History.RemoveEntry(CurrentEntry);
  Save();
  FillList();
}

void TFormHistory::ButtonClearAllClick() {
  if (prompts_.MessageBox(Text("HistoryDelete"), Text("HistoryDeleteTitle"), TMessageIcon::Warning,
                          TMessageButtons::OkCancel) != mrOK)
    return;
  // This stands before the first deletion: the entries of an unreadable file are unknown, and
  // neither order files nor the history may be touched then.
  if (unreadable_) {
    ShowError("HistoryUnreadable", HistoryFile.string());
    return;
  }
  // The paths are collected before Clear, because they exist only in the history lines.
  for (const std::filesystem::path& file : History.FiledOrderFiles()) DeleteFiledOrderFile(file);
  History.Clear();
  Save();
  FillList();
}
