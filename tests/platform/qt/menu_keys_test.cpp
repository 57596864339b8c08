// A menu whose entries share an Alt key (Qt's own translated texts) gives the later entries a
// letter of their own, keeps every other entry as it is and never changes what an entry says.
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <string>
#include <vector>

#include "platform/qt/FieldKeys.h"

namespace {

TEST(MenuKeysTest, TheLaterOfTwoEntriesWithOneKeyTakesAFreeLetter) {
  struct Case {
    const char* name;
    std::vector<const char*> entries;  // "" is a separator
    std::vector<const char*> shown;
  };
  const Case cases[] = {
      {"a document frame's menu in German",
       {"&Wiederherstellen", "Ver&schieben", "&Größe ändern", "M&inimieren", "Ma&ximieren", "Im &Vordergrund bleiben",
        "", "Schl&ießen\tStrg+F4"},
       {"&Wiederherstellen", "Ver&schieben", "&Größe ändern", "M&inimieren", "Ma&ximieren", "Im &Vordergrund bleiben",
        "", "S&chließen\tStrg+F4"}},
      {"keys of their own stay", {"&Open", "&Save", "Save &as"}, {"&Open", "&Save", "Save &as"}},
      {"a shown \"&\" is no key", {"&Print", "Copy && &Paste", "&Close"}, {"&Print", "C&opy && Paste", "&Close"}},
      {"no free letter: no key", {"&ab", "&ba", "a&b"}, {"&ab", "&ba", "ab"}},
  };
  for (const Case& c : cases) {
    QMenu menu;
    for (const char* entry : c.entries) {
      if (*entry)
        menu.addAction(QString::fromUtf8(entry));
      else
        menu.addSeparator();
    }
    GiveMenuEntriesKeysOfTheirOwn(&menu);
    std::vector<std::string> shown;
    for (const QAction* action : menu.actions()) shown.push_back(action->isSeparator() ? "" : action->text().toStdString());
    EXPECT_EQ(shown, std::vector<std::string>(c.shown.begin(), c.shown.end())) << c.name;
  }
}

}  // namespace
