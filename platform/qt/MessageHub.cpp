#include "platform/qt/MessageHub.h"

#include <poll.h>
#include <sys/socket.h>

#include <QtCore/QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/qt/WindowRegistry.h"

namespace platform::message_detail {

// One connection from this process to a window of another process.
struct Link {
  struct Pending {
    bool accepted = false;
    bool done = false;
    int64_t result = 0;
  };
  std::string address;
  Channel channel;
  std::map<uint64_t, Pending> pending;
};

namespace {

WindowMessage ToMessage(const Frame& f) {
  WindowMessage m;
  m.message = f.message;
  m.wParam = static_cast<uintptr_t>(f.wParam);
  m.lParam = static_cast<intptr_t>(f.lParam);
  m.sender = f.sender;
  m.sent = f.kind == Kind::Send;
  return m;
}

}  // namespace

QEvent::Type MessageEventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

intptr_t Deliver(MessageWindow::Impl* w, const WindowMessage& m) {
  if (!w->handler) return 0;
  try {
    return w->handler(m);
  } catch (const std::exception& e) {
    Warn(QStringLiteral("handler of message 0x%1 failed: %2")
             .arg(m.message, 0, 16)
             .arg(QString::fromLocal8Bit(e.what())));
  } catch (...) {
    Warn(QStringLiteral("handler of message 0x%1 failed").arg(m.message, 0, 16));
  }
  return 0;
}

Hub& Hub::Instance() {
  static Hub hub;
  return hub;
}

void Hub::RemoveWindow(MessageWindow::Impl* w) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
}

MessageWindow::Impl* Hub::LocalWindow(const std::string& address) {
  for (MessageWindow::Impl* w : windows_)
    if (w->address == address || w->localAddress == address) return w;
  return nullptr;
}

MessageWindow::Impl* Hub::LocalWindow(const MessageWindow* window) {
  for (MessageWindow::Impl* w : windows_)
    if (w->self == window) return w;
  return nullptr;
}

// The notifiers of links are children of one object, removed when the application ends.
QObject* Hub::Root() {
  if (!root_) {
    root_ = new QObject;
    links_.clear();
    qAddPostRoutine([] {
      Hub& hub = Instance();
      hub.links_.clear();
      delete hub.root_.data();
    });
  }
  return root_;
}

std::shared_ptr<Link> Hub::LinkFor(const std::string& address) {
  if (!QCoreApplication::instance()) {
    Warn(QStringLiteral("no application object"));
    return nullptr;
  }
  if (auto it = links_.find(address); it != links_.end()) {
    std::shared_ptr<Link> link = it->second;
    // A peer that went away while no event loop ran has left its end-of-stream unread.
    Drain(link->channel);
    ReadLink(*link);
    if (!link->channel.closed) return link;
    links_.erase(it);
  }
  if (address.rfind("local:", 0) == 0) return nullptr;
  Fd fd = ConnectTo(address, DeadlineFromNow());
  if (!fd.valid()) {
    if (errno == ECONNREFUSED || errno == ENOENT) RemoveIfStale(address);
    return nullptr;
  }
  auto link = std::make_shared<Link>();
  link->address = address;
  link->channel.fd = std::move(fd);
  auto* notifier = new QSocketNotifier(link->channel.fd.get(), QSocketNotifier::Read, Root());
  link->channel.notifier = notifier;
  std::weak_ptr<Link> weak = link;
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, weak] {
    if (std::shared_ptr<Link> l = weak.lock()) {
      Drain(l->channel);
      ReadLink(*l);
      // A peer that went away: its socket is closed once no send waits on it any more
      // (a waiting send holds the link itself), not kept open for the rest of the run.
      if (l->channel.closed) {
        auto it = links_.find(l->address);
        if (it != links_.end() && it->second == l) links_.erase(it);
      }
    }
  });
  links_[address] = link;
  return link;
}

void Hub::ReadLink(Link& link) {
  Frame f;
  for (;;) {
    Take t = TakeFrame(link.channel.buffer, f);
    if (t == Take::NeedMore) return;
    if (t == Take::Bad || (f.kind != Kind::Accepted && f.kind != Kind::Reply)) {
      Warn(QStringLiteral("damaged reply stream; connection dropped"));
      link.channel.buffer.clear();
      link.channel.Close();
      return;
    }
    auto it = link.pending.find(f.id);
    if (it == link.pending.end()) continue;  // a send that gave up already
    if (f.kind == Kind::Accepted) {
      it->second.accepted = true;
    } else {
      it->second.done = true;
      it->second.result = f.result;
    }
  }
}

std::optional<intptr_t> Hub::SendRemote(const std::string& address, Frame f) {
  std::shared_ptr<Link> link = LinkFor(address);
  if (!link) return std::nullopt;
  f.id = ++nextId_;
  link->pending[f.id] = {};
  struct Forget {
    Link& link;
    uint64_t id;
    ~Forget() { link.pending.erase(id); }
  } forget{*link, f.id};

  Clock::time_point deadline = DeadlineFromNow();
  if (!WriteAll(link->channel, Encode(f), deadline)) return std::nullopt;
  for (;;) {
    ReadLink(*link);
    const Link::Pending& state = link->pending[f.id];
    if (state.done) return static_cast<intptr_t>(state.result);
    if (link->channel.closed) return std::nullopt;
    int waitMs = 1000;
    if (!state.accepted) {
      waitMs = std::min(waitMs, RemainingMs(deadline));
      if (waitMs == 0) {
        Warn(QStringLiteral("window did not take message 0x%1 in time").arg(f.message, 0, 16));
        return std::nullopt;
      }
    }
    ServeOnce(*link, f.id, waitMs);
  }
}

// One round of waiting: messages already read for our windows are served, then this
// waits (up to waitMs) until the link or one of our windows' sockets has something, and
// reads it. Only sent messages run here; posted ones become queued events.
void Hub::ServeOnce(Link& link, uint64_t id, int waitMs) {
  std::vector<std::pair<QPointer<MessageWindow>, std::shared_ptr<Inbound>>> inbound;
  for (MessageWindow::Impl* w : windows_)
    for (const auto& in : w->inbound) inbound.emplace_back(w->self, in);
  for (auto& [window, in] : inbound) {
    if (!window) continue;
    Drain(in->channel);
    if (!in->channel.buffer.isEmpty() || in->channel.closed) Process(window, in);
  }
  Drain(link.channel);
  ReadLink(link);
  auto it = link.pending.find(id);
  if (it == link.pending.end() || it->second.done || link.channel.closed) return;

  // What to wait on; the lists are taken again since handlers may have changed them.
  std::vector<pollfd> fds;
  fds.push_back({link.channel.fd.get(), POLLIN, 0});
  for (MessageWindow::Impl* w : windows_) {
    if (w->listener.valid()) fds.push_back({w->listener.get(), POLLIN, 0});
    for (const auto& in : w->inbound)
      if (!in->channel.closed && in->channel.fd.valid())
        fds.push_back({in->channel.fd.get(), POLLIN, 0});
  }
  if (::poll(fds.data(), static_cast<nfds_t>(fds.size()), waitMs) <= 0) return;
  // New connections are taken now; data is read at the top of the next round.
  for (MessageWindow::Impl* w : std::vector<MessageWindow::Impl*>(windows_)) {
    for (const pollfd& p : fds)
      if (w->listener.valid() && p.fd == w->listener.get() && p.revents != 0) AcceptAll(w);
  }
}

bool Hub::PostRemote(const std::string& address, const Frame& request) {
  std::shared_ptr<Link> link = LinkFor(address);
  if (!link) return false;
  return WriteAll(link->channel, Encode(request), DeadlineFromNow());
}

void Hub::AcceptAll(MessageWindow::Impl* w) {
  while (w->listener.valid()) {
    int fd = ::accept4(w->listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      Accept(w, fd);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      Warn(QStringLiteral("cannot take a connection: %1")
               .arg(QString::fromStdString(ipc_detail::ErrnoText(errno))));
    return;
  }
}

void Hub::Accept(MessageWindow::Impl* w, int fd) {
  auto in = std::make_shared<Inbound>();
  in->channel.fd = Fd(fd);
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, w->self);
  in->channel.notifier = notifier;
  std::weak_ptr<Inbound> weak = in;
  QObject::connect(notifier, &QSocketNotifier::activated, w->self, [this, w, weak] {
    if (std::shared_ptr<Inbound> i = weak.lock()) {
      Drain(i->channel);
      Schedule(w, i);
    }
  });
  w->inbound.push_back(in);
}

// Handlers do not run inside the notifier's signal, so that a handler that opens a dialog
// (a nested event loop) does not hold up the reading of that connection.
void Hub::Schedule(MessageWindow::Impl* w, const std::shared_ptr<Inbound>& in) {
  if (in->scheduled) return;
  in->scheduled = true;
  QPointer<MessageWindow> window = w->self;
  std::weak_ptr<Inbound> weak = in;
  QMetaObject::invokeMethod(
      w->self,
      [this, window, weak] {
        std::shared_ptr<Inbound> i = weak.lock();
        if (!i) return;
        i->scheduled = false;
        if (window) Process(window, i);
      },
      Qt::QueuedConnection);
}

void Hub::Process(QPointer<MessageWindow> window, const std::shared_ptr<Inbound>& in) {
  Frame f;
  for (;;) {
    if (!window) return;
    MessageWindow::Impl* w = LocalWindow(window.data());
    if (!w) return;
    Take t = TakeFrame(in->channel.buffer, f);
    if (t == Take::NeedMore) break;
    if (t == Take::Bad || (f.kind != Kind::Post && f.kind != Kind::Send)) {
      Warn(QStringLiteral("damaged message stream; connection dropped"));
      in->channel.buffer.clear();
      in->channel.Close();
      break;
    }
    WindowMessage m = ToMessage(f);
    if (f.kind == Kind::Post) {
      QCoreApplication::postEvent(window, new MessageEvent(m));
      continue;
    }
    Frame accepted;
    accepted.kind = Kind::Accepted;
    accepted.id = f.id;
    WriteAll(in->channel, Encode(accepted), DeadlineFromNow());
    intptr_t result = Deliver(w, m);
    Frame reply;
    reply.kind = Kind::Reply;
    reply.id = f.id;
    reply.result = result;
    WriteAll(in->channel, Encode(reply), DeadlineFromNow());
  }
  if (window) {
    if (MessageWindow::Impl* w = LocalWindow(window.data())) Reap(w);
  }
}

// Drops connections whose sender has gone and whose messages are all handled.
void Hub::Reap(MessageWindow::Impl* w) {
  auto gone = [](const std::shared_ptr<Inbound>& in) {
    if (!in->channel.closed) return false;
    Frame f;
    QByteArray copy = in->channel.buffer;
    return TakeFrame(copy, f) != Take::Ok;
  };
  w->inbound.erase(std::remove_if(w->inbound.begin(), w->inbound.end(), gone), w->inbound.end());
}

}  // namespace platform::message_detail
