// Replies of the order service and the environment's proxy setting: a reference only from a
// reply that is nothing but a number; an error page reduced to text without tags; text for
// the screen without NUL bytes. The bytes also arrive as an HTTP answer, once whole and once
// cut in two at a point they choose: the answer read does not depend on the cut, and its body
// is never larger than the bytes.
#include "fuzz/support/fuzz_target.h"
#include "ordering/Transfer/HttpAnswer.h"
#include "ordering/Transfer/Reply.h"
#include "ordering/Transfer/SystemProxy.h"

std::vector<std::string> qxfuzz::Seeds() {
  return {"4711", "-1", "<P>Fehler<BR>Seite</P>",
          "<html><body><p class=x>Fehler in HTTP://h/x/112.php3</p></body></html>", "2147483648",
          "<pre>\r\n</pre><!-- c -->", "http://user:pw@proxy.example:3128/", "proxy:99999",
          "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\n4711",
          "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
          "2;x=1\r\n47\r\n2\r\n11\r\n0\r\nT: 1\r\n\r\n",
          "HTTP/1.0 407 Proxy Authentication Required\nProxy-Authenticate: Basic\n\n<html>"};
}

namespace {

struct Read {
  bool complete, failed, closed;
  THttpAnswer answer;
};

// The answer of `bytes` fed in two parts cut at `cut`, then the connection's end.
Read ReadAnswer(std::string_view bytes, size_t cut) {
  THttpAnswerReader reader;
  reader.Feed(bytes.substr(0, cut));
  reader.Feed(bytes.substr(cut));
  const bool complete = reader.Complete(), failed = reader.Failed();
  const bool closed = reader.Close();
  return {complete, failed, closed, reader.Answer()};
}

bool Same(const THttpAnswer& a, const THttpAnswer& b) {
  return a.Status == b.Status && a.Reason == b.Reason && a.Headers == b.Headers && a.Body == b.Body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  const std::string_view reply = Text(data, size);
  if (const auto reference = ReferenceOfReply(reply)) {
    QX_FUZZ_CHECK(*reference == reply && !reply.empty() && reply != "-1",
                  "a reference is the whole reply, never \"-1\"");
  }
  const std::string page = ErrorPageText(reply, "http://h/x/112.php3");
  QX_FUZZ_CHECK(page.find('<') == std::string::npos, "every \"<\" opens a tag");
  QX_FUZZ_CHECK(page.size() <= reply.size(), "a page of no more characters than the reply");
  QX_FUZZ_CHECK(ReplyForDisplay(page).find('\0') == std::string::npos, "no NUL on the screen");
  std::string host;
  int port = 0;
  ParseProxySetting(reply, host, port);
  QX_FUZZ_CHECK(host.size() <= reply.size(), "a host of the setting");

  const size_t cut = reply.empty() ? 0 : static_cast<unsigned char>(reply[0]) * reply.size() / 256;
  const Read whole = ReadAnswer(reply, reply.size());
  const Read parts = ReadAnswer(reply, cut);
  QX_FUZZ_CHECK(whole.complete == parts.complete && whole.failed == parts.failed && whole.closed == parts.closed,
                "the state of an answer does not depend on how its bytes arrived");
  QX_FUZZ_CHECK(Same(whole.answer, parts.answer), "an answer does not depend on how its bytes arrived");
  QX_FUZZ_CHECK(whole.answer.Body.size() <= reply.size(), "a body of no more bytes than arrived");
  QX_FUZZ_CHECK(!whole.complete || whole.answer.Status >= 100, "a whole answer has a status");
  return 0;
}
