#pragma once
// The two password dialogs of the profile form: TFormPasswd sets a profile's protection level
// and password, TPasswordDlg asks for the password of a protected profile. Their rules live
// in ProfileProtection.h; message boxes go through TPrompts, modal showing through
// TProfilePrompts.
#include <QDialog>

#include <functional>

#include "platform/qt/ModalResult.h"
#include "ordering/Profile/ProfileProtection.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TPrompts;
class TProfilePrompts;

class TPasswordDlg : public QDialog, public TPasswordPrompt {
 public:
  TPasswordDlg(TProfilePrompts& prompts, QWidget* parent = nullptr);

  // TPasswordPrompt: the modal showing; the typed text on OK.
  bool IsShowing() const override { return isVisible(); }
  void BringToFront() override;
  std::optional<std::string> Ask() override;

  void FormShow();
  bool Matches() const;
  std::string Expected;  // Windows-1252

  QLabel* Label1;
  QLineEdit* Password;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TProfilePrompts& prompts_;
};

class TFormPasswd : public QDialog {
 public:
  static constexpr int kClosedHeight = 200;
  static constexpr int kOpenHeight = 282;

  TFormPasswd(TPrompts& messages, QWidget* parent = nullptr);

  // Prepares the dialog for one profile; `unlock` marks it unlocked when its current password
  // is typed.
  void Setup(TStringList& profiles, const std::string& prefix, std::function<void()> unlock);

  // Handlers.
  void FormShow();
  void Edit1Change();
  void RadioButton1Click() { rules_.SetLevel("1"); }
  void RadioButton2Click() { rules_.SetLevel("2"); }
  void RadioButton3Click() { rules_.SetLevel("0"); }
  void NewPasswdBtnClick();
  void ClosePanel();
  void EditPasswd1Change();
  void EditPasswd2Change();
  void ButtonOKClick();
  void Button2Click() { done(mrCancel); }

  bool PanelOpen() const;
  int DesignHeight() const { return height_; }
  const TPasswordProtection& Rules() const { return rules_; }

  QLabel* Label1;
  QLineEdit* Edit1;
  QGroupBox* GroupBox1;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QRadioButton* RadioButton3;
  QPushButton* NewPasswdBtn;
  QWidget* PanelNP;
  QLineEdit* EditPasswd1;
  QLineEdit* EditPasswd2;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetPanel(bool open);
  void EnableSettings(bool enabled);
  void Message(const char* key);

  TPrompts& messages_;
  TPasswordProtection rules_;
  std::function<void()> unlock_;
  int height_ = kClosedHeight;
};
