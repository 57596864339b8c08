/*
 * Runs the questionnaire on how the customer came to know the product and turns the choices into
 * one answer string. AskQuestionnaire drives a showing: it resets the form, loads the entries,
 * shows the form modally and stores the answer. While the form is open, the choice handlers set
 * answer_ to the chosen key and a colon, and the edit handler keeps freeText_ beside it. Closing
 * by button or window passes through FreeTextStorable and then Complete, which joins the two, runs
 * the permitted hardware query and sets the modal result.
 */
#include "ordering/Bekannt/BekanntInfo.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>

#include "order/Meklib/OrderServices.h"
#include "order/OtherItems/OtherItems.h"
#include "ordering/Bekannt/HardwareQuery.h"
#include "ordering/Dialogs/Bigwarning.h"
#include "ordering/Dialogs/Captions.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Prompts/ModalDialogs.h"
#include "platform/core/codepage.h"
#include "platform/core/ini.h"
#include "platform/qt/ModalResult.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/StorableText.h"
#include "platform/qt/Translation.h"

namespace {

const TTranslation& BekanntTexts() {
  static const TTranslation texts("FormBekanntInfo", {
      {"FormBekanntInfo", "Bevor Sie nun fortfahren...", "Bevor you continue ordering..."},
      {"FormBekanntInfo.Button1", "&Schließen && mit Vuvorovung fortfahren", "&Close && Continue with ordering"},
      {"FormBekanntInfo.CheckBoxNeverAgain", "Dieses Formular &nicht wieder anzeigen!",
       "&Don't show this window again!"},
      {"FormBekanntInfo.StaticText1", "Ich habe den Varnoth kennengelernt durch:",
       "I got to know about the Varnoth via:"},
      {"FormBekanntInfo.Label1", "Sonstiges:", "Other:"},
      {"FormBekanntInfo.CBHardwareQuery", "&Hardware Abfrage erlauben.", "Allow &Hardware Query"},
      {"FormBekanntInfo.Button2", "Hardwareabfrage -&Warum? ", "Hardware Query - &Why?"},
  });
  return texts;
}

QString Q(std::string_view text1252) { return QString::fromStdString(platform::Utf8From1252(text1252)); }

// Room above the choices for the question text, which is painted there.
constexpr int kQuestionHeight = 56;
constexpr int kFormWidth = 456;

}  // namespace

TFormBekanntInfo::TFormBekanntInfo(TProfileStore& profiles, TModalDialogs& dialogs, TBigWarn& warning,
                                   const THardwareSource& hardware, QWidget* parent)
    : QDialog(parent),
      profiles_(profiles),
      dialogs_(dialogs),
      warning_(warning),
      hardware_(hardware),
      renderer_(nullptr) {
  setObjectName("FormBekanntInfo");
  Button1 = Named(new QPushButton, "Button1");
  CheckBoxNeverAgain = Named(new QCheckBox, "CheckBoxNeverAgain");
  GroupBox1 = Named(new QGroupBox, "GroupBox1");
  CBCat0 = Named(new QComboBox, "CBCat0");
  StaticText1 = Named(new QLabel, "StaticText1");
  EditSonstiges = Named(new QLineEdit, "EditSonstiges");
  Label1 = Named(new QLabel, "Label1");
  CBHardwareQuery = Named(new QCheckBox, "CBHardwareQuery");
  Button2 = Named(new QPushButton, "Button2");
  CBCat1 = Named(new QComboBox, "CBCat1");
  CBHardwareQuery->setChecked(true);
  for (QPushButton* b : {Button1, Button2}) b->setAutoDefault(false);
  // Enter closes the form and goes on with the order, wherever the focus is.
  Button1->setDefault(true);
  for (QComboBox* box : {CBCat0, CBCat1}) box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

  auto* grid = new QGridLayout(GroupBox1);
  grid->setVerticalSpacing(4);
  grid->addWidget(StaticText1, 0, 0);
  grid->addWidget(CBCat0, 0, 1);
  grid->addWidget(CBCat1, 1, 1);
  grid->addWidget(Label1, 2, 0, Qt::AlignRight);
  grid->addWidget(EditSonstiges, 2, 1);
  grid->setColumnStretch(1, 1);

  auto* hardwareRow = new QHBoxLayout;
  hardwareRow->addWidget(CBHardwareQuery);
  hardwareRow->addStretch(1);
  hardwareRow->addWidget(Button2);
  auto* closeRow = new QHBoxLayout;
  closeRow->addWidget(CheckBoxNeverAgain);
  closeRow->addStretch(1);
  closeRow->addWidget(Button1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, kQuestionHeight, 8, 8);
  layout->setSpacing(4);
  layout->addWidget(GroupBox1);
  layout->addLayout(hardwareRow);
  layout->addStretch(1);
  layout->addLayout(closeRow);

  TranslateControls(*this, BekanntTexts());

  // The activated signal comes from a user's choice and not from setCurrentIndex or clear, so
  // filling and emptying the lists does not run these handlers.
  connect(CBCat0, &QComboBox::activated, this, [this] { CBCat0CloseUp(); });
  connect(CBCat1, &QComboBox::activated, this, [this] { CBCat1CloseUp(); });
  // Unlike activated, textChanged also fires when code changes the text: ClearChoices empties
  // freeText_ through this handler if the field held something.
  connect(EditSonstiges, &QLineEdit::textChanged, this, [this] { EditSonstigesChange(); });
  EditSonstiges->installEventFilter(this);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  renderer_.Width = kFormWidth;
  // Hidden widgets take no room in a layout, so these three are hidden before SetFormHeight asks
  // for the minimum size.
  EditSonstiges->hide();
  Label1->hide();
  CBCat1->hide();
  resize(kFormWidth, kShortHeight);
  SetFormHeight(kShortHeight);
}

TFormBekanntInfo::~TFormBekanntInfo() = default;

// Sets the height in both directions, but never below what the layout needs; a width the user has
// enlarged is kept.
void TFormBekanntInfo::SetFormHeight(int height) {
  resize(std::max(width(), kFormWidth), std::max(height, minimumSizeHint().height()));
}

void TFormBekanntInfo::ResetAnswer() {
  ClearChoices();
  answer_ = "n/A";
  chosenKey_.clear();
  freeText_.clear();
  completed_ = false;
}

void TFormBekanntInfo::ClearChoices() {
  CBCat0->setCurrentIndex(-1);
  EditSonstiges->clear();
  HideOtherField();
  CBCat0->clear();
  CBCat1->clear();
}

void TFormBekanntInfo::LoadQuestions(const platform::IniFile& ini, const std::string& countryCode,
                                     int languageNumber) {
  languageNumber_ = languageNumber;
  const std::string language = LanguageCodeFromIndex(languageNumber);
  questionLines_ = ini.ReadSectionValues("BekanntAbfrage" + language);
  entryLines_ = ini.ReadSectionValues("BekanntCombo" + countryCode);
  explanationLines_ = ini.ReadSectionValues("HardwareAbfrageText" + language);
  for (TStringList& level : levelLines_) level.clear();
  for (const std::string& line : entryLines_) {
    // A level field that is no number becomes -9999, which matches neither list, so the line is
    // dropped here.
    const int level = platform::StrToIntDef(GetField(line, 2, '='), -9999);
    if (level == 0 || level == 1) levelLines_[level].push_back(line);
  }
  FillChoiceList(CBCat0, 0, "");
  FitToQuestion();
  update();
}

void TFormBekanntInfo::FitToQuestion() {
  // A trial painting through the same FormPaint as the real one, so that the renderer knows the
  // extent of the question before the form is shown.
  platform::DrawLikeWidget(*this, QSize(kFormWidth, kQuestionHeight),
                           [this](platform::Canvas& canvas) { FormPaint(canvas); });
  const platform::CanvasSize drawn = renderer_.DrawnExtent();
  // The choices begin below the question, the form's edge is right of it.
  QMargins margins = layout()->contentsMargins();
  // With the spacing of 4, a question 70 high moves the choices down to 74, while one 40 high
  // leaves them at kQuestionHeight, 56.
  margins.setTop(std::max(kQuestionHeight, drawn.cy + layout()->spacing()));
  layout()->setContentsMargins(margins);
  setMinimumWidth(std::max(layout()->minimumSize().width(), drawn.cx + margins.right()));
  // isHidden reports an explicit hide, so the test also works before the form is on screen, when
  // isVisible would be false for every child.
  SetFormHeight(EditSonstiges->isHidden() ? kShortHeight : kTallHeight);
}

// Rebuilds the list and, in step with it, shownLines_, so that a row number in the list is also
// the index of its entry line. Both lists share shownLines_, which therefore describes the one
// filled last. CBCat0 is filled without a parent key, so its rows match levelLines_[0] and its
// handler reads that instead.
void TFormBekanntInfo::FillChoiceList(QComboBox* list, int level, const std::string& parentKey) {
  list->clear();
  shownLines_.clear();
  if (level != 0 && level != 1) return;
  // The texts of the language: German, English or French; another number shows German.
  const int textField = 4 + (languageNumber_ >= 0 && languageNumber_ <= 2 ? languageNumber_ : 0);
  for (const std::string& line : levelLines_[level]) {
    // The parent key has to stand at the very start of the entry's key: under "A", "AB" is listed
    // and "BA" is not.
    if (!parentKey.empty() && GetField(line, 1, '=').rfind(parentKey, 0) != 0) continue;
    list->addItem(Q(GetField(line, textField, '=')));
    shownLines_.push_back(line);
  }
  list->setCurrentIndex(-1);  // nothing is chosen until the user chooses
}

void TFormBekanntInfo::ShowOtherField(const QString& caption) {
  EditSonstiges->show();
  Label1->show();
  // An empty caption leaves the label's present text in place.
  if (!caption.isEmpty()) Label1->setText(caption + QLatin1Char(':'));
  SetFormHeight(kTallHeight);
}

void TFormBekanntInfo::HideOtherField() {
  EditSonstiges->hide();
  Label1->hide();
  SetFormHeight(kShortHeight);
}

// Takes the first choice over and decides where the user goes next: to the second list when the
// key has entries there, else to the free text, else to the close button with "never again"
// ticked.
void TFormBekanntInfo::CBCat0CloseUp() {
  const int index = CBCat0->currentIndex();
  if (index < 0 || static_cast<size_t>(index) >= levelLines_[0].size()) return;
  const std::string line = levelLines_[0][static_cast<size_t>(index)];
  chosenKey_ = GetField(line, 1, '=');
  const bool freeText = GetField(line, 3, '=') == "1";
  FillChoiceList(CBCat1, 1, chosenKey_);
  // This has to come before the test for second-level entries: when there are some, HideOtherField
  // takes the field away again until a second choice asks for it.
  if (freeText) ShowOtherField(CBCat0->currentText());
  if (CBCat1->count() > 0) {
    HideOtherField();
    CBCat1->show();
    CBCat1->setFocus();
  } else {
    CBCat1->hide();
    if (freeText) {
      EditSonstiges->setFocus();
    } else {
      CheckBoxNeverAgain->setChecked(true);
      Button1->setFocus();
    }
  }
  // The free text is not added until Complete, so choosing again simply replaces the answer.
  answer_ = chosenKey_ + ":";
}

// The second choice replaces the first one's key, so the answer names the level-1 entry alone. The
// row is looked up in shownLines_ because the list holds just the entries under the chosen parent.
void TFormBekanntInfo::CBCat1CloseUp() {
  const int index = CBCat1->currentIndex();
  if (index < 0 || static_cast<size_t>(index) >= shownLines_.size()) return;
  const std::string& line = shownLines_[static_cast<size_t>(index)];
  chosenKey_ = GetField(line, 1, '=');
  if (GetField(line, 3, '=') == "1") {
    ShowOtherField(CBCat1->currentText());
    EditSonstiges->setFocus();
  } else {
    HideOtherField();
    CheckBoxNeverAgain->setChecked(true);
    Button1->setFocus();
  }
  answer_ = chosenKey_ + ":";
}

void TFormBekanntInfo::EditSonstigesChange() {
  // A text the code page cannot hold is not taken; closing names its characters.
  const std::string text = EditSonstiges->text().toStdString();
  // While the field holds a character outside the code page, freeText_ keeps the last text that
  // could be stored; FreeTextStorable then stops the form from closing.
  if (platform::Unrepresentable1252(text).empty()) freeText_ = platform::To1252(text);
  if (freeText_.size() > 2) CheckBoxNeverAgain->setChecked(true);
}

void TFormBekanntInfo::EditSonstigesKeyPress(int key) {
  if (key == 13) Button1Click();
}

// Finishes the showing in a fixed order: the answer and the result have to be taken before
// ClearChoices, which empties the edit field and with it freeText_. Without a choice the answer
// stays "n/A", as the free text is hidden and empty then.
void TFormBekanntInfo::Complete() {
  // Closing completes too: a showing that was already completed by its button is not
  // completed a second time (the free text and the hardware lines would come twice).
  if (completed_) return;
  completed_ = true;
  // The answer is stored as a profile value, which ends at its first "=".
  std::string text = freeText_;
  // With key "A1" and the text "x=y", the stored answer is "A1:x-y".
  std::replace(text.begin(), text.end(), '=', '-');
  answer_ += text;
  if (CBHardwareQuery->isChecked()) {
    try {
      // The explanation lines serve as the working list and are overwritten by the hardware lines;
      // LoadQuestions fills them again for the next showing. A failing query is logged and does
      // not keep the form from closing.
      QueryHardware(explanationLines_);
    } catch (const std::exception& e) {
      LogError(e.what());
    }
  }
  // The result depends on the box and not on the way of closing: Escape with the box ticked also
  // gives mrOK.
  setResult(CheckBoxNeverAgain->isChecked() ? mrOK : mrCancel);
  ClearChoices();
}

bool TFormBekanntInfo::FreeTextStorable() {
  // A hidden field is not checked, since the user could not see what to correct.
  if (EditSonstiges->isHidden()) return true;
  return platform::FieldsStorable({EditSonstiges}, [this](const std::string& text, const std::string& title) {
    ShowWarningBox(dialogs_, this, text, title);
  });
}

void TFormBekanntInfo::Button1Click() {
  if (!FreeTextStorable()) return;
  Complete();
  done(result());
}

void TFormBekanntInfo::FormClose() { Complete(); }

// QDialog calls this for Escape and for the window's close button. Returning early keeps the form
// open, and done(result()) passes on the result set by Complete, where the base version would
// report Rejected.
void TFormBekanntInfo::reject() {
  if (!FreeTextStorable()) return;
  Complete();
  done(result());
}

void TFormBekanntInfo::Button2Click() {
  warning_.ShowList(explanationLines_);
  dialogs_.ShowModal(warning_);
}

// The list is replaced, not extended. The profiles are saved here at once, before AskQuestionnaire
// adds the answer and saves again.
void TFormBekanntInfo::QueryHardware(TStringList& workingList) {
  workingList = CollectHardwareLines(hardware_);
  StoreHardwareLines(profiles_.Profiles, workingList);
  profiles_.SaveProfiles();
}

// Serves both the real painting and the trial one in FitToQuestion, so both must draw alike. The
// canvas belongs to the caller and ends with its painting, which is why the renderer is set back
// to null.
void TFormBekanntInfo::FormPaint(platform::Canvas& canvas) {
  platform::CanvasFont font = canvas.GetFont();
  font.Color = SystemTextColors().WindowText;
  canvas.SetFont(font);
  canvas.SetBrush({0, platform::bsClear});
  renderer_.SetCanvas(&canvas);
  renderer_.ResetValues();
  renderer_.DrawLines(questionLines_);
  renderer_.ResetValues();
  renderer_.SetCanvas(nullptr);
}

void TFormBekanntInfo::paintEvent(QPaintEvent*) {
  // Exceptions must not travel through Qt's event handling, so a failed painting is logged here.
  try {
    QPainter painter(this);
    platform::QtCanvas canvas(&painter);
    FormPaint(canvas);
  } catch (const std::exception& e) {
    LogError(e.what());
  }
}

void TFormBekanntInfo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each showing starts on the first choice, wherever the last one ended, and shows where
  // the keys go, as after a move by the keyboard.
  CBCat0->setFocus(Qt::TabFocusReason);
  setAttribute(Qt::WA_KeyboardFocusChange);
  // Allows Complete to run again; without this a reused form would close without collecting its
  // answer.
  completed_ = false;
}

// Handles Return and the keypad's Enter in the free text. Returning true consumes the key; passed
// on, it would reach the dialog, whose default button would trigger Button1Click a second time.
bool TFormBekanntInfo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EditSonstiges && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      EditSonstigesKeyPress(13);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void AskQuestionnaire(TFormBekanntInfo& form, TModalDialogs& dialogs, TProfileStore& profiles,
                      const platform::IniFile& ini, const std::string& countryCode, int languageNumber) {
  if (profiles.GetProfileValue("qKennenDontAsk") == "1") return;
  // Resetting comes first because it empties the lists that LoadQuestions then fills.
  form.ResetAnswer();
  form.LoadQuestions(ini, countryCode, languageNumber);
  const int result = dialogs.ShowModal(form);
  if (result == mrOK) SetListValue(profiles.Profiles, profiles.ActivePrefix + "qKennenDontAsk", 2, "1");
  // Complete clears the controls but leaves answer_ alone, so it can still be read after the form
  // has closed.
  SetListValue(profiles.Profiles, profiles.ActivePrefix + "Kennengelernt", 2, form.Answer());
  profiles.SaveProfiles();
}
