#pragma once
// The questionnaire shown before an order: how the customer came to know the product, from
// two dependent choice lists of vuvorov.ini with an optional free text, a box that keeps the
// form from coming back and a box that allows the hardware query. The callers store the
// answer in the active profile ("Kennengelernt"); a ticked "never again" makes them set
// "qKennenDontAsk" (AskQuestionnaire below does both).
//
// Entry lines of [BekanntCombo<country>]: key=level=free-text flag=German=English=French.
// Level 0 entries fill the first list; a level-1 entry is listed under every level-0 entry
// whose key its own key begins with. Entries of any other level are not used.
#include <QtWidgets/QDialog>

#include <string>

#include "order/Canvas/TextToCanvas.h"
#include "order/Meklib/Meklib.h"

namespace platform {
class IniFile;
}
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TBigWarn;
class THardwareSource;
class TModalDialogs;
class TProfileStore;

class TFormBekanntInfo : public QDialog {
 public:
  static constexpr int kShortHeight = 240;  // without the free text
  static constexpr int kTallHeight = 280;   // with it

  // The answers' profile list and the hardware facts; the warning dialog shows the
  // explanation of the hardware query. None is owned.
  TFormBekanntInfo(TProfileStore& profiles, TModalDialogs& dialogs, TBigWarn& warning,
                   const THardwareSource& hardware, QWidget* parent = nullptr);
  ~TFormBekanntInfo() override;

  // Before each showing: no choice, answer "n/A".
  void ResetAnswer();
  void ClearChoices();
  // The question, the entries and the explanation from the ini file.
  void LoadQuestions(const platform::IniFile& ini, const std::string& countryCode, int languageNumber);
  // Fills a list with the level's entries (under the parent key when it is not empty).
  void FillChoiceList(QComboBox* list, int level, const std::string& parentKey);
  void ShowOtherField(const QString& caption);
  void HideOtherField();
  // Collects the hardware lines into the working list and stores them in the profiles.
  void QueryHardware(TStringList& workingList);

  // Handlers.
  void FormPaint(platform::Canvas& canvas);
  // Room above the choices and beside them for the question as it is drawn.
  void FitToQuestion();
  void CBCat0CloseUp();
  void CBCat1CloseUp();
  void EditSonstigesChange();
  void EditSonstigesKeyPress(int key);
  // Completes the form (once per showing) and closes it: OK when "never again" was ticked.
  void Button1Click();
  void Button2Click();
  void FormClose();

  // The answer: "n/A", or the chosen key + ":" + the free text. Windows-1252.
  const std::string& Answer() const { return answer_; }
  const std::string& ChosenKey() const { return chosenKey_; }

  QPushButton* Button1;
  QCheckBox* CheckBoxNeverAgain;
  QGroupBox* GroupBox1;
  QComboBox* CBCat0;
  QLabel* StaticText1;
  QLineEdit* EditSonstiges;
  QLabel* Label1;
  QCheckBox* CBHardwareQuery;
  QPushButton* Button2;
  QComboBox* CBCat1;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Complete();
  // False, after telling the user, while the shown free text holds characters the code page
  // lacks: the questionnaire stays open.
  bool FreeTextStorable();
  void SetFormHeight(int height);

  TProfileStore& profiles_;
  TModalDialogs& dialogs_;
  TBigWarn& warning_;
  const THardwareSource& hardware_;
  int languageNumber_ = 0;
  TextToCanvas renderer_;
  TStringList questionLines_, explanationLines_, entryLines_, shownLines_;
  TStringList levelLines_[2];
  std::string answer_ = "n/A";
  std::string chosenKey_;
  std::string freeText_;
  bool completed_ = false;  // this showing has completed
};

// One questioning of the order workflow: reset, load and show the form; OK sets the active
// profile's "qKennenDontAsk" to "1"; the answer goes to "Kennengelernt" in every case, and the
// profiles are saved. Nothing happens when the profile already says "qKennenDontAsk" "1".
void AskQuestionnaire(TFormBekanntInfo& form, TModalDialogs& dialogs, TProfileStore& profiles,
                      const platform::IniFile& ini, const std::string& countryCode, int languageNumber);
