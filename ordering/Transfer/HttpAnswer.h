#pragma once
// An HTTP/1.1 answer read as its bytes arrive from a server or a proxy: status line,
// headers, and a body of Content-Length, of chunks, or up to the end of the connection.
// Interim answers (1xx) are passed over. Whether the answer is whole is told apart from a
// connection that ended too early, so that a cut answer is never taken for a short one.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct THttpAnswer {
  int Status = 0;
  std::string Reason;
  std::vector<std::pair<std::string, std::string>> Headers;  // as they came, names as sent
  std::string Body;                                          // without the chunk framing

  // The first value of the header `name` (any letter case); empty when there is none.
  std::string Header(std::string_view name) const;
  // Every value of the header `name` (any letter case), in order.
  std::vector<std::string> HeaderValues(std::string_view name) const;
};

class THttpAnswerReader {
 public:
  // The largest head and body taken; a larger answer is refused as damaged.
  static constexpr size_t kMaxHeadBytes = 64 * 1024;
  static constexpr size_t kMaxBodyBytes = 64 * 1024 * 1024;

  // Takes the next bytes of the connection. False once they cannot be an HTTP answer (the
  // reader then stays failed); bytes after a whole answer are ignored.
  bool Feed(std::string_view bytes);
  // The connection ended. True when the answer is whole: it was whole before, or its body
  // runs to the end of the connection.
  bool Close();

  bool Complete() const { return state_ == State::Done; }
  bool Failed() const { return state_ == State::Failed; }
  // True once a status line and headers of a final answer arrived.
  bool HeadArrived() const { return state_ != State::Head && state_ != State::Failed; }
  const THttpAnswer& Answer() const { return answer_; }

 private:
  enum class State { Head, Length, ChunkSize, ChunkData, ChunkEnd, Trailer, UntilClose, Done, Failed };

  // Each consumes what it can of pending_ from pos_; false to wait for more bytes.
  bool ReadHead();
  bool ReadChunkSize();
  bool ReadChunkData();
  bool ReadLineEnd();
  bool ReadTrailer();
  bool Fail();
  // The position after the next line feed at or after pos_, or npos.
  size_t LineEnd() const;

  State state_ = State::Head;
  std::string pending_;  // bytes not yet consumed, from pos_
  size_t pos_ = 0;
  size_t remaining_ = 0;  // body or chunk bytes still to come
  size_t headScan_ = 0;   // where the search for the head's end goes on in pending_
  THttpAnswer answer_;
};
