// The goods dialog through its handlers, offscreen.
#include "ordering/Dialogs/AddItemDlg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <deque>
#include <functional>

#include "order/OtherItems/OtherItems.h"
#include "ordering/Dialogs/NumberFields.h"
#include "ordering/Prompts/ModalDialogs.h"
#include "platform/core/numformat.h"
#include "platform/core/ini.h"
#include "tests/support/form_picture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

namespace {

// waren.ini in Windows-1252: an article without parameters, one with a length, one with two.
constexpr std::string_view kWaren =
    "[Knopf]\r\nVuvorovNr=K-1\r\nName:DE=Drehknopf\r\nName:EN=Knob\r\nPreis=2.5\r\n"
    "[Stange]\r\nVuvorovNr=S-2\r\nParameter001=L\xE4nge\r\nPreis=P1*0.1\r\n"
    "[Platte]\r\nVuvorovNr=P-3\r\nParameter004=Breite\r\nParameter002=L\xE4nge\r\nPreis=P4*P2\r\n";

// Plays the user of the shown dialog: the dialog is shown (its FormShow runs), then the
// step acts on it and gives the result.
class UserAtTheDialog : public TModalDialogs {
 public:
  // FormShow is called by hand because the dialog is never really shown. The cast relies on this
  // helper being used with goods dialogs only. Each showing takes one step off the queue before
  // running it; a showing without a step fails the test and counts as cancelled.
  int DoShowModal(QDialog& dialog) override {
    auto& goods = static_cast<TAddItemDlg&>(dialog);
    goods.FormShow();
    if (steps.empty()) {
      ADD_FAILURE() << "unexpected showing";
      return mrCancel;
    }
    auto step = std::move(steps.front());
    steps.pop_front();
    return step(goods);
  }
  std::deque<std::function<int(TAddItemDlg&)>> steps;
};

class AddItemTest : public ::testing::Test {
 protected:
  // The language is global to the process, so it is set before each test and put back after it,
  // also when a test has switched to English.
  void SetUp() override { SetActiveTranslationLanguage(kLanguageGerman); }
  void TearDown() override { SetActiveTranslationLanguage(kLanguageGerman); }
  // Builds new article objects on each call. The tests compare the dialog's Item with pointers
  // into this list, so the list has to outlive the dialog and its choices.
  static TItems Catalogue(std::string_view text = kWaren) {
    return LoadCatalogue(platform::IniFile::FromText(text), "DE01", "DE");
  }
  // Rows count the articles only, as the header is kept apart: row 0 is the first article. A cell
  // without an item reads as empty text.
  static std::string Cell(const TAddItemDlg& d, int row, int column) {
    const QTableWidgetItem* item = d.GridItems->item(row, column);
    return item ? item->text().toStdString() : std::string();
  }
  static std::string Header(const TAddItemDlg& d, int column) {
    return d.GridItems->horizontalHeaderItem(column)->text().toStdString();
  }
  // Both fields' visibility, as seen by the user.
  static std::pair<bool, bool> Fields(const TAddItemDlg& d) {
    // A label and its field must be shown or hidden together. isVisibleTo asks whether a widget
    // would be seen if the dialog were shown; isVisible would be false throughout, as the dialog
    // is not.
    EXPECT_EQ(d.Label1->isVisibleTo(&d), d.Edit1->isVisibleTo(&d));
    EXPECT_EQ(d.Label2->isVisibleTo(&d), d.Edit2->isVisibleTo(&d));
    return {d.Edit1->isVisibleTo(&d), d.Edit2->isVisibleTo(&d)};
  }

  UserAtTheDialog user;
};

TEST_F(AddItemTest, TheGridListsHeaderAndEveryArticle) {
  const TItems items = Catalogue();
  TAddItemDlg dialog(items, user);
  dialog.FormShow();
  ASSERT_EQ(dialog.GridItems->rowCount() + 1, 4) << "the header and three articles";
  EXPECT_EQ(Header(dialog, 0), "Best. Nr.");
  EXPECT_EQ(Header(dialog, 1), "Bezeichnung");
  EXPECT_EQ(Cell(dialog, 0, 0), "K-1");
  EXPECT_EQ(Cell(dialog, 0, 1), "Drehknopf");
  EXPECT_EQ(Cell(dialog, 2, 0), "P-3");
  EXPECT_EQ(dialog.Item, items[0].get()) << "nothing preset: the first row";

  // Moving the current cell is enough for the dialog to take over the article; the column plays no
  // part, here it is the second one.
  dialog.GridItems->setCurrentCell(2, 1);  // the user clicks the third article
  EXPECT_EQ(dialog.Item, items[2].get());
  EXPECT_EQ(dialog.GridItems->currentRow(), 2);
}

// The fields follow the order of the lines in the catalogue and not the parameter numbers:
// "Platte" names Parameter004 before Parameter002, so the first field is number 4, "Breite", and
// the second number 2, "Länge". An unused field has the number -1.
TEST_F(AddItemTest, FieldsFollowTheParametersOfTheChosenRow) {
  const TItems items = Catalogue();
  const struct {
    int row;
    bool first, second;
    std::string label1, label2;
    int number1, number2;
  } cases[] = {
      {0, false, false, "", "", -1, -1},
      {1, true, false, "Länge", "", 1, -1},
      {2, true, true, "Breite", "Länge", 4, 2},
  };
  TAddItemDlg dialog(items, user);
  dialog.FormShow();
  // One dialog goes through all rows, so each change must also undo what the row before it set up.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    dialog.GridItems->setCurrentCell(c.row, 0);
    EXPECT_EQ(Fields(dialog), std::make_pair(c.first, c.second));
    // The label is compared only where its field is visible; the table's empty text is no
    // expectation for a hidden one.
    if (c.first) {
      EXPECT_EQ(dialog.Label1->text().toStdString(), c.label1);
    }
    if (c.second) {
      EXPECT_EQ(dialog.Label2->text().toStdString(), c.label2);
    }
    EXPECT_EQ(dialog.FirstNumber, c.number1);
    EXPECT_EQ(dialog.SecondNumber, c.number2);
  }
}

// The parameter names come from the catalogue in German and are looked up in the translation when
// shown. "Länge" is found and becomes "Length"; "Breite" is not and stays as it is.
TEST_F(AddItemTest, ParameterTextsAreTranslated) {
  SetActiveTranslationLanguage(kLanguageEnglish);
  const TItems items = Catalogue();
  TAddItemDlg dialog(items, user);
  dialog.FormShow();
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Select items");
  EXPECT_EQ(Header(dialog, 0), "Order No.");
  EXPECT_EQ(Header(dialog, 1), "Description");
  dialog.GridItems->setCurrentCell(2, 0);
  EXPECT_EQ(dialog.Label2->text().toStdString(), "Length");
  EXPECT_EQ(dialog.Label1->text().toStdString(), "Breite") << "no translation: the text itself";
}

// A value typed that the field does not take (a third decimal, beyond the range, no number)
// stays as typed, marked, with a tooltip naming the limits, and OK takes nothing until it is
// corrected; before, the third decimal was dropped without a word. Either separator is a
// decimal point.
TEST_F(AddItemTest, AValueTheFieldDoesNotTakeStaysAsTypedAndOKWaits) {
  const TItems items = Catalogue();
  // The cases sit on the limits: two decimals pass and three do not, 1000000000 is still taken and
  // 2000000000 is not. A comma is never read as a thousands separator, so "1,25" is 1.25 in
  // English too, and "1,234" is refused for its third decimal. The value 0 of a refused case is
  // not looked at.
  const struct {
    const char* typed;
    bool refused;
    double value;  // taken by OK
  } cases[] = {
      {"12,5", false, 12.5},       {"12.5", false, 12.5},  {"1,25", false, 1.25},  {"-3", false, -3},
      {"1,234", true, 0},          {"0.001", true, 0},     {"2000000000", true, 0}, {"1000000000", false, 1e9},
      {"zwei", true, 0},           {"1,2,3", true, 0},
  };
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SetActiveTranslationLanguage(language);
    // The separators are a global setting and decide how the tooltip writes its limits,
    // "1000000000,00" or "1000000000.00". The copy is put back at the end of each language's
    // round.
    const TOrderSettings before = OrderSettings();
    OrderSettings().ShownSeparators = language == kLanguageGerman ? platform::kGermanSeparators
                                                                  : platform::kEnglishSeparators;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(language));
      // A new dialog for each case, so that no value or mark is left from the one before.
      TAddItemDlg dialog(items, user);
      user.steps = {[&](TAddItemDlg& d) {
        d.GridItems->setCurrentCell(1, 0);
        // Selecting the shown value first makes the first key replace it. The keys then arrive one
        // by one, so unfinished texts such as "-" or "12," must be let through on the way.
        d.Edit1->selectAll();
        QTest::keyClicks(d.Edit1, QString::fromLatin1(c.typed));
        EXPECT_EQ(d.Edit1->text().toStdString(), c.typed) << "nothing typed is dropped";
        EXPECT_EQ(IsMarkedRefused(d.Edit1), c.refused);
        if (c.refused) {
          const std::string limits = language == kLanguageGerman ? "von -1000000000,00 bis 1000000000,00."
                                                                 : "from -1000000000.00 to 1000000000.00.";
          EXPECT_EQ(d.Edit1->toolTip().toStdString(),
                    (language == kLanguageGerman ? std::string("Fehler: \"") + c.typed + "\" ist hier nicht erlaubt; erlaubt sind Zahlen "
                                                 : std::string("Error: \"") + c.typed + "\" is not allowed here; allowed are numbers ") +
                        limits);
          // Enter makes a Qt spin box evaluate its text, and a plain one may then replace text it
          // does not accept. The typed text must survive this.
          QTest::keyClick(d.Edit1, Qt::Key_Return);
          EXPECT_EQ(d.Edit1->text().toStdString(), c.typed) << "Enter puts no earlier value back";
          // The handler and the button are both tried. The result 0 is that of a dialog nobody has
          // finished yet.
          EXPECT_FALSE(d.OKBtnClick());
          d.OKBtn->click();
          EXPECT_EQ(d.result(), 0) << "OK waits";
          EXPECT_EQ(d.Edit1->text().toStdString(), c.typed);
          return static_cast<int>(mrCancel);
        }
        EXPECT_TRUE(d.OKBtnClick());
        return static_cast<int>(mrOK);
      }};
      const std::optional<TGoodsChoice> choice = dialog.Choose(nullptr);
      EXPECT_EQ(choice.has_value(), !c.refused);
      // The article in row 1 has a single parameter with the number 1, so the choice holds just
      // that pair.
      if (choice) EXPECT_THAT(choice->Values, ElementsAre(Pair(1, c.value)));
    }
    OrderSettings() = before;
  }
}

// The same dialog is shown twice and keeps its values in between. What OK hands over must still be
// limited to the parameters of the article chosen last.
TEST_F(AddItemTest, OKKeepsOnlyTheChosenArticlesValues) {
  const TItems items = Catalogue();
  TAddItemDlg dialog(items, user);
  user.steps = {
      [&](TAddItemDlg& d) {
        d.GridItems->setCurrentCell(2, 0);
        EXPECT_EQ(d.Edit1->value(), 0);
        // The first field belongs to parameter 4 and the second to parameter 2. The values are
        // ordered by number, so the choice lists 2 with 12.5 before 4 with 40.
        d.Edit1->setValue(40);
        d.Edit2->setValue(12.5);
        d.OKBtn->click();
        return d.result();
      },
      // Another row resets both fields; the article without parameters stores none.
      [&](TAddItemDlg& d) {
        EXPECT_EQ(d.Edit1->value(), 40) << "the previous values are shown again";
        EXPECT_EQ(d.Edit2->value(), 12.5);
        // The change of row sets the field to 0, so the 40 typed for another article's width is
        // not taken as this one's length.
        d.GridItems->setCurrentCell(1, 0);
        EXPECT_EQ(d.Edit1->value(), 0);
        d.GridItems->setCurrentCell(0, 0);
        d.OKBtnClick();
        return mrOK;
      },
  };
  std::optional<TGoodsChoice> choice = dialog.Choose(nullptr);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->Item, items[2].get());
  EXPECT_THAT(choice->Values, ElementsAre(Pair(2, 12.5), Pair(4, 40.0)));

  choice = dialog.Choose(nullptr);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->Item, items[0].get());
  // The last article has no parameters, so neither 40 nor 12.5 from the first showing may turn up
  // here.
  EXPECT_THAT(choice->Values, IsEmpty());
}

// Choose with a line opens on that line's article and values; with nullptr it goes on from where
// the dialog was left. Cancelling gives no choice, yet the row and the values the user moved to
// remain.
TEST_F(AddItemTest, APresetLineIsShownAndCancelKeepsTheLastRow) {
  const TItems items = Catalogue();
  TAddItemDlg dialog(items, user);
  // Article 1 with 250 for its only parameter, as a line that is being edited.
  const TGoodsChoice line{items[1].get(), {{1, 250.0}}};
  user.steps = {
      [&](TAddItemDlg& d) {
        EXPECT_EQ(d.GridItems->currentRow(), 1);
        EXPECT_EQ(d.Edit1->value(), 250);
        d.GridItems->setCurrentCell(2, 0);
        d.CancelBtn->click();
        return d.result();
      },
      // Cancel restores nothing: the last row is preselected, the values are kept.
      [&](TAddItemDlg& d) {
        EXPECT_EQ(d.GridItems->currentRow(), 2);
        // 250 is left from the preset line. The entries 2 and 4 were added with 0 when the user
        // went to the third row, whose article asks for them.
        EXPECT_THAT(d.Values, ElementsAre(Pair(1, 250.0), Pair(2, 0.0), Pair(4, 0.0)))
            << "values the article asks for and the map lacks read as 0";
        return mrCancel;
      },
  };
  EXPECT_FALSE(dialog.Choose(&line));
  EXPECT_EQ(dialog.Item, items[2].get());
  EXPECT_FALSE(dialog.Choose(nullptr));

  // An article that is not in the catalogue selects the first row.
  const TItems other = Catalogue();
  // The second catalogue has an equal third article, but as another object. Row 0 and not row 2 is
  // expected, so the preset is found by its address and not by its content.
  const TGoodsChoice stranger{other[2].get(), {}};
  user.steps = {[&](TAddItemDlg& d) {
    EXPECT_EQ(d.GridItems->currentRow(), 0);
    EXPECT_EQ(d.Item, items[0].get());
    return mrCancel;
  }};
  EXPECT_FALSE(dialog.Choose(&stranger));
}

// With no article there is no current row and Item stays null. Both ways to confirm, the button
// and the double click, must be closed then, or a choice without an article would be handed out.
TEST_F(AddItemTest, AnEmptyCatalogueOffersNothingToConfirm) {
  const TItems none;
  TAddItemDlg dialog(none, user);
  user.steps = {[&](TAddItemDlg& d) {
    EXPECT_EQ(d.GridItems->rowCount(), 0);
    EXPECT_FALSE(d.OKBtn->isEnabled());
    EXPECT_EQ(Fields(d), std::make_pair(false, false));
    d.GridItemsDblClick();  // refused like the button
    // Passes mrOK on if the double click did confirm, so that Choose would return a choice and the
    // check below would fail.
    return d.result() == mrOK ? mrOK : mrCancel;
  }};
  EXPECT_FALSE(dialog.Choose(nullptr));
  EXPECT_EQ(dialog.Item, nullptr);
}

// The double click goes the same way as OK: it finishes the dialog with mrOK and takes the typed
// value along. The step returns the dialog's own result, so a double click without effect would
// give no choice.
TEST_F(AddItemTest, ADoubleClickConfirms) {
  const TItems items = Catalogue();
  TAddItemDlg dialog(items, user);
  user.steps = {[&](TAddItemDlg& d) {
    d.GridItems->setCurrentCell(1, 0);
    d.Edit1->setValue(7.25);
    d.GridItemsDblClick();
    return d.result();
  }};
  const std::optional<TGoodsChoice> choice = dialog.Choose(nullptr);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->Item, items[1].get());
  EXPECT_THAT(choice->Values, ElementsAre(Pair(1, 7.25)));
}

TEST_F(AddItemTest, LooksRightInBothLanguages) {
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SetActiveTranslationLanguage(language);
    const TItems items = Catalogue();
    TAddItemDlg dialog(items, user);
    dialog.FormShow();
    // The third article has two parameters, so the picture shows both fields with their labels.
    dialog.GridItems->setCurrentCell(2, 0);
    qxtest::FormPicture(dialog, language == kLanguageGerman ? "AddItemDlg_de" : "AddItemDlg_en");
    // The description is the longer text and has to get the wider column in either language.
    EXPECT_GT(dialog.GridItems->columnWidth(1), dialog.GridItems->columnWidth(0));
  }
}

}  // namespace
