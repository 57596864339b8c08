/*
 * Shows the drawings held in the HPGL store and lets the user import further ones or delete those
 * nobody needs. It works on the store itself, with no working copy. List rows serve directly as
 * store indexes, so after a successful import or a deletion FillList rebuilds the list and
 * ListBoxFilesClick then decides anew whether Delete is enabled. Import reads and sorts a file
 * under a progress display and turns load errors into messages.
 */
#include "designer/Dialogs/Elements/EditHPGLFilesDlg.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <string>

#include "designer/Modulchild/Modulchild.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/document/Platte.h"
#include "panel/files/CodeStream.h"
#include "panel/files/Progress.h"
#include "platform/core/codepage.h"
#include "platform/qt/FitToContent.h"

namespace {

// Both languages of ImpErrTooLarge must keep their %s: Import replaces it with the path, and
// std::string::replace throws when the search finds nothing.
const TTranslation& Texts() {
  static const TTranslation texts("EditHPGLFilesDlg", {
      {"EditHPGLFilesDlg", "HPGL-Dateien Einlesen/Löschen", "Import/Delete HPGL-Files"},
      {"LabelFiles", "&Geladene Dateien:", "&Loaded Files"},
      {"LoadBtn", "&Einlesen...", "&Import..."},
      {"DeleteBtn", "&Löschen", "&Delete"},
      {"Import", "Importiere HPGL-Datei", "Importing HPGL-File"},
      {"Sort", "Sortiere HPGL-Daten", "Sorting HPGL-Data"},
      {"ImportError", "Fehler beim Importieren", "Error while importing the HPGL-File"},
      {"ImpErrExists", "Diese HPGL-Datei wurde bereits Importiert.", "This HPGL-File is allready loaded."},
      {"ImpErrCancel", "Abbruch durch Benutzer", "User canceled the operation."},
      {"ImpErrTooLarge", "Die Zeichnung der HPGL-Datei '%s' ist größer als jede Frontplatte "
                         "(höchstens 10000 x 10000 mm). Sie wurde nicht eingelesen.",
       "The drawing of the HPGL-File '%s' is larger than any front panel (at most 10000 x 10000 mm). "
       "It was not imported."},
      {"OpenFilter", "HPGL-Plotdateien (*.plt)|*.plt|Alle Dateien (*.*)|*.*",
       "HPGL plot files (*.plt)|*.plt|All files (*.*)|*.*"},
  });
  return texts;
}

// Closes the progress dialog however the work inside ends.
class TProgressScope {
 public:
  explicit TProgressScope(const std::string& caption) { ProgressStart(caption); }
  ~TProgressScope() { ProgressEnd(); }
  // A copy would call ProgressEnd a second time for a single ProgressStart.
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;
};

}  // namespace

// QString::fromStdString expects UTF-8, so the stored name is converted first.
QString HpglFileName(const std::string& name) {
  return QString::fromStdString(platform::NameOfStoredText(name));
}

TEditHPGLFilesDlg::TEditHPGLFilesDlg(TPrompts& prompts, QWidget* parent)
    : TElementDlg(prompts, Texts(), "EditHPGLFilesDlg", kHelpContext, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel;
  caption->setObjectName(QStringLiteral("LabelFiles"));
  layout->addWidget(caption);
  auto* columns = new QHBoxLayout;
  layout->addLayout(columns, 1);
  ListBoxFiles = new QListWidget;
  ListBoxFiles->setObjectName(QStringLiteral("ListBoxFiles"));
  ListBoxFiles->setMinimumHeight(180);
  FitWidthToEntries(ListBoxFiles, 360);
  // The filter catches the key that sorts a drawing again, see ListBoxFilesKeyPress.
  ListBoxFiles->installEventFilter(this);
  // Makes the caption's shortcut letter move the focus to the list.
  caption->setBuddy(ListBoxFiles);
  columns->addWidget(ListBoxFiles, 1);
  auto* side = new QVBoxLayout;
  columns->addLayout(side);
  LoadBtn = new QPushButton;
  LoadBtn->setObjectName(QStringLiteral("LoadBtn"));
  DeleteBtn = new QPushButton;
  DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
  side->addWidget(LoadBtn);
  side->addWidget(DeleteBtn);
  side->addStretch(1);
  layout->addLayout(MakeButtonRow());
  CancelBtn->hide();  // the store changes at once; there is nothing to cancel

  connect(ListBoxFiles, &QListWidget::currentRowChanged, this, Handler([this] { ListBoxFilesClick(); }));
  connect(LoadBtn, &QPushButton::clicked, this, Handler([this] { LoadBtnClick(); }));
  connect(DeleteBtn, &QPushButton::clicked, this, Handler([this] { DeleteBtnClick(); }));
  Translate();
}

TEditHPGLFilesDlg::~TEditHPGLFilesDlg() = default;

// Signals are blocked so that clearing and filling do not run ListBoxFilesClick on a half-built
// list. The old current row is lost and no handler reports it, so callers must call
// ListBoxFilesClick afterwards. Without a store the list stays empty.
void TEditHPGLFilesDlg::FillList() {
  const QSignalBlocker block(ListBoxFiles);
  ListBoxFiles->clear();
  if (!HpglFiles) return;
  std::vector<std::string> names;
  HpglFiles->GetNames(names);
  for (const std::string& name : names) ListBoxFiles->addItem(HpglFileName(name));
}

void TEditHPGLFilesDlg::FormShow() {
  // The used flags as the document's engravings stand now: a dialog cancelled since may have
  // left a drawing marked that nothing uses.
  if (Document) Document->MarkUsedHpglFiles();
  FillList();
  ListBoxFilesClick();
  Ready = true;
}

// A drawing can be deleted when no engraving is marked as using it, it is not among the Kept
// pointers and the document's undo does not hold it. Without a valid row, such as -1 for no
// selection, the button is disabled.
void TEditHPGLFilesDlg::ListBoxFilesClick() {
  const int index = ListBoxFiles->currentRow();
  bool deletable = false;
  if (HpglFiles && index >= 0 && index < HpglFiles->GetCount()) {
    const THPGLFile* file = HpglFiles->GetFile(index);
    deletable = !file->Used && std::find(Kept.begin(), Kept.end(), file) == Kept.end() &&
                !(Document && Document->HpglFileKeptByUndo(index));
  }
  DeleteBtn->setEnabled(deletable);
}

void TEditHPGLFilesDlg::DeleteBtnClick() {
  // Works out the button state afresh, as the use of the drawing may have changed since its row
  // was selected; the test below relies on that result.
  ListBoxFilesClick();
  if (!DeleteBtn->isEnabled() || !Document) return;
  Document->DeleteHpglFile(ListBoxFiles->currentRow());
  FillList();
  ListBoxFilesClick();
}

void TEditHPGLFilesDlg::LoadBtnClick() {
  TFileDialogRequest request;
  request.Filter = Texts().GetText("OpenFilter");
  request.DefaultExtension = "plt";
  const std::optional<std::filesystem::path> path = prompts_.OpenFileName(request);
  // Import refreshes the list itself once it succeeds. When no file was chosen, the lines below
  // just rebuild the list.
  if (path && HpglFiles) {
    Import(*path);
    return;
  }
  FillList();
  ListBoxFilesClick();
}

// Reads the file, then sorts its drawing, each step under its own progress display. A thrown
// TLoadError unwinds through TProgressScope, so the display is closed before the message box
// appears. Other exceptions are not caught here.
void TEditHPGLFilesDlg::Import(const std::filesystem::path& path) {
  const int before = HpglFiles->GetCount();
  try {
    {
      const TProgressScope progress(Texts().GetText("Import"));
      HpglFiles->AddFile(path);
    }
    {
      const TProgressScope progress(Texts().GetText("Sort"));
      // The drawing just read is the last in the store.
      HpglFiles->GetFile(HpglFiles->GetCount() - 1)->OrderDrawParts();
    }
  } catch (const TLoadError& error) {
    std::string text;
    const TDataModuleChild& child = DataModuleChild();
    switch (error.Code) {
      case TLoadError::HpglFilePresent: text = Text("ImpErrExists"); break;
      // The count taken at the start is also the index of the new drawing. With 3 drawings before,
      // a cancel during sorting finds 4 and deletes index 3; a cancel before the drawing was added
      // still finds 3 and deletes nothing.
      case TLoadError::Cancelled:
        // A cancelled import leaves no drawing behind.
        if (before < HpglFiles->GetCount()) HpglFiles->Delete(before);
        text = Text("ImpErrCancel");
        break;
      case TLoadError::CannotOpen:
        text = child.GetText("FileNotFound1") + path.string() + child.GetText("FileNotFound2");
        break;
      case TLoadError::Damaged:
        text = child.GetText("FileCorrupt1") + path.string() + child.GetText("FileCorrupt2");
        break;
      case TLoadError::HpglTooLarge: {
        text = Text("ImpErrTooLarge");
        text.replace(text.find("%s"), 2, path.string());
        break;
      }
      default: break;
    }
    prompts_.MessageBox(text, Text("ImportError"), TMessageIcon::Error, TMessageButtons::Ok);
    return;
  }
  FillList();
  ListBoxFilesClick();
}

// Sorts the selected drawing again on a capital S; a small s does nothing. An exception from
// sorting is not caught here, but the progress display is still closed on the way out.
void TEditHPGLFilesDlg::ListBoxFilesKeyPress(char key) {
  const int index = ListBoxFiles->currentRow();
  if (key != 'S' || !HpglFiles || index < 0 || index >= HpglFiles->GetCount()) return;
  const TProgressScope progress(Texts().GetText("Sort"));
  HpglFiles->GetFile(index)->OrderDrawParts();
}

bool TEditHPGLFilesDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListBoxFiles && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Just single ASCII characters pass, so the cast to char loses nothing: "S" is 0x53 and goes
    // through, "ü" is 0xFC and does not. The key event still goes on to the base class afterwards.
    if (text.size() == 1 && text[0].unicode() < 0x80)
      Handler([this, key = static_cast<char>(text[0].unicode())] { ListBoxFilesKeyPress(key); })();
  }
  return TElementDlg::eventFilter(watched, event);
}
