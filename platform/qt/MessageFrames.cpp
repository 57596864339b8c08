/*
 * Turns a Frame into bytes and back, with BodySize as the one table of lengths that both
 * directions share. A field added to a kind must be changed in BodySize, Encode and TakeFrame
 * together, or the receiver answers Bad.
 */
#include "platform/qt/MessageFrames.h"

#include <QtCore/QtEndian>

namespace platform::message_detail {
namespace {

// Counts the kind byte but not the length field: a Reply has 17 here and takes 21 bytes on the
// stream.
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

}  // namespace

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

Take TakeFrame(QByteArray& buffer, Frame& f) {
  // Four length bytes and the kind are enough to reject a bad stream before its body arrives.
  if (buffer.size() < 5) return Take::NeedMore;
  const char* p = buffer.constData();
  uint32_t length = Get<uint32_t>(p);
  uint8_t kind = static_cast<uint8_t>(*p);
  if (kind < 1 || kind > 4) return Take::Bad;
  f = Frame();
  f.kind = static_cast<Kind>(kind);
  if (length != BodySize(f.kind)) return Take::Bad;
  // The buffer is left untouched for the next try, but `f` has already been reset.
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

}  // namespace platform::message_detail
