// Starting the other program with an argument list, shown normally or minimised.
#include "platform/qt/ProgramStart.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <filesystem>

#include "ipc_fixture.h"

namespace {

using ipctest::IpcTest;
using ipctest::Pump;

// The record the peer writes once it has run, complete when its last line is there.
std::string WaitForRecord(const std::filesystem::path& file) {
  std::string text;
  Pump([&] {
    text = qxtest::ReadAll(file);
    return text.find("hint-left=") != std::string::npos && text.back() == '\n';
  });
  return text;
}

TEST_F(IpcTest, ProgramStartsWithItsArgumentsAndShowMode) {
  auto minimised = dir_ / "minimised.txt";
  ASSERT_TRUE(platform::StartProgram(QX_IPC_PEER,
                                     {"record", minimised.string(), "/I", "C:\\a b\\\"q\".vzk",
                                      "/home/x y/Ärger.vzk", ""},
                                     platform::ShowMode::Minimized));
  EXPECT_EQ(WaitForRecord(minimised),
            "arg=/I\narg=C:\\a b\\\"q\".vzk\narg=/home/x y/Ärger.vzk\narg=\n"
            "minimized=1\nhint-left=0\n");

  // Shown normally, also when this process itself was asked to start minimised.
  qputenv(platform::kStartMinimizedVariable, "1");
  auto normal = dir_ / "normal.txt";
  ASSERT_TRUE(platform::StartProgram(QX_IPC_PEER, {"record", normal.string(), "/A"},
                                     platform::ShowMode::Normal));
  EXPECT_EQ(WaitForRecord(normal), "arg=/A\nminimized=0\nhint-left=0\n");

  // The hint is taken once.
  EXPECT_TRUE(platform::TakeStartMinimizedHint());
  EXPECT_FALSE(platform::TakeStartMinimizedHint());
}

TEST_F(IpcTest, MissingProgramIsNotStarted) {
  EXPECT_FALSE(platform::StartProgram(dir_ / "Vuvorov", {"/A"}, platform::ShowMode::Normal));
}

TEST_F(IpcTest, SiblingProgramIsInTheRunningProgramsFolder) {
  EXPECT_EQ(platform::ProgramBeside("Vuvorov"),
            std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
                "Vuvorov");
}

}  // namespace
