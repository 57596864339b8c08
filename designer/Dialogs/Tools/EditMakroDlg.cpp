/*
 * Runs one dialog over the macro files in GlobalOptions.MacroPath, in three uses: storing the
 * selected element as a new macro, inserting a macro into a document, and managing files and
 * macros. The callers at the end set the mode and the document, then show it modally; each show
 * rebuilds its state. A chosen file opens the macro file object, which fills the macro list, which
 * loads the preview. Names are UTF-8 in the widgets and Windows-1252 in the macro file, so they
 * are converted at that border. The remembered last file and macro steer the selection whenever
 * the lists are rebuilt.
 */
#include "designer/Dialogs/Tools/EditMakroDlg.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>

#include "designer/Dialogs/Common/ButtonRow.h"
#include "designer/Dialogs/Common/Calculator.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Prompts/Help.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/elements/Units.h"
#include "panel/files/CodeStream.h"
#include "panel/files/MacroFile.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/qt/ModalResult.h"
#include "platform/qt/Named.h"
#include "platform/qt/StorableText.h"
#include "platform/qt/FitToContent.h"
#include "platform/qt/WriteFailures.h"

namespace {

// What the user is told of a failed change of a macro file: the system's reason of a failed
// write in the user's language, else the error's own text.
std::string Reason(const std::exception& e) {
  if (const auto* save = dynamic_cast<const TSaveError*>(&e)) return SystemErrorText(save->SystemError);
  return e.what();
}

// The keys are of two kinds: object names of labels and push buttons, which Translate looks up by
// widget, and message keys fetched through Text. Renaming a widget without its key leaves it
// without a caption. The table is built once, on the first call.
const TTranslation& Texts() {
  static const TTranslation texts("EditMakroDlg", {
      {"LabelFiles", "Makro&datei:", "Macro &file:"},
      {"LabelMacros", "&Makro:", "&Macro:"},
      {"LabelPreview", "Vorschau:", "Preview:"},
      {"LabelSizeTitle", "Größe:", "Size:"},
      {"LabelW", "Dreh&winkel:", "&Angle:"},
      {"LabelWE", "Grad", "Degree"},
      {"NewFileBtn", "Ma&krodatei anlegen", "Crea&te Macro File:"},
      {"ReorgFileBtn", "Makrodatei &reorganisiern", "Reor&ganize Macro file:"},
      {"RenFileBtn", "Makrodatei &umbenennen", "Re&name Marco File:"},
      {"DelFileBtn", "Makrodatei lö&schen", "&Delete Macro File"},
      {"RenMacroBtn", "Makro um&benennen", "&Rename Macro:"},
      {"DelMacroBtn", "Makro &löschen", "D&elete Macro"},
      {"LabelNewMakro", "&Name des neuen Makros:", "Name of the ne&w Macro:"},
      {"OKBtn", "&OK", "&OK"},
      {"CancelBtn", "&Abbrechen", "&Cancel"},
      {"HelpBtn", "&Hilfe", "&Help"},
      {"DlgTitelCreate", "Neues Makroelement erzeugen", "Create new Macro"},
      {"DlgTitleInsert", "Makroelement einfügen", "Insert Macro"},
      {"NewFileTitle", "Neue Makrodatei anlegen", "Create a new Makrofile"},
      {"NewFile", "Bitte geben Sie einen Namen für die neue Datei ein:", "Please enter the name for the file:"},
      {"NewFileName", "Unbenannt", "Untiteled"},
      {"FileExistsTitle", "Datei existiert bereits", "File already exists"},
      {"FileExists", "Eine Datei mit diesem Namen existiert bereits. Bitte wählen Sie einen anderen Namen",
       "A file with this name already exists. Please choose another name."},
      {"RenFileTitle", "Makrodatei umbenennen", "Rename Makrofile"},
      {"RenFile", "Bitte geben Sie einen neuen Namen für die Datei ein:", "Please enter the new name for the file:"},
      {"MacroExistsTitle", "Makro existiert bereits", "Macro already exists"},
      {"MacroExists", "Ein Makro mit diesem Namen existiert bereits. Bitte wählen Sie einen anderen Namen",
       "A macro with this name already exists. Please choose another name."},
      {"DelFileTitle", "Makrodatei löschen", "Delte Macrofile"},
      {"DelFile0", "Soll die Datei '", "Really delete the file '"},
      {"DelFile1", "' wirklich gelöscht werden?\n\nDie dort enthaltenen Makros gehen unwiederuflich verloren!",
       "'?\n\nThe enclosed Macros will be irretrievably lost!"},
      {"DelMacroTitle", "Makro löschen", "Delete Macro"},
      {"DelMacro0", "Soll das Makro '", "Delete really the Macro '"},
      {"DelMacro1", "' wirklich gelöscht werden?", "'?"},
      {"ReorgOK", "Makrodatei wurde erfolgreich reorganiesiert.", "Macrofile was successfuly reorganized."},
      {"ReorgError", "Fehler beim reorganisieren.", "An Error occured."},
      {"ErrChooseFile", "Bitte eine Makrodatei auswählen.", "Please choose a Macrofile."},
      {"ErrMacroExists", "Makro existiert bereits! Bitte anderen Namen wählen.",
       "Macro already exists! Please choose another name."},
      // Failures the user is told of.
      {"ErrNoName", "Bitte einen Namen eingeben.", "Please enter a name."},
      {"ErrNameTooLong", "Der Name ist zu lang (höchstens 127 Zeichen).", "The name is too long (at most 127 characters)."},
      {"ErrFileName", "Der Name darf weder leer sein noch '/' oder '\\' enthalten.",
       "The name must not be empty nor contain '/' or '\\'."},
      {"ErrNothingSelected", "Es ist kein Element zum Speichern ausgewählt.", "No element is selected to be stored."},
      {"ErrAdd", "Das Makro kann nicht gespeichert werden.", "The macro cannot be stored."},
      {"ErrRead", "Das Makro kann nicht gelesen werden. Es wird nichts eingefügt.",
       "The macro cannot be read. Nothing is inserted."},
      {"ErrCreateFile", "Die Makrodatei kann nicht angelegt werden: ", "The macro file cannot be created: "},
      {"ErrRenameFile", "Die Makrodatei kann nicht umbenannt werden: ", "The macro file cannot be renamed: "},
      {"ErrDeleteFile", "Die Makrodatei kann nicht gelöscht werden: ", "The macro file cannot be deleted: "},
      {"ErrChangeMacro", "Die Makrodatei kann nicht geändert werden: ", "The macro file cannot be changed: "},
  });
  return texts;
}

// FillFiles depends on this extension too: it searches for "*.qxm" and cuts four characters off
// each file name. A change here has to be made there as well.
constexpr const char* kExtension = ".qxm";

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

std::string Trimmed(const std::string& text) { return std::string(platform::Trim(text)); }

// The row of the item the user chose, -1 for none. The selection tells it, not the current
// row: a mouse press makes an item current before it selects it.
int SelectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> items = list->selectedItems();
  return items.isEmpty() ? -1 : list->row(items.front());
}

// Gives an empty string when nothing is selected; the callers take an empty name as "no file" or
// "no macro".
std::string SelectedText(const QListWidget* list) {
  const int row = SelectedRow(list);
  return row < 0 ? std::string() : list->item(row)->text().toStdString();
}

}  // namespace

// Builds the widgets, connects them, and only then translates. That order matters: Translate also
// reformats the angle field and refreshes the preview, so EditW, LabelSize and PaintBox must exist
// by then.
TEditMakroDlg::TEditMakroDlg(TPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
  setObjectName(QStringLiteral("EditMakroDlg"));
  auto* layout = new QGridLayout(this);
  // The buddy makes the label's & shortcut move the focus to the field or list it describes.
  // Labels of plain output pass null.
  auto label = [](const char* name, QWidget* buddy) {
    auto* l = Named(new QLabel, name);
    if (buddy) l->setBuddy(buddy);
    return l;
  };
  ListFiles = Named(new QListWidget, "ListFiles");
  ListMacros = Named(new QListWidget, "ListMacros");
  FitWidthToEntries(ListFiles, 170);
  FitWidthToEntries(ListMacros, 170);
  auto* lists = new QVBoxLayout;
  lists->addWidget(label("LabelFiles", ListFiles));
  lists->addWidget(ListFiles, 1);
  lists->addWidget(label("LabelMacros", ListMacros));
  lists->addWidget(ListMacros, 1);
  layout->addLayout(lists, 0, 0);

  auto* right = new QVBoxLayout;
  right->addWidget(label("LabelPreview", nullptr));
  auto* frame = Named(new QFrame, "PreviewPanel");
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Sunken);
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->setContentsMargins(1, 1, 1, 1);
  // The paint box holds a pointer to preview_, so whatever the dialog puts into or takes out of
  // that panel is what the next repaint shows.
  PaintBox = new TPreviewBox("PaintBox", &preview_);
  PaintBox->setMinimumSize(281, 229);
  frameLayout->addWidget(PaintBox);
  right->addWidget(frame, 1);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(label("LabelSizeTitle", nullptr));
  LabelSize = Named(new QLabel(QStringLiteral("-")), "LabelSize");
  LabelSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  sizeRow->addWidget(LabelSize, 1);
  right->addLayout(sizeRow);
  auto* angleRow = new QHBoxLayout;
  EditW = new TNumberEdit("EditW");
  EditW->setRange(-360, 360);
  EditW->SetFormat(2, 15);
  CalcWBtn = Named(new QToolButton, "CalcWBtn");
  CalcWBtn->setText(QStringLiteral("\u2211"));
  CalcWBtn->setAutoRaise(true);
  CalcWBtn->setFocusPolicy(Qt::NoFocus);  // Tab goes from field to field
  Calculator = new TCalculatorDlg(prompts_, this);
  angleRow->addWidget(label("LabelW", EditW));
  angleRow->addWidget(EditW, 1);
  angleRow->addWidget(CalcWBtn);
  angleRow->addWidget(label("LabelWE", nullptr));
  right->addLayout(angleRow);
  layout->addLayout(right, 0, 1);

  auto* commands = new QVBoxLayout;
  NewFileBtn = Named(new QPushButton, "NewFileBtn");
  ReorgFileBtn = Named(new QPushButton, "ReorgFileBtn");
  RenFileBtn = Named(new QPushButton, "RenFileBtn");
  DelFileBtn = Named(new QPushButton, "DelFileBtn");
  RenMacroBtn = Named(new QPushButton, "RenMacroBtn");
  DelMacroBtn = Named(new QPushButton, "DelMacroBtn");
  for (QPushButton* b : {NewFileBtn, ReorgFileBtn, RenFileBtn, DelFileBtn, RenMacroBtn, DelMacroBtn}) {
    // Without this, push buttons in a QDialog are auto-default and Enter could set off a file
    // command such as deleting.
    b->setAutoDefault(false);
    commands->addWidget(b);
  }
  commands->addStretch(1);
  layout->addLayout(commands, 0, 2);

  auto* nameRow = new QHBoxLayout;
  EditMakroName = Named(new QLineEdit, "EditMakroName");
  LabelNewMakro = label("LabelNewMakro", EditMakroName);
  nameRow->addWidget(LabelNewMakro);
  nameRow->addWidget(EditMakroName, 1);
  layout->addLayout(nameRow, 1, 0, 1, 2);
  LabelError = Named(new QLabel, "LabelError");
  QPalette red = LabelError->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  LabelError->setPalette(red);
  layout->addWidget(LabelError, 2, 0, 1, 2);
  // MakeButtonRow fills in the three button pointers, so it has to run before they are connected
  // below.
  layout->addLayout(MakeButtonRow(OKBtn, CancelBtn, &HelpBtn), 3, 0, 1, 3);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);

  // The lists follow the selection as the list sets it, after a mouse press as after a key.
  connect(ListFiles, &QListWidget::itemSelectionChanged, this, [this] { ListFilesClick(); });
  connect(ListMacros, &QListWidget::itemSelectionChanged, this, [this] { ListMacrosClick(); });
  connect(EditW, &QDoubleSpinBox::valueChanged, this, [this] { UpdatePreview(); });
  connect(CalcWBtn, &QToolButton::clicked, this, [this] { CalcBtnClick(); });
  connect(EditMakroName, &QLineEdit::textChanged, this, [this] { EditMakroNameChange(); });
  connect(NewFileBtn, &QPushButton::clicked, this, [this] { NewFileBtnClick(); });
  connect(ReorgFileBtn, &QPushButton::clicked, this, [this] { ReorgFileBtnClick(); });
  connect(RenFileBtn, &QPushButton::clicked, this, [this] { RenFileBtnClick(); });
  connect(DelFileBtn, &QPushButton::clicked, this, [this] { DelFileBtnClick(); });
  connect(RenMacroBtn, &QPushButton::clicked, this, [this] { RenMacroBtnClick(); });
  connect(DelMacroBtn, &QPushButton::clicked, this, [this] { DelMacroBtnClick(); });
  // The dialog closes only when OKBtnClick reports success. A refusal leaves it open with the
  // input intact, so the user can correct it.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (OKBtnClick()) done(mrOK);
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

  Translate();
  // The listener captures this, hence the handle is kept and the destructor removes it; otherwise
  // a later language change would call into a destroyed dialog.
  languageListener_ = AddLanguageListener([this](int) { Translate(); });
}

TEditMakroDlg::~TEditMakroDlg() {
  RemoveLanguageListener(languageListener_);
  // The preview elements are deleted by hand here, while preview_ itself still exists.
  DropPreviewElement();
}

std::string TEditMakroDlg::Text(const char* key) const { return Texts().GetText(key); }

void TEditMakroDlg::Translate() {
  const TTranslation& t = Texts();
  // Matches widgets to texts by object name and passes over those without a key. Only labels and
  // push buttons get a text, so the tool button keeps its sum sign.
  for (QWidget* w : findChildren<QWidget*>()) {
    const std::string name = w->objectName().toStdString();
    if (!t.HasKey(name)) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t.GetQText(name));
    else if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(t.GetQText(name));
  }
  setWindowTitle(t.GetQText(CreateMode ? "DlgTitelCreate" : "DlgTitleInsert"));
  EditW->Reformat();
  UpdatePreview();
}

void TEditMakroDlg::Tell(const std::string& text, const std::string& title) {
  prompts_.MessageBox(text, title, TMessageIcon::Error, TMessageButtons::Ok);
}

void TEditMakroDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored. Running FormShow on those would throw away the typed name and reload the lists in
  // the middle of the work.
  if (!event->spontaneous()) FormShow();
}

// Escape and the window's close button also end here through QDialog::reject, so the preview is
// released however the dialog is left. InsertedElement is not touched, because the caller collects
// it after the dialog has closed.
void TEditMakroDlg::done(int result) {
  FormClose();
  GiveUpRefusedTexts(this);
  QDialog::done(result);
}

// ---- lists

std::filesystem::path TEditMakroDlg::FileOf(const std::string& name) const {
  // files_ runs parallel to the rows of ListFiles, so the selected row yields the path as found on
  // disk. The text comparison guards against a name other than the selected one; such a name gets
  // a path built from the folder, "Logo" becoming MacroPath/Logo.qxm.
  const int row = SelectedRow(ListFiles);
  if (row >= 0 && row < static_cast<int>(files_.size()) && ListFiles->item(row)->text().toStdString() == name)
    return files_[row];
  return NewFileOf(name);
}

std::filesystem::path TEditMakroDlg::NewFileOf(const std::string& name) const {
  return GlobalOptions.MacroPath / (name + kExtension);
}

bool TEditMakroDlg::FileNameTaken(const std::string& name) const {
  // The comparison ignores case: with "Logo.qxm" in the folder, "logo" counts as taken too.
  return platform::FindFileNoCase(GlobalOptions.MacroPath, name + kExtension).has_value();
}

bool TEditMakroDlg::FileNameUsable(const std::string& name) {
  // A slash or backslash would make the name point into another folder once it is joined to
  // MacroPath. The user is told here, so callers simply ask again.
  if (!name.empty() && name.find_first_of("/\\") == std::string::npos) return true;
  Tell(Text("ErrFileName"), Text("NewFileTitle"));
  return false;
}

std::string TEditMakroDlg::SelectedFile() const { return SelectedText(ListFiles); }

std::string TEditMakroDlg::SelectedMacro() const { return SelectedText(ListMacros); }

// Rebuilds the list and files_ together from the folder and selects `select`, else the first file,
// else nothing. Signals are blocked, so the macro list does not follow by itself: callers must run
// ListFilesClick afterwards, or macroFile_ would not match the selection.
void TEditMakroDlg::FillFiles(const std::string& select) {
  const QSignalBlocker block(ListFiles);
  ListFiles->clear();
  files_ = platform::ListFiles(GlobalOptions.MacroPath, "*.qxm");
  int chosen = files_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    std::string name = files_[i].filename().string();
    // Drops the four characters of ".qxm": "Logo.qxm" is shown as "Logo". The full path stays in
    // files_ at the same index.
    name.resize(name.size() - 4);
    ListFiles->addItem(Q(name));
    if (name == select) chosen = static_cast<int>(i);
  }
  ListFiles->setCurrentRow(chosen);
}

// Resets the dialog for each use, since one instance is shown repeatedly. CreateMode and Document
// must be set before, as they decide which widgets show and where the preview comes from.
void TEditMakroDlg::FormShow() {
  // The macro is drawn on the colour of the panel it comes from or goes onto (a new panel's
  // without a document), so that engravings such as white ones show.
  PaintBox->DrawOnPanel(PanelColourOf(Document));
  FillFiles(LastFile);
  EditMakroName->setVisible(CreateMode);
  LabelNewMakro->setVisible(CreateMode);
  InsertedElement.reset();
  DropPreviewElement();
  image_.clear();
  // In create mode the preview is filled once, from the image of the document's selection, and
  // choosing another file or macro does not change it. The same bytes are kept in image_ and are
  // what OK stores.
  if (CreateMode && Document) {
    image_ = Document->WriteImage(nullptr);
    if (!image_.empty()) {
      try {
        preview_.ReadFromBuffer(image_.data(), static_cast<int32_t>(image_.size()), nullptr);
      } catch (const std::exception&) {
        // The selection could not be read back: no preview; OK refuses below.
      }
      preview_.ClearSelection();
      previewElement_ = preview_.GetFirstElement();
      // BaseAngle is the element's own angle. UpdatePreview adds the field's value to it each
      // time, so it must be set before the preview is refreshed.
      if (previewElement_) BaseAngle = previewElement_->GetAngle();
    }
    OKBtn->setEnabled(false);
    // The blocker keeps clear() from running the name check at this point; ListFilesClick below
    // runs it through ShowMacro, when the file is open.
    const QSignalBlocker block(EditMakroName);
    EditMakroName->clear();
  }
  ListFilesClick();
  UpdatePreview();
  // The name check that ListFilesClick set off may have left an error. It is cleared so that the
  // dialog does not open with a complaint, while OK stays as the check left it.
  LabelError->clear();
  setWindowTitle(Texts().GetQText(CreateMode ? "DlgTitelCreate" : "DlgTitleInsert"));
}

void TEditMakroDlg::ListFilesClick() {
  // The old file object goes first, so no file stays open when nothing is selected, and the
  // previous one is released before the next is opened.
  macroFile_.reset();
  const std::string name = SelectedFile();
  if (!name.empty()) {
    macroFile_ = std::make_unique<TMacroFile>(FileOf(name), false);
    LastFile = name;
  }
  RefreshMacroList();
}

// Fills the macro list from the open file and selects LastMacro, else the first entry. The signals
// are blocked while this happens and ShowMacro is called once at the end, instead of once for each
// step of the filling.
void TEditMakroDlg::RefreshMacroList() {
  {
    const QSignalBlocker block(ListMacros);
    ListMacros->clear();
    if (macroFile_) {
      std::vector<std::string> names = macroFile_->GetNames();
      // The names are sorted while still in Windows-1252, as the comparison expects, and converted
      // only for display. LastMacro is UTF-8 and is therefore compared with the converted name.
      std::sort(names.begin(), names.end(),
                [](const std::string& a, const std::string& b) { return platform::CompareNoCase1252(a, b) < 0; });
      int chosen = names.empty() ? -1 : 0;
      for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string shown = platform::Utf8From1252(names[i]);
        ListMacros->addItem(Q(shown));
        if (shown == LastMacro) chosen = static_cast<int>(i);
      }
      ListMacros->setCurrentRow(chosen);
    }
  }
  ShowMacro();
}

void TEditMakroDlg::DropPreviewElement() {
  // The element is taken out of the panel before it is deleted, so the panel never holds a pointer
  // to freed memory. Setting previewElement_ to null makes a second call harmless, as happens when
  // the dialog closes and is destroyed later.
  if (previewElement_) {
    preview_.RemoveElement(previewElement_);
    delete previewElement_;
    previewElement_ = nullptr;
  }
  // Anything else a create-mode image brought in goes as well.
  while (TElement* e = preview_.GetFirstElement()) {
    preview_.RemoveElement(e);
    delete e;
  }
  // The HPGL store of the preview panel is emptied from the last entry down, after the elements
  // are gone, so nothing from one macro remains when the next is loaded.
  if (THpglStore* store = preview_.GetHpglStore()) {
    while (store->GetCount() > 0) store->Delete(store->GetCount() - 1);
  }
}

void TEditMakroDlg::ShowMacro() {
  // In create mode the preview belongs to the document's selection and must stay; a change of file
  // only means that the typed name has to be checked against other macros.
  if (CreateMode) {
    EditMakroNameChange();
  } else {
    DropPreviewElement();
    const std::string name = SelectedMacro();
    if (macroFile_ && !name.empty()) {
      try {
        // The element is loaded for the preview panel. It is owned by the smart pointer until
        // release(), then held by previewElement_ and freed in DropPreviewElement. LastMacro
        // changes only after a successful load, so an unreadable macro is not remembered.
        std::unique_ptr<TElement> element = macroFile_->LoadMacro(platform::To1252(name), &preview_);
        if (element) {
          previewElement_ = element.release();
          BaseAngle = previewElement_->GetAngle();
          preview_.AppendElement(previewElement_);
          LastMacro = name;
        }
      } catch (const std::exception&) {
        // A macro that cannot be read shows no preview.
      }
    }
    UpdatePreview();
    // OK depends on the list having entries, not on the preview having loaded. An unreadable macro
    // can thus still be confirmed, and OKBtnClick then tells the user why nothing is inserted.
    OKBtn->setEnabled(ListMacros->count() > 0);
  }
  UpdateButtons();
}

void TEditMakroDlg::UpdateButtons() {
  const bool macro = !SelectedMacro().empty();
  const bool file = !SelectedFile().empty();
  RenMacroBtn->setEnabled(macro);
  DelMacroBtn->setEnabled(macro);
  RenFileBtn->setEnabled(file);
  DelFileBtn->setEnabled(file);
  ReorgFileBtn->setEnabled(file);
}

void TEditMakroDlg::UpdatePreview() {
  // Turns degrees into thousandths of a degree, cutting towards zero: 12.5 gives 12500 and -360
  // gives -360000. OKBtnClick uses this value for the inserted element.
  ExtraAngle = static_cast<int32_t>(std::trunc(EditW->Number() * 1000));
  if (previewElement_) {
    // The angle is set from BaseAngle rather than added to the current one, so repeated edits do
    // not pile up. With a base of 90000, entering 10 and then 20 gives 100000 and then 110000, not
    // 120000.
    previewElement_->SetAngle(BaseAngle + ExtraAngle);
    previewElement_->Recalc();
  }
  preview_.Changed();
  if (previewElement_) {
    // The size is given in the element's own unit; a unit value above UnitInch falls back to
    // millimetres. The extent is read after Recalc and Changed, so that it covers the turned
    // element.
    const int unit = previewElement_->Unit <= UnitInch ? int{previewElement_->Unit} : int{UnitMillimetre};
    const TPoint extent = preview_.GetExtentSize();
    LabelSize->setText(Q(platform::Utf8From1252(FormatMicrons(unit, extent.x, false) + "x" +
                                                FormatMicrons(unit, extent.y, true))));
  } else {
    LabelSize->setText(QStringLiteral("-"));
  }
  PaintBox->update();
}

// ---- create mode: the name

void TEditMakroDlg::EditMakroNameChange() {
  // The checks run in a fixed order: a file must be open before it can be searched, and the name
  // must be storable in Windows-1252 before it is converted for the search. In the last branch an
  // empty name keeps OK off without an error text. The length is checked only on OK.
  if (!CreateMode) return;
  const std::string name = Trimmed(EditMakroName->text().toStdString());
  if (!macroFile_) {
    OKBtn->setEnabled(false);
    LabelError->setText(Texts().GetQText("ErrChooseFile"));
  } else if (const std::string lacking = platform::NotStorableText(name); !lacking.empty()) {
    // Told as it is typed: the macro file keeps names in Windows-1252.
    OKBtn->setEnabled(false);
    LabelError->setText(QString::fromStdString(lacking));
  } else if (macroFile_->FindMacro(platform::To1252(name)) >= 0) {
    OKBtn->setEnabled(false);
    LabelError->setText(Texts().GetQText("ErrMacroExists"));
  } else {
    OKBtn->setEnabled(!name.empty());
    LabelError->clear();
  }
}

void TEditMakroDlg::ListMacrosClick() {
  if (CreateMode) {
    // A click on an existing macro offers its name as a starting point. It is taken already, so
    // the check turns OK off until the user alters it.
    const std::string name = SelectedMacro();
    if (!name.empty()) {
      EditMakroName->setText(Q(name));  // runs the name check
      LastMacro = name;
    }
  }
  ShowMacro();
}

// ---- file commands

void TEditMakroDlg::NewFileBtnClick() {
  std::string proposal;
  // Looks for the first free number: if "Unbenannt1" and "Unbenannt2" exist, "Unbenannt3" is
  // proposed.
  for (int n = 1;; ++n) {
    proposal = Text("NewFileName") + std::to_string(n);
    if (!FileNameTaken(proposal)) break;
  }
  for (;;) {
    const std::optional<std::string> answer = prompts_.InputQuery(Text("NewFileTitle"), Text("NewFile"), proposal);
    if (!answer) return;
    const std::string name = Trimmed(*answer);
    // The answer is kept untrimmed as the next proposal, so after a refusal the user goes on from
    // what was typed.
    proposal = *answer;
    if (!FileNameUsable(name)) continue;
    if (!FileNameTaken(name)) {
      try {
        // Constructing the object with true creates the file; it goes out of scope at once, and
        // the file is opened anew when it is chosen in the list.
        TMacroFile created(NewFileOf(name), true);
      } catch (const std::exception& e) {
        Tell(Text("ErrCreateFile") + NewFileOf(name).string() + "\n" + Reason(e), Text("NewFileTitle"));
        // After a failure the list is read again from the folder and the selection is loaded
        // afresh, so the dialog shows what is really on disk.
        FillFiles(LastFile);
        ListFilesClick();
        return;
      }
      // Appended at the end, neither sorted in nor chosen; its path is kept beside it.
      ListFiles->addItem(Q(name));
      files_.push_back(NewFileOf(name));
      return;
    }
    prompts_.MessageBox(Text("FileExists"), Text("FileExistsTitle"), TMessageIcon::Error, TMessageButtons::Ok);
  }
}

void TEditMakroDlg::RenFileBtnClick() {
  const std::string old = SelectedFile();
  if (old.empty()) return;
  // The path is fetched while the old name is still selected, since FileOf finds the path on disk
  // through the selected row.
  const std::filesystem::path oldPath = FileOf(old);
  std::string proposal = old;
  for (;;) {
    const std::optional<std::string> answer = prompts_.InputQuery(Text("RenFileTitle"), Text("RenFile"), proposal);
    if (!answer) return;
    const std::string name = Trimmed(*answer);
    proposal = *answer;
    if (name == old) return;
    // The taken check is more than courtesy: std::filesystem::rename can replace an existing
    // target silently. Changing "logo" to "Logo" finds the file itself as taken, which is why the
    // case-blind comparison with the old name lets it through.
    if (!FileNameUsable(name)) continue;
    // Another spelling of the same name renames the file itself.
    if (!FileNameTaken(name) || platform::EqualsNoCaseUtf8(name, old)) {
      std::error_code error;
      macroFile_.reset();  // the file is not held open while it is renamed
      std::filesystem::rename(oldPath, NewFileOf(name), error);
      if (error) {
        Tell(Text("ErrRenameFile") + oldPath.string() + "\n" + SystemErrorText(error.value()), Text("RenFileTitle"));
        FillFiles(old);
      } else {
        LastFile = name;
        FillFiles(name);
      }
      // Reopens the file in both outcomes, because macroFile_ was released for the rename and
      // FillFiles does not open anything.
      ListFilesClick();
      return;
    }
    prompts_.MessageBox(Text("FileExists"), Text("FileExistsTitle"), TMessageIcon::Error, TMessageButtons::Ok);
  }
}

void TEditMakroDlg::DelFileBtnClick() {
  const std::string name = SelectedFile();
  if (name.empty()) return;
  if (prompts_.MessageBox(Text("DelFile0") + name + Text("DelFile1"), Text("DelFileTitle"), TMessageIcon::Question,
                          TMessageButtons::YesNo) != mrYes)
    return;
  const std::filesystem::path path = FileOf(name);
  // Releases the open file before removing it; ListFilesClick at the end opens whichever file is
  // then selected.
  macroFile_.reset();
  std::error_code error;
  // remove() returns false without an error code when the file no longer exists. That case is
  // reported as well, but without a system reason.
  if (!std::filesystem::remove(path, error) || error) {
    Tell(Text("ErrDeleteFile") + path.string() + (error ? "\n" + SystemErrorText(error.value()) : std::string()),
         Text("DelFileTitle"));
    FillFiles(name);
  } else {
    FillFiles(std::string());  // the first remaining file
  }
  ListFilesClick();
}

void TEditMakroDlg::ReorgFileBtnClick() {
  if (!macroFile_) return;
  bool compacted = false;
  try {
    // Compact can report failure by returning false or by throwing; both lead to the same message.
    // The file is opened again afterwards, so the list reflects the outcome.
    compacted = macroFile_->Compact();
  } catch (const std::exception&) {
    compacted = false;
  }
  prompts_.MessageBox(Text(compacted ? "ReorgOK" : "ReorgError"), Text("ReorgFileBtn"),
                      compacted ? TMessageIcon::Information : TMessageIcon::Error, TMessageButtons::Ok);
  ListFilesClick();
}

// ---- macro commands

void TEditMakroDlg::RenMacroBtnClick() {
  const std::string old = SelectedMacro();
  if (old.empty() || !macroFile_) return;
  std::string proposal = old;
  for (;;) {
    const std::optional<std::string> answer = prompts_.InputQuery(Text("RenFileTitle"), Text("RenFile"), proposal);
    if (!answer) return;
    const std::string name = Trimmed(*answer);
    proposal = *answer;
    if (name == old) return;
    // This has to come before the conversion: a name with characters outside Windows-1252 has no
    // faithful stored form to search for or write.
    if (!platform::TextStorable(name, platform::WarnThrough(prompts_))) continue;
    const std::string stored = platform::To1252(name);
    if (name.empty() || !TMacroFile::IsValidName(stored)) {
      Tell(Text(name.empty() ? "ErrNoName" : "ErrNameTooLong"), Text("RenFileTitle"));
      continue;
    }
    // FindMacro returns an index, negative when there is none. Equal indices for the new and the
    // old name mean that only the spelling changes, as from "logo" to "Logo", so this is no clash.
    const int32_t found = macroFile_->FindMacro(stored);
    // Another spelling of the same name renames the macro itself.
    if (found < 0 || found == macroFile_->FindMacro(platform::To1252(old))) {
      try {
        if (macroFile_->RenameMacro(platform::To1252(old), stored)) LastMacro = name;
      } catch (const std::exception& e) {
        Tell(Text("ErrChangeMacro") + macroFile_->GetFileName().string() + "\n" + Reason(e), Text("RenFileTitle"));
        // A failed write may leave the index in memory out of step with the file, so it is read
        // again before the list is rebuilt. Deleting a macro does the same.
        macroFile_->ReadIndex();
      }
      RefreshMacroList();
      return;
    }
    prompts_.MessageBox(Text("MacroExists"), Text("MacroExistsTitle"), TMessageIcon::Error, TMessageButtons::Ok);
  }
}

void TEditMakroDlg::DelMacroBtnClick() {
  const std::string name = SelectedMacro();
  if (name.empty() || !macroFile_) return;
  if (prompts_.MessageBox(Text("DelMacro0") + name + Text("DelMacro1"), Text("DelMacroTitle"),
                          TMessageIcon::Question, TMessageButtons::YesNo) != mrYes)
    return;
  try {
    macroFile_->DeleteMacro(platform::To1252(name));
  } catch (const std::exception& e) {
    Tell(Text("ErrChangeMacro") + macroFile_->GetFileName().string() + "\n" + Reason(e), Text("DelMacroTitle"));
    macroFile_->ReadIndex();
  }
  // The list shows what the file holds; the first macro is chosen.
  LastMacro.clear();
  RefreshMacroList();
}

void TEditMakroDlg::HelpBtnClick() { ShowHelpFile(prompts_); }

void TEditMakroDlg::CalcBtnClick() {
  // The calculator starts from the current angle, and its result is taken over only when it is
  // confirmed.
  Calculator->Value = EditW->Number();
  if (Calculator->Execute()) EditW->SetNumber(Calculator->Value);
}

// ---- OK and close

bool TEditMakroDlg::OKBtnClick() {
  // An angle the field refused is not inserted as another angle.
  if (const QAbstractSpinBox* refused = BringRefusedFieldForward(this)) {
    LabelError->setText(QString::fromStdString(RefusalText(refused)));
    return false;
  }
  if (CreateMode) {
    const std::string name = Trimmed(EditMakroName->text().toStdString());
    const std::string stored = platform::To1252(name);
    // Shows the reason in the dialog's red label and returns false, so that each check below can
    // refuse in one statement.
    auto refuse = [this](const char* key) {
      LabelError->setText(Texts().GetQText(key));
      return false;
    };
    // OK repeats the checks made while typing and adds those for length and for a usable
    // selection, so AddMacro is reached only with a valid, unused name and an image.
    if (!macroFile_) return refuse("ErrChooseFile");
    if (name.empty()) return refuse("ErrNoName");
    if (const std::string lacking = platform::NotStorableText(name); !lacking.empty()) {
      LabelError->setText(QString::fromStdString(lacking));
      EditMakroName->setFocus();
      return false;
    }
    if (!TMacroFile::IsValidName(stored)) return refuse("ErrNameTooLong");
    if (image_.empty() || !previewElement_) return refuse("ErrNothingSelected");
    if (macroFile_->FindMacro(stored) >= 0) return refuse("ErrMacroExists");
    bool added = false;
    try {
      // The bytes taken in FormShow are stored unchanged; the angle field turns the preview
      // element, not this image.
      added = macroFile_->AddMacro(stored, image_.data(), static_cast<int32_t>(image_.size()));
    } catch (const std::exception& e) {
      LabelError->setText(QString::fromStdString(Text("ErrAdd") + "\n" + Reason(e)));
      return false;
    }
    if (!added) return refuse("ErrAdd");
    LastMacro = name;
    return true;
  }
  // Without a document the dialog only manages files, so OK merely closes it.
  if (!Document) return true;
  const std::string name = SelectedMacro();
  if (!macroFile_ || name.empty()) return false;
  std::unique_ptr<TElement> element;
  try {
    // The macro is loaded again for the target document, because the preview's element was loaded
    // for the preview panel and is deleted on closing.
    element = macroFile_->LoadMacro(platform::To1252(name), Document);
  } catch (const std::exception&) {
    element.reset();
  }
  if (!element) {
    Tell(Text("ErrRead"), Text("DlgTitleInsert"));
    return false;
  }
  // Adds the field's angle to the one stored in the macro: 90000 stored and 12.5 degrees entered
  // give 102500.
  element->SetAngle(element->GetAngle() + ExtraAngle);
  element->Recalc();
  InsertedElement = std::move(element);
  return true;
}

void TEditMakroDlg::FormClose() {
  DropPreviewElement();
  image_.clear();
}

// ---- the callers

bool CreateMacro(TPlatte& document, TEditMakroDlg& dialog, TPrompts& prompts, TElement* element) {
  // Only a single selected element can become a macro. The dialog takes its image from the
  // document's selection, not from `element`, so the two must be the same.
  if (!element || document.GetSelectionCount() != 1 || document.GetSelection().front() != element) return false;
  dialog.CreateMode = true;
  dialog.Document = &document;
  const bool stored = prompts.ShowModal(dialog) == mrOK;
  // The dialog outlives this call; clearing the pointer keeps it from holding a document that may
  // be gone later.
  dialog.Document = nullptr;
  return stored;
}

TElement* InsertMacroAt(TPlatte& document, TEditMakroDlg& dialog, TPrompts& prompts, int32_t x, int32_t y) {
  dialog.CreateMode = false;
  dialog.Document = &document;
  const bool chosen = prompts.ShowModal(dialog) == mrOK;
  dialog.Document = nullptr;
  // The element is collected whatever the result, so the dialog keeps none; if it is not inserted,
  // the smart pointer deletes it on return.
  std::unique_ptr<TElement> element = dialog.TakeInsertedElement();
  if (!chosen || !element) return nullptr;
  // Ownership leaves the smart pointer just before the document receives the element. The returned
  // pointer is for reference only; the caller must not delete it.
  TElement* inserted = element.release();
  document.AddElement(inserted, x, y);
  return inserted;
}

void ManageMacroFiles(TEditMakroDlg& dialog, TPrompts& prompts) {
  // Insert mode with a null document gives the preview and the file commands but no insertion, so
  // the modal result does not matter.
  dialog.CreateMode = false;
  dialog.Document = nullptr;
  prompts.ShowModal(dialog);
}
