// The one check of user texts stored in Windows-1252: which characters it names, how it
// words them in both languages, and that it shows the refused field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <string>
#include <utility>
#include <vector>

#include "platform/qt/StorableText.h"
#include "platform/qt/Translation.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class StorableTextTest : public ::testing::Test {
 protected:
  StorableTextTest() {
    auto* tabs = new QTabWidget;
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs->addTab(first, QStringLiteral("Adresse"));
    tabs->addTab(second, QStringLiteral("Bemerkung"));
    auto* firstLayout = new QVBoxLayout(first);
    name_ = new QLineEdit;
    auto* label = new QLabel(QStringLiteral("&Firma:"));
    label->setBuddy(name_);
    firstLayout->addWidget(label);
    firstLayout->addWidget(name_);
    combo_ = new QComboBox;
    combo_->setEditable(true);
    firstLayout->addWidget(combo_);
    remark_ = new QPlainTextEdit;
    (new QVBoxLayout(second))->addWidget(remark_);
    (new QVBoxLayout(&dialog_))->addWidget(tabs);
    tabs_ = tabs;
  }
  ~StorableTextTest() override { SetActiveTranslationLanguage(kLanguageGerman); }

  bool Check() {
    return platform::FieldsStorable({name_, combo_, remark_}, [this](const std::string& text, const std::string& title) {
      told_.emplace_back(title, text);
    });
  }

  QDialog dialog_;
  QTabWidget* tabs_;
  QLineEdit* name_;
  QComboBox* combo_;
  QPlainTextEdit* remark_;
  std::vector<std::pair<std::string, std::string>> told_;
};

TEST_F(StorableTextTest, NamesEachLackingCharacterOnceInTheLanguageAndShowsTheField) {
  // The code page's own characters pass, the Euro sign and umlauts included.
  name_->setText(QStringLiteral("Müller GmbH € ?"));
  combo_->setEditText(QStringLiteral("Herr Dr."));
  remark_->setPlainText(QStringLiteral("Kanten ä ß\nmatt"));
  EXPECT_TRUE(Check());
  EXPECT_TRUE(told_.empty());

  // The first field that fails is shown: its page in front, the focus on it.
  remark_->setPlainText(QStringLiteral("Remark ä ω 😀 test ω Ӓ"));
  tabs_->setCurrentIndex(0);
  EXPECT_FALSE(Check());
  EXPECT_EQ(tabs_->currentIndex(), 1);
  EXPECT_EQ(dialog_.focusWidget(), remark_);
  EXPECT_THAT(told_, ElementsAre(Pair("Zeichen nicht speicherbar",
                                      "Der Text enthält Zeichen, die nicht gespeichert werden können: \"ω\"\u00A0(U+03C9), "
                                      "\"😀\"\u00A0(U+1F600), \"Ӓ\"\u00A0(U+04D2).\nBitte ersetzen oder entfernen Sie diese "
                                      "Zeichen. Es wurde nichts gespeichert.")));

  // A field with a caption is named by it; English.
  SetActiveTranslationLanguage(kLanguageEnglish);
  told_.clear();
  name_->setText(QStringLiteral("Müller GmbH ω"));
  EXPECT_FALSE(Check());
  EXPECT_EQ(tabs_->currentIndex(), 0);
  EXPECT_EQ(dialog_.focusWidget(), name_);
  EXPECT_THAT(told_, ElementsAre(Pair("Characters cannot be stored",
                                      "The field \"Firma\" contains characters that cannot be stored: \"ω\"\u00A0(U+03C9).\n"
                                      "Please replace or remove them. Nothing has been stored.")));

  // A text outside any field, as an input box gives it.
  told_.clear();
  const auto tell = [this](const std::string& text, const std::string& title) { told_.emplace_back(title, text); };
  EXPECT_TRUE(platform::TextStorable("CH Zürich €", tell));
  EXPECT_FALSE(platform::TextStorable("CH Zürich ω", tell));
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_EQ(platform::NotStorableText("CH Zürich"), "");
}

}  // namespace
