#pragma once
// The calculator that the element dialogs' calculator buttons open on a number field.
//
// TCalculator is the pocket calculator itself, without widgets: digits and the decimal
// separator build the entry, + - * / chain left to right (each operator first applies the
// pending one), = applies the pending operator, % takes the entry as a percentage of the
// first operand (of the entry alone without one), C clears everything, CE the entry, the
// sign key negates the entry and the back key drops its last character. A division by zero
// or a result that is not finite puts it into its error state; only C or a new digit leave
// it.
//
// TCalculatorDlg shows it modally through the prompts interface: the caller seeds Value,
// Execute shows the dialog, and on OK (also Enter) Value holds the result. OK is refused in
// the error state. Keys are the buttons' texts; the buttons carry object names
// ("Btn0".."Btn9", "BtnPoint", "BtnPlus", "BtnMinus", "BtnMul", "BtnDiv", "BtnEquals",
// "BtnPercent", "BtnSign", "BtnBack", "BtnClear", "BtnClearEntry").
#include <QtWidgets/QDialog>

#include <string>

class QLabel;
class QPushButton;
class TPrompts;

class TCalculator {
 public:
  // The keys; digits are '0'..'9'.
  enum TKey : char {
    KeyPoint = '.',
    KeyPlus = '+',
    KeyMinus = '-',
    KeyMul = '*',
    KeyDiv = '/',
    KeyEquals = '=',
    KeyPercent = '%',
    KeySign = 'n',
    KeyBack = 'b',
    KeyClear = 'C',
    KeyClearEntry = 'E',
  };

  // Starts over with `value` as the entry.
  void SetValue(double value);
  void Press(char key);
  // The entry (or the last result) as a number; 0 in the error state.
  double Value() const;
  bool Error() const { return error_; }
  // The entry as shown, with `decimal` as the separator; empty in the error state.
  std::string Display(char decimal) const;

 private:
  void Apply();
  void Fail();

  std::string entry_ = "0";  // digits with '.' as the separator and a leading '-'
  bool fresh_ = true;        // the next digit starts a new entry
  double operand_ = 0;
  char pending_ = 0;         // operator waiting for its second operand
  bool error_ = false;
};

class TCalculatorDlg : public QDialog {
 public:
  explicit TCalculatorDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TCalculatorDlg() override;

  // Seeds the calculator with Value, shows it modally; true on OK, Value then holds the
  // result. On Cancel Value is unchanged.
  bool Execute();
  double Value = 0;

  // What a key press does (the buttons and the keyboard call it); Enter is OK.
  void Press(char key);
  void OKBtnClick();

  TCalculator Calculator;
  QLabel* Display = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Translate();
  void ShowDisplay();
  void FocusOK();

  TPrompts& prompts_;
  int languageListener_ = 0;
};
