// Window-message frames as another process sends them over a connection: the bytes are
// taken frame by frame until more are needed or the stream is refused; every frame taken
// leaves the buffer shorter and encodes to bytes that are taken back as the same frame.
#include "fuzz/support/fuzz_target.h"
#include "platform/qt/MessageFrames.h"

using platform::message_detail::Encode;
using platform::message_detail::Frame;
using platform::message_detail::Kind;
using platform::message_detail::Take;
using platform::message_detail::TakeFrame;

std::vector<std::string> qxfuzz::Seeds() {
  // A conversation: a post, a send, its acceptance and its reply, with values at the ends
  // of their ranges.
  QByteArray stream;
  stream += Encode({Kind::Post, 0, 0x0400, 7, -1, 4242, 0});
  stream += Encode({Kind::Send, 1, 0xC001, UINT64_MAX, INT64_MIN, 4242, 0});
  stream += Encode({Kind::Accepted, 1, 0, 0, 0, 4343, 0});
  stream += Encode({Kind::Reply, 1, 0, 0, 0, 4343, INT64_MAX});
  return {stream.toStdString(), Encode({Kind::Send, 2, 0x0111, 3, 4, 5, 0}).left(9).toStdString()};
}

namespace {

bool Same(const Frame& a, const Frame& b) {
  return a.kind == b.kind && a.id == b.id && a.message == b.message && a.wParam == b.wParam &&
         a.lParam == b.lParam && a.sender == b.sender && a.result == b.result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  QByteArray buffer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (;;) {
    const qsizetype before = buffer.size();
    Frame frame;
    const Take take = TakeFrame(buffer, frame);
    if (take != Take::Ok) {
      QX_FUZZ_CHECK(buffer.size() == before, "a frame not taken leaves the buffer");
      break;
    }
    QX_FUZZ_CHECK(buffer.size() < before, "a frame taken shortens the buffer");
    QByteArray again = Encode(frame);
    Frame back;
    QX_FUZZ_CHECK(TakeFrame(again, back) == Take::Ok && again.isEmpty() && Same(back, frame),
                  "a frame encodes to bytes taken back as the same frame");
  }
  return 0;
}
