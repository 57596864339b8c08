// Replies of the order service and the environment's proxy setting: a reference only from a
// reply that is nothing but a number; an error page reduced to text without tags; text for
// the screen without NUL bytes.
#include "fuzz/support/fuzz_target.h"
#include "ordering/Transfer/Reply.h"
#include "ordering/Transfer/SystemProxy.h"

std::vector<std::string> qxfuzz::Seeds() {
  return {"4711", "-1", "<P>Fehler<BR>Seite</P>",
          "<html><body><p class=x>Fehler in HTTP://h/x/112.php3</p></body></html>", "2147483648",
          "<pre>\r\n</pre><!-- c -->", "http://user:pw@proxy.example:3128/", "proxy:99999",
          "[::1]:3128"};
}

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
  return 0;
}
