#pragma once
// A temporary configuration folder installed as GlobalOptions.ConfPath for one test, with
// the data language reset; every setting is restored afterwards.
#include <gtest/gtest.h>

#include "panel/files/PanelServices.h"
#include "tests/support/temp_dir.h"

class ConfFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalOptions.ConfPath = dir.path();
    DataLanguage = 0;
  }

  qxtest::TempDir dir;

 private:
  TScopedSettings settings_;
};
