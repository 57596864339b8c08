#pragma once
// The system-hole dialog: the sets of the special folder to choose from, and what happens to
// system holes already on the panel. InsertSystemHoles runs the whole command.
#include <QtWidgets/QDialog>

#include <filesystem>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TPlatte;
class TPrompts;

class TInsertSpezialDlg : public QDialog {
 public:
  // What happens to system holes already on the panel (the radio items).
  enum TOldHoles { DeleteAll = 0, DeleteUnchanged = 1, Keep = 2 };

  explicit TInsertSpezialDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TInsertSpezialDlg() override;

  // Fills the list with the sets of the special folder (their names in the data language);
  // OK stays disabled until a set is chosen.
  void FormShow();
  void ListSystemClick();
  void HelpBtnClick();

  // The radio group: enabled or not, and its choice (-1 none).
  void SetOldHoles(bool enabled, int choice);
  int OldHoles() const;
  // The file of the chosen set; empty when none is chosen.
  std::filesystem::path ChosenFile() const;

  std::vector<std::filesystem::path> SetFiles;  // the file of each listed set, in list order

  QLabel* LabelSystem = nullptr;
  QListWidget* ListSystem = nullptr;
  QGroupBox* RadioAlteBohrung = nullptr;
  QRadioButton* RadioItems[3] = {};
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Translate();

  TPrompts& prompts_;
  QButtonGroup* radioGroup_ = nullptr;
  int languageListener_ = 0;
};

// The system-hole command on a document: the user picks a set and what happens to old system
// holes; the set's size section nearest to the panel is chosen (the panel may be resized to
// it after a question) and its holes replace the old ones in one undo step. Cancel at any
// point, a set without sizes, a broken reference or a faulty text changes nothing (the user
// is told why). True when the document changed.
bool InsertSystemHoles(TPlatte& document, TInsertSpezialDlg& dialog, TPrompts& prompts);
