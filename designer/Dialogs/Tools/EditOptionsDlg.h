#pragma once
// The options dialog ("Einstellungen" / "Settings"): the view, grid, unit and order options
// of the active document (or, without a document, of the defaults), and the global values:
// undo depth, language and the six folders.
//
// The caller sets EditedOptions and Defaults and shows the dialog modally; OK writes the
// pages back (into GlobalOptions for the global page), Cancel leaves every option as it was,
// also after the unit of the view page was switched. A language chosen in the dialog is
// switched to at once; the caller switches back after Cancel. Folders that do not exist are
// reported on OK (the four that may be made are offered to be made), and the dialog stays.
#include <QtWidgets/QDialog>

#include <cstdint>
#include <filesystem>
#include <string>

#include "panel/files/OptionsRecord.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TIntegerEdit;
class TNumberEdit;
class TPrompts;

class TEditOptionsDlg : public QDialog {
 public:
  enum TPage { PageView = 0, PageCommon = 1, PageGlobal = 2 };

  explicit TEditOptionsDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TEditOptionsDlg() override;

  TOptions* EditedOptions = nullptr;  // set by the caller before showing
  TOptions* Defaults = nullptr;       // the main window's defaults
  double UnitFactor = 1.0;            // 1.0 millimetres, 25.4 inches on the view page
  int Decimals = 2;
  bool Ready = false;
  bool UserValuesChanged = false;
  bool PathsChanged = false;

  // Fill one page's controls from the options, or take them back (the global page uses
  // GlobalOptions, not the options given).
  void ShowPage(const TOptions& options, TPage page);
  void ReadPage(TOptions& options, TPage page);

  // Handlers.
  void FormShow();
  void ComboBoxEChange();
  // False when a folder is not usable: the user was told and the dialog stays open.
  bool OKBtnClick();
  void VorgabeBtnClick();
  void HelpBtnClick();
  void ComboLangChange();
  void FormClose();

  bool SetAsDefault() const;

  // Controls, named as their object names.
  QTabWidget* PageControl = nullptr;
  QWidget* TabView = nullptr;
  QWidget* TabCommon = nullptr;
  QWidget* TabGlobal = nullptr;
  QGroupBox* GroupGrid = nullptr;
  QComboBox* ComboBoxE = nullptr;
  QCheckBox* CheckGridOn = nullptr;
  QCheckBox* CheckGridView = nullptr;
  TNumberEdit* EditX = nullptr;
  TNumberEdit* EditY = nullptr;
  TNumberEdit* EditX0 = nullptr;
  TNumberEdit* EditY0 = nullptr;
  TIntegerEdit* EditGM = nullptr;
  QCheckBox* CheckViewOrg = nullptr;
  QCheckBox* CheckWireMode = nullptr;
  QCheckBox* CheckCrossWire = nullptr;
  TNumberEdit* EditOrgX = nullptr;
  TNumberEdit* EditOrgY = nullptr;
  QLabel* LabelYE = nullptr;
  QLabel* LabelXOE = nullptr;
  QLabel* LabelYOE = nullptr;
  QLabel* LabelOrgXE = nullptr;
  QLabel* LabelOrgYE = nullptr;
  QComboBox* ComboUnit = nullptr;
  QGroupBox* GroupPrice = nullptr;
  QCheckBox* CheckGravurAus = nullptr;
  QCheckBox* CheckKdMat = nullptr;
  TIntegerEdit* EditUndo = nullptr;
  QComboBox* ComboLang = nullptr;
  QLineEdit* EditPathDoc = nullptr;
  QLineEdit* EditPathMacro = nullptr;
  QLineEdit* EditPathConf = nullptr;
  QLineEdit* EditPathLib = nullptr;
  QLineEdit* EditPathFont = nullptr;
  QLineEdit* EditPathSpecial = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* VorgabeBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QCheckBox* CheckVorgabe = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildControls();
  void Translate();
  void ApplyLocale();
  bool CheckFolders();
  void ChooseFolder(QLineEdit* field);
  std::string Text(const char* key) const;

  TPrompts& prompts_;
  TOptions view_;  // the view page's values while the dialog is open (kept across unit switches)
  int languageListener_ = 0;
};
