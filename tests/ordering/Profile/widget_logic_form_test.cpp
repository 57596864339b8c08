// The rule evaluator over a real form of Qt widgets, offscreen.
#include "ordering/Profile/WidgetLogicForm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "tests/order/support/table_logic_form.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Checks what a TWidgetLogicForm reports about live Qt widgets and what StringListLogic makes of
// it. The helper here builds a named widget and puts it into the parent's layout if there is one;
// the fixture uses it to lay out one form, which the tests change through the widget pointers.
// Rules reach the widgets by object name through logicForm, so the names given here are the ones
// used in the rule lines. A test evaluates first and reads the rule values afterwards.
template <class W, class... Args>
W* Make(QWidget* parent, const char* name, Args&&... args) {
  // The parent goes last, as Qt widget constructors take it, and it owns the widget, which is why
  // nothing here is deleted.
  auto* w = new W(std::forward<Args>(args)..., parent);
  w->setObjectName(name);
  if (parent->layout()) parent->layout()->addWidget(w);
  return w;
}

// A small profile page: name and e-mail with their labels, an address group box that is
// hidden as a whole, a tab page, a country combo box and a check box.
class ProfileForm : public ::testing::Test {
 protected:
  ProfileForm() {
    new QVBoxLayout(&form);
    auto* labelName = Make<QLabel>(&form, "LabelName", QStringLiteral("&Name:"));
    editName = Make<QLineEdit>(&form, "EditName");
    labelName->setBuddy(editName);
    auto* labelEmail = Make<QLabel>(&form, "LabelEmail", QStringLiteral("E-&Mail:"));
    editEmail = Make<QLineEdit>(&form, "EditEmail");
    labelEmail->setBuddy(editEmail);

    group = Make<QGroupBox>(&form, "GroupAdresse", QStringLiteral("Adresse"));
    // The layout has to exist before the group's children are made, because Make adds a widget to
    // a layout it already finds.
    new QVBoxLayout(group);
    auto* labelStreet = Make<QLabel>(group, "LabelStrasse", QStringLiteral("Straße:"));
    street = Make<QLineEdit>(group, "EditStrasse");
    labelStreet->setBuddy(street);
    street->setText(QStringLiteral("Hauptstraße 1"));
    street->show();
    group->hide();

    auto* tabs = Make<QTabWidget>(&form, "PageControl");
    // The page is made without a parent; addTab takes it into the tab widget. It has no text of
    // its own, so the caption the first test expects for it is the text of its tab.
    auto* page = new QWidget;
    page->setObjectName("TabSheetBank");
    tabs->addTab(page, QStringLiteral("Bank&verbindung"));

    auto* labelCountry = Make<QLabel>(&form, "LabelLand", QStringLiteral("Land:"));
    combo = Make<QComboBox>(&form, "ComboLand");
    combo->addItems({QStringLiteral("Deutschland"), QStringLiteral("Österreich")});
    combo->setCurrentIndex(1);
    labelCountry->setBuddy(combo);
    check = Make<QCheckBox>(&form, "CheckAgb", QStringLiteral("AGB gelesen"));
    hiddenEdit = Make<QLineEdit>(&form, "EditHidden");
    hiddenEdit->hide();
  }

  // Gives back the messages of one evaluation, not the rule values; those are read later through
  // Result(n).Value.
  std::vector<std::string> Run(StringListLogic& logic) { return messages.Evaluate(logic); }

  qxtest::RuleMessages messages;
  QWidget form;
  QLineEdit* editName;
  QLineEdit* editEmail;
  QGroupBox* group;
  QLineEdit* street;
  QComboBox* combo;
  QCheckBox* check;
  QLineEdit* hiddenEdit;
  // Declared after form because it takes its address. It is built while form is still empty, so
  // the controls added in the constructor body are found when a lookup is made.
  TWidgetLogicForm logicForm{&form};
};

TEST_F(ProfileForm, ControlsAreFoundByObjectNameAnywhereInTheForm) {
  const auto label = logicForm.FindControl("LabelStrasse");
  ASSERT_TRUE(label);
  // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
  // and "e" is one. "\xD6sterreich" below needs no split, since "s" is no hex digit.
  EXPECT_EQ(label->Caption, "Stra\xDF" "e:") << "Windows-1252";
  EXPECT_EQ(label->FocusName, "EditStrasse");
  EXPECT_EQ(label->FocusText, "Hauptstra\xDF" "e 1");
  EXPECT_EQ(logicForm.FindControl("GroupAdresse")->Caption, "Adresse");
  EXPECT_EQ(logicForm.FindControl("TabSheetBank")->Caption, "Bank&verbindung");
  EXPECT_EQ(logicForm.FindControl("LabelLand")->FocusText, "\xD6sterreich");
  const auto box = logicForm.FindControl("ComboLand");
  EXPECT_TRUE(box->IsComboBox);
  EXPECT_EQ(box->ItemCount, 2);
  EXPECT_FALSE(logicForm.FindControl("CheckAgb")->Checked);
  check->setChecked(true);
  EXPECT_TRUE(logicForm.FindControl("CheckAgb")->Checkable);
  EXPECT_TRUE(logicForm.FindControl("CheckAgb")->Checked);
  EXPECT_FALSE(logicForm.FindControl("Nirgends"));
  EXPECT_FALSE(logicForm.FindControl(""));

  // Each control's own flag: a shown control in a hidden group box counts as visible, and so
  // does every control of a form that was never shown; a hidden one does not.
  EXPECT_TRUE(logicForm.FindControl("EditStrasse")->Visible);
  EXPECT_FALSE(logicForm.FindControl("GroupAdresse")->Visible);
  EXPECT_TRUE(logicForm.FindControl("EditName")->Visible);
  EXPECT_FALSE(logicForm.FindControl("EditHidden")->Visible);
  // The group stays hidden when the form is shown, so Qt's isVisible() is still false for the
  // street field; the expected true can come from the field's own flag alone.
  form.show();
  EXPECT_TRUE(logicForm.FindControl("EditStrasse")->Visible);
  EXPECT_FALSE(logicForm.FindControl("EditHidden")->Visible);
}

TEST_F(ProfileForm, TheExampleRulesOverTheForm) {
  TStringList lines = qxtest::NameAndEmailRules();
  StringListLogic logic(logicForm, lines);
  editName->setText(QStringLiteral("Meier"));
  EXPECT_THAT(Run(logic), IsEmpty());
  // With a name but no e-mail address result 0 is false, and the explanation for "FALSE" names
  // just the label of the empty field.
  EXPECT_FALSE(logic.Result(0).Value);
  TStringList missing;
  logic.Explain(0, "FALSE", missing);
  EXPECT_THAT(missing, ElementsAre("E-&Mail:"));

  editEmail->setText(QStringLiteral("m@example.org"));
  Run(logic);
  EXPECT_TRUE(logic.Result(0).Value);
  TStringList listed;
  logic.Explain(0, "TRUE", listed);
  EXPECT_THAT(listed, ElementsAre("&Name:", "E-&Mail:"));
  listed.clear();
  logic.Explain(0, "FALSE", listed);
  EXPECT_THAT(listed, IsEmpty());

  // Without the count keys the four limit messages come at every evaluation.
  TStringList bare{"StrArgs=GetCaption", "R003=AND=R003"};
  // R003 names itself as its operand. That counts as pointing to a later rule and leaves its state
  // undefined, which gives the last two messages with the 3 in them.
  StringListLogic limits(logicForm, bare);
  EXPECT_THAT(Run(limits), ElementsAre("##StrListLogic:max_Strings", "##Fehler StrListLogic:max_Atoms",
                                       "#StrListLogic:MaxRules!", "#StrListLogic:MaxColums!",
                                       "#SLL:Rule may not point to later Rule!(3)",
                                       "#StrListLogic: undefined state:3"));
}

TEST_F(ProfileForm, StatesOfNamedControls) {
  check->setChecked(true);
  // Each rule ORs a single atom, so it has that atom's value, and the E lines count from 0 while
  // the rules count from 1: E000=1 makes Result(0) the value of R001 and so of A001. The count
  // keys are all given, so no limit message comes.
  TStringList lines{"StringX=1", "S001=LabelStrasse", "GetFocusedText=true", "StrArgs=GetFocusedText",
                    "AtomX=6", "RulesX=6", "RuleAndColsX=8",
                    "A001=qContains=stra\xDF" "e",  // the text of string 1
                    "A002=qVisible=GroupAdresse",
                    "A003=qGetChecked=CheckAgb", "A004=qMultipleComboEntries=ComboLand",
                    "A005=qVisible=EditStrasse", "A006=qVisible=Nirgends",
                    "R001=OR=A001", "R002=OR=A002", "R003=OR=A003", "R004=OR=A004", "R005=OR=A005",
                    "R006=OR=A006", "E000=1", "E001=2", "E002=3", "E003=4", "E004=5", "E005=6"};
  StringListLogic logic(logicForm, lines);
  EXPECT_THAT(Run(logic), IsEmpty());
  // In order: "Hauptstraße 1" contains "straße"; the group is hidden; the box is ticked; the combo
  // has two entries; the street field counts as visible inside its hidden group; a control that
  // does not exist is not visible, and brings no message.
  const bool expected[] = {true, false, true, true, true, false};
  for (int e = 0; e < 6; ++e) EXPECT_EQ(logic.Result(e).Value, expected[e]) << "E00" << e;
}

}  // namespace
