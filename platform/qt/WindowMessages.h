#pragma once
// Windows that another process finds by class name, and the messages sent and posted to
// them: the stand-in for RegisterClass/FindWindow, SendMessage and PostMessage between
// the design program, the ordering tool and second starts of either.
//
// A registered window listens on a local socket under RuntimeDir() whose name carries the
// class name, the owner's process id and a random part; every process holds one
// connection per target window, so messages from one sender arrive in the order they were
// sent. Frames are fixed-size little-endian records.
//
// Semantics kept from the original platform:
// - SendWindowMessage waits until the receiver's handler returned and gives its result.
//   While it waits it serves messages sent to this process's own windows (a handler may
//   send back to the waiting program, and two programs may send to each other at once),
//   but nothing else runs: posted messages, timers and input wait for the event loop.
// - PostWindowMessage returns at once; the message becomes a queued event of the target
//   window, delivered by the event loop in the order posted.
// - Messages to a window of this process are not sent over a socket: a send calls the
//   handler directly, a post queues the event.
// - The process id stands in for a window handle (ApplicationWindowHandle()).
//
// Mended: a send to a window that is gone fails at once (its socket refuses or closes), and
// a receiver that does not take a sent message within SendTimeout() (a hung or stopped
// process) makes the send fail instead of blocking forever. Once the receiver has started
// its handler, the sender waits for the result however long the handler takes (it may ask
// the user a question), unless the receiver dies.
//
// Everything runs on the thread of the QCoreApplication, which must exist.
//
// The parts: MessageFrames (the frame codec), MessageChannels (the socket connections),
// WindowRegistry (windows by class in the runtime folder), MessageHub (this process's windows
// and its connections to others, serving sends); WindowMessages.cpp holds the calls below.
#include <QtCore/QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The process id of a program, standing in for its application or main window handle.
using WindowHandle = int64_t;

// This process's id: what a sender puts in wParam where the receiver needs its window.
WindowHandle ApplicationWindowHandle();

struct WindowMessage {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  WindowHandle sender = 0;  // process id of the program that sent or posted it
  bool sent = false;        // true for a sent message: the sender waits for the result
};

// A window to send to, from FindWindowByClass or MessageWindow::Ref(). A reference stays
// valid as long as that window stays registered; afterwards sends to it fail.
struct WindowRef {
  std::string className;
  WindowHandle handle = 0;  // process id of the owning program
  std::string address;      // socket path, or an identity within this process
  bool IsValid() const { return !address.empty(); }
};

// A window that receives messages through its handler. Unregistered it only takes
// messages from its own process (through Ref()); Register makes it findable by class.
class MessageWindow : public QObject {
 public:
  // The handler's return value is the result a sender gets (the window procedure's
  // LRESULT); for posted messages it is dropped. An exception thrown by the handler is
  // logged and gives 0.
  using Handler = std::function<intptr_t(const WindowMessage&)>;

  explicit MessageWindow(Handler handler, QObject* parent = nullptr);
  ~MessageWindow() override;
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // Makes the window findable by other processes under `className` (case-sensitive, as
  // "Quellix2.0" and "Ordnix3.0" are used). Several windows may share a class, as two
  // instances started together do. False, with the reason in the Qt warning log, when the
  // runtime folder or the socket cannot be had.
  bool Register(std::string_view className);
  // Stops being findable; connected senders see the window gone.
  void Unregister();
  bool IsRegistered() const;
  const std::string& ClassName() const;

  WindowRef Ref() const;

 protected:
  bool event(QEvent* event) override;

 public:
  struct Impl;  // defined with the message hub

 private:
  std::unique_ptr<Impl> impl_;
};

// FindWindow by class name: a live window registered under `className` (the most
// recently registered one when there are several), or nothing. Sockets left by programs
// that died are removed on the way.
std::optional<WindowRef> FindWindowByClass(std::string_view className);

// SendMessage: the handler's result, or nothing when the window is gone, its program
// died while handling, or it did not take the message within SendTimeout().
std::optional<intptr_t> SendWindowMessage(const WindowRef& target, uint32_t message,
                                          uintptr_t wParam, intptr_t lParam);

// PostMessage: true when the message was handed over (queued for the target window).
bool PostWindowMessage(const WindowRef& target, uint32_t message, uintptr_t wParam,
                       intptr_t lParam);

// How long a connection attempt, a write and the receiver's taking of a sent message may
// take (default 30 seconds). Tests shorten it to see a hung peer fail quickly.
void SetSendTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds SendTimeout();

}  // namespace platform
