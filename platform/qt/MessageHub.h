#pragma once
// The process-wide state of window messages: the windows of this process, the connections
// that other processes opened to them, and this process's connections to other processes'
// windows, with the serving of sent messages while a send waits. Lives on the application's
// thread.
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/MessageChannels.h"
#include "platform/qt/MessageFrames.h"
#include "platform/qt/WindowMessages.h"

namespace platform {
namespace message_detail {

// One connection from a sender to one of our windows.
struct Inbound {
  Channel channel;
  bool scheduled = false;
};

// One connection from this process to a window of another process.
struct Link;

}  // namespace message_detail

struct MessageWindow::Impl {
  MessageWindow* self = nullptr;
  Handler handler;
  std::string className;
  std::string address;       // socket path while registered, else the local identity
  std::string localAddress;  // "local:<n>", unique within this process
  message_detail::Fd listener;  // valid while registered
  QPointer<QSocketNotifier> listenNotifier;
  message_detail::Fd lock;
  std::vector<std::shared_ptr<message_detail::Inbound>> inbound;
};

namespace message_detail {

// A posted message queued for a window of this process.
QEvent::Type MessageEventType();

class MessageEvent : public QEvent {
 public:
  explicit MessageEvent(const WindowMessage& m) : QEvent(MessageEventType()), message(m) {}
  WindowMessage message;
};

// Calls the window's handler; an exception it throws is logged and gives 0.
intptr_t Deliver(MessageWindow::Impl* w, const WindowMessage& m);

class Hub {
 public:
  static Hub& Instance();

  void AddWindow(MessageWindow::Impl* w) { windows_.push_back(w); }
  void RemoveWindow(MessageWindow::Impl* w);
  MessageWindow::Impl* LocalWindow(const std::string& address);
  MessageWindow::Impl* LocalWindow(const MessageWindow* window);

  uint64_t NextLocalSerial() { return ++localSerial_; }

  // The open connection to the window at `address`, opened when there is none; null when
  // the window is gone (its socket is removed when its owner died).
  std::shared_ptr<Link> LinkFor(const std::string& address);
  std::optional<intptr_t> SendRemote(const std::string& address, Frame request);
  bool PostRemote(const std::string& address, const Frame& request);

  // Takes the connections waiting on the listening socket of `w`.
  void AcceptAll(MessageWindow::Impl* w);

 private:
  Hub() = default;
  QObject* Root();
  void ReadLink(Link& link);
  void ServeOnce(Link& link, uint64_t id, int waitMs);
  void Accept(MessageWindow::Impl* w, int fd);
  void Schedule(MessageWindow::Impl* w, const std::shared_ptr<Inbound>& in);
  void Process(QPointer<MessageWindow> window, const std::shared_ptr<Inbound>& in);
  void Reap(MessageWindow::Impl* w);

  std::vector<MessageWindow::Impl*> windows_;
  std::map<std::string, std::shared_ptr<Link>> links_;
  QPointer<QObject> root_;
  uint64_t nextId_ = 0;
  uint64_t localSerial_ = 0;
};

}  // namespace message_detail
}  // namespace platform
