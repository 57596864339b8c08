// main() of the tests that open windows on the smallest screen the programs fit into: the
// offscreen platform with one screen of 1024 x 600 logical pixels (a laptop of 1366 x 768 at
// a scale of 1.25 leaves a little more), unless the environment names another platform.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

int main(int argc, char** argv) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QX_SMALL_SCREEN_CONFIG);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
