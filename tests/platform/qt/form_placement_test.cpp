// Window placement in the user registry: stored, restored, and refused when it lies off
// every screen.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include "platform/qt/FormPlacement.h"
#include "platform/qt/Registry.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kKey = "Software\\Test\\1.0";

class FormPlacementTest : public ::testing::Test {
 protected:
  qxtest::TempDir dir_;
  qxtest::ScopedEnv registry_{platform::kRegistryDirVariable, dir_.path().string()};
};

TEST_F(FormPlacementTest, StoredPlacementIsRestored) {
  QWidget window;
  window.setGeometry(40, 50, 300, 200);
  ASSERT_TRUE(platform::SaveFormPlacement(window, kKey, "Vuvorov"));
  platform::RegistryStore user(platform::RegistryRoot::CurrentUser);
  EXPECT_EQ(user.ReadInteger("Software\\Test\\1.0\\FormState\\Vuvorov", "Width"), 300);
  EXPECT_EQ(user.ReadInteger("Software\\Test\\1.0\\FormState\\Vuvorov", "State"), 0);

  QWidget restored;
  ASSERT_TRUE(platform::RestoreFormPlacement(restored, kKey, "Vuvorov"));
  EXPECT_EQ(restored.geometry(), QRect(40, 50, 300, 200));
  EXPECT_FALSE(restored.isMaximized());
}

TEST_F(FormPlacementTest, MissingOrUnusablePlacementLeavesTheWindowAsItIs) {
  QWidget window;
  window.setGeometry(10, 10, 100, 100);
  EXPECT_FALSE(platform::RestoreFormPlacement(window, kKey, "Main"));
  platform::RegistryStore(platform::RegistryRoot::CurrentUser).Change([](platform::RegistryData& d) {
    const std::string key = "Software\\Test\\1.0\\FormState\\Main";
    d.WriteInteger(key, "PosX", 100000);  // off every screen
    d.WriteInteger(key, "PosY", 100000);
    d.WriteInteger(key, "Width", 300);
    d.WriteInteger(key, "Height", 200);
  });
  EXPECT_FALSE(platform::RestoreFormPlacement(window, kKey, "Main"));
  EXPECT_EQ(window.geometry(), QRect(10, 10, 100, 100));
}

TEST_F(FormPlacementTest, MaximisedStateIsKept) {
  platform::RegistryStore(platform::RegistryRoot::CurrentUser).Change([](platform::RegistryData& d) {
    const std::string key = "Software\\Test\\1.0\\FormState\\Vuvorov";
    d.WriteInteger(key, "PosX", 20);
    d.WriteInteger(key, "PosY", 20);
    d.WriteInteger(key, "Width", 300);
    d.WriteInteger(key, "Height", 200);
    d.WriteInteger(key, "State", 2);
  });
  QWidget window;
  ASSERT_TRUE(platform::RestoreFormPlacement(window, kKey, "Vuvorov"));
  EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
}

}  // namespace
