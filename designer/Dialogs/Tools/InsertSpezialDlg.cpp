/*
 * Lets the user pick a set of system holes and puts the holes on a panel. The dialog refills its
 * list at each show and keeps SetFiles parallel to the rows, so that a row number leads to a file.
 * InsertSystemHoles() drives it: it presets the choice for old holes, shows the dialog, finds the
 * best panel size in the chosen set, reads that size's section and collects the old elements to
 * delete. Everything is then handed to the document in one ReplaceFromCommands() call, so an
 * earlier return leaves the panel as it was.
 */
#include "designer/Dialogs/Tools/InsertSpezialDlg.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <optional>

#include "designer/Modulchild/Modulchild.h"
#include "designer/Prompts/Help.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/files/PanelServices.h"
#include "panel/files/SystemHoleSets.h"
#include "platform/core/codepage.h"
#include "platform/core/numformat.h"
#include "platform/qt/ModalResult.h"
#include "platform/qt/FitToContent.h"

namespace {

// The keys of the controls equal their object names, which Translate() uses for the lookup. The
// numbered pairs are the halves of messages with a file or section name between them.
const TTranslation& Texts() {
  static const TTranslation texts("InsertSpezialDlg", {
      {"InsertSpezialDlg", "Systembohrungen einfügen", "Insert system holes"},
      {"LabelSystem", "&System:", "&System:"},
      {"RadioAlteBohrung", "Vorhandene Systembohrungen", "Existing system holes"},
      {"RadioItem0", "Systembohrungen &löschen", "Delete System Thru-Hole"},
      {"RadioItem1", "Nur &unveränderte Systembohrungen löschen", "Delete only unchanged System Thru-Holes"},
      {"RadioItem2", "Systembohrungen &behalten", "Keep System Thru-Holes"},
      {"OKBtn", "&OK", "&OK"},
      {"CancelBtn", "&Abbrechen", "&Cancel"},
      {"HelpBtn", "&Hilfe", "&Help"},
      {"NoSizes1", "Die Datei '", "The file '"},
      {"NoSizes2", "' enthält keine Plattengröße. Es wird nichts eingefügt.",
       "' holds no panel size. Nothing is inserted."},
      {"ReferenceError1", "Ein Verweis im Abschnitt [", "A reference in the section ["},
      {"ReferenceError2", "] führt im Kreis, ist zu tief verschachtelt oder ergibt zu viel Text. Es wird nichts eingefügt.",
       "] runs in a circle, is nested too deep or gives too much text. Nothing is inserted."},
      {"TextError1", "Die Systembohrungen des Abschnitts [", "The system holes of the section ["},
      {"TextError2", "] sind fehlerhaft. Es wird nichts eingefügt.", "] are faulty. Nothing is inserted."},
  });
  return texts;
}

// Gives two decimals with the separators of the format settings: 128500 becomes 128.50 or 128,50.
std::string Millimetres(int32_t microns) {
  return platform::FormatFloat("0.00", microns / 1000.0, FormatSettings().Separators());
}

}  // namespace

TInsertSpezialDlg::TInsertSpezialDlg(TPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
  setObjectName(QStringLiteral("InsertSpezialDlg"));
  auto* layout = new QVBoxLayout(this);
  LabelSystem = new QLabel;
  LabelSystem->setObjectName(QStringLiteral("LabelSystem"));
  ListSystem = new QListWidget;
  ListSystem->setObjectName(QStringLiteral("ListSystem"));
  FitWidthToEntries(ListSystem);
  LabelSystem->setBuddy(ListSystem);
  layout->addWidget(LabelSystem);
  layout->addWidget(ListSystem, 1);
  RadioAlteBohrung = new QGroupBox;
  RadioAlteBohrung->setObjectName(QStringLiteral("RadioAlteBohrung"));
  auto* radios = new QVBoxLayout(RadioAlteBohrung);
  radioGroup_ = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    RadioItems[i] = new QRadioButton;
    RadioItems[i]->setObjectName(QStringLiteral("RadioItem%1").arg(i));
    // The button's id is its index in RadioItems, so checkedId() speaks the same numbers that
    // SetOldHoles() takes.
    radioGroup_->addButton(RadioItems[i], i);
    radios->addWidget(RadioItems[i]);
  }
  // Stays disabled until SetOldHoles() enables it for a panel that has such holes.
  RadioAlteBohrung->setEnabled(false);
  layout->addWidget(RadioAlteBohrung);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton** b : {&OKBtn, &CancelBtn, &HelpBtn}) {
    *b = new QPushButton;
    buttons->addWidget(*b);
  }
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  layout->addLayout(buttons);

  connect(ListSystem, &QListWidget::itemSelectionChanged, this, [this] { ListSystemClick(); });
  connect(ListSystem, &QListWidget::itemDoubleClicked, this, [this] {
    // A double click must not get round the disabled OK button.
    if (OKBtn->isEnabled()) done(mrOK);
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOK); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
  // Needs the object names set above, as they are the keys of the texts.
  Translate();
  languageListener_ = AddLanguageListener([this](int) { Translate(); });
  resize(QSize(360, 340).expandedTo(sizeHint()));
}

TInsertSpezialDlg::~TInsertSpezialDlg() { RemoveLanguageListener(languageListener_); }

void TInsertSpezialDlg::Translate() {
  const TTranslation& t = Texts();
  setWindowTitle(t.GetQText("InsertSpezialDlg"));
  LabelSystem->setText(t.GetQText("LabelSystem"));
  RadioAlteBohrung->setTitle(t.GetQText("RadioAlteBohrung"));
  for (QRadioButton* r : RadioItems) r->setText(t.GetQText(r->objectName().toStdString()));
  for (QPushButton* b : {OKBtn, CancelBtn, HelpBtn}) b->setText(t.GetQText(b->objectName().toStdString()));
}

void TInsertSpezialDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Refilling the list then would lose the user's selection.
  if (!event->spontaneous()) FormShow();
}

void TInsertSpezialDlg::FormShow() {
  {
    // Keeps ListSystemClick() from running while the list is already empty and SetFiles still
    // holds the old paths.
    const QSignalBlocker block(ListSystem);
    ListSystem->clear();
  }
  SetFiles.clear();
  // Path and row are added together, so row n belongs to SetFiles[n]; sorting the list alone would
  // break ChosenFile(). Set names are Windows-1252 and are converted for Qt.
  for (const TSystemHoleSetFile& set : ListSystemHoleSets(GlobalOptions.SpecialPath, DataLanguage == 1)) {
    SetFiles.push_back(set.Path);
    ListSystem->addItem(QString::fromStdString(platform::Utf8From1252(set.Name)));
  }
  OKBtn->setEnabled(false);
}

void TInsertSpezialDlg::ListSystemClick() {
  // Qt keeps the current row apart from the selection, so a row can be current without being
  // selected. ChosenFile() applies the same test.
  OKBtn->setEnabled(ListSystem->currentRow() >= 0 && !ListSystem->selectedItems().isEmpty());
}

void TInsertSpezialDlg::HelpBtnClick() { ShowHelpFile(prompts_); }

void TInsertSpezialDlg::SetOldHoles(bool enabled, int choice) {
  RadioAlteBohrung->setEnabled(enabled);
  // An exclusive group refuses to uncheck its checked button, so exclusivity is off while all
  // three are cleared. With choice -1 none is checked afterwards and OldHoles() returns -1.
  radioGroup_->setExclusive(false);
  for (QRadioButton* r : RadioItems) r->setChecked(false);
  radioGroup_->setExclusive(true);
  if (choice >= 0 && choice < 3) RadioItems[choice]->setChecked(true);
}

int TInsertSpezialDlg::OldHoles() const { return radioGroup_->checkedId(); }

// An empty path means that nothing is selected; InsertSystemHoles() then ends without a message.
std::filesystem::path TInsertSpezialDlg::ChosenFile() const {
  const int row = ListSystem->currentRow();
  if (row < 0 || row >= static_cast<int>(SetFiles.size()) || ListSystem->selectedItems().isEmpty()) return {};
  return SetFiles[row];
}

bool InsertSystemHoles(TPlatte& document, TInsertSpezialDlg& dialog, TPrompts& prompts) {
  const TTranslation& t = Texts();
  const TTranslation& child = DataModuleChild();
  bool present = false;
  // Stops at the first element with the flag, since one is enough to enable the choice.
  for (TElement* e = document.GetFirstElement(); e && !present; e = e->Next)
    present = (e->Flags & TElement::FlagFromDefinition) != 0;
  dialog.SetOldHoles(present, present ? TInsertSpezialDlg::DeleteAll : -1);
  if (prompts.ShowModal(dialog) != mrOK) return false;
  const std::filesystem::path file = dialog.ChosenFile();
  if (file.empty()) return false;
  const std::string title = t.GetText("InsertSpezialDlg");
  // Returns false so that a failing step can report and leave in one statement.
  auto tell = [&](const std::string& text) {
    prompts.MessageBox(text, title, TMessageIcon::Error, TMessageButtons::Ok);
    return false;
  };

  const TSystemHoleSet set(file);
  // The outline is expected as the first element. If the panel is empty or starts with another
  // type, the size counts as 0 x 0.
  auto* outline = dynamic_cast<TBorder*>(document.GetFirstElement());
  const int32_t width = outline ? outline->Width : 0;
  const int32_t height = outline ? outline->Height : 0;
  const std::optional<TSystemHoleSize> best = set.BestSize(width, height);
  if (!best) return tell(t.GetText("NoSizes1") + file.filename().string() + t.GetText("NoSizes2"));

  // Stays empty when the sizes match exactly or the user answers No: the holes are then inserted
  // without a new panel size.
  std::optional<TPoint> newSize;
  if (best->Width != width || best->Height != height) {
    const std::string question = child.GetText("NoFit1") + Millimetres(best->Width) + "x" + Millimetres(best->Height) +
                                 child.GetText("NoFit2") + Millimetres(width) + "x" + Millimetres(height) + " mm)";
    switch (prompts.MessageBox(question, child.GetText("NoFit0"), TMessageIcon::Question, TMessageButtons::YesNoCancel)) {
      case mrYes:
        newSize = TPoint{best->Width, best->Height};
        break;
      case mrNo:
        break;
      default:
        return false;  // Cancel: the panel and its old holes stay as they are
    }
  }

  std::string text;
  try {
    // The section named in the error is the one the exception carries, which need not be the
    // section asked for here.
    text = set.ReadSection(best->Section);
  } catch (const TSystemHoleError& e) {
    return tell(t.GetText("ReferenceError1") + platform::Utf8From1252(e.Section) + t.GetText("ReferenceError2"));
  }
  // Closes the last command: "a;b" becomes "a;b;". An empty text stays empty and still goes on,
  // together with the old holes to remove.
  if (!text.empty() && text.back() != ';') text += ';';

  std::vector<TElement*> remove;
  const int old = dialog.OldHoles();
  if (present && (old == TInsertSpezialDlg::DeleteAll || old == TInsertSpezialDlg::DeleteUnchanged)) {
    // Elements are just collected here, so the walk along Next is not disturbed. With three
    // flagged holes, one of them also marked changed, DeleteAll collects three and DeleteUnchanged
    // two. Any other choice leaves the list empty.
    for (TElement* e = document.GetFirstElement(); e; e = e->Next) {
      if (!(e->Flags & TElement::FlagFromDefinition)) continue;
      if (old == TInsertSpezialDlg::DeleteUnchanged && (e->Flags & TElement::FlagChanged)) continue;
      remove.push_back(e);
    }
  }
  // True goes back to the caller only for a changed panel. Unchanged returns false without a
  // message; Rejected leaves the switch and is reported below.
  switch (document.ReplaceFromCommands(remove, newSize, text)) {
    case TDefinitionResult::Changed:
      return true;
    case TDefinitionResult::Unchanged:
      return false;
    case TDefinitionResult::Rejected:
      break;
  }
  return tell(t.GetText("TextError1") + platform::Utf8From1252(best->Section) + t.GetText("TextError2"));
}
