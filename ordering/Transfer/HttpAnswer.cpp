/*
 * Turns the bytes of one connection, arriving in pieces of any size, into a single parsed answer.
 * Feed collects them in pending_ and runs the step for the current state until a step must wait or
 * the answer ends; the steps move pos_ forward, and Feed drops the consumed bytes afterwards. The
 * head decides how the body is measured: by length, by chunks or by the end of the connection. In
 * the last case only Close can complete the answer, so it has to be called when the connection
 * ends. Done and Failed are final.
 */
#include "ordering/Transfer/HttpAnswer.h"

#include <algorithm>
#include <cctype>

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Carriage returns go only at the back, which takes the CR off a line that was cut at its LF. The
// result points into the caller's buffer.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A decimal number of at most `limit`; false for anything else.
bool ParseDecimal(std::string_view s, size_t limit, size_t& value) {
  if (s.empty()) return false;
  value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<size_t>(c - '0');
    // Checked after each digit, so value never exceeds the limit before the next multiplication
    // and cannot overflow. With a limit of 999, "1000" fails at its fourth digit.
    if (value > limit) return false;
  }
  return true;
}

}  // namespace

std::string THttpAnswer::Header(std::string_view name) const {
  // An empty value looks the same as a missing header here, so an empty Content-Length counts as
  // none.
  for (const auto& [key, value] : Headers)
    if (EqualNoCase(key, name)) return value;
  return {};
}

std::vector<std::string> THttpAnswer::HeaderValues(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : Headers)
    if (EqualNoCase(key, name)) values.push_back(value);
  return values;
}

// Returns false so that a step can end with it. That also stops Feed's loop, which then has to
// look at the state to tell failure from waiting.
bool THttpAnswerReader::Fail() {
  state_ = State::Failed;
  pending_.clear();
  pos_ = 0;
  return false;
}

size_t THttpAnswerReader::LineEnd() const {
  const size_t lf = pending_.find('\n', pos_);
  return lf == std::string::npos ? lf : lf + 1;
}

bool THttpAnswerReader::Feed(std::string_view bytes) {
  if (state_ == State::Failed) return false;
  if (state_ == State::Done) return true;
  pending_.append(bytes);
  // A step returns true when the next state can go on with the bytes at hand, so one piece holding
  // a whole chunked answer is read in one call.
  for (bool progress = true; progress;) {
    switch (state_) {
      case State::Head: progress = ReadHead(); break;
      case State::Length: {
        // No size check is needed: ReadHead already held remaining_ to kMaxBodyBytes. Bytes past
        // the announced length stay in pending_ and are dropped once the state is Done.
        const size_t take = std::min(remaining_, pending_.size() - pos_);
        answer_.Body.append(pending_, pos_, take);
        pos_ += take;
        remaining_ -= take;
        if (remaining_ == 0) state_ = State::Done;
        progress = false;
        break;
      }
      case State::ChunkSize: progress = ReadChunkSize(); break;
      case State::ChunkData: progress = ReadChunkData(); break;
      case State::ChunkEnd: progress = ReadLineEnd(); break;
      case State::Trailer: progress = ReadTrailer(); break;
      case State::UntilClose:
        // No length was announced, so the limit is tested before each piece is added.
        if (answer_.Body.size() + (pending_.size() - pos_) > kMaxBodyBytes) return Fail();
        answer_.Body.append(pending_, pos_);
        pos_ = pending_.size();
        progress = false;
        break;
      case State::Done: progress = false; break;
      case State::Failed: return false;
    }
  }
  if (state_ == State::Failed) return false;
  // What was consumed goes; a head still arriving is kept whole, but never beyond its limit.
  pending_.erase(0, pos_);
  // headScan_ is an offset into pending_ and must shift with the erase. After a 25-byte interim
  // head and 10 bytes of the next one it goes from 33 to 8.
  headScan_ = headScan_ > pos_ ? headScan_ - pos_ : 0;
  pos_ = 0;
  if (state_ == State::Done) pending_.clear();
  if (state_ == State::Head && pending_.size() > kMaxHeadBytes) return Fail();
  return true;
}

bool THttpAnswerReader::ReadHead() {
  // The head ends with an empty line; lines end with CR LF or a lone LF.
  // Every line feed before headScan_ was looked at with the two bytes after it.
  size_t end = std::string::npos;
  for (size_t lf = pending_.find('\n', std::max(pos_, headScan_)); lf != std::string::npos; lf = pending_.find('\n', lf + 1)) {
    const size_t next = lf + 1;
    if (next < pending_.size() && pending_[next] == '\n') {
      end = next + 1;
      break;
    }
    if (next + 1 < pending_.size() && pending_[next] == '\r' && pending_[next + 1] == '\n') {
      end = next + 2;
      break;
    }
  }
  if (end == std::string::npos) {
    // A line feed in the last two bytes may still lack the bytes that decide it, as when a piece
    // ends in LF CR. The next search resumes there instead of rereading the whole head.
    headScan_ = pending_.size() >= 2 ? pending_.size() - 2 : 0;
    return false;
  }
  headScan_ = 0;
  if (end - pos_ > kMaxHeadBytes) return Fail();

  const std::string_view head(pending_.data() + pos_, end - pos_);
  pos_ = end;
  // Filled locally, so the headers of an interim answer never mix with those of the final one.
  THttpAnswer answer;
  size_t lineStart = 0;
  bool first = true;
  while (lineStart < head.size()) {
    size_t lf = head.find('\n', lineStart);
    if (lf == std::string_view::npos) lf = head.size();
    const std::string_view line = Trimmed(head.substr(lineStart, lf - lineStart));
    lineStart = lf + 1;
    if (first) {
      first = false;
      // "HTTP/1.1 200 OK": the version, three digits, the reason phrase (may be empty).
      if (line.size() < 12 || line.substr(0, 5) != "HTTP/") return Fail();
      const size_t space = line.find(' ');
      // Three characters must follow the space. "HTTP/1.1 200" just fits: the space is at 8, and 8
      // + 4 equals its 12 characters.
      if (space == std::string_view::npos || space + 4 > line.size()) return Fail();
      size_t status = 0;
      if (!ParseDecimal(line.substr(space + 1, 3), 999, status) || status < 100) return Fail();
      // Refuses a longer code such as "2000", whose first three digits alone would pass.
      if (space + 4 < line.size() && line[space + 4] != ' ') return Fail();
      answer.Status = static_cast<int>(status);
      answer.Reason = std::string(space + 5 <= line.size() ? Trimmed(line.substr(space + 4)) : std::string_view());
      continue;
    }
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;  // not a header: passed over
    // Only the first colon splits, so a value may contain more. Repeated names stay separate
    // entries.
    answer.Headers.emplace_back(std::string(Trimmed(line.substr(0, colon))), std::string(Trimmed(line.substr(colon + 1))));
  }
  if (first) return Fail();

  // An interim answer (100 Continue and the like) is followed by the final one.
  if (answer.Status < 200 && answer.Status != 101) return true;
  answer_ = std::move(answer);
  // These answers have no body, whatever their headers say; waiting for one would stall the
  // reader.
  if (answer_.Status == 204 || answer_.Status == 304 || answer_.Status == 101) {
    state_ = State::Done;
    return false;
  }
  std::string encoding = answer_.Header("Transfer-Encoding");
  std::transform(encoding.begin(), encoding.end(), encoding.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Chunked framing takes precedence: Content-Length is then not looked at. The search also finds
  // it in a list such as "gzip, chunked".
  if (encoding.find("chunked") != std::string::npos) {
    state_ = State::ChunkSize;
    return true;
  }
  if (const std::string length = answer_.Header("Content-Length"); !length.empty()) {
    // A malformed or too large length fails rather than falling back to reading until the
    // connection closes.
    if (!ParseDecimal(length, kMaxBodyBytes, remaining_)) return Fail();
    state_ = remaining_ == 0 ? State::Done : State::Length;
    return state_ != State::Done;
  }
  state_ = State::UntilClose;
  return true;
}

bool THttpAnswerReader::ReadChunkSize() {
  // No size line is longer than kMaxSizeLine, whether its end has come or not.
  constexpr size_t kMaxSizeLine = 1024;
  const size_t end = LineEnd();
  if (end == std::string::npos) {
    if (pending_.size() - pos_ > kMaxSizeLine) return Fail();
    return false;
  }
  // The extra one is the line feed, which end includes.
  if (end - pos_ > kMaxSizeLine + 1) return Fail();
  std::string_view line = Trimmed(std::string_view(pending_).substr(pos_, end - 1 - pos_));
  pos_ = end;
  if (const size_t extension = line.find(';'); extension != std::string_view::npos) line = Trimmed(line.substr(0, extension));
  if (line.empty()) return Fail();
  size_t size = 0;
  for (const char c : line) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return Fail();
    // "1a" gives 1, then 1 * 16 + 10 = 26. The limit test after each digit prevents overflow.
    size = size * 16 + static_cast<size_t>(digit);
    if (size > kMaxBodyBytes) return Fail();
  }
  // Chunks that are each small enough can still add up to too much; checking here lets
  // ReadChunkData append without a test.
  if (answer_.Body.size() + size > kMaxBodyBytes) return Fail();
  remaining_ = size;
  state_ = size == 0 ? State::Trailer : State::ChunkData;
  return true;
}

bool THttpAnswerReader::ReadChunkData() {
  const size_t take = std::min(remaining_, pending_.size() - pos_);
  answer_.Body.append(pending_, pos_, take);
  pos_ += take;
  remaining_ -= take;
  if (remaining_ > 0) return false;
  state_ = State::ChunkEnd;
  return true;
}

bool THttpAnswerReader::ReadLineEnd() {
  // The data is followed by CR LF or a lone LF, nothing else.
  const size_t end = LineEnd();
  if (end == std::string::npos) {
    // A lone CR may still get its LF, so it waits; any other byte fails at once.
    if (pending_.size() - pos_ > 1 || (pending_.size() > pos_ && pending_[pos_] != '\r')) return Fail();
    return false;
  }
  if (end - pos_ > 2 || (end - pos_ == 2 && pending_[pos_] != '\r')) return Fail();
  pos_ = end;
  state_ = State::ChunkSize;
  return true;
}

bool THttpAnswerReader::ReadTrailer() {
  // Trailer lines up to an empty one; their content is not used.
  for (;;) {
    const size_t end = LineEnd();
    if (end == std::string::npos) {
      if (pending_.size() - pos_ > kMaxHeadBytes) return Fail();
      return false;
    }
    if (end - pos_ > kMaxHeadBytes + 1) return Fail();
    const bool empty = Trimmed(std::string_view(pending_).substr(pos_, end - 1 - pos_)).empty();
    pos_ = end;
    if (empty) {
      // A chunked answer is whole only here, after the empty line, not at the zero-size chunk.
      state_ = State::Done;
      return false;
    }
  }
}

bool THttpAnswerReader::Close() {
  // Any other unfinished state stays as it is and gives false, which marks a cut answer.
  if (state_ == State::UntilClose) state_ = State::Done;
  return state_ == State::Done;
}
