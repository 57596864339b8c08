#pragma once
// The connections that window messages travel on: Unix-domain stream sockets held as plain
// non-blocking descriptors, read and written here, with a socket notifier for the event
// loop. While a send waits, the same descriptors are polled directly; no socket class keeps
// read state of its own that the two ways could disagree on.
#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>
#include <QtCore/QString>
#include <chrono>
#include <string>

#include "platform/qt/IpcFiles.h"

namespace platform::message_detail {

using Clock = std::chrono::steady_clock;
using ipc_detail::Fd;

// Milliseconds left until `deadline`, 0 when it has passed.
int RemainingMs(Clock::time_point deadline);
// Now plus the send timeout (SendTimeout()).
Clock::time_point DeadlineFromNow();

// Warnings of the message machinery, in the Qt warning log.
void Warn(const QString& text);

struct Channel {
  Fd fd;
  QPointer<QSocketNotifier> notifier;
  QByteArray buffer;  // bytes read and not yet taken as frames
  bool closed = false;

  Channel() = default;
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel() { StopNotifier(); }

  void StopNotifier();
  void Close();
};

// Reads whatever is there without blocking; notes the end of the stream.
void Drain(Channel& c);

// Writes the whole frame, waiting for room until `deadline`. A frame written only in
// part would garble the stream, so the connection is closed then.
bool WriteAll(Channel& c, const QByteArray& bytes, Clock::time_point deadline);

// Connects to a window's socket; errno tells why not.
Fd ConnectTo(const std::string& path, Clock::time_point deadline);

// Listens on `path`; the socket is non-blocking, so that taking connections never
// blocks, also when the event loop reports a connection that a waiting send has taken
// already. errno tells why not.
Fd Listen(const std::string& path);

}  // namespace platform::message_detail
