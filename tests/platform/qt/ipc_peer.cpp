// Peer program of the exchange tests. Reads one command per line on standard input and
// answers on standard output; its registered window answers the messages of
// ipc_peer_protocol.h. "record <file> <args...>" instead writes its arguments and its
// start hint to <file> and ends.
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ipc_peer_protocol.h"
#include "platform/qt/Atoms.h"
#include "platform/qt/ProgramStart.h"
#include "platform/qt/SharedMapping.h"
#include "platform/qt/WindowMessages.h"

namespace {

// Flushes after each line because output to a pipe is otherwise held in a buffer: the driving test
// waits for an answer before it goes on and would run into its timeout.
void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Takes the hint before looking at the environment, so "hint-left" tells whether taking it also
// removed the variable.
int Record(int argc, char** argv) {
  bool minimized = platform::TakeStartMinimizedHint();
  std::ofstream out(argv[2], std::ios::binary);
  for (int i = 3; i < argc; ++i) out << "arg=" << argv[i] << "\n";
  out << "minimized=" << (minimized ? 1 : 0) << "\n";
  out << "hint-left=" << (std::getenv(platform::kStartMinimizedVariable) ? 1 : 0) << "\n";
  return 0;
}

class Peer {
 public:
  // The window belongs to no class until the "register" command names one. Input and messages are
  // both served by the event loop that main starts.
  Peer()
      : window_([this](const platform::WindowMessage& m) { return Handle(m); }),
        notifier_(STDIN_FILENO, QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { ReadInput(); });
  }

 private:
  // The value returned is the result the sender's send gets; a message not listed here gives 0.
  intptr_t Handle(const platform::WindowMessage& m) {
    switch (m.message) {
      case ipcpeer::kEcho:
        // wParam 2 and lParam 5 give 2005.
        return static_cast<intptr_t>(m.wParam) * 1000 + m.lParam;
      case ipcpeer::kRecord:
        Say("got " + std::to_string(m.message) + " " + std::to_string(m.wParam) + " " +
            std::to_string(m.lParam) + " " + std::to_string(m.sender) + " " +
            (m.sent ? "sent" : "posted"));
        return 7;
      case ipcpeer::kCallBack: {
        auto target = platform::FindWindowByClass(partner_);
        if (!target) return -1;
        auto r = platform::SendWindowMessage(*target, ipcpeer::kEcho, m.wParam, m.lParam);
        // The added 1 shows that the answer went through this window: an echo of 2 and 5 comes
        // back as 2006, not 2005.
        return r ? *r + 1 : -1;
      }
      case ipcpeer::kPostBack: {
        auto target = platform::FindWindowByClass(partner_);
        if (!target) return -1;
        platform::PostWindowMessage(*target, ipcpeer::kRecord, 0, m.lParam);
        return 5;
      }
    }
    return 0;
  }

  // Reads the descriptor directly, since buffered stream input could swallow several lines at once
  // and the notifier would not fire for those already taken.
  void ReadInput() {
    char buffer[4096];
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      // At its end the input stays readable, so the notifier would keep firing until the loop
      // stops.
      notifier_.setEnabled(false);
      QCoreApplication::quit();
      return;
    }
    input_.append(buffer, static_cast<size_t>(n));
    size_t end;
    // One read may hold several lines or part of one: "partner A\nexi" runs the first command and
    // leaves "exi" in input_ for the next read.
    while ((end = input_.find('\n')) != std::string::npos) {
      std::string line = input_.substr(0, end);
      input_.erase(0, end + 1);
      Run(line);
    }
  }

  // Each command answers with exactly one line, except "exit", which ends silently. Arguments are
  // split at blanks, so names and texts cannot contain any.
  void Run(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "register") {
      std::string cls;
      in >> cls;
      Say(window_.Register(cls) ? "registered " + std::to_string(::getpid()) : "error");
    } else if (command == "partner") {
      in >> partner_;
      Say("ok");
    } else if (command == "timeout") {
      long ms = 0;
      in >> ms;
      platform::SetSendTimeout(std::chrono::milliseconds(ms));
      Say("ok");
    } else if (command == "send") {
      std::string cls;
      uint32_t message = 0;
      uint64_t w = 0;
      int64_t l = 0;
      in >> cls >> message >> w >> l;
      auto target = platform::FindWindowByClass(cls);
      auto r = target ? platform::SendWindowMessage(*target, message, w, l) : std::nullopt;
      // Tests the optional, not the number in it: a result of 0 is printed as "result 0".
      Say(r ? "result " + std::to_string(*r) : "failed");
    } else if (command == "sendmany") {
      // Sends kEcho(i, i) for i = 0..n-1 and checks every result.
      std::string cls;
      int n = 0;
      in >> cls >> n;
      auto target = platform::FindWindowByClass(cls);
      bool good = target.has_value();
      for (int i = 0; good && i < n; ++i) {
        auto r = platform::SendWindowMessage(*target, ipcpeer::kEcho, i, i);
        good = r && *r == i * 1000 + i;
      }
      Say(good ? "sendmany ok" : "sendmany bad");
    } else if (command == "post") {
      std::string cls;
      int count = 0;
      int64_t first = 0;
      in >> cls >> first >> count;
      auto target = platform::FindWindowByClass(cls);
      bool good = target.has_value();
      // Numbers the posts through lParam, so the receiver's lines show their order: first 10 and
      // count 3 post 10, 11 and 12.
      for (int i = 0; good && i < count; ++i)
        good = platform::PostWindowMessage(*target, ipcpeer::kRecord, 0, first + i);
      Say(good ? "posted" : "failed");
    } else if (command == "createmap") {
      std::string name, text;
      size_t size = 0;
      in >> name >> size >> text;
      auto handle = platform::SharedMapping::Create(name, size);
      if (!handle) {
        Say("failed");
        return;
      }
      auto view = handle.Map();
      // Leaves room for the closing zero: a view of 8 bytes takes at most 7 characters.
      if (text.size() >= view.Size()) {
        Say("failed");
        return;
      }
      // Copied before the new text overwrites it.
      std::string old(reinterpret_cast<const char*>(view.Data()));
      std::copy(text.begin(), text.end(), view.WritableData());
      view.WritableData()[text.size()] = 0;
      view.Unmap();
      Say(std::string(handle.AlreadyExisted() ? "existing" : "new") + " " + (old.empty() ? "-" : old));
      // Keeps the handle after the view is gone, until "closemap" or the peer's end.
      maps_[name] = std::move(handle);
    } else if (command == "closemap") {
      std::string name;
      in >> name;
      maps_.erase(name);
      Say("closed");
    } else if (command == "addatom") {
      std::string name;
      // Stays 1 when the command gives no number.
      int times = 1;
      in >> name >> times;
      platform::GlobalAtom atom = 0;
      for (int i = 0; i < times; ++i) atom = platform::AddGlobalAtom(name);
      Say("atom " + std::to_string(atom));
    } else if (command == "exit") {
      QCoreApplication::quit();
    } else {
      Say("unknown " + command);
    }
  }

  platform::MessageWindow window_;
  QSocketNotifier notifier_;
  std::string input_;
  std::string partner_;
  std::map<std::string, platform::SharedMapping> maps_;
};

}  // namespace

int main(int argc, char** argv) {
  // Handled before the application object exists, as recording needs no event loop.
  if (argc >= 3 && std::string(argv[1]) == "record") return Record(argc, argv);
  QCoreApplication app(argc, argv);
  Peer peer;
  // The test's Peer constructor waits for this line before it sends commands.
  Say("hello " + std::to_string(::getpid()));
  return app.exec();
}
