/*
 * Opens, reads and writes the Unix-domain stream sockets that carry window messages, without ever
 * leaving a descriptor in blocking mode. ConnectTo and Listen give an Fd that is invalid on
 * failure, with errno kept for the caller. Drain moves received bytes into a channel's buffer,
 * from which frames are taken elsewhere, and WriteAll sends one encoded frame against a deadline.
 * Both mark the channel closed on failure, and callers test that flag.
 */
#include "platform/qt/MessageChannels.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QtCore/QDebug>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/qt/WindowMessages.h"

namespace platform::message_detail {
namespace {

// More than this unread is not a stream of small frames any more.
constexpr qsizetype kMaxBuffered = 1 << 20;

// The address of a socket path; false (errno ENAMETOOLONG) when the path does not fit.
bool SocketAddress(const std::string& path, sockaddr_un& addr) {
  addr.sun_family = AF_UNIX;
  // A path exactly as long as sun_path is refused too, because the copy below includes the
  // terminating zero.
  if (path.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // The clamp turns a passed deadline into 0, since poll would take a negative timeout as waiting
  // forever.
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, 1 << 30));
}

Clock::time_point DeadlineFromNow() { return Clock::now() + SendTimeout(); }

void Warn(const QString& text) { qWarning().noquote() << "window messages:" << text; }

void Channel::StopNotifier() {
  if (!notifier) return;
  notifier->setEnabled(false);
  // Drain can get here from the notifier's own activated signal, so the object must outlive this
  // call.
  notifier->deleteLater();
  notifier = nullptr;
}

void Channel::Close() {
  closed = true;
  StopNotifier();
  // Shutdown ends the stream for the peer, but the descriptor stays open until the Channel goes,
  // so its number cannot be reused while a poll list still holds it.
  if (fd.valid()) ::shutdown(fd.get(), SHUT_RDWR);
}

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
    // The socket's send buffer is full: wait at most 100 ms at a time, then let send itself show
    // whether there is room.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int left = RemainingMs(deadline);
      if (left > 0) {
        pollfd p{c.fd.get(), POLLOUT, 0};
        ::poll(&p, 1, std::min(left, 100));
        continue;
      }
    }
    // Reached on a hard error and when the deadline has passed, even if no byte was written.
    c.Close();
    return false;
  }
  return true;
}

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
    // Closing the descriptor may change errno, which Hub::LinkFor reads to recognise a stale
    // socket.
    int err = errno;
    fd.Reset();
    errno = err;
    return fd;
  }
}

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

}  // namespace platform::message_detail
