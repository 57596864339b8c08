// Argument blocks, the switch rule and the forwarding of one path argument.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>
#include <vector>

#include "exchange/ArgumentBlock.h"
#include "exchange/CommandLine.h"
#include "exchange/Foreground.h"
#include "exchange/Messages.h"
#include "platform/qt/RuntimeDir.h"
#include "platform/qt/SharedMapping.h"
#include "tests/support/recording_transport.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ExchangeMessagesTest, NumbersAreThoseBothProgramsAgreeOn) {
  EXPECT_EQ(MSG_OPEN_FILE, 0x8190u);
  EXPECT_EQ(MSG_FILE_INFOS, 0x819Au);
  EXPECT_EQ(MSG_FILE_CREATE, 0x81A4u);
  EXPECT_EQ(MSG_INFOS_READY, 0x81C2u);
  EXPECT_EQ(MSG_ADD_ORDER, 0x81CCu);
  EXPECT_EQ(MSG_ACTIVATE, 0x81F4u);
}

TEST(ArgumentBlockTest, NameJoinsSenderAndIndexInDecimal) {
  EXPECT_EQ(TArgumentBlock::Name(4711, 3), "Quellix47113");
  EXPECT_EQ(TArgumentBlock::Name(-2, 12), "Quellix-212");
}

TEST(ArgumentBlockTest, DecodeReadsUpToTheFirstNulWithinTheBlockOnly) {
  struct Case {
    std::string bytes;
    std::optional<std::string> text;
  };
  std::string full(1024, 'a');
  std::string longer(2000, 'a');
  std::string nulAtEnd(1023, 'b');
  nulAtEnd += '\0';
  longer[1500] = '\0';
  const Case cases[] = {
      {std::string("/home/u/p.vzp\0junk", 18), "/home/u/p.vzp"},
      {std::string(1, '\0'), ""},
      {nulAtEnd, std::string(1023, 'b')},
      {full, std::nullopt},    // no terminator within 1024 bytes
      {longer, std::nullopt},  // a NUL beyond the block does not count
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_EQ(TArgumentBlock::Decode(std::span<const uint8_t>(p, c.bytes.size())), c.text);
  }
}

TEST(CommandLineTest, SwitchIsASlashOrDashAndOneLetter) {
  struct Case {
    const char* argument;
    char letter;
  };
  const Case cases[] = {{"/A", 'A'}, {"/a", 'A'}, {"-a", 'A'}, {"/i", 'I'}, {"/Ab", 0},
                        {"/home/u/p.vzp", 0}, {"/", 0}, {"/1", 0}, {"a", 0}, {"", 0},
                        {"//", 0}, {"/\xE4", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SwitchLetter(c.argument), c.letter) << c.argument;
    EXPECT_EQ(IsCommandLineSwitch(c.argument), c.letter != 0) << c.argument;
  }
}

using qxtest::RecordingTransport;

class ForwardTest : public ::testing::Test {
 protected:
  qxtest::TempDir dir_;
  qxtest::ScopedEnv runtime_{platform::kRuntimeDirVariable, dir_.path().string()};
};

TEST_F(ForwardTest, PathGoesIntoItsBlockBeforeTheMessage) {
  RecordingTransport transport;
  transport.handle = 900001;  // the transport checks that wParam names the sender
  EXPECT_EQ(ForwardPathArgument(transport, MSG_ADD_ORDER, 3, "/home/u/d1.vzk", true),
            TForwardResult::Delivered);
  ASSERT_EQ(transport.deliveries.size(), 1u);
  const auto& d = transport.deliveries[0];
  EXPECT_EQ(d.message, MSG_ADD_ORDER);
  EXPECT_EQ(d.lParam, 3);
  EXPECT_TRUE(d.send);
  EXPECT_EQ(d.block, "/home/u/d1.vzk");
  // The block stays while this process runs, so a posted message finds it later, and high
  // bits of lParam (a load mode) do not change the block it names.
  EXPECT_EQ(ReadArgumentBlock(900001, 0x05000003), "/home/u/d1.vzk");
  // The same argument again (a retry) reuses the block.
  EXPECT_EQ(ForwardPathArgument(transport, MSG_ADD_ORDER, 3, "/home/u/d1.vzk", true),
            TForwardResult::Delivered);
}

TEST_F(ForwardTest, ArgumentsThatCannotBeHandedOnAreRefusedAndNothingIsSent) {
  RecordingTransport transport;
  transport.handle = 900003;
  EXPECT_EQ(ForwardPathArgument(transport, MSG_OPEN_FILE, 1, "", false), TForwardResult::Refused);
  EXPECT_EQ(ForwardPathArgument(transport, MSG_OPEN_FILE, 2, std::string(1024, 'p'), false),
            TForwardResult::Refused);
  EXPECT_EQ(ForwardPathArgument(transport, MSG_OPEN_FILE, 3, std::string(1023, 'p'), false),
            TForwardResult::Delivered);
  // A block of that name that another holder created is not overwritten.
  platform::SharedMapping foreign = platform::SharedMapping::Create(TArgumentBlock::Name(900003, 4), 1024);
  ASSERT_TRUE(foreign);
  EXPECT_EQ(ForwardPathArgument(transport, MSG_OPEN_FILE, 4, "x.vzp", false), TForwardResult::Refused);
  ASSERT_EQ(transport.deliveries.size(), 1u);
  EXPECT_EQ(transport.deliveries[0].lParam, 3);
  EXPECT_EQ(transport.deliveries[0].block, std::string(1023, 'p'));
}

TEST_F(ForwardTest, WindowThatDoesNotTakeTheMessageIsReported) {
  RecordingTransport transport;
  transport.handle = 900004;
  transport.accept = false;
  EXPECT_EQ(ForwardPathArgument(transport, MSG_OPEN_FILE, 1, "p.vzp", true),
            TForwardResult::NotDelivered);
}

TEST_F(ForwardTest, ReadingAMissingOrForeignBlockGivesNothing) {
  EXPECT_EQ(ReadArgumentBlock(900002, 1), std::nullopt);
  // A block without terminator (not written by a sender of ours).
  platform::SharedMapping foreign = platform::SharedMapping::Create(TArgumentBlock::Name(900002, 2), 4096);
  platform::SharedView view = foreign.Map();
  std::fill(view.WritableData(), view.WritableData() + view.Size(), uint8_t{'x'});
  EXPECT_EQ(ReadArgumentBlock(900002, 2), std::nullopt);
  view.WritableData()[2000] = 0;  // beyond the 1024 bytes of a block
  EXPECT_EQ(ReadArgumentBlock(900002, 2), std::nullopt);
}

TEST(ForegroundTest, MinimisedWindowIsRestored) {
  QWidget window;
  window.showMinimized();
  ForceForeground(&window);
  EXPECT_FALSE(window.isMinimized());
  EXPECT_TRUE(window.isVisible());
  ForceForeground(nullptr);
}

}  // namespace
