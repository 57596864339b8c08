#pragma once
// The frames of window messages on a connection: u32 length of what follows, u8 kind, then
// the kind's fixed fields, all little-endian. A sender writes Send or Post; the receiver of a
// Send answers Accepted when its handler starts and Reply with the handler's result.
#include <QtCore/QByteArray>
#include <cstdint>

namespace platform::message_detail {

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

QByteArray Encode(const Frame& f);

enum class Take { NeedMore, Ok, Bad };

// Takes the first whole frame off `buffer`. A length or kind that no frame has means the
// stream is not ours (or damaged): the caller drops the connection.
Take TakeFrame(QByteArray& buffer, Frame& f);

}  // namespace platform::message_detail
