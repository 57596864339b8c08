// The upload's parts that need no network: the request body, the readers of the service's
// replies, the system proxy setting, the waits, the shown file size and the messages that name
// a reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ordering/Transfer/FormTransfer.h"
#include "ordering/Transfer/MultiPart.h"
#include "ordering/Transfer/Reply.h"
#include "ordering/Transfer/SystemProxy.h"
#include "ordering/Transfer/TransferTexts.h"
#include "tests/ordering/Transfer/transfer_fixture.h"

namespace {

using transfertest::FakeClock;

const TBoundaryTime kMay3 = {2005, 5, 3, 14, 25, 7, 89};

TEST(MultiPartBody, BoundaryIs27DashesAndTheMomentToTheMillisecond) {
  EXPECT_EQ(TMsMultiPartFormDataStream::MakeBoundary(kMay3), "---------------------------050305142507089");
  EXPECT_EQ(TMsMultiPartFormDataStream::MakeBoundary({1999, 12, 31, 0, 0, 0, 0}),
            "---------------------------123199000000000");
  EXPECT_EQ(TMsMultiPartFormDataStream::MakeBoundary({2010, 1, 2, 23, 59, 59, 999}).size(), 42u);
  const TMsMultiPartFormDataStream body(kMay3);
  EXPECT_EQ(body.ContentType(), "multipart/form-data; boundary=---------------------------050305142507089");
}

TEST(MultiPartBody, FieldsFilePartAndClosingByteForByte) {
  qxtest::TempDir tmp;
  const std::string content("A\0B\r\n--\xFF", 8);
  const auto file = tmp.Write("order.vza", content);
  TMsMultiPartFormDataStream body(kMay3);
  body.WriteField("EMAIL", "a%41=b@x");
  body.WriteFileFromPath("file1", file, "application/octet-stream");
  body.WriteClosingBoundary();
  const std::string b = "---------------------------050305142507089";
  EXPECT_EQ(body.Bytes(), "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"EMAIL\"\r\n\r\na%41=b@x" +
                              "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"file1\"; filename=\"" +
                              file.string() + "\"\r\nContent-Length: 8\r\nContent-Type: application/octet-stream\r\n\r\n" +
                              content + "\r\n--" + b + "--\r\n");
}

TEST(MultiPartBody, AnOrderFileThatCannotBeReadIsNamed) {
  qxtest::TempDir tmp;
  TMsMultiPartFormDataStream body(kMay3);
  try {
    body.WriteFileFromPath("file1", tmp / "gone.vza", "application/octet-stream");
    FAIL() << "no error";
  } catch (const EOrderFileRead& e) {
    EXPECT_EQ(e.Path(), tmp / "gone.vza");
  }
  EXPECT_THROW(body.WriteFileFromPath("file1", tmp.path(), "x"), EOrderFileRead) << "a folder";
}

TEST(ServiceReplies, AReplyThatIsAWholeIntegerOtherThanMinusOneIsAReference) {
  const struct {
    const char* reply;
    const char* reference;  // null: none
  } cases[] = {
      {"4711", "4711"},     {"1", "1"},         {"2147483647", "2147483647"},
      {"0", "0"},           {"-5", "-5"},       {"-2147483648", "-2147483648"},
      {" 4711", " 4711"},   {"+4711", "+4711"}, {"00012", "00012"},
      {"-1", nullptr},      {"-01", nullptr},   {"4711\n", nullptr},
      {"4711 ", nullptr},   {"2147483648", nullptr}, {"99999999999", nullptr},
      {"", nullptr},        {"-", nullptr},     {"<html>4711</html>", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    const auto reference = ReferenceOfReply(c.reply);
    if (c.reference) {
      ASSERT_TRUE(reference.has_value());
      EXPECT_EQ(*reference, c.reference);
    } else {
      EXPECT_FALSE(reference.has_value());
    }
  }
}

TEST(ServiceReplies, ErrorPageReducedToText) {
  const std::string address = "http://order.example/vuvorov/112.php3";
  const struct {
    const char* page;
    const char* text;
  } cases[] = {
      {"<P>Fehler<BR>Seite</P>", "\n\nFehler\nSeite"},
      {"a\nb\r\nc", "a b\r c"},
      {"<pre class=x>x</pre><br/><b>fett</b><!-- <p> -->", "\n\nx\nfett -->"},
      {"<p\n>eins<BR\n>zwei", "\n\neins\nzwei"},
      {"offen <P", "offen "},
      {"Skript HTTP://ORDER.EXAMPLE/VUVOROV/112.PHP3 fehlt", "Skript http://order.example/vuvorov/ fehlt"},
      {"zweimal http://order.example/vuvorov/112.php3http://order.example/vuvorov/112.php3",
       "zweimal http://order.example/vuvorov/http://order.example/vuvorov/"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorPageText(c.page, address), c.text) << c.page;
  EXPECT_EQ(ErrorPageText("x 112.php3 y", "112.php3"), "x  y") << "an address of 8 characters disappears";
  EXPECT_EQ(ErrorPageText("<P>", ""), "\n\n");
}

TEST(ServiceReplies, ShownAsUtf8OrWindows1252) {
  EXPECT_EQ(ReplyForDisplay("Gr\xC3\xBC\xC3\x9F" "e"), "Grüße");
  EXPECT_EQ(ReplyForDisplay("Gr\xFC\xDF" "e"), "Grüße");
  EXPECT_EQ(ReplyForDisplay(std::string("a\0b", 3)), "ab");
}

TEST(SystemProxy, SettingsOfTheEnvironment) {
  const struct {
    const char* setting;
    const char* host;
    int port;
  } cases[] = {
      {"proxy.firma.de:3128", "proxy.firma.de", 3128},
      {"proxy.firma.de", "proxy.firma.de", 80},
      {"proxy.firma.de:x", "proxy.firma.de", 80},
      {"http://mek:geheim@proxy.firma.de:8080/", "proxy.firma.de", 8080},
      {"http://[::1]:3128", "[::1]", 3128},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    std::string host = "alt";
    int port = -5;
    ParseProxySetting(c.setting, host, port);
    EXPECT_EQ(host, c.host) << c.setting;
    EXPECT_EQ(port, c.port) << c.setting;
  }

  std::string host = "alt", bypass = "alt";
  int port = 7;
  {
    qxtest::ScopedEnv none("http_proxy", std::nullopt);
    GetSystemProxy(host, bypass, port);
    EXPECT_EQ(host, "alt") << "no setting leaves the outputs";
    EXPECT_EQ(port, 7);
  }
  qxtest::ScopedEnv proxy("http_proxy", "http://127.0.0.1:3128");
  qxtest::ScopedEnv noProxy("no_proxy", "localhost,.intern");
  GetSystemProxy(host, bypass, port);
  EXPECT_EQ(host, "127.0.0.1");
  EXPECT_EQ(port, 3128);
  EXPECT_EQ(bypass, "localhost,.intern");
}

TEST(TransferWaits, WaitSinceSleepsInStepsOf200UntilTheTimeHasPassed) {
  FakeClock clock;
  clock.now = 100;
  WaitSince(clock, 100, 2000);
  EXPECT_EQ(clock.now, 2100u);
  WaitSince(clock, 100, 2000);
  EXPECT_EQ(clock.now, 2100u) << "no sleep when the time has passed";
  clock.now = 0;
  WaitSince(clock, 0, 250);
  EXPECT_EQ(clock.now, 400u) << "up to 200 ms late";
  clock.now = 0xFFFFFF00u;  // the tick count wraps meanwhile
  WaitSince(clock, 0xFFFFFF00u, 1000);
  EXPECT_EQ(clock.now, 0xFFFFFF00u + 1000u);
}

// A reason stands between "(Grund: " / "(Reason: " and the closing ")." of its message: one
// that ends with a stop of its own is put in without it, in both languages; others whole.
TEST(TransferMessages, AReasonIsPutInWithoutItsOwnClosingStop) {
  struct Case {
    int language;
    const char* opening;
    const char* closing;
    std::string reason;
    std::string message;  // the whole message
  };
  const std::string retryDe =
      "Sie können den Vorgang wiederholen oder eine Auftragsdatei abspeichern, die Sie uns auf einem anderen Weg "
      "zukommen lassen können.";
  const std::string retryEn = "You can try it again or store the data as an order file and place the order via email.";
  const std::string proxyDe =
      "Sollten für Sie HTTP-Zugriffe nur über einen Proxy möglich sein, muß dieser eingestellt werden. Möchten Sie "
      "dies jetzt tun?";
  const std::string proxyEn =
      "If you have to use a proxy for HTTP-accesses, you must configure the proxy. Would you like to do it now?";
  const Case cases[] = {
      {kLanguageGerman, "TransError1", "TransError2", "Der Server hat die Verbindung ohne Antwort geschlossen.",
       "Die Vuvorovung konnte nicht übermittelt werden (Grund: Der Server hat die Verbindung ohne Antwort "
       "geschlossen). \r\n" + retryDe},
      {kLanguageGerman, "TransError1", "TransError2", "HTTP/1.1 500 Internal Server Error",
       "Die Vuvorovung konnte nicht übermittelt werden (Grund: HTTP/1.1 500 Internal Server Error). \r\n" + retryDe},
      {kLanguageGerman, "TransErrorProxy1", "TransErrorProxy2", "Socket-Fehler # 11001: Der Rechner wurde nicht gefunden.",
       "Die Vuvorovung konnte nicht übermittelt werden (Grund: Socket-Fehler # 11001: Der Rechner wurde nicht "
       "gefunden). \r\n" + proxyDe},
      {kLanguageEnglish, "TransError1", "TransError2", "The server closed the connection without an answer.",
       "The order was not transmitted (Reason: The server closed the connection without an answer).\r\n" + retryEn},
      {kLanguageEnglish, "TransError1", "TransError2", "Socket Error # 10054",
       "The order was not transmitted (Reason: Socket Error # 10054).\r\n" + retryEn},
      {kLanguageEnglish, "TransErrorProxy1", "TransErrorProxy2", "Socket Error # 11001: Host not found.",
       "The order was not transmitted (Reason: Socket Error # 11001: Host not found).\r\n" + proxyEn},
      // An ellipsis is not a stop.
      {kLanguageEnglish, "TransError1", "TransError2", "Waiting for the server...",
       "The order was not transmitted (Reason: Waiting for the server...).\r\n" + retryEn},
  };
  for (const Case& c : cases) {
    SetActiveTranslationLanguage(c.language);
    EXPECT_EQ(ReasonMessage(c.opening, c.reason, c.closing), c.message) << c.reason;
  }
  SetActiveTranslationLanguage(kLanguageGerman);
}

TEST(TransferForm, FileSizeInKilobytes) {
  const TOrderSettings saved = OrderSettings();
  OrderSettings().ShownSeparators = platform::kGermanSeparators;
  EXPECT_EQ(TFormTransfer::FileSizeText(300), "1 KB");
  EXPECT_EQ(TFormTransfer::FileSizeText(0), "1 KB");
  EXPECT_EQ(TFormTransfer::FileSizeText(1536), "2 KB");
  EXPECT_EQ(TFormTransfer::FileSizeText(1048576), "1.024 KB");
  OrderSettings().ShownSeparators = platform::kEnglishSeparators;
  EXPECT_EQ(TFormTransfer::FileSizeText(1048576), "1,024 KB");
  OrderSettings() = saved;
}

}  // namespace
