#include "platform/qt/WindowMessages.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSocketNotifier>
#include <QtCore/QString>
#include <QtCore/QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform/qt/IpcFiles.h"
#include "platform/qt/RuntimeDir.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using ipc_detail::Fd;

std::atomic<int64_t> g_sendTimeoutMs{30000};

// ---- frames ---------------------------------------------------------------------------
// u32 length of what follows, u8 kind, then the kind's fixed fields, all little-endian.

enum class Kind : uint8_t { Post = 1, Send = 2, Accepted = 3, Reply = 4 };

struct Frame {
  Kind kind = Kind::Post;
  uint64_t id = 0;  // Send, Accepted, Reply
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  int64_t sender = 0;
  int64_t result = 0;  // Reply
};

constexpr uint32_t BodySize(Kind kind) {
  switch (kind) {
    case Kind::Post:
    case Kind::Send:
      return 1 + 8 + 4 + 8 + 8 + 8;
    case Kind::Accepted:
      return 1 + 8;
    case Kind::Reply:
      return 1 + 8 + 8;
  }
  return 0;
}

template <typename T>
void Put(QByteArray& out, T value) {
  char bytes[sizeof(T)];
  qToLittleEndian(value, bytes);
  out.append(bytes, sizeof(T));
}

template <typename T>
T Get(const char*& p) {
  T value = qFromLittleEndian<T>(p);
  p += sizeof(T);
  return value;
}

QByteArray Encode(const Frame& f) {
  QByteArray out;
  Put<uint32_t>(out, BodySize(f.kind));
  Put<uint8_t>(out, static_cast<uint8_t>(f.kind));
  Put<uint64_t>(out, f.id);
  if (f.kind == Kind::Post || f.kind == Kind::Send) {
    Put<uint32_t>(out, f.message);
    Put<uint64_t>(out, f.wParam);
    Put<int64_t>(out, f.lParam);
    Put<int64_t>(out, f.sender);
  } else if (f.kind == Kind::Reply) {
    Put<int64_t>(out, f.result);
  }
  return out;
}

enum class Take { NeedMore, Ok, Bad };

// Takes the first whole frame off `buffer`. A length or kind that no frame has means the
// stream is not ours (or damaged): the caller drops the connection.
Take TakeFrame(QByteArray& buffer, Frame& f) {
  if (buffer.size() < 5) return Take::NeedMore;
  const char* p = buffer.constData();
  uint32_t length = Get<uint32_t>(p);
  uint8_t kind = static_cast<uint8_t>(*p);
  if (kind < 1 || kind > 4) return Take::Bad;
  f = Frame();
  f.kind = static_cast<Kind>(kind);
  if (length != BodySize(f.kind)) return Take::Bad;
  if (buffer.size() < static_cast<qsizetype>(4 + length)) return Take::NeedMore;
  ++p;
  f.id = Get<uint64_t>(p);
  if (f.kind == Kind::Post || f.kind == Kind::Send) {
    f.message = Get<uint32_t>(p);
    f.wParam = Get<uint64_t>(p);
    f.lParam = Get<int64_t>(p);
    f.sender = Get<int64_t>(p);
  } else if (f.kind == Kind::Reply) {
    f.result = Get<int64_t>(p);
  }
  buffer.remove(0, 4 + length);
  return Take::Ok;
}

// ---- helpers --------------------------------------------------------------------------

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, 1 << 30));
}

Clock::time_point DeadlineFromNow() {
  return Clock::now() + std::chrono::milliseconds(g_sendTimeoutMs.load());
}

QEvent::Type MessageEventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class MessageEvent : public QEvent {
 public:
  explicit MessageEvent(const WindowMessage& m) : QEvent(MessageEventType()), message(m) {}
  WindowMessage message;
};

void Warn(const QString& text) { qWarning().noquote() << "window messages:" << text; }

// Socket names: "w-" + encoded class + "." + owner pid + "." + random part; the owner
// holds an exclusive flock on the same name + ".lock" from before it binds until after
// the socket is gone, so a socket whose lock is free (or missing) is left by a dead owner.
std::string SocketPrefix(std::string_view className) {
  std::string encoded = ipc_detail::EncodeObjectName(className);
  if (encoded.empty()) return {};
  return "w-" + encoded + ".";
}

std::string LockPath(const std::string& socketPath) { return socketPath + ".lock"; }

// Removes a socket that refused a connection when its owner is gone.
void RemoveIfStale(const std::string& socketPath) {
  Fd lock = ipc_detail::OpenFile(LockPath(socketPath), O_RDWR);
  if (!lock.valid()) {
    if (errno == ENOENT) ::unlink(socketPath.c_str());
    return;
  }
  if (ipc_detail::LockFile(lock.get(), ipc_detail::LockKind::Exclusive, false)) {
    ::unlink(socketPath.c_str());
    ::unlink(LockPath(socketPath).c_str());
  }
}

// ---- channels -------------------------------------------------------------------------
// The connected sockets are plain non-blocking descriptors read and written here, with a
// socket notifier for the event loop. While a send waits, the same descriptors are polled
// directly; no socket class keeps read state of its own that the two ways could disagree
// on.

struct Channel {
  Fd fd;
  QPointer<QSocketNotifier> notifier;
  QByteArray buffer;  // bytes read and not yet taken as frames
  bool closed = false;

  Channel() = default;
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel() { StopNotifier(); }

  void StopNotifier() {
    if (!notifier) return;
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
  }
  void Close() {
    closed = true;
    StopNotifier();
    if (fd.valid()) ::shutdown(fd.get(), SHUT_RDWR);
  }
};

// More than this unread is not a stream of small frames any more.
constexpr qsizetype kMaxBuffered = 1 << 20;

// Reads whatever is there without blocking; notes the end of the stream.
void Drain(Channel& c) {
  if (c.closed || !c.fd.valid()) return;
  char bytes[4096];
  for (;;) {
    ssize_t n = ::recv(c.fd.get(), bytes, sizeof bytes, MSG_DONTWAIT);
    if (n > 0) {
      c.buffer.append(bytes, static_cast<qsizetype>(n));
      if (c.buffer.size() > kMaxBuffered) {
        Warn(QStringLiteral("peer floods its connection; connection dropped"));
        c.buffer.clear();
        c.Close();
        return;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    c.closed = true;  // end of stream or a broken connection; buffered frames still count
    c.StopNotifier();
    return;
  }
}

// Writes the whole frame, waiting for room until `deadline`. A frame written only in
// part would garble the stream, so the connection is closed then.
bool WriteAll(Channel& c, const QByteArray& bytes, Clock::time_point deadline) {
  if (c.closed || !c.fd.valid()) return false;
  qsizetype done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(c.fd.get(), bytes.constData() + done,
                       static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int left = RemainingMs(deadline);
      if (left > 0) {
        pollfd p{c.fd.get(), POLLOUT, 0};
        ::poll(&p, 1, std::min(left, 100));
        continue;
      }
    }
    c.Close();
    return false;
  }
  return true;
}

// The address of a socket path; false (errno ENAMETOOLONG) when the path does not fit.
bool SocketAddress(const std::string& path, sockaddr_un& addr) {
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Connects to a window's socket; errno tells why not.
Fd ConnectTo(const std::string& path, Clock::time_point deadline) {
  sockaddr_un addr{};
  if (!SocketAddress(path, addr)) return Fd();
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return fd;
  for (;;) {
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (errno == EINTR) continue;
    // A full backlog (the owner is busy) is tried again until the deadline.
    if (errno == EAGAIN && RemainingMs(deadline) > 0) {
      ::usleep(5000);
      continue;
    }
    int err = errno;
    fd.Reset();
    errno = err;
    return fd;
  }
}

// Listens on `path`; the socket is non-blocking, so that taking connections never
// blocks, also when the event loop reports a connection that a waiting send has taken
// already.
Fd Listen(const std::string& path) {
  sockaddr_un addr{};
  if (!SocketAddress(path, addr)) return Fd();
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return fd;
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd.get(), 64) != 0) {
    int err = errno;
    fd.Reset();
    errno = err;
  }
  return fd;
}

}  // namespace

// ---- window internals -----------------------------------------------------------------

// One connection from a sender to one of our windows.
struct Inbound {
  Channel channel;
  bool scheduled = false;
};

struct MessageWindow::Impl {
  MessageWindow* self = nullptr;
  Handler handler;
  std::string className;
  std::string address;       // socket path while registered, else the local identity
  std::string localAddress;  // "local:<n>", unique within this process
  Fd listener;  // valid while registered
  QPointer<QSocketNotifier> listenNotifier;
  Fd lock;
  std::vector<std::shared_ptr<Inbound>> inbound;
};

namespace {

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

// Process-wide state of the message machinery: the windows of this process and the
// connections to other processes' windows. Lives on the application's thread.
class Hub {
 public:
  static Hub& Instance() {
    static Hub hub;
    return hub;
  }

  void AddWindow(MessageWindow::Impl* w) { windows_.push_back(w); }
  void RemoveWindow(MessageWindow::Impl* w) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
  }
  MessageWindow::Impl* LocalWindow(const std::string& address) {
    for (MessageWindow::Impl* w : windows_)
      if (w->address == address || w->localAddress == address) return w;
    return nullptr;
  }
  MessageWindow::Impl* LocalWindow(const MessageWindow* window) {
    for (MessageWindow::Impl* w : windows_)
      if (w->self == window) return w;
    return nullptr;
  }

  uint64_t NextLocalSerial() { return ++localSerial_; }

  std::shared_ptr<Link> LinkFor(const std::string& address);
  std::optional<intptr_t> SendRemote(const std::string& address, Frame request);
  bool PostRemote(const std::string& address, const Frame& request);

  void AcceptAll(MessageWindow::Impl* w);
  void Accept(MessageWindow::Impl* w, int fd);
  void Schedule(MessageWindow::Impl* w, const std::shared_ptr<Inbound>& in);
  void Process(QPointer<MessageWindow> window, const std::shared_ptr<Inbound>& in);

 private:
  Hub() = default;
  QObject* Root();
  void ReadLink(Link& link);
  void ServeOnce(Link& link, uint64_t id, int waitMs);
  void Reap(MessageWindow::Impl* w);

  std::vector<MessageWindow::Impl*> windows_;
  std::map<std::string, std::shared_ptr<Link>> links_;
  QPointer<QObject> root_;
  uint64_t nextId_ = 0;
  uint64_t localSerial_ = 0;
};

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

WindowMessage ToMessage(const Frame& f) {
  WindowMessage m;
  m.message = f.message;
  m.wParam = static_cast<uintptr_t>(f.wParam);
  m.lParam = static_cast<intptr_t>(f.lParam);
  m.sender = f.sender;
  m.sent = f.kind == Kind::Send;
  return m;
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

}  // namespace

// ---- public interface -----------------------------------------------------------------

WindowHandle ApplicationWindowHandle() { return static_cast<WindowHandle>(::getpid()); }

MessageWindow::MessageWindow(Handler handler, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  impl_->handler = std::move(handler);
  impl_->localAddress = "local:" + std::to_string(Hub::Instance().NextLocalSerial());
  impl_->address = impl_->localAddress;
  Hub::Instance().AddWindow(impl_.get());
}

MessageWindow::~MessageWindow() {
  Unregister();
  Hub::Instance().RemoveWindow(impl_.get());
}

bool MessageWindow::Register(std::string_view className) {
  Unregister();
  try {
    if (!QCoreApplication::instance()) throw std::runtime_error("no application object");
    std::string prefix = SocketPrefix(className);
    if (prefix.empty()) throw std::runtime_error("unusable class name");
    std::filesystem::path dir = RuntimeDir();
    char random[17];
    quint64 r = QRandomGenerator::global()->generate64();
    for (int i = 0; i < 16; ++i) random[i] = "0123456789abcdef"[(r >> (4 * i)) & 15];
    random[16] = 0;
    std::string path =
        (dir / (prefix + std::to_string(ApplicationWindowHandle()) + "." + random)).string();
    if (path.size() >= sizeof(sockaddr_un::sun_path))
      throw std::runtime_error("socket path too long: " + path);
    Fd lock = ipc_detail::OpenFile(LockPath(path), O_RDWR | O_CREAT | O_EXCL);
    if (!lock.valid() || !ipc_detail::LockFile(lock.get(), ipc_detail::LockKind::Exclusive, false))
      throw std::runtime_error("cannot lock " + LockPath(path) + ": " +
                               ipc_detail::ErrnoText(errno));
    Fd listener = Listen(path);
    if (!listener.valid()) {
      std::string why = ipc_detail::ErrnoText(errno);
      ::unlink(LockPath(path).c_str());
      throw std::runtime_error("cannot listen on " + path + ": " + why);
    }
    Impl* w = impl_.get();
    auto* notifier = new QSocketNotifier(listener.get(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [w] { Hub::Instance().AcceptAll(w); });
    impl_->listener = std::move(listener);
    impl_->listenNotifier = notifier;
    impl_->lock = std::move(lock);
    impl_->className = std::string(className);
    impl_->address = path;
    return true;
  } catch (const std::exception& e) {
    Warn(QStringLiteral("cannot register window class \"%1\": %2")
             .arg(QString::fromLatin1(className.data(), static_cast<qsizetype>(className.size())),
                  QString::fromLocal8Bit(e.what())));
    return false;
  }
}

void MessageWindow::Unregister() {
  if (!impl_->listener.valid()) return;
  for (const auto& in : impl_->inbound) in->channel.Close();
  impl_->inbound.clear();
  if (impl_->listenNotifier) {
    impl_->listenNotifier->setEnabled(false);
    impl_->listenNotifier->deleteLater();
  }
  impl_->listenNotifier = nullptr;
  impl_->listener.Reset();
  ::unlink(impl_->address.c_str());
  ::unlink(LockPath(impl_->address).c_str());
  impl_->lock.Reset();
  impl_->className.clear();
  impl_->address = impl_->localAddress;
}

bool MessageWindow::IsRegistered() const { return impl_->listener.valid(); }

const std::string& MessageWindow::ClassName() const { return impl_->className; }

WindowRef MessageWindow::Ref() const {
  return {impl_->className, ApplicationWindowHandle(), impl_->address};
}

bool MessageWindow::event(QEvent* event) {
  if (event->type() != MessageEventType()) return QObject::event(event);
  Deliver(impl_.get(), static_cast<MessageEvent*>(event)->message);
  return true;
}

std::optional<WindowRef> FindWindowByClass(std::string_view className) {
  std::string prefix = SocketPrefix(className);
  if (prefix.empty()) return std::nullopt;
  Hub& hub = Hub::Instance();
  struct Candidate {
    std::string path;
    WindowHandle pid = 0;
    std::filesystem::file_time_type time;
  };
  std::vector<Candidate> candidates;
  try {
    std::filesystem::path dir = RuntimeDir();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) != 0 || !entry.is_socket(ec)) continue;
      // <prefix><pid>.<random>
      std::string_view rest = std::string_view(name).substr(prefix.size());
      WindowHandle pid = 0;
      auto r = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
      if (r.ec != std::errc() || r.ptr == rest.data() + rest.size() || *r.ptr != '.') continue;
      candidates.push_back({entry.path().string(), pid, entry.last_write_time(ec)});
    }
  } catch (const std::exception& e) {
    Warn(QStringLiteral("cannot look for windows: %1").arg(QString::fromLocal8Bit(e.what())));
    return std::nullopt;
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.time > b.time; });
  for (const Candidate& c : candidates) {
    if (hub.LocalWindow(c.path) || hub.LinkFor(c.path))
      return WindowRef{std::string(className), c.pid, c.path};
  }
  return std::nullopt;
}

std::optional<intptr_t> SendWindowMessage(const WindowRef& target, uint32_t message,
                                          uintptr_t wParam, intptr_t lParam) {
  if (!target.IsValid()) return std::nullopt;
  Hub& hub = Hub::Instance();
  if (MessageWindow::Impl* w = hub.LocalWindow(target.address)) {
    WindowMessage m{message, wParam, lParam, ApplicationWindowHandle(), true};
    return Deliver(w, m);
  }
  Frame f;
  f.kind = Kind::Send;
  f.message = message;
  f.wParam = wParam;
  f.lParam = lParam;
  f.sender = ApplicationWindowHandle();
  return hub.SendRemote(target.address, f);
}

bool PostWindowMessage(const WindowRef& target, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) {
  if (!target.IsValid()) return false;
  Hub& hub = Hub::Instance();
  if (MessageWindow::Impl* w = hub.LocalWindow(target.address)) {
    WindowMessage m{message, wParam, lParam, ApplicationWindowHandle(), false};
    QCoreApplication::postEvent(w->self, new MessageEvent(m));
    return true;
  }
  Frame f;
  f.kind = Kind::Post;
  f.message = message;
  f.wParam = wParam;
  f.lParam = lParam;
  f.sender = ApplicationWindowHandle();
  return hub.PostRemote(target.address, f);
}

void SetSendTimeout(std::chrono::milliseconds timeout) {
  g_sendTimeoutMs = std::max<int64_t>(1, timeout.count());
}

std::chrono::milliseconds SendTimeout() { return std::chrono::milliseconds(g_sendTimeoutMs.load()); }

}  // namespace platform
