// What every element dialog shares: the number fields, the calculator, the cutter lists and
// the Ready guard.
#include <gmock/gmock.h>

#include <QtTest/QTest>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <functional>
#include <tuple>

#include "designer/Dialogs/Common/Calculator.h"
#include "designer/Dialogs/Common/CutterCombo.h"
#include "designer/Dialogs/Common/ElementDlg.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Elements/EditBorderDlg.h"
#include "designer/Dialogs/Elements/EditHoleDlg.h"
#include "panel/elements/Border.h"
#include "panel/elements/Hole.h"
#include "tests/support/temp_dir.h"
#include "dialog_fixture.h"

namespace {

using dialogtest::Cutter;
using dialogtest::DialogTest;

void Type(TNumberEdit& field, const char* text) {
  QLineEdit* edit = field.findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setText(QString::fromUtf8(text));
}

using NumberEditTest = DialogTest;

TEST_F(NumberEditTest, LengthsShowInTheUnitsFormatWithTheLanguagesSeparator) {
  TNumberEdit field("EditD");
  field.setRange(-1000, 1000);
  struct Case {
    int language, unit;
    int32_t microns;
    const char* shown;
    double step;
  };
  const Case cases[] = {
      {kLanguageGerman, 0, 3000, "3,00", 0.5},        {kLanguageGerman, 1, 3000, "0,1181", 0.01},
      {kLanguageEnglish, 0, 12345, "12.35", 0.5},     {kLanguageEnglish, 1, 25400, "1.0000", 0.01},
      {kLanguageEnglish, 0, -1500, "-1.50", 0.5},
  };
  for (const Case& c : cases) {
    SwitchLanguage(c.language);
    field.SetMicrons(c.unit, c.microns);
    EXPECT_EQ(field.text().toStdString(), c.shown) << c.microns;
    EXPECT_EQ(field.singleStep(), c.step);
    EXPECT_EQ(field.Microns(c.unit), c.microns) << "unchanged text gives the exact length back";
  }
}

TEST_F(NumberEditTest, AnUneditedFieldKeepsTheExactLengthAndATypedOneCounts) {
  TNumberEdit field("EditX");
  field.setRange(-100000, 100000);
  field.SetMicrons(0, 10004);
  EXPECT_EQ(field.text().toStdString(), "10,00");
  EXPECT_EQ(field.Microns(0), 10004) << "no move by the display's rounding";

  Type(field, "12,5");
  EXPECT_EQ(field.Microns(0), 12500);
  EXPECT_DOUBLE_EQ(field.Number(), 12.5);
  Type(field, "10,00");
  EXPECT_EQ(field.Microns(0), 10004) << "the shown text again stands for the exact value";

  // Read in another unit, the field's value is converted.
  field.SetMicrons(1, 3000);
  EXPECT_EQ(field.text().toStdString(), "0,1181");
  EXPECT_EQ(field.Microns(1), 3000);
  Type(field, "0,1181");
  EXPECT_EQ(field.Microns(1), 3000);
  Type(field, "0,1");
  EXPECT_EQ(field.Microns(1), 2540);
}

TEST_F(NumberEditTest, ALanguageSwitchShowsTheValueWithTheNewSeparatorAndKeepsItExact) {
  TNumberEdit field("EditT");
  field.SetMicrons(0, 1256);
  EXPECT_EQ(field.text().toStdString(), "1,26");
  SwitchLanguage(kLanguageEnglish);
  field.Reformat();
  EXPECT_EQ(field.text().toStdString(), "1.26");
  EXPECT_EQ(field.Microns(0), 1256);
  Type(field, "2.5");
  EXPECT_EQ(field.Microns(0), 2500);
  Type(field, "2,5");
  EXPECT_EQ(field.Microns(0), 2500) << "a text the language cannot read leaves the last value";
}

// Keys typed into a field, as the user types them over a selected text.
void Keys(QAbstractSpinBox& field, const char* keys) {
  field.selectAll();
  QTest::keyClick(&field, Qt::Key_Delete);
  QTest::keyClicks(&field, QString::fromUtf8(keys));
}

void LeaveField(QAbstractSpinBox& field) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(&field, &out);
}

bool Marked(const QAbstractSpinBox& field) {
  return field.palette().color(QPalette::Base) != QApplication::palette(&field).color(QPalette::Base);
}

// Either separator key is the decimal point (the fields have no digit grouping) and shows as
// the language's; every other key stays where it was typed, and a text that is no number in
// the range is refused and kept, also when the field is left: never another number.
TEST_F(NumberEditTest, TypedTextIsTakenWithEitherSeparatorOrRefusedAsTyped) {
  TNumberEdit field("EditD");
  field.setRange(0, 1000);
  struct Case {
    int language;
    const char* keys;
    const char* shown;
    bool refused;
    int32_t microns;  // what the field gives; while refused the length it was given
    const char* left;  // shown after leaving the field: a number taken is tidied
  };
  const Case cases[] = {
      {kLanguageEnglish, "6,5", "6.5", false, 6500, "6.50"},
      {kLanguageEnglish, "6.5", "6.5", false, 6500, "6.50"},
      {kLanguageEnglish, "483,5", "483.5", false, 483500, "483.50"},
      {kLanguageGerman, "6.5", "6,5", false, 6500, "6,50"},
      {kLanguageGerman, "6,5", "6,5", false, 6500, "6,50"},
      {kLanguageGerman, "0.25", "0,25", false, 250, "0,25"},
      {kLanguageEnglish, "9999", "9999", true, 5000, "9999"},
      {kLanguageGerman, "1000,5", "1000,5", true, 5000, "1000,5"},
      {kLanguageGerman, "6.5,3", "6,5,3", true, 5000, "6,5,3"},
      {kLanguageEnglish, "6a5", "6a5", true, 5000, "6a5"},
      {kLanguageGerman, "-2", "-2", true, 5000, "-2"},
      {kLanguageGerman, "", "", true, 5000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SwitchLanguage(c.language);
    field.SetMicrons(0, 5000);
    Keys(field, c.keys);
    EXPECT_EQ(field.text().toStdString(), c.shown);
    EXPECT_EQ(field.Refused(), c.refused);
    EXPECT_EQ(Marked(field), c.refused);
    EXPECT_EQ(field.Microns(0), c.microns);
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.text().toStdString(), c.left) << "Enter";
    LeaveField(field);
    EXPECT_EQ(field.text().toStdString(), c.left) << "leaving the field";
    EXPECT_EQ(field.Refused(), c.refused);
    EXPECT_EQ(field.Microns(0), c.microns);
  }
}

// A refused text stays as typed and marked, and the field holds the length it was given,
// whatever is hidden, shown or switched around it; only another value set by code replaces
// it. The fields stand on a page of a shown window, as in the dialogs.
TEST_F(NumberEditTest, ARefusedTextStaysWhateverHappensAroundIt) {
  struct Case {
    const char* name;
    std::function<void(QWidget& page, TNumberEdit& length, TIntegerEdit& count)> around;
    const char* length;  // the length field's text afterwards
    bool refused;
    int32_t microns;     // what the length field gives
    const char* count;   // the integer field's text afterwards
    int unit = 0;        // the length field's unit afterwards
  };
  const auto event = [](QEvent::Type type) {
    return [type](QWidget&, TNumberEdit& length, TIntegerEdit& count) {
      for (QWidget* field : std::initializer_list<QWidget*>{&length, &count}) {
        QEvent e(type);
        QCoreApplication::sendEvent(field, &e);
      }
    };
  };
  const Case cases[] = {
      {"its page hidden and shown again",
       [](QWidget& page, TNumberEdit&, TIntegerEdit&) {
         page.hide();
         page.show();
       },
       "7,5x", true, 5000, "2,5"},
      {"its window deactivated", event(QEvent::ActivationChange), "7,5x", true, 5000, "2,5"},
      {"the locale changed", event(QEvent::LocaleChange), "7,5x", true, 5000, "2,5"},
      {"a new range without its last number",
       [](QWidget&, TNumberEdit& length, TIntegerEdit& count) {
         length.setRange(10, 20);
         count.setMinimum(5);
       },
       "7,5x", true, 5000, "2,5"},
      {"the value it holds filled in again",
       [](QWidget&, TNumberEdit& length, TIntegerEdit& count) {
         length.SetMicrons(0, 5000);
         count.setValue(count.value());
       },
       "7,5x", true, 5000, "2,5"},
      {"the length it holds in inches",
       [](QWidget&, TNumberEdit& length, TIntegerEdit&) { length.SetMicrons(1, 5000); }, "7,5x", true, 5000,
       "2,5", 1},
      {"the window closed and filled anew",
       [](QWidget& page, TNumberEdit& length, TIntegerEdit& count) {
         GiveUpRefusedTexts(page.window());
         length.SetMicrons(0, 5000);
         count.setValue(3);
       },
       "5,00", false, 5000, "3"},
      {"another length set by code", [](QWidget&, TNumberEdit& length, TIntegerEdit&) { length.SetMicrons(0, 6000); },
       "6,00", false, 6000, "2,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* page = new QWidget(&window);
    auto* length = new TNumberEdit("EditR", page);
    auto* count = new TIntegerEdit("EditHE", page);
    length->move(0, 0);
    count->move(0, 40);
    window.show();
    length->SetMicrons(0, 5000);
    count->setValue(7);
    Keys(*length, "7.5x");
    Keys(*count, "2,5");
    ASSERT_TRUE(length->Refused());
    c.around(*page, *length, *count);
    if (!page->isVisible()) page->show();
    length->grab();
    EXPECT_EQ(length->text().toStdString(), c.length);
    EXPECT_EQ(length->Refused(), c.refused);
    EXPECT_EQ(Marked(*length), c.refused);
    EXPECT_EQ(length->Microns(c.unit), c.microns) << "never the 7,5 typed on the way";
    EXPECT_EQ(count->text().toStdString(), c.count);
  }
}

// The same in the dialogs, shown as the program shows them: a refused text survives what the
// user switches around it, OK waits while it is seen, and a refused field that a switch hides
// gives OK the value the element had, never a number the user did not type.
class RefusedInDialogsTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    GlobalOptions.ConfPath = conf_.path();
    conf_.Write("Material.ini", "[Aluminium]\r\nNummer=1\r\nName1=Grau\r\nDicken1=2\r\n");
    cutters_.Insert(Cutter("Fraeser 1", 1000));
  }
  qxtest::TempDir conf_;
  TCutters cutters_;
};

TEST_F(RefusedInDialogsTest, ARefusedTextStaysThroughSwitchesAndOkStoresNoOtherNumber) {
  struct Case {
    const char* name;
    std::function<TElementDlg*()> open;  // shown, the field focused
    const char* field;
    const char* keys;
    std::function<void(TElementDlg&)> around;  // switches; the field is shown again
    std::function<void(TElementDlg&)> hide;    // a switch that hides the field (null: none)
    std::function<int32_t()> stored;           // what OK stored of the field's length
    int32_t before;
  };
  // The dialogs and elements outlive a case.
  static TBorder outline(nullptr);
  static THole hole(nullptr);
  static std::unique_ptr<TElementDlg> dialog;
  const auto border = [this]() -> TElementDlg* {
    outline.Unit = UnitMillimetre;
    outline.Width = 160000;
    outline.Height = 100000;
    outline.Thickness = 2000;
    outline.MaterialNumber = 1;
    outline.Params = {};
    outline.Params[0] = 5000;
    auto* d = new TEditBorderDlg(prompts_);
    d->HandIn(outline, false, false);
    dialog.reset(d);
    return d;
  };
  const auto holeDialog = [this]() -> TElementDlg* {
    hole.Unit = UnitMillimetre;
    hole.Diameter = 4000;
    hole.Blind = true;
    hole.Depth = 1500;
    auto* d = new TEditHoleDlg(prompts_);
    d->Element = &hole;
    d->Cutters = &cutters_;
    dialog.reset(d);
    return d;
  };
  const auto shape = [](int index) {
    return [index](TElementDlg& d) {
      auto& b = static_cast<TEditBorderDlg&>(d);
      b.ComboForm->setCurrentIndex(index);
      b.UpdatePre();
    };
  };
  const auto unit = [](TElementDlg& d) {
    for (int index : {1, 0}) {
      auto& h = static_cast<TEditHoleDlg&>(d);
      h.ComboBoxDE->setCurrentIndex(index);
      h.ComboBoxDEChange();
    }
  };
  const Case cases[] = {
      {"panel radius, elliptical and back", border, "EditSpezial1", "7.5x",
       [&](TElementDlg& d) {
         shape(TBorder::ShapeEllipse)(d);
         shape(TBorder::ShapeRectangle)(d);
       },
       // The other three radii follow the first.
       shape(TBorder::ShapeEllipse), [] { return std::max({outline.Params[0], outline.Params[1], outline.Params[3]}); },
       5000},
      {"panel width, millimetres to inches and back", border, "EditB", "0",
       [](TElementDlg& d) {
         auto& b = static_cast<TEditBorderDlg&>(d);
         for (int index : {1, 0}) {
           b.ComboBoxE->setCurrentIndex(index);
           b.ComboBoxEChange();
         }
       },
       nullptr, [] { return outline.Width; }, 160000},
      {"hole depth, blind off and on", holeDialog, "EditT", "2,5x",
       [](TElementDlg& d) {
         auto& h = static_cast<TEditHoleDlg&>(d);
         h.CheckSack->setChecked(false);
         h.CheckSack->setChecked(true);
       },
       [](TElementDlg& d) { static_cast<TEditHoleDlg&>(d).CheckSack->setChecked(false); },
       [] { return hole.Depth; }, 1500},
      {"hole diameter, a countersink and none, inches and back", holeDialog, "EditD", "6,5x",
       [&](TElementDlg& d) {
         auto& h = static_cast<TEditHoleDlg&>(d);
         for (int kind : {1, 0}) {
           h.ComboBoxSenk->setCurrentIndex(kind);
           h.ComboBoxSenkChange();
         }
         unit(d);
       },
       nullptr, [] { return hole.Diameter; }, 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TElementDlg* d = c.open();
    d->show();
    auto* field = d->findChild<QAbstractSpinBox*>(QString::fromLatin1(c.field));
    ASSERT_NE(field, nullptr);
    Keys(*field, c.keys);
    const std::string typed = field->text().toStdString();
    c.around(*d);
    EXPECT_EQ(field->text().toStdString(), typed);
    EXPECT_TRUE(Marked(*field));
    EXPECT_FALSE(d->OKBtn->isEnabled());
    EXPECT_THAT(d->LabelErr->text().toStdString(), ::testing::HasSubstr("\"" + typed + "\""));
    d->OKBtn->click();
    EXPECT_NE(d->result(), mrOK);
    if (c.hide) {
      c.hide(*d);
      ASSERT_TRUE(d->OKBtn->isEnabled());
      d->OKBtn->click();
      EXPECT_EQ(d->result(), mrOK);
      if (auto* b = dynamic_cast<TEditBorderDlg*>(d)) {
        bool customer = false, fill = false;
        b->TakeBack(outline, customer, fill);
      }
      EXPECT_EQ(c.stored(), c.before) << "the value the element had";
    } else {
      d->CancelBtn->click();
    }
    dialog.reset();
  }
}

TEST_F(NumberEditTest, AValueOutsideTheRangeIsShownAsItIsAndRefused) {
  TNumberEdit field("EditD");
  field.setRange(0, 1000);
  field.SetMicrons(0, 2000000);
  EXPECT_EQ(field.text().toStdString(), "2000,00");
  EXPECT_TRUE(field.Refused());
  EXPECT_EQ(field.Microns(0), 2000000) << "an untouched field gives back what it was given";
  SwitchLanguage(kLanguageEnglish);
  field.Reformat();
  EXPECT_EQ(field.text().toStdString(), "2000.00");
  EXPECT_EQ(field.Microns(0), 2000000);
  field.SetMicrons(0, 12000);
  EXPECT_FALSE(field.Refused());
  EXPECT_FALSE(Marked(field));
  field.SetNumber(std::nan(""));
  EXPECT_EQ(field.Number(), 0);
}

// A range set by code moves the value's own text with it (the print dialog's copies start at 0
// and take 1 to 10000): only a text the user typed stays as it is and is refused.
TEST_F(NumberEditTest, ANewRangeMovesTheTextCodeWroteAndKeepsATypedOne) {
  TIntegerEdit copies("EditCopies");
  copies.setRange(1, 10000);
  copies.setValue(1);
  EXPECT_EQ(copies.text().toStdString(), "1");
  EXPECT_FALSE(copies.Refused());
  EXPECT_FALSE(Marked(copies));

  TIntegerEdit typed("EditCopies");
  typed.setRange(0, 100);
  Keys(typed, "50");
  typed.setRange(0, 40);
  EXPECT_EQ(typed.text().toStdString(), "50");
  EXPECT_TRUE(typed.Refused());
}

// Counts and rack units take whole numbers: a separator typed stays and refuses the text.
TEST_F(NumberEditTest, IntegerFieldsRefuseFractionsAndGroupingAsTyped) {
  TIntegerEdit field("EditHE");
  field.setRange(0, 100);
  struct Case {
    int language;
    const char* keys;
    bool refused;
    int value;
  };
  const Case cases[] = {
      {kLanguageEnglish, "25", false, 25},   {kLanguageGerman, "2,5", true, 2},
      {kLanguageEnglish, "2.5", true, 2},    {kLanguageEnglish, "1,000", true, 1},
      {kLanguageGerman, "101", true, 10},    {kLanguageGerman, "", true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SwitchLanguage(c.language);
    field.setValue(7);
    Keys(field, c.keys);
    EXPECT_EQ(field.text().toStdString(), c.keys);
    EXPECT_EQ(field.Refused(), c.refused);
    EXPECT_EQ(field.value(), c.value);
    LeaveField(field);
    EXPECT_EQ(field.text().toStdString(), c.keys);
    EXPECT_EQ(Marked(field), c.refused);
  }
  // A value set by code ends the refusal and, once painted, its mark.
  field.setValue(3);
  field.grab();
  EXPECT_FALSE(Marked(field));
  EXPECT_TRUE(field.toolTip().isEmpty());
}

TEST(CalculatorTest, KeySequences) {
  struct Case {
    double seed;
    const char* keys;
    double value;
    bool error;
  };
  const Case cases[] = {
      {3.5, "*2=", 7, false},
      {0, "12+3*2=", 30, false},  // left to right, as a pocket calculator
      {10, "/4=", 2.5, false},
      {1, "/0=", 0, true},
      {1, "/0=5", 5, false},      // a digit leaves the error
      {7.25, "n", -7.25, false},
      {0, "123b", 12, false},
      {200, "+10%=", 220, false},
      {0, "1.5.2", 1.52, false},  // a second point is ignored
      {9, "+1E2=", 11, false},    // CE keeps the pending operation
      {9, "+1C", 0, false},
  };
  for (const Case& c : cases) {
    TCalculator calc;
    calc.SetValue(c.seed);
    for (const char* k = c.keys; *k; ++k) calc.Press(*k);
    EXPECT_EQ(calc.Error(), c.error) << c.keys;
    EXPECT_NEAR(calc.Value(), c.value, 1e-12) << c.keys;
  }
  TCalculator calc;
  calc.SetValue(0.1181);
  EXPECT_EQ(calc.Display(','), "0,1181");
}

// The calculator's keyboard takes "," and "." as the decimal point in both languages and
// shows the language's, as the number fields do.
TEST_F(NumberEditTest, TheCalculatorTakesEitherSeparatorKey) {
  TCalculatorDlg calc(prompts_);
  for (const auto& [language, keys, shown] : {std::tuple{kLanguageEnglish, "6,5", "6.5"},
                                             std::tuple{kLanguageEnglish, "6.5", "6.5"},
                                             std::tuple{kLanguageGerman, "6.5", "6,5"},
                                             std::tuple{kLanguageGerman, "6,5", "6,5"}}) {
    SwitchLanguage(language);
    calc.Press(TCalculator::KeyClear);
    QTest::keyClicks(&calc, QString::fromLatin1(keys));
    EXPECT_EQ(calc.Display->text().toStdString(), shown) << keys;
    EXPECT_DOUBLE_EQ(calc.Calculator.Value(), 6.5) << keys;
  }
}

using CalculatorButtonTest = DialogTest;

// The smallest element dialog: one length field with its calculator button.
class TOneFieldDlg : public TElementDialog<int32_t> {
 public:
  explicit TOneFieldDlg(TPrompts& prompts)
      : TElementDialog<int32_t>(prompts, Texts(), "OneFieldDlg", 1, nullptr), Field(new TNumberEdit("EditD", this)) {
    connect(Field, &QDoubleSpinBox::textChanged, this, [this] {
      if (Ready) ++changes;
    });
  }
  static const TTranslation& Texts() {
    static const TTranslation texts("OneFieldDlg", {{"OneFieldDlg", "Eins", "One"}});
    return texts;
  }
  void FormShow() override {
    Ready = false;
    Field->SetMicrons(0, *Element);
    Ready = true;
  }
  void OKBtnClick() override { *Element = Field->Microns(0); }
  TNumberEdit* Field;
  int changes = 0;
};

TEST_F(CalculatorButtonTest, TheResultGoesIntoTheFieldAndRunsItsChangeHandler) {
  TOneFieldDlg dialog(prompts_);
  int32_t value = 3500;
  dialog.Element = &value;
  dialog.FormShow();
  double seeded = -1;
  prompts_.modal = [&](QDialog& d) {
    auto& calc = dynamic_cast<TCalculatorDlg&>(d);
    seeded = calc.Calculator.Value();
    calc.Press('*');
    calc.Press('2');
    calc.OKBtnClick();
    return d.result();
  };
  dialog.CalcBtnClicked(dialog.Field);
  EXPECT_DOUBLE_EQ(seeded, 3.5);
  EXPECT_EQ(dialog.Field->text().toStdString(), "7,00");
  EXPECT_EQ(dialog.changes, 1);
  dialog.OKBtnClick();
  EXPECT_EQ(value, 7000);

  // Cancel, or OK on an error, leaves the field alone.
  prompts_.modal = [](QDialog& d) {
    auto& calc = dynamic_cast<TCalculatorDlg&>(d);
    calc.Press('/');
    calc.Press('0');
    calc.OKBtnClick();
    EXPECT_FALSE(calc.OKBtn->isEnabled());
    calc.CancelBtn->click();
    return d.result();
  };
  dialog.CalcBtnClicked(dialog.Field);
  EXPECT_EQ(dialog.Field->text().toStdString(), "7,00");
  EXPECT_EQ(dialog.changes, 1);
}

// The calculator shown as the user sees it, keys typed where the focus is. Every showing
// starts as the first: after "/0=" ended in an error and Esc closed it, the next showing has
// OK as its default button again, and "*2" with Enter puts the result into the field.
TEST_F(CalculatorButtonTest, EveryShowingStartsAsTheFirstAfterAnErrorClosedWithEscape) {
  TOneFieldDlg dialog(prompts_);
  int32_t value = 3500;
  dialog.Element = &value;
  dialog.FormShow();
  const auto show = [](QDialog& d) {
    d.show();
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
  };
  const auto type = [](QDialog& d, const std::vector<int>& keys) {
    for (const int key : keys) {
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus ? focus : &d, static_cast<Qt::Key>(key));
    }
  };
  struct Seen {
    QString display;
    bool okDefault = false;
    bool cancelDefault = false;
  };
  const auto seen = [](const TCalculatorDlg& calc) {
    return Seen{calc.Display->text(), calc.OKBtn->isDefault(), calc.CancelBtn->isDefault()};
  };
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    Seen first, error;
    prompts_.modal = [&](QDialog& d) {
      auto& calc = dynamic_cast<TCalculatorDlg&>(d);
      show(d);
      first = seen(calc);
      type(d, {Qt::Key_Slash, Qt::Key_0, Qt::Key_Equal});
      error = seen(calc);
      type(d, {Qt::Key_Escape});
      EXPECT_FALSE(d.isVisible());
      return d.result();
    };
    dialog.CalcBtnClicked(dialog.Field);
    EXPECT_EQ(first.display.toStdString(), "3,5");
    EXPECT_TRUE(first.okDefault);
    EXPECT_EQ(error.display.toStdString(), "Fehler");
    EXPECT_EQ(dialog.Field->text().toStdString(), "3,50");

    Seen again;
    prompts_.modal = [&](QDialog& d) {
      auto& calc = dynamic_cast<TCalculatorDlg&>(d);
      show(d);
      again = seen(calc);
      type(d, {Qt::Key_Asterisk, Qt::Key_2, Qt::Key_Return});
      EXPECT_FALSE(d.isVisible());
      return d.result();
    };
    dialog.CalcBtnClicked(dialog.Field);
    EXPECT_EQ(again.display.toStdString(), "3,5");
    EXPECT_TRUE(again.okDefault);
    EXPECT_FALSE(again.cancelDefault);
    EXPECT_EQ(dialog.Field->text().toStdString(), "7,00") << "Enter applied *2";
    dialog.Field->SetMicrons(0, 3500);
  }
}

TEST_F(CalculatorButtonTest, TheReadyGuardRestoresWhatItFound) {
  TOneFieldDlg dialog(prompts_);
  for (bool before : {true, false}) {
    dialog.Ready = before;
    {
      const TElementDlg::TReadyGuard guard(dialog.Ready);
      EXPECT_FALSE(dialog.Ready);
      dialog.Field->SetMicrons(0, 1000 + before);
    }
    EXPECT_EQ(dialog.Ready, before);
  }
  EXPECT_EQ(dialog.changes, 0) << "no handler ran while the guard held";
}

using CutterComboTest = DialogTest;

TEST_F(CutterComboTest, ListsTheKindsAskedForAndSelectsTheWantedOrNearestCutter) {
  TCutters table;
  table.Insert(Cutter("Gewinde", 2500, kCutterThread, 1000));
  table.Insert(Cutter("Fraeser 3", 3000));
  table.Insert(Cutter("Gravur 0.4", 400, kCutterEngraving));
  table.Insert(Cutter("Fraeser 1", 1000));
  QComboBox combo;
  struct Case {
    int wanted, maxArt;
    int count;
    int row;
    bool message;
  };
  const Case cases[] = {
      {3000, 0, 2, 0, false},
      {1000, 1, 3, 2, false},
      {2500, 0, 2, 0, true},  // the thread cutter is not listed: the nearest milling cutter
      {450, 1, 3, 1, true},
  };
  for (const Case& c : cases) {
    prompts_.boxes.clear();
    if (c.message) prompts_.answers.push_back(mrOK);
    EXPECT_EQ(FillCutterCombo(prompts_, &table, c.wanted, &combo, c.maxArt), c.row) << c.wanted;
    EXPECT_EQ(combo.count(), c.count);
    EXPECT_EQ(combo.currentIndex(), c.row);
    ASSERT_EQ(prompts_.boxes.size(), c.message ? 1u : 0u) << c.wanted;
    if (c.message) {
      EXPECT_NE(prompts_.boxes[0].text.find("Konnte keinen passendes Werkzeug finden!"), std::string::npos);
    }
  }
  FillCutterCombo(prompts_, &table, 1000, &combo, 0);
  EXPECT_EQ(SelectedCutter(&combo, &table)->Durchmesser, 1000);
  EXPECT_EQ(combo.currentText().toStdString(), "Fraeser 1");
  EXPECT_EQ(SelectCutterEntry(&combo, 0), -1) << "the thread cutter has no entry";
  EXPECT_EQ(SelectedCutter(&combo, &table), nullptr);

  // No table, or none of the kinds: the message, and nothing selected.
  for (const TCutters* empty : {static_cast<const TCutters*>(nullptr), static_cast<const TCutters*>(&table)}) {
    prompts_.answers.push_back(mrOK);
    EXPECT_EQ(FillCutterCombo(prompts_, empty, 3000, &combo, empty ? -1 : 0), -1);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(SelectedCutter(&combo, empty), nullptr);
  }
}

}  // namespace
