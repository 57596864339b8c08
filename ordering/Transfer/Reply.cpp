/*
 * Interprets the order service's reply bytes in three independent ways: as a reference number, as
 * an HTML page reduced to text, and as text for the screen. None of them keeps state between
 * calls.
 */
#include "ordering/Transfer/Reply.h"

#include "platform/core/codepage.h"
#include "platform/core/ini.h"
#include "platform/core/text.h"

// The reply text itself is returned, not the converted number, so " 4711" keeps its blank.
std::optional<std::string> ReferenceOfReply(std::string_view reply) {
  // -1 is both the conversion's default and the service's own "not accepted".
  if (platform::StrToIntDef(reply, -1) == -1) return std::nullopt;
  return std::string(reply);
}

std::string ErrorPageText(std::string_view reply, std::string_view uploadAddress) {
  std::string text;
  std::string tag;
  bool inTag = false;
  for (const char c : reply) {
    if (!inTag) {
      if (c == '\n') text += ' ';
      else if (c == '<') {
        inTag = true;
        tag.clear();
      } else {
        text += c;
      }
    } else if (c == '>') {
      inTag = false;
      // Holds at most two characters: "<br/>" yields "BR", while "</p>" yields "/P" and leaves
      // nothing. "<pre>" counts as a "P" tag.
      const std::string upper = platform::Upper1252(tag);
      if (upper.starts_with("P")) text += "\n\n";
      else if (upper.starts_with("BR")) text += "\n";
    } else if (tag.size() < 2) {
      // Only the first two characters decide what a tag leaves.
      tag += c;
    }
  }

  // An empty address would match everywhere without advancing the search, and the loop below would
  // never end.
  if (uploadAddress.empty()) return text;
  // An address of 8 characters or fewer is replaced by nothing.
  const std::string shown(uploadAddress.substr(0, uploadAddress.size() > 8 ? uploadAddress.size() - 8 : 0));
  // Matches are found in the upper-case copy but cut from the original text, so both must have
  // equal length, byte for byte.
  const std::string upperText = platform::Upper1252(text);
  const std::string upperAddress = platform::Upper1252(uploadAddress);
  std::string result;
  size_t from = 0;
  for (size_t at = upperText.find(upperAddress); at != std::string::npos;
       at = upperText.find(upperAddress, from)) {
    result.append(text, from, at - from);
    result += shown;
    from = at + upperAddress.size();
  }
  result.append(text, from, std::string::npos);
  return result;
}

namespace {

bool IsUtf8(std::string_view s) {
  size_t pos = 0;
  while (pos < s.size()) {
    const size_t start = pos;
    // Malformed bytes decode as U+FFFD; a U+FFFD written out in the reply is fine.
    if (platform::DecodeUtf8(s, pos) == 0xFFFD && s.substr(start, pos - start) != "\xEF\xBF\xBD")
      return false;
  }
  return true;
}

}  // namespace

std::string ReplyForDisplay(std::string_view reply) {
  std::string bytes;
  bytes.reserve(reply.size());
  for (const char c : reply)
    if (c != '\0') bytes += c;
  // One malformed sequence makes the whole text count as Windows-1252.
  return IsUtf8(bytes) ? bytes : platform::Utf8From1252(bytes);
}
