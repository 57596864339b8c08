#pragma once
// The pattern every element dialog follows (hole, D-hole, engraving item, outline,
// coordinates, cut-out, plane, text, HPGL, library, group dialogs).
//
// Edit protocol with the caller (the document window's element edit events):
//   1. The caller gives a fresh element (unit unset) the document's unit and unit defaults.
//   2. It sets `Element` (the element to edit, not owned), `Cutters` (the document's cutter
//      table, not owned; dialogs without a geometry check ignore it) and the dialog's further
//      inputs, fills the dialog's cutter list where it has one (FillCutterCombo, CutterCombo.h),
//      and calls ShowModal() (through TPrompts::ShowModal, which tests script).
//   3. A result other than mrOK means cancelled: the element is untouched.
//   4. On mrOK the dialog has written its values into `Element` in OKBtnClick; the caller
//      recalculates the element where its dialog says so and marks the document modified.
//
// Inside the dialog:
//   - The dialog edits a working copy (its own element, or one owned by its preview
//     document), never `Element`, until OKBtnClick copies the working copy back.
//   - `Ready` is false while the dialog fills its controls; every change handler returns at
//     once while it is false. FormShow clears it first and sets it last; FormClose clears it.
//     Code that writes controls outside FormShow holds a TReadyGuard, which clears `Ready`
//     and restores the value it had when the guard ends (also on an exception).
//   - FormShow refills every control from `Element`: the form lives for the whole run and
//     its controls hold whatever the last show left. The show event calls FormShow; tests
//     call it directly, then the handlers, then OKBtnClick, never exec().
//   - Length fields are TNumberEdit (NumberEdit.h) in the element's unit, read and written
//     with SetMicrons / Microns; the unit combo (MakeUnitCombo) lists "Millimeter" and
//     "Zoll" ("Inches"); unit labels (AddUnitLabel) show the combo's text.
//   - After every change the dialog checks its working copy and shows the result with
//     ShowCheckText: LabelErr red (error: OK disabled) or blue (no error or a warning: OK
//     enabled). A number field that refuses its text (NumberEdit.h) goes first: while one
//     does, LabelErr names it and what it takes, red, and OK waits; the dialog's own check
//     comes back once the field takes its text.
//   - Calculator buttons (MakeCalcButton) open the calculator on their field when clicked;
//     they take no keyboard focus, so Tab goes from field to field. A result is
//     written into the field, which runs the field's change handler.
//   - HelpBtn opens the help file through the desktop shell (Help.h); each form keeps its help
//     context number for the record.
//   - Captions come from the dialog's translation table by object name (German and English);
//     a language switch re-captions an open form and shows its numbers with the new
//     separator. Common captions (OK, Cancel, Help, the unit names) are shared.
//   - No exception leaves a Qt slot: connect handlers with Handler(), which reports an
//     exception in a message box and keeps the dialog open.
#include <QtWidgets/QDialog>

#include <functional>

#include "designer/Dialogs/Common/NumberEdit.h"
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QPushButton;
class QToolButton;
class TCalculatorDlg;
class TCutters;
class TNumberEdit;
class TPrompts;
class TTranslation;

class TElementDlg : public QDialog, public TNumberFieldWindow {
 public:
  // Clears a dialog's Ready flag for its lifetime and puts the saved value back at its end.
  class TReadyGuard {
   public:
    explicit TReadyGuard(bool& ready) : ready_(ready), saved_(ready) { ready_ = false; }
    ~TReadyGuard() { ready_ = saved_; }
    TReadyGuard(const TReadyGuard&) = delete;
    TReadyGuard& operator=(const TReadyGuard&) = delete;

   private:
    bool& ready_;
    bool saved_;
  };

  // `name` is the form's object name and the key of its caption in `texts`.
  TElementDlg(TPrompts& prompts, const TTranslation& texts, const char* name, int helpContext,
              QWidget* parent = nullptr);
  ~TElementDlg() override;

  TCutters* Cutters = nullptr;  // the document's cutter table; not owned
  bool Ready = false;
  const int HelpContext;

  // Handlers every element dialog has.
  virtual void FormShow() = 0;
  virtual void OKBtnClick() = 0;  // writes the working copy into Element
  // The fields whose text is stored in Windows-1252: OK refuses, naming the characters the
  // code page lacks, before OKBtnClick runs while one of them holds such a character.
  virtual std::vector<QWidget*> StoredTextFields() const { return {}; }
  virtual void FormClose();       // clears Ready
  void HelpBtnClick();
  // The calculator on `field`: seeded with its value; OK writes the result into the field.
  void CalcBtnClicked(TNumberEdit* field);

  // Shows the dialog modally through the prompts; mrOK or mrCancel.
  int ShowModal();

  // The check result as shown: LabelErr's text and colour, OK's state.
  bool CheckFailed() const { return checkFailed_; }

  // A number field's text changed: its refusal (or the dialog's check) is shown again.
  void NumberFieldChanged() override;

  QLabel* LabelErr = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  TCalculatorDlg* RxCalculator = nullptr;

  // The colours of LabelErr: red on error, blue otherwise (Windows RGB, as the forms had).
  static constexpr int kErrorColor = 0x0000FF;
  static constexpr int kNoErrorColor = 0xFF0000;

 protected:
  // The text of `key` in the dialog's table (then the common one), in the active language.
  std::string Text(const char* key) const;
  QString QText(const char* key) const;

  // LabelErr shows `text`, red with OK disabled when `error`, else blue with OK enabled.
  void ShowCheckText(const std::string& text, bool error);
  // Shows the last check, or a refused number field over it.
  void ShowCheck();
  // The same by key of the dialog's table; no key (null) shows nothing.
  void ShowCheckKey(const char* key, bool error);

  // Shows a message with an OK button (the program's ShowMessage).
  void ShowMessage(const std::string& text);

  // Control makers; the controls get `name` as object name and their captions by it.
  QComboBox* MakeUnitCombo(const char* name);
  QToolButton* MakeCalcButton(const char* name, TNumberEdit* field);
  // LabelErr (red, word-wrapped).
  QLabel* MakeErrorLabel();
  // OK (default), Cancel and Help, connected to OKBtnClick (only while OK is enabled; the
  // dialog then closes with mrOK), mrCancel and HelpBtnClick.
  QHBoxLayout* MakeButtonRow();
  // A caption label (with the field its shortcut focuses) and a check box.
  static QLabel* MakeLabel(const char* name, QWidget* buddy = nullptr);
  static QCheckBox* MakeCheck(const char* name);
  // The picture column: the caption label `captionName` above the white, lowered frame
  // Panel1 that holds `picture`; `panel` receives the frame.
  static QVBoxLayout* MakePictureColumn(const char* captionName, QWidget* picture, int minimumSize,
                                        QFrame** panel);
  // `picture` with the big red "Fehler!" label LabelPreErr (hidden) lying over it; `label`
  // receives the label. The check shows the label while it fails.
  static QWidget* MakePictureWithErrorLabel(QWidget* picture, QLabel** label);
  // A combo box shows `index` without running its handlers (changes by code fire none).
  static void ShowIndex(QComboBox* combo, int index);
  // A drop-down list named `name`, wide enough for `minimumChars` characters.
  static QComboBox* MakeListCombo(const char* name, int minimumChars);
  // Engine text (Windows-1252) as a control shows it.
  static QString From1252(const std::string& text);
  // The combo box lists the engraving colours of the run's table in the data language (none
  // without a table), without running its handlers.
  static void ListEngravingColors(QComboBox* combo);
  // Labels that show the unit combo's current text.
  void AddUnitLabel(QLabel* label) { unitLabels_.push_back(label); }
  void ShowUnitLabels(const QComboBox* unitCombo);

  // A slot body that never lets an exception out: it is reported in a message box.
  std::function<void()> Handler(std::function<void()> body);

  // Captions by object name; dialogs extend it for lists and other texts (call the base).
  virtual void Translate();

  void showEvent(QShowEvent* event) override;
  void done(int result) override;

  TPrompts& prompts_;
  const TTranslation& texts_;

 private:
  std::vector<QLabel*> unitLabels_;
  std::vector<QComboBox*> unitCombos_;
  bool checkFailed_ = false;
  std::string checkText_;  // the dialog's last check
  bool checkError_ = false;
  int languageListener_ = 0;
};

// An element dialog for elements of class E.
template <class E>
class TElementDialog : public TElementDlg {
 public:
  using TElementDlg::TElementDlg;
  E* Element = nullptr;  // the element to edit; not owned
};
