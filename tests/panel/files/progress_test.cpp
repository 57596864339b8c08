#include "panel/files/Progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/panel/support/fake_progress.h"

namespace {

using ::testing::ElementsAre;

TEST(Progress, StartShowsZeroPercent) {
  FakeProgress dialog;
  EXPECT_FALSE(ProgressStart("Lade Datei:x.vzk"));
  EXPECT_THAT(dialog.log, ElementsAre("show Lade Datei:x.vzk"));
  EXPECT_THAT(dialog.labels, ElementsAre("0%"));
  ProgressEnd();
  EXPECT_THAT(dialog.log, ElementsAre("show Lade Datei:x.vzk", "close"));
}

TEST(Progress, RedrawsOnlyWhenMoreThanTheLowestBitChanged) {
  FakeProgress dialog;
  ProgressStart("c");
  EXPECT_FALSE(ProgressSet(1));  // 1 AND 0xFE is 0, shown already
  EXPECT_FALSE(ProgressSet(40));
  EXPECT_FALSE(ProgressSet(41));  // skipped: no redraw, no messages run
  EXPECT_FALSE(ProgressSet(42));
  EXPECT_THAT(dialog.labels, ElementsAre("0%", "40%", "42%"));
  EXPECT_EQ(dialog.processed, 3);

  // An odd value is stored as it is, so the same value again redraws.
  ProgressSet(38);
  ProgressSet(41);
  ProgressSet(41);
  EXPECT_THAT(dialog.positions, ElementsAre(0, 40, 42, 38, 41, 41));
}

TEST(Progress, CancelHoldsUntilTheNextStart) {
  FakeProgress dialog;
  ProgressStart("c");
  dialog.pressCancel = [](int32_t position) { return position >= 50; };
  EXPECT_FALSE(ProgressSet(10));
  EXPECT_TRUE(ProgressSet(50));
  dialog.pressCancel = nullptr;
  EXPECT_TRUE(ProgressSet(60));
  EXPECT_FALSE(ProgressSet(61));  // skipped values are not asked
  EXPECT_FALSE(ProgressStart("again"));  // showing clears the flag
  EXPECT_FALSE(ProgressSet(70));
}

TEST(Progress, WithoutADialogNothingIsCancelled) {
  EXPECT_FALSE(ProgressStart("c"));
  EXPECT_FALSE(ProgressSet(50));
  ProgressEnd();
}

}  // namespace
