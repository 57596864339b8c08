// Windows found by class name, sent and posted messages, between this test and peer programs.
#include "platform/qt/WindowMessages.h"

#include <gtest/gtest.h>

#include <QtNetwork/QLocalSocket>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "ipc_fixture.h"
#include "ipc_peer_protocol.h"

namespace {

using ipctest::IpcTest;
using ipctest::Peer;
using ipctest::Pump;
using platform::FindWindowByClass;
using platform::MessageWindow;
using platform::PostWindowMessage;
using platform::SendWindowMessage;
using platform::WindowMessage;

// A window of this test process that answers kEcho and records everything it gets.
struct TestWindow {
  std::vector<WindowMessage> received;
  MessageWindow window{[this](const WindowMessage& m) -> intptr_t {
    received.push_back(m);
    if (m.message == ipcpeer::kEcho) return static_cast<intptr_t>(m.wParam) * 1000 + m.lParam;
    return 0;
  }};
};

std::string GotLine(uint64_t w, int64_t l, int64_t sender, const char* how) {
  return "got " + std::to_string(ipcpeer::kRecord) + " " + std::to_string(w) + " " +
         std::to_string(l) + " " + std::to_string(sender) + " " + how;
}

int CountFiles(const std::filesystem::path& dir, const std::string& prefix) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
  return n;
}

TEST_F(IpcTest, SentMessageReturnsThePeersResult) {
  Peer peer;
  ASSERT_EQ(peer.Command("register QxPeer"), "registered " + std::to_string(peer.pid()));
  auto target = FindWindowByClass("QxPeer");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->handle, peer.pid());
  EXPECT_EQ(target->className, "QxPeer");

  EXPECT_EQ(SendWindowMessage(*target, ipcpeer::kEcho, 12, 34), 12034);
  // Full-width parameters and a negative lParam travel unchanged.
  EXPECT_EQ(SendWindowMessage(*target, ipcpeer::kEcho, 0, -5), -5);
  EXPECT_EQ(SendWindowMessage(*target, ipcpeer::kEcho, 4000000, 1), intptr_t{4000000001});

  // The receiver learns who sent it, and that it was sent.
  EXPECT_EQ(SendWindowMessage(*target, ipcpeer::kRecord, 9, 0x7FFFFF), 7);
  EXPECT_EQ(peer.NextLine(), GotLine(9, 0x7FFFFF, platform::ApplicationWindowHandle(), "sent"));

  // Class names are exact: no window of another class or spelling is found.
  EXPECT_FALSE(FindWindowByClass("QxPeer2"));
  EXPECT_FALSE(FindWindowByClass("qxpeer"));
}

TEST_F(IpcTest, TenPostedMessagesArriveInOrder) {
  Peer peer;
  ASSERT_EQ(peer.Command("register QxPeer").rfind("registered", 0), 0u);
  TestWindow mine;
  ASSERT_TRUE(mine.window.Register("QxTest"));

  // To the peer.
  auto target = FindWindowByClass("QxPeer");
  ASSERT_TRUE(target);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(PostWindowMessage(*target, ipcpeer::kRecord, 1, i));
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(peer.NextLine(), GotLine(1, i, platform::ApplicationWindowHandle(), "posted"));

  // From the peer: queued events of this process's window, in order.
  ASSERT_EQ(peer.Command("post QxTest 100 10"), "posted");
  ASSERT_TRUE(Pump([&] { return mine.received.size() >= 10; }));
  ASSERT_EQ(mine.received.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(mine.received[i].lParam, 100 + i);
    EXPECT_FALSE(mine.received[i].sent);
    EXPECT_EQ(mine.received[i].sender, peer.pid());
  }
}

TEST_F(IpcTest, MessagesPostedJustBeforeTheSenderEndsArrive) {
  // A second start posts its activation and ends at once.
  TestWindow mine;
  ASSERT_TRUE(mine.window.Register("QxTest"));
  {
    Peer peer;
    peer.Write("post QxTest 500 3");
    peer.Write("exit");
  }
  ASSERT_TRUE(Pump([&] { return mine.received.size() >= 3; }));
  ASSERT_EQ(mine.received.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mine.received[i].lParam, 500 + i);
}

TEST_F(IpcTest, PostedMessageWaitsForTheEventLoopWhileASendWaits) {
  Peer peer;
  ASSERT_EQ(peer.Command("register QxPeer").rfind("registered", 0), 0u);
  ASSERT_EQ(peer.Command("partner QxTest"), "ok");
  TestWindow mine;
  ASSERT_TRUE(mine.window.Register("QxTest"));
  auto target = FindWindowByClass("QxPeer");
  ASSERT_TRUE(target);

  // The peer's handler posts to us before it returns; the post is not run inside the send.
  EXPECT_EQ(SendWindowMessage(*target, ipcpeer::kPostBack, 0, 42), 5);
  EXPECT_TRUE(mine.received.empty());
  ASSERT_TRUE(Pump([&] { return !mine.received.empty(); }));
  EXPECT_EQ(mine.received[0].lParam, 42);
  EXPECT_FALSE(mine.received[0].sent);
}

TEST_F(IpcTest, HandlerMaySendBackToTheWaitingSender) {
  Peer peer;
  ASSERT_EQ(peer.Command("register QxPeer").rfind("registered", 0), 0u);
  ASSERT_EQ(peer.Command("partner QxTest"), "ok");
  TestWindow mine;
  ASSERT_TRUE(mine.window.Register("QxTest"));
  auto target = FindWindowByClass("QxPeer");
  ASSERT_TRUE(target);

  // Our send waits while the peer's handler sends kEcho back to us.
  EXPECT_EQ(SendWindowMessage(*target, ipcpeer::kCallBack, 3, 4), 3004 + 1);
  ASSERT_EQ(mine.received.size(), 1u);
  EXPECT_TRUE(mine.received[0].sent);
  EXPECT_EQ(mine.received[0].sender, peer.pid());
}

TEST_F(IpcTest, ProcessesSendingToEachOtherAtOnceDoNotDeadlock) {
  // Two peers, each sending 200 messages to the other at the same time.
  Peer a, b;
  ASSERT_EQ(a.Command("register QxA").rfind("registered", 0), 0u);
  ASSERT_EQ(b.Command("register QxB").rfind("registered", 0), 0u);
  a.Write("sendmany QxB 200");
  b.Write("sendmany QxA 200");
  EXPECT_EQ(a.NextLine(), "sendmany ok");
  EXPECT_EQ(b.NextLine(), "sendmany ok");

  // This process against a peer, the same way.
  TestWindow mine;
  ASSERT_TRUE(mine.window.Register("QxTest"));
  auto target = FindWindowByClass("QxA");
  ASSERT_TRUE(target);
  a.Write("sendmany QxTest 200");
  for (int i = 0; i < 200; ++i) {
    auto r = SendWindowMessage(*target, ipcpeer::kEcho, 1, i);
    ASSERT_EQ(r, 1000 + i);
  }
  EXPECT_EQ(a.NextLine(), "sendmany ok");
  EXPECT_EQ(mine.received.size(), 200u);
}

TEST_F(IpcTest, KilledPeerMakesTheNextSendFail) {
  Peer peer;
  ASSERT_EQ(peer.Command("register QxPeer").rfind("registered", 0), 0u);
  auto target = FindWindowByClass("QxPeer");
  ASSERT_TRUE(target);
  ASSERT_EQ(SendWindowMessage(*target, ipcpeer::kEcho, 1, 1), 1001);

  platform::SetSendTimeout(std::chrono::milliseconds(500));
  peer.Kill();
  EXPECT_FALSE(SendWindowMessage(*target, ipcpeer::kEcho, 1, 1));
  EXPECT_FALSE(PostWindowMessage(*target, ipcpeer::kEcho, 1, 1));
  // The window is gone for finders too, and its left-over socket is cleaned.
  EXPECT_FALSE(FindWindowByClass("QxPeer"));
  EXPECT_EQ(CountFiles(dir_.path(), "w-QxPeer"), 0);
}

// Sockets this process holds open.
int OpenSockets() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(e.path(), ec).string().rfind("socket:", 0) == 0) ++n;
  }
  return n;
}

TEST_F(IpcTest, ConnectionToAPeerThatEndedIsClosed) {
  Peer peer;
  ASSERT_EQ(peer.Command("register QxPeer").rfind("registered", 0), 0u);
  const int before = OpenSockets();
  auto target = FindWindowByClass("QxPeer");
  ASSERT_TRUE(target);
  ASSERT_EQ(SendWindowMessage(*target, ipcpeer::kEcho, 1, 1), 1001);
  EXPECT_EQ(OpenSockets(), before + 1);

  // The peer ends while this program goes on with its event loop: the connection to it is
  // given up, not left open for the rest of the run.
  peer.Kill();
  EXPECT_TRUE(Pump([&] { return OpenSockets() == before; }));
  EXPECT_FALSE(SendWindowMessage(*target, ipcpeer::kEcho, 1, 1));
}

TEST_F(IpcTest, StoppedPeerMakesTheSendFailAfterTheTimeOut) {
  Peer peer;
  ASSERT_EQ(peer.Command("register QxPeer").rfind("registered", 0), 0u);
  auto target = FindWindowByClass("QxPeer");
  ASSERT_TRUE(target);

  platform::SetSendTimeout(std::chrono::milliseconds(300));
  peer.Signal(SIGSTOP);
  EXPECT_FALSE(SendWindowMessage(*target, ipcpeer::kRecord, 5, 6));
  peer.Signal(SIGCONT);

  // Once it runs again the peer still gets the message, and the connection stays usable:
  // its late answer is not taken for the next one.
  EXPECT_EQ(peer.NextLine(), GotLine(5, 6, platform::ApplicationWindowHandle(), "sent"));
  platform::SetSendTimeout(std::chrono::milliseconds(ipctest::kPatienceMs));
  EXPECT_EQ(SendWindowMessage(*target, ipcpeer::kEcho, 2, 2), 2002);
}

TEST_F(IpcTest, DamagedStreamIsDroppedAndTheWindowGoesOn) {
  Peer peer;
  ASSERT_EQ(peer.Command("register QxPeer").rfind("registered", 0), 0u);
  auto target = FindWindowByClass("QxPeer");
  ASSERT_TRUE(target);

  QLocalSocket raw;
  raw.connectToServer(QString::fromStdString(target->address));
  ASSERT_TRUE(raw.waitForConnected(ipctest::kPatienceMs));
  raw.write(QByteArray("\xff\xff\xff\x7f garbage that is no frame", 30));
  raw.flush();
  EXPECT_TRUE(Pump([&] {
    raw.waitForReadyRead(5);
    return raw.state() == QLocalSocket::UnconnectedState;
  }));
  EXPECT_EQ(SendWindowMessage(*target, ipcpeer::kEcho, 3, 3), 3003);
}

TEST_F(IpcTest, WindowOfThisProcessIsServedDirectly) {
  TestWindow mine;
  platform::WindowRef ref = mine.window.Ref();
  // Unregistered: reachable from this process only.
  EXPECT_EQ(SendWindowMessage(ref, ipcpeer::kEcho, 2, 5), 2005);
  ASSERT_EQ(mine.received.size(), 1u);
  EXPECT_EQ(mine.received[0].sender, platform::ApplicationWindowHandle());

  // A post to oneself is a queued event, run by the event loop, in order.
  ASSERT_TRUE(PostWindowMessage(ref, ipcpeer::kRecord, 0, 1));
  ASSERT_TRUE(PostWindowMessage(ref, ipcpeer::kRecord, 0, 2));
  EXPECT_EQ(mine.received.size(), 1u);
  ASSERT_TRUE(Pump([&] { return mine.received.size() == 3; }));
  EXPECT_EQ(mine.received[1].lParam, 1);
  EXPECT_EQ(mine.received[2].lParam, 2);

  // Registered, the window is found from its own process and still served directly.
  ASSERT_TRUE(mine.window.Register("QxSelf"));
  auto found = FindWindowByClass("QxSelf");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->handle, platform::ApplicationWindowHandle());
  EXPECT_EQ(SendWindowMessage(*found, ipcpeer::kEcho, 0, 9), 9);

  mine.window.Unregister();
  EXPECT_FALSE(FindWindowByClass("QxSelf"));
  EXPECT_FALSE(SendWindowMessage(*found, ipcpeer::kEcho, 0, 9));
}

TEST_F(IpcTest, FailingHandlerGivesZeroAndTheWindowGoesOn) {
  int calls = 0;
  MessageWindow window([&](const WindowMessage&) -> intptr_t {
    ++calls;
    throw std::runtime_error("handler failed");
  });
  EXPECT_EQ(SendWindowMessage(window.Ref(), 1, 0, 0), 0);
  ASSERT_TRUE(PostWindowMessage(window.Ref(), 1, 0, 0));
  ASSERT_TRUE(Pump([&] { return calls == 2; }));
}

TEST_F(IpcTest, SecondWindowOfAClassIsFoundAndTheFirstRemains) {
  // Two instances started together both register their class.
  Peer peer;
  ASSERT_EQ(peer.Command("register QxSame").rfind("registered", 0), 0u);
  TestWindow mine;
  ASSERT_TRUE(mine.window.Register("QxSame"));
  ASSERT_TRUE(FindWindowByClass("QxSame"));
  mine.window.Unregister();
  auto found = FindWindowByClass("QxSame");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->handle, peer.pid());
  EXPECT_EQ(SendWindowMessage(*found, ipcpeer::kEcho, 7, 7), 7007);
}

}  // namespace
