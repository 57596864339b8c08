#pragma once
// A temporary configuration folder installed as GlobalOptions.ConfPath for one test, with
// the data language reset; both are restored afterwards.
#include <gtest/gtest.h>

#include "panel/files/GlobalOptions.h"
#include "tests/support/temp_dir.h"

class ConfFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedConf_ = GlobalOptions.ConfPath;
    savedProgram_ = GlobalOptions.ProgramPath;
    savedLanguage_ = DataLanguage;
    GlobalOptions.ConfPath = dir.path();
    DataLanguage = 0;
  }
  void TearDown() override {
    GlobalOptions.ConfPath = savedConf_;
    GlobalOptions.ProgramPath = savedProgram_;
    DataLanguage = savedLanguage_;
  }

  qxtest::TempDir dir;

 private:
  std::filesystem::path savedConf_, savedProgram_;
  int32_t savedLanguage_ = 0;
};
