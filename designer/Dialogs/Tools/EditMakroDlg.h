#pragma once
// The macro manager: the macro files of the macro folder ("*.qxm", any case, sorted) and the
// macros of the chosen file, a preview of the chosen macro with its size and an extra
// rotation, and the file and macro commands (create, rename, delete and reorganise files;
// rename and delete macros). It runs in three ways, chosen by its caller before it shows:
//   - create a macro (CreateMode, Document): OK stores the document's selected element under
//     the entered name in the chosen file;
//   - insert a macro (Document): OK loads the chosen macro into the document, turned by the
//     extra angle, for the caller to place (TakeInsertedElement);
//   - manage the files (no Document): OK does nothing more.
// File commands act on the disk at once; Cancel does not undo them. Questions, name input and
// messages go through the prompts.
#include <QtWidgets/QDialog>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "panel/document/Platte.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TCalculatorDlg;
class TMacroFile;
class TNumberEdit;
class TPreviewBox;
class TPrompts;

class TEditMakroDlg : public QDialog {
 public:
  explicit TEditMakroDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TEditMakroDlg() override;

  // Set by the caller before each show.
  bool CreateMode = false;
  TPlatte* Document = nullptr;

  // Insert mode, after OK: the loaded macro, owned by Document but not in its list.
  std::unique_ptr<TElement> TakeInsertedElement() { return std::move(InsertedElement); }

  // Handlers.
  void FormShow();
  void ListFilesClick();
  void RefreshMacroList();
  void ShowMacro();
  void UpdatePreview();
  void EditMakroNameChange();
  void ListMacrosClick();
  void NewFileBtnClick();
  void RenFileBtnClick();
  void DelFileBtnClick();
  void ReorgFileBtnClick();
  void RenMacroBtnClick();
  void DelMacroBtnClick();
  void HelpBtnClick();
  void CalcBtnClick();  // the calculator on EditW
  // False when the dialog stays open (the user was told why).
  bool OKBtnClick();
  void FormClose();

  // State the Part of the form keeps between showings.
  std::string LastFile, LastMacro;  // UTF-8 names as listed
  int32_t BaseAngle = 0;            // 1/1000 degree
  int32_t ExtraAngle = 0;
  TMacroFile* MacroFile() const { return macroFile_.get(); }
  TElement* PreviewElement() const { return previewElement_; }
  TPlatte& Preview() { return preview_; }
  std::unique_ptr<TElement> InsertedElement;

  QListWidget* ListFiles = nullptr;
  QListWidget* ListMacros = nullptr;
  TPreviewBox* PaintBox = nullptr;
  QLabel* LabelSize = nullptr;
  TNumberEdit* EditW = nullptr;  // degrees
  QToolButton* CalcWBtn = nullptr;
  TCalculatorDlg* Calculator = nullptr;
  QPushButton* NewFileBtn = nullptr;
  QPushButton* ReorgFileBtn = nullptr;
  QPushButton* RenFileBtn = nullptr;
  QPushButton* DelFileBtn = nullptr;
  QPushButton* RenMacroBtn = nullptr;
  QPushButton* DelMacroBtn = nullptr;
  QLabel* LabelNewMakro = nullptr;
  QLineEdit* EditMakroName = nullptr;
  QLabel* LabelError = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void Translate();
  std::string Text(const char* key) const;
  void Tell(const std::string& text, const std::string& title);
  // The files of the macro folder, listed again from the disk; `select` is chosen when there.
  void FillFiles(const std::string& select);
  // The file of a listed name, and the file a new name would have.
  std::filesystem::path FileOf(const std::string& name) const;
  std::filesystem::path NewFileOf(const std::string& name) const;
  bool FileNameTaken(const std::string& name) const;
  // A name typed for a file: blank or with a folder separator gives a message and false.
  bool FileNameUsable(const std::string& name);
  std::string SelectedFile() const;
  std::string SelectedMacro() const;
  void DropPreviewElement();
  void UpdateButtons();

  TPrompts& prompts_;
  std::vector<std::filesystem::path> files_;  // the file of each listed name, in list order
  std::unique_ptr<TMacroFile> macroFile_;
  TPlatte preview_;
  TElement* previewElement_ = nullptr;  // owned by preview_'s list while shown
  std::vector<uint8_t> image_;          // create mode: the memory image of the selection
  int languageListener_ = 0;
};

// The document window's two macro calls. CreateMacro shows the manager in create mode for the
// document's selected `element` and is true when the macro was stored; InsertMacroAt shows it
// in insert mode, places the chosen macro at (x, y) (micrometres, already snapped) as one undo
// step and gives back the inserted element (null when nothing was inserted), which the window
// selects, marks the document modified and refreshes, as for every other insert.
bool CreateMacro(TPlatte& document, TEditMakroDlg& dialog, TPrompts& prompts, TElement* element);
TElement* InsertMacroAt(TPlatte& document, TEditMakroDlg& dialog, TPrompts& prompts, int32_t x, int32_t y);
// The manager without a document (the main window's macro files command).
void ManageMacroFiles(TEditMakroDlg& dialog, TPrompts& prompts);
