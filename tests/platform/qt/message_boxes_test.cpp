// File-dialog filters of the programs turned into Qt's form.
#include "platform/qt/MessageBoxes.h"

#include <gtest/gtest.h>

namespace {

TEST(QtFileFilterTest, PairsBecomeEntriesWithTheirPatterns) {
  struct Case {
    const char* filter;
    const char* qt;
  };
  const Case cases[] = {
      {"Frontplatte (*.vzk)|*.vzk|Alle Dateien (*.*)|*.*", "Frontplatte (*.vzk);;Alle Dateien (*.*)"},
      {"Projekte|*.vzp;*.vza", "Projekte (*.vzp *.vza)"},
      {"Text (*.txt)|*.txt|", "Text (*.txt)"},
      {"Ohne Muster", "Ohne Muster ()"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::QtFileFilter(c.filter), c.qt) << c.filter;
}

}  // namespace
