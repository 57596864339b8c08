// The upload form against an order service and a proxy of the test's own on 127.0.0.1,
// driven through its handlers with a clock that only pretends to sleep.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtCore/QTimer>

#include <algorithm>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QProgressBar>

#include "platform/core/numformat.h"
#include "tests/ordering/Transfer/transfer_fixture.h"

namespace transfertest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The body a run must send: the four fields, the order file, the closing delimiter.
std::string ExpectedBody(const std::string& boundary, const std::filesystem::path& file,
                         const std::string& email) {
  // The line break belongs to the delimiter and stands before it, so the body itself opens with CR
  // LF and a value needs no line end of its own. The boundary has dashes already; two more go in
  // front of it here.
  const auto part = [&](const std::string& name) {
    return "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"";
  };
  // A blank line parts the header from the value. Nothing follows the value: the next part's
  // leading CR LF closes it.
  const auto field = [&](const std::string& name, const std::string& value) {
    return part(name) + "\r\n\r\n" + value;
  };
  // The parts are compared as one string, so their order counts as much as their content. The file
  // part states its size, 8 + 7 + 3000 = 3015 bytes for kOrderBytes, and the closing delimiter
  // differs from the others by the two dashes after the boundary.
  return field("PersonName", "Mek Brekkel") + field("Description", "Vuvorovdatei") +
         field("MAX_FILE_SIZE", "10000000") + field("EMAIL", email) + part("file1") + "; filename=\"" +
         file.string() + "\"\r\nContent-Length: " + std::to_string(kOrderBytes.size()) +
         "\r\nContent-Type: application/octet-stream\r\n\r\n" + kOrderBytes + "\r\n--" + boundary + "--\r\n";
}

// Returns the empty string when the header has another form. A comparison of two such posts for
// different boundaries then fails instead of passing unnoticed.
std::string BoundaryOf(const Request& post) {
  const std::string type = post.Header("Content-Type");
  const std::string prefix = "multipart/form-data; boundary=";
  return type.starts_with(prefix) ? type.substr(prefix.size()) : std::string();
}

// The settings dialog answered with OK after the given change.
std::function<int(QDialog&)> SettingsOk(const std::function<void(TEditSettingsDlg&)>& change = {}) {
  // The change is captured by value, because the returned function is stored in the dialog script
  // and runs long after this call has returned. What the change itself captures by reference must
  // live until the run is over.
  return [=](QDialog& d) {
    // The cast to a reference throws std::bad_cast if the form opens another dialog at this point
    // of the script.
    auto& dialog = dynamic_cast<TEditSettingsDlg&>(d);
    // ScriptedDialogs shows no window, so the show handler is called by hand. It comes before the
    // change, which is thus made to the dialog as the handler left it, as a user's typing would
    // be.
    dialog.FormShow();
    if (change) change(dialog);
    dialog.OKBtnClick();
    // The dialog's own result goes back, not a fixed mrOK, so what the OK handler decided is what
    // the form gets to see.
    return dialog.result();
  };
}

TEST_F(TransferTest, TheOrderGoesOutByteForByteAndTheReplyIsItsReference) {
  // One answer for one expected box, the outcome. ShowAndRun returns when the run is over, so
  // everything below looks at a finished transfer.
  prompts.answers = {mrOK};
  ShowAndRun();

  // An ASSERT, since the two requests are indexed right after it.
  ASSERT_EQ(service.requests.size(), 2u);
  const Request& check = service.requests[0];
  EXPECT_EQ(check.method, "GET");
  EXPECT_EQ(check.target, "/check.php");
  const Request& post = service.requests[1];
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.target, "/vuvorov/112.php3");
  // The POST starts 2000 ms after the run: 3 May 2005, 14:25:09.089.
  const std::string boundary = "---------------------------050305142509089";
  // The last nine digits, 142509089, are 14:25:09.089: the clock's 14:25:07.089 at tick 0 plus the
  // 2000 ms. The first six are 05, 03, 05 with the day in the middle; on this date year and month
  // are both 05, so the test cannot tell which of them leads.
  EXPECT_EQ(post.Header("Content-Type"), "multipart/form-data; boundary=" + boundary);
  EXPECT_EQ(post.body, ExpectedBody(boundary, orderFile, "mek%20brekkel@example.invalid"));
  // Already part of the comparison above, but stated by itself: losing the leading CR LF would
  // show here as one plain failure beside the long difference of two bodies.
  EXPECT_TRUE(post.body.starts_with("\r\n"));
  EXPECT_EQ(post.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
  EXPECT_EQ(post.Header("Accept"), "text/html, */*");

  EXPECT_EQ(form.Result(), "4711");
  EXPECT_EQ(Status(), T("StatusOK") + "4711");
  // The line above goes through the text table and would pass with any wording; this one pins the
  // wording itself.
  EXPECT_EQ(Status(), "Auftrag erfolreich uebermittelt! Referenznummer: 4711");
  EXPECT_EQ(Buttons(), "0101") << "Retry off, Save on, Cancel off, Close on";
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text, T("TransOK1") + "4711" + T("TransOK2"));
  EXPECT_EQ(prompts.boxes[0].title, "Auftrag erhalten");
  EXPECT_EQ(prompts.boxes[0].icon, TMessageIcon::Information);
  // The progress counts the body.
  EXPECT_EQ(form.PBar1->maximum(), static_cast<int>(post.body.size()));
  // Compared with the maximum, which was just tied to the body's size, so a full bar means that
  // all the bytes of this body were counted.
  EXPECT_EQ(form.PBar1->value(), form.PBar1->maximum());
  EXPECT_EQ(form.LabelProzent->text(), "100%");
  EXPECT_THAT(errors_.shown, ::testing::IsEmpty());
}

TEST_F(TransferTest, AReferenceOfZeroOrBelowIsAnAcceptedOrderToo) {
  // Both runs use the same form, so the second also shows that a success leaves it ready for
  // another showing. The neighbouring value -1 is not a reference: the test of the service's
  // faults expects an error page for it.
  for (const char* reference : {"0", "-17"}) {
    SCOPED_TRACE(reference);
    prompts.boxes.clear();
    prompts.answers = {mrOK};
    // The reference is captured as a pointer to a string literal, which stays valid after the loop
    // has moved on. The check must still get its OK, so the answer depends on the method.
    service.answer = [reference](const Request& r) { return Reply(r.method == "GET" ? "OK" : reference); };
    ShowAndRun();
    EXPECT_EQ(form.Result(), reference);
    EXPECT_EQ(Status(), T("StatusOK") + reference);
    EXPECT_EQ(Buttons(), "0101");
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, T("TransOK1") + reference + T("TransOK2"));
  }
}

TEST_F(TransferTest, FaultsOfTheServiceGiveTheirOutcomeAndRetryThenSucceeds) {
  // Expected in the message of the last case: a page that names the upload address is shown with
  // the address cut after its last slash.
  const std::string cut = service.Url("/vuvorov/");  // the upload address without "112.php3"
  const struct {
    const char* name;
    // Gets the fixture as an argument, because the table's functions capture nothing. It runs
    // after the loop's resets, so it needs to set only what it breaks.
    std::function<void(TransferTest&)> fault;
    // Chooses between two pairs of texts: a reply that arrived whole but is no reference is shown
    // as a page, anything else as a transmission error with its reason.
    bool errorPage;
    // For pages this is the text after conversion: a P tag gives two line breaks, BR gives one, a
    // closing P none, and a line break in the source becomes a space, so "4711\n" is shown as
    // "4711 ".
    std::string shown;  // the reason, or the page text
    // The box's own text goes on after the reason, so a reason that ends in a full stop appears
    // there without it. Empty means that both places show the same, as with "HTTP/1.1 302 Found".
    std::string inBox;  // the reason in the message, where it differs
    // Zero where the check already fails, because the post is then not attempted. A post that was
    // cut off half-way counts as one.
    size_t posts = 1;   // the posts that reached the service
  } cases[] = {
      {"connection refused",
       [](TransferTest& t) { t.form.CheckAddress = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/check.php"; },
       false, "Socket-Fehler # 10061: Die Verbindung wurde abgelehnt.",
       "Socket-Fehler # 10061: Die Verbindung wurde abgelehnt", 0},
      {"no answer",
       [](TransferTest& t) { t.service.answer = [](const Request& r) { return r.method == "GET" ? Reply("OK") : Silent(); }; },
       false, "Socket-Fehler # 10060: Zeitüberschreitung, der Server antwortet nicht.",
       "Socket-Fehler # 10060: Zeitüberschreitung, der Server antwortet nicht"},
      {"a redirect, not followed",
       [](TransferTest& t) {
         t.service.answer = [](const Request& r) {
           if (r.method == "GET") return Reply("OK");
           // Were the redirect followed, the status line of the final answer would be reported and
           // not this 302.
           Answer a = Reply("", 302, "Found");
           a.headers.emplace_back("Location", "/anderswo.php");
           return a;
         };
       },
       false, "HTTP/1.1 302 Found", {}},
      {"HTTP 500",
       [](TransferTest& t) { t.service.answer = [](const Request& r) { return r.method == "GET" ? Reply("OK") : Reply("kaputt", 500, "Internal Server Error"); }; },
       false, "HTTP/1.1 500 Internal Server Error", {}},
      {"reset after the whole body",
       [](TransferTest& t) { t.service.answer = [](const Request& r) { return r.method == "GET" ? Reply("OK") : Closed(); }; },
       false, "Der Server hat die Verbindung ohne Antwort geschlossen.",
       "Der Server hat die Verbindung ohne Antwort geschlossen"},
      {"closed unanswered after the whole body",
       [](TransferTest& t) { t.service.answer = [](const Request& r) { return r.method == "GET" ? Reply("OK") : HungUp(); }; },
       false, "Der Server hat die Verbindung ohne Antwort geschlossen.",
       "Der Server hat die Verbindung ohne Antwort geschlossen"},
      {"reset before the body is read",
       [](TransferTest& t) { t.service.resetOnHead = [](const Request& r) { return r.method == "POST"; }; },
       false, "Der Server hat die Verbindung ohne Antwort geschlossen.",
       "Der Server hat die Verbindung ohne Antwort geschlossen"},
      {"number and line break",
       [](TransferTest& t) { t.service.answer = [](const Request& r) { return Reply(r.method == "GET" ? "OK" : "4711\n"); }; },
       true, "4711 ", {}},
      {"minus one",
       [](TransferTest& t) { t.service.answer = [](const Request& r) { return Reply(r.method == "GET" ? "OK" : "-1"); }; },
       true, "-1", {}},
      {"HTML page",
       [](TransferTest& t) { t.service.answer = [](const Request& r) { return Reply(r.method == "GET" ? "OK" : "<P>Fehler<BR>Seite</P>"); }; },
       true, "\n\nFehler\nSeite", {}},
      {"page naming the script",
       [](TransferTest& t) {
         // The page is built when the fault runs, since the address holds the port of this
         // fixture's service, and is then captured by value because the answer outlives this
         // function.
         const std::string page = "<P>Fehler in " + t.form.UploadAddress + "</P>";
         t.service.answer = [page](const Request& r) { return Reply(r.method == "GET" ? "OK" : page); };
       },
       true, "\n\nFehler in " + cut, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one form and one service, so whatever an earlier case broke or recorded is
    // put back first. Without this the counts below would add up over the table.
    service.requests.clear();
    service.heads.clear();
    service.resetOnHead = nullptr;
    service.answer = [](const Request& r) { return Reply(r.method == "GET" ? "OK" : "4711"); };
    form.CheckAddress = service.Url("/check.php");
    prompts.boxes.clear();
    // Two answers: one for the box of the failed run, one for the box of the retry further down.
    prompts.answers = {mrOK, mrOK};
    c.fault(*this);
    ShowAndRun();

    EXPECT_EQ(form.Result(), "Error");
    EXPECT_EQ(Buttons(), "1101") << "Retry, Save and Close on, Cancel off";
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].icon, TMessageIcon::Error);
    EXPECT_EQ(prompts.boxes[0].title, "Vuvorovung nicht übermittelt");
    if (c.errorPage) {
      EXPECT_EQ(prompts.boxes[0].text, T("TransErrorPage1") + c.shown + T("TransErrorPage2"));
      // The status line has a fixed text for a page; the page's own words appear in the box alone.
      EXPECT_EQ(Status(), T("StatusError") + T("StatusErrPage"));
    } else {
      EXPECT_EQ(prompts.boxes[0].text, T("TransError1") + (c.inBox.empty() ? c.shown : c.inBox) + T("TransError2"));
      EXPECT_EQ(Status(), T("StatusError") + c.shown);
    }
    EXPECT_EQ(qxtest::ReadAll(orderFile), kOrderBytes) << "the order file stays as it was";
    // Counted by heads and not by whole requests, so that a post reset before its body is read
    // counts too.
    EXPECT_EQ(service.Heads("POST").size(), c.posts) << "one post for the user's one order";
    // Kept before the retry adds its own post. The list may be empty, as after a refused check,
    // which is why the boundaries are compared under a condition.
    const auto firstPosts = service.Requests("POST");

    // Retry, with the service sound again.
    service.resetOnHead = nullptr;
    service.answer = [](const Request& r) { return Reply(r.method == "GET" ? "OK" : "4711"); };
    form.CheckAddress = service.Url("/check.php");
    // Retry goes straight to the handler without a new showing, and the run is over when the call
    // returns.
    form.ButtonWdhClick();
    EXPECT_EQ(form.Result(), "4711");
    EXPECT_EQ(Buttons(), "0101");
    const auto posts = service.Requests("POST");
    // Exactly one more than before: the retry sends the order once, and nothing left over from the
    // failed run is sent along with it.
    ASSERT_EQ(posts.size(), firstPosts.size() + 1);
    if (!firstPosts.empty()) {
      // The boundary is taken from the clock, which moves on through the waits and is not set back
      // between runs, so equal boundaries would mean that the old body was sent again.
      EXPECT_NE(BoundaryOf(posts.back()), BoundaryOf(firstPosts.front())) << "a new body";
    }
  }
}

// A connection that ends before the answer may have carried the order to the maker: it is a
// transmission error, never a second post, also through a proxy.
TEST_F(TransferTest, AConnectionEndingBeforeTheAnswerThroughTheProxyPostsOnce) {
  Proxy proxy;
  settings.ProxyEnable = true;
  settings.ProxyHost = "127.0.0.1";
  settings.ProxyPort = proxy.Port();
  const struct {
    const char* name;
    Answer answer;
    bool resetOnHead;
  } cases[] = {
      {"reset after the whole body", Closed(), false},
      {"closed unanswered after the whole body", HungUp(), false},
      {"reset before the body is read", Reply("4711"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.heads.clear();
    proxy.requests.clear();
    prompts.boxes.clear();
    // The case is captured by reference, which holds because the table outlives the runs made
    // inside the loop. Only the post gets the faulty answer; a fault on the check would end the
    // run before the order left.
    service.answer = [&c](const Request& r) { return r.method == "GET" ? Reply("OK") : c.answer; };
    service.resetOnHead = [&c](const Request& r) { return c.resetOnHead && r.method == "POST"; };
    prompts.answers = {mrOK};
    ShowAndRun();
    EXPECT_EQ(form.Result(), "Error");
    EXPECT_EQ(Status(), T("StatusError") + T("ConnectionClosed"));
    EXPECT_EQ(Buttons(), "1101") << "Retry and Save offered";
    // Counted at the service and, below, at the proxy: a second attempt that the proxy took but
    // did not pass on would show in the second count alone.
    EXPECT_EQ(service.Heads("POST").size(), 1u);
    const auto posts = std::count_if(proxy.requests.begin(), proxy.requests.end(),
                                     [](const Request& r) { return r.method == "POST"; });
    EXPECT_EQ(posts, 1);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, T("TransErrorTitel"));
  }
}

// An answer that ends before it is whole may have come after the order was carried out: a
// transmission error with its reason, never a shorter reply taken for the reference. What does
// not begin like HTTP fails at once, not after the time-out.
TEST_F(TransferTest, AnAnswerThatEndsTooEarlyIsNeverTakenForAShorterOne) {
  http.SetTimeout(20000);  // far longer than any case needs
  const struct {
    const char* name;
    Answer answer;
    // A key of the text table, not the text itself; it is looked up when the status line is
    // compared.
    const char* reason;
  } cases[] = {
      {"reset in a body without length", RawAnswer("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n47", Answer::Reset),
       "ConnectionReset"},
      {"reset in a body with length", RawAnswer("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n47", Answer::Reset),
       "ConnectionReset"},
      {"closed in a body with length", RawAnswer("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n47", Answer::Fin),
       "AnswerCut"},
      {"closed between chunks",
       RawAnswer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n47\r\n", Answer::Fin), "AnswerCut"},
      {"a greeting that is not HTTP, then silence", RawAnswer("SSH-2.0-OpenSSH_9.2\r\n", Answer::Keep), "BadAnswer"},
  };
  // The four cut bodies hold "47", the first half of 4711, which would read as a reference if the
  // cut went unnoticed. Content-Length 4 promises two bytes more, and the chunked body lacks the
  // closing chunk of size 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.heads.clear();
    prompts.boxes.clear();
    // In the last case the connection stays open after the greeting, so with the long time-out set
    // above the run can end early only by judging the bytes that came.
    service.answer = [&c](const Request& r) { return r.method == "GET" ? Reply("OK") : c.answer; };
    prompts.answers = {mrOK};
    ShowAndRun();
    EXPECT_EQ(form.Result(), "Error");
    EXPECT_EQ(Status(), T("StatusError") + T(c.reason));
    EXPECT_EQ(Buttons(), "1101") << "Retry and Save offered";
    EXPECT_EQ(service.Heads("POST").size(), 1u) << "sent once";
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, T("TransErrorTitel"));
  }
  // A body without a length ends with the connection: closed, it is whole.
  service.answer = [](const Request& r) {
    // The counterpart to the table's first case: the framing is the same, without a length, and
    // only the way the connection ends differs. An orderly close completes the body, a reset does
    // not.
    return r.method == "GET" ? Reply("OK") : RawAnswer("HTTP/1.1 200 OK\r\n\r\n4711", Answer::Fin);
  };
  prompts.answers = {mrOK};
  ShowAndRun();
  EXPECT_EQ(form.Result(), "4711");
}

// HTTPS with a certificate authority the client trusts, straight to the service and through
// the proxy's tunnel; the order arrives byte for byte.
TEST_F(TransferTest, HttpsDirectAndThroughATunnel) {
  OrderService secure([this] { return clock.now; }, 20, &kLocalIdentity);
  http.TrustOnly(kTestCaCertificate);
  form.CheckAddress = secure.Url("/check.php");
  form.UploadAddress = secure.Url("/vuvorov/112.php3");
  // One proxy for both passes, so its counters at the end cover the direct pass as well, which
  // must add nothing to them.
  Proxy proxy;
  for (const bool viaProxy : {false, true}) {
    SCOPED_TRACE(viaProxy ? "tunnel" : "direct");
    // The settings are changed between showings and must take effect in the next run with the same
    // form and client.
    settings.ProxyEnable = viaProxy;
    settings.ProxyHost = "127.0.0.1";
    settings.ProxyPort = proxy.Port();
    secure.requests.clear();
    prompts.answers = {mrOK};
    ShowAndRun();
    EXPECT_EQ(form.Result(), "4711");
    const auto posts = secure.Requests("POST");
    ASSERT_EQ(posts.size(), 1u);
    // The boundary is read from the post itself, because the clock has moved on by the second pass
    // and a fixed one would no longer match.
    EXPECT_EQ(posts[0].body, ExpectedBody(BoundaryOf(posts[0]), orderFile, "mek%20brekkel@example.invalid"));
    EXPECT_EQ(posts[0].Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
  }
  EXPECT_EQ(proxy.tunnels, 2) << "the check and the post";
  // Inside a tunnel the proxy sees the CONNECT and no GET or POST, so the order's content does not
  // appear in its list of requests.
  EXPECT_THAT(proxy.requests, ::testing::Each(::testing::Field(&Request::method, "CONNECT")));
}

// A certificate the client does not trust, or one of another host, fails the connection
// before the request: the service receives nothing of the order.
TEST_F(TransferTest, ACertificateNotTrustedOrOfAnotherHostFailsBeforeTheOrderIsSent) {
  const struct {
    const char* name;
    const TlsIdentity* identity;
    bool trustTestAuthority;
    const char* reason;
  } cases[] = {
      {"an authority the system does not trust", &kLocalIdentity, false, "CertificateUntrusted"},
      {"a certificate of another host", &kOtherHostIdentity, true, "CertificateWrongHost"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderService secure({}, 20, c.identity);
    http.TrustOnly(c.trustTestAuthority ? kTestCaCertificate : "");
    // With the check passing, the failure falls on the post, the connection that would carry the
    // order.
    form.UploadAddress = secure.Url("/vuvorov/112.php3");  // the check goes to the plain service
    prompts.boxes.clear();
    prompts.answers = {mrOK};
    ShowAndRun();
    EXPECT_EQ(form.Result(), "Error");
    EXPECT_EQ(Status(), T("StatusError") + T(c.reason));
    EXPECT_EQ(Buttons(), "1101");
    // Heads are the earliest trace of a request, so an empty list rules out even a post broken off
    // after its first lines.
    EXPECT_THAT(secure.heads, ::testing::IsEmpty()) << "no request reached the service";
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].title, T("TransErrorTitel"));
  }
  // The same failure once more with the English text written out, since the comparisons by key do
  // not show what the user reads. TearDown sets the language back to German.
  SetActiveTranslationLanguage(kLanguageEnglish);
  OrderService secure({}, 20, &kOtherHostIdentity);
  http.TrustOnly(kTestCaCertificate);
  form.UploadAddress = secure.Url("/vuvorov/112.php3");
  prompts.answers = {mrOK};
  ShowAndRun();
  EXPECT_EQ(Status(), "Order not transmitted: The server's certificate is not valid for this host name; nothing was sent.");
}

// The time the user takes for the proxy's logon is not the server's silence: the request that
// met the 407 has ended, and the one with the logon starts afresh.
TEST_F(TransferTest, ALogonPromptLongerThanTheTimeOutDoesNotCountOverATunnel) {
  OrderService secure([this] { return clock.now; }, 20, &kLocalIdentity);
  http.TrustOnly(kTestCaCertificate);
  // Real milliseconds, unlike those of the test clock: the prompt below lasts 1000 ms, two and a
  // half times as long.
  http.SetTimeout(400);
  form.CheckAddress = secure.Url("/check.php");
  form.UploadAddress = secure.Url("/vuvorov/112.php3");
  Proxy proxy;
  UseLogonProxy(proxy);
  dialogs.script = {[](QDialog& d) {
    // The condition is never true, so the full second passes while events are handled. A time-out
    // still running for the refused request would go off in this time.
    qxtest::PumpUntil([] { return false; }, 1000);  // the user reads and types
    // Logon only builds the answer; the second pair of parentheses plays it on this dialog at
    // once.
    return Logon("mek", "geheim")(d);
  }};
  prompts.answers = {mrOK};
  ShowAndRun();
  EXPECT_EQ(form.Result(), "4711");
  EXPECT_THAT(dialogs.shown, ElementsAre("ProxyPasswdDlg"));
  // The check's CONNECT was refused and then repeated with the logon; the post's tunnel carried
  // the logon from the start. That makes one refusal and two tunnels.
  EXPECT_EQ(proxy.refused, 1);
  EXPECT_EQ(proxy.tunnels, 2);
  EXPECT_THAT(secure.Requests("POST"), ::testing::SizeIs(1));
}

// An answer that comes late, in pieces, arrives: each pause is shorter than the time-out,
// all of them together longer.
TEST_F(TransferTest, ASlowAnswerStillArrivesDirectAndThroughTheProxy) {
  http.SetTimeout(1000);
  Proxy proxy;
  for (const bool viaProxy : {false, true}) {
    SCOPED_TRACE(viaProxy ? "proxy" : "direct");
    settings.ProxyEnable = viaProxy;
    settings.ProxyHost = "127.0.0.1";
    settings.ProxyPort = proxy.Port();
    service.heads.clear();
    service.answer = [](const Request& r) {
      // Six pauses of 200 ms make 1200 ms. Each is well under the 1000 ms allowed and the sum is
      // over it, so a limit on the whole answer would fail here while a limit on silence does not.
      return r.method == "GET" ? Reply("OK") : Slowly(Reply("4713"), 200, 6);
    };
    prompts.answers = {mrOK};
    ShowAndRun();
    // Not the 4711 of the other answers, so the result must come from the slow one.
    EXPECT_EQ(form.Result(), "4713");
    EXPECT_EQ(Buttons(), "0101");
    EXPECT_EQ(service.Heads("POST").size(), 1u);
  }
  EXPECT_EQ(proxy.requests.size(), 2u) << "the check and the post went through the proxy";
}

TEST_F(TransferTest, ThePostWaits2000AndTheOutcome3000MillisecondsAfterTheStart) {
  // Starts away from zero, so that waits measured from tick 0 instead of from the start of the run
  // would be noticed: the post would then go out at once.
  clock.now = 50000;
  prompts.answers = {mrOK};
  ShowAndRun();
  ASSERT_EQ(service.Requests("POST").size(), 1u);
  EXPECT_GE(service.Requests("POST")[0].arrivedAt, 52000u);
  EXPECT_LT(service.Requests("GET")[0].arrivedAt, 52000u) << "the check does not wait";
  ASSERT_EQ(prompts.times.size(), 1u);
  // The outcome is due at 50000 + 3000. The bounds are lower limits, because a wait made of
  // several sleeps may end a little past its mark.
  EXPECT_GE(prompts.times[0], 53000u);

  // A check that fails at once still shows its outcome 3000 ms after the start.
  form.CheckAddress = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/check.php";
  prompts.answers = {mrOK};
  // Retry counts from its own start, not from the first run, whose 3000 ms are long over by now.
  const uint32_t start = clock.now;
  form.ButtonWdhClick();
  ASSERT_EQ(prompts.times.size(), 2u);
  EXPECT_GE(prompts.times[1], start + 3000);
  EXPECT_EQ(form.Result(), "Error");
}

TEST_F(TransferTest, CancelWhileWaitingBeforeThePostSendsNothing) {
  clock.onSleep = [this](uint32_t now) {
    // Matches the one sleep that ends exactly on tick 1000, half-way through the wait of 2000 ms.
    // If the steps of the wait change so that they pass over 1000, Cancel is not pressed and the
    // test fails.
    if (now == 1000) {
      EXPECT_TRUE(form.ButtonAbbruch->isEnabled()) << "Cancel is the button of a run";
      // A click on the button and not a call of its handler: Qt ignores a click on a disabled
      // button, so this also depends on Cancel being enabled during a run.
      form.ButtonAbbruch->click();
    }
  };
  prompts.answers = {mrOK};
  ShowAndRun();
  EXPECT_THAT(service.Requests("GET"), ::testing::SizeIs(1));
  EXPECT_THAT(service.Requests("POST"), ::testing::IsEmpty()) << "a cancelled order is never sent";
  // A cancelled run has the same result as a failed one; the status line and the box tell them
  // apart.
  EXPECT_EQ(form.Result(), "Error");
  EXPECT_EQ(Status(), "Abbruch durch Benutzer");
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text, "Sie haben die Übertragung abgebrochen");
  EXPECT_EQ(prompts.boxes[0].title, T("TransAbortTitel"));
  EXPECT_EQ(Buttons(), "1101");
}

TEST_F(TransferTest, CancelDuringThePostEndsIt) {
  service.answer = [](const Request& r) { return r.method == "GET" ? Reply("OK") : Silent(); };
  service.onRequest = [this](const Request& r) {
    // The timer of zero milliseconds puts the call into the event queue, so Cancel comes after the
    // service's handler has returned, while the form waits for its answer, and not from inside the
    // handler.
    if (r.method == "POST") QTimer::singleShot(0, [this] { form.ButtonAbbruchClick(); });
  };
  http.SetTimeout(60000);  // only Cancel can end it
  prompts.answers = {mrOK};
  ShowAndRun();
  EXPECT_EQ(form.Result(), "Error");
  EXPECT_EQ(Status(), T("StatusAbort"));
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text, T("TransAbort"));
}

TEST_F(TransferTest, AProxyAsksForALogonAndTheOrderGoesThrough) {
  Proxy proxy;
  UseLogonProxy(proxy);
  // One scripted answer: a second prompt would find the script empty and fail the test.
  dialogs.script = {Logon("mek", "geheim")};
  prompts.answers = {mrOK};
  ShowAndRun();
  EXPECT_EQ(form.Result(), "4711");
  EXPECT_THAT(dialogs.shown, ElementsAre("ProxyPasswdDlg"));
  EXPECT_EQ(proxy.refused, 1) << "the check met the 407; the post carried the logon at once";
  EXPECT_THAT(service.Requests("POST"), ::testing::SizeIs(1));
  const auto posts = std::count_if(proxy.requests.begin(), proxy.requests.end(),
                                   [](const Request& r) { return r.method == "POST"; });
  EXPECT_EQ(posts, 1) << "the order crossed to the proxy once";
  // The client keeps the logon after the check, and so the post needs no question of its own.
  EXPECT_EQ(http.ProxyUsername, "mek");
}

// A proxy that takes only Digest: the logon asked once, the order carried to the service once
// and crossing to the proxy once (the negotiation's own steps carry no body).
TEST_F(TransferTest, AProxyThatTakesOnlyDigestGetsItsLogon) {
  Proxy proxy;
  proxy.RequireDigestLogon("mek", "geheim");
  settings.ProxyEnable = true;
  settings.ProxyHost = "127.0.0.1";
  settings.ProxyPort = proxy.Port();
  dialogs.script = {Logon("mek", "geheim")};
  prompts.answers = {mrOK};
  ShowAndRun();
  EXPECT_EQ(form.Result(), "4711");
  EXPECT_THAT(dialogs.shown, ElementsAre("ProxyPasswdDlg"));
  EXPECT_THAT(service.Requests("POST"), ::testing::SizeIs(1));
  // Posts with an empty body are left out of the count, because they belong to the negotiation;
  // the one with a body is the order.
  const auto bodies = std::count_if(proxy.requests.begin(), proxy.requests.end(),
                                    [](const Request& r) { return r.method == "POST" && !r.body.empty(); });
  EXPECT_EQ(bodies, 1);
}

// The environment's proxy variables are not the program's setting: without a proxy set, the
// requests go straight to the service.
TEST_F(TransferTest, TheEnvironmentsProxyVariablesAreLeftAside) {
  Proxy proxy;
  const std::string address = "http://127.0.0.1:" + std::to_string(proxy.Port()) + "/";
  qxtest::ScopedEnv lower("http_proxy", address), upper("HTTP_PROXY", address), all("ALL_PROXY", address),
      secure("HTTPS_PROXY", address);
  settings.ProxyEnable = false;
  prompts.answers = {mrOK};
  ShowAndRun();
  EXPECT_EQ(form.Result(), "4711");
  // The proxy is running and would have served the requests, so an empty list means that it was
  // passed by, not that it failed.
  EXPECT_THAT(proxy.requests, ::testing::IsEmpty());
  EXPECT_THAT(service.Requests("POST"), ::testing::SizeIs(1));
}

// Cookies the service sets are sent back for the rest of the run.
TEST_F(TransferTest, TheCheckSCookieGoesWithThePost) {
  service.answer = [](const Request& r) {
    if (r.method == "POST") return Reply("4711");
    Answer a = Reply("OK");
    // Path=/ makes the cookie valid for /vuvorov/112.php3 as well as for the check's address. Name
    // and value go back, the attribute does not.
    a.headers.emplace_back("Set-Cookie", "sitzung=ab12; Path=/");
    return a;
  };
  prompts.answers = {mrOK};
  ShowAndRun();
  ASSERT_THAT(service.Requests("POST"), ::testing::SizeIs(1));
  EXPECT_EQ(service.Requests("POST")[0].Header("Cookie"), "sitzung=ab12");
}

TEST_F(TransferTest, AWrongProxyLogonIsAskedAgainAndCancelFailsWithoutSending) {
  OrderService secure({}, 20, &kLocalIdentity);
  http.TrustOnly(kTestCaCertificate);
  Proxy proxy;
  UseLogonProxy(proxy);
  for (const bool tunnel : {false, true}) {
    SCOPED_TRACE(tunnel ? "tunnel" : "forwarded");
    // Both operands are lvalues, so this picks one of the two services without copying it. Through
    // an https address the proxy is asked for a tunnel, through an http address to forward the
    // request.
    form.CheckAddress = (tunnel ? secure : service).Url("/check.php");
    // The client outlives the pass, so the logon tried in the first one is dropped, and the second
    // begins without any.
    http.ClearProxyLogon();
    dialogs.shown.clear();
    prompts.boxes.clear();
    // A wrong password, then the user gives up.
    dialogs.script = {Logon("mek", "falsch"), Logon("mek", "falsch", false)};
    prompts.answers = {mrOK};
    ShowAndRun();
    EXPECT_EQ(form.Result(), "Error");
    // The first prompt follows the 407 to the request without a logon, the second follows the 407
    // to the wrong password. Cancel in the second ends the run although its fields are filled in.
    EXPECT_THAT(dialogs.shown, ElementsAre("ProxyPasswdDlg", "ProxyPasswdDlg"));
    EXPECT_THAT(service.requests, ::testing::IsEmpty());
    EXPECT_THAT(secure.heads, ::testing::IsEmpty());
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(Status(), T("StatusError") + "HTTP/1.1 407 Proxy Authentication Required");
    EXPECT_EQ(Buttons(), "1101");
  }
}

TEST_F(TransferTest, HostNotFoundAsksForAProxyOncePerShowing) {
  form.CheckAddress = std::string("http://") + kUnknownHost + "/check.php";
  const std::string reason = "Socket-Fehler # 11001: Der Rechner wurde nicht gefunden.";
  const std::string inBox = "Socket-Fehler # 11001: Der Rechner wurde nicht gefunden";
  // Yes, and the settings dialog closed with OK, nothing changed: the run is repeated and
  // fails again, this time with the plain error.
  prompts.answers = {mrYes, mrOK};
  // An OK without any change still counts as consent to repeat the run, so the same address is
  // tried a second time.
  dialogs.script = {SettingsOk()};
  ShowAndRun();
  ASSERT_EQ(prompts.boxes.size(), 2u);
  EXPECT_EQ(prompts.boxes[0].text, T("TransErrorProxy1") + inBox + T("TransErrorProxy2"));
  EXPECT_EQ(prompts.boxes[0].buttons, TMessageButtons::YesNo);
  // Another pair of texts than the question's: in one showing the proxy is offered once, and a
  // further failure of the same kind is just reported.
  EXPECT_EQ(prompts.boxes[1].text, T("TransError1") + inBox + T("TransError2"));
  EXPECT_THAT(dialogs.shown, ElementsAre("EditSettingsDlg"));
  EXPECT_EQ(form.Result(), "Error");
  EXPECT_EQ(Status(), T("StatusError") + reason);
  EXPECT_EQ(Buttons(), "1101");

  // Retry in the same showing: the plain error again.
  prompts.answers = {mrOK};
  // No FormShow in between, so the form still knows that it has asked.
  form.ButtonWdhClick();
  EXPECT_EQ(prompts.boxes.back().text, T("TransError1") + inBox + T("TransError2"));

  // The next showing asks again; No ends the run.
  prompts.answers = {mrNo};
  ShowAndRun();
  // With No the settings dialog must stay closed; the script is empty, so opening it would fail
  // the test.
  EXPECT_EQ(prompts.boxes.back().buttons, TMessageButtons::YesNo);
  EXPECT_EQ(form.Result(), "Error");
  EXPECT_EQ(Buttons(), "1101");
  EXPECT_THAT(service.requests, ::testing::IsEmpty());
}

TEST_F(TransferTest, AProxySetAfterTheQuestionCarriesTheRepeatedRun) {
  Proxy proxy;
  // The proxy maps the unknown name to the service's port. The name thus works through the proxy
  // and nowhere else, and a delivered order must have gone that way.
  proxy.hosts[kUnknownHost] = service.Port();
  form.CheckAddress = std::string("http://") + kUnknownHost + "/check.php";
  form.UploadAddress = std::string("http://") + kUnknownHost + "/vuvorov/112.php3";
  prompts.answers = {mrYes, mrOK};
  // Captures the local proxy by reference, which is sound because the dialog is played inside
  // ShowAndRun below.
  dialogs.script = {SettingsOk([&](TEditSettingsDlg& d) {
    d.CheckUseProxy->setChecked(true);
    d.EditProxyServer->setText("127.0.0.1");
    d.EditProxyPort->setText(QString::number(proxy.Port()));
  })};
  ShowAndRun();
  EXPECT_EQ(form.Result(), "4711");
  EXPECT_EQ(Buttons(), "0101") << "Retry stays off";
  EXPECT_EQ(prompts.boxes.back().title, T("TransOKTitel"));
  EXPECT_TRUE(settings.ProxyEnable);
  EXPECT_THAT(service.Requests("POST"), ::testing::SizeIs(1));
}

TEST_F(TransferTest, AfterHostNotFoundTheSystemProxyThatAnsweredTheCheckCarriesThePost) {
  Proxy proxy;
  proxy.hosts[kUnknownHost] = service.Port();
  // The fixture starts with this variable unset. It is used here although the settings name no
  // proxy, because the direct check failed with host not found; where the name is reachable the
  // variable is left aside.
  qxtest::ScopedEnv system("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.Port()) + "/");
  form.CheckAddress = std::string("http://") + kUnknownHost + "/check.php";
  form.UploadAddress = std::string("http://") + kUnknownHost + "/vuvorov/112.php3";
  // One answer, for the box of success: the system's proxy is tried without the question about the
  // settings.
  prompts.answers = {mrOK};
  ShowAndRun();
  EXPECT_EQ(form.Result(), "4711");
  ASSERT_EQ(proxy.requests.size(), 2u);
  EXPECT_EQ(proxy.requests[1].method, "POST");
  // The code of the failed first check is still there after the success, so it says what happened
  // on the way and not how the run ended.
  EXPECT_EQ(form.ErrorCode(), kSocketHostNotFound);
  EXPECT_FALSE(settings.ProxyEnable) << "the configured settings stay as they were";
}

TEST_F(TransferTest, ACheckReplyOtherThanOk) {
  // Without a proxy logon the order goes out all the same.
  service.answer = [](const Request& r) { return Reply(r.method == "GET" ? "Wartung" : "4711"); };
  prompts.answers = {mrOK};
  ShowAndRun();
  EXPECT_EQ(form.Result(), "4711");
  // The odd reply is not a reason to ask again: one check, then the post.
  EXPECT_THAT(service.Requests("GET"), ::testing::SizeIs(1));

  // With one, the logon is given up and the check made again: the proxy asks anew.
  Proxy proxy;
  UseLogonProxy(proxy);
  service.requests.clear();
  int checks = 0;
  // The counter makes the first check that reaches the service fail and the second pass. Requests
  // that the proxy refuses with 407 do not get here and are not counted.
  service.answer = [&](const Request& r) { return Reply(r.method == "GET" ? (++checks == 1 ? "Bitte anmelden" : "OK") : "4712"); };
  // The same logon twice: the form drops the first after the odd reply, so the repeated check
  // meets the 407 again and prompts again.
  dialogs.script = {Logon("mek", "geheim"), Logon("mek", "geheim")};
  prompts.answers = {mrOK};
  ShowAndRun();
  EXPECT_EQ(form.Result(), "4712");
  EXPECT_THAT(service.Requests("GET"), ::testing::SizeIs(2));
  EXPECT_THAT(dialogs.shown, ElementsAre("ProxyPasswdDlg", "ProxyPasswdDlg"));
}

TEST_F(TransferTest, SaveCopiesTheOrderFileAndReportsAFailedCopy) {
  prompts.answers = {mrOK};
  ShowAndRun();
  ASSERT_TRUE(form.ButtonSpeichern->isEnabled());

  const auto copy = tmp / "Kopie.vza";
  prompts.saveAnswers = {copy};
  form.ButtonSpeichernClick();
  EXPECT_EQ(qxtest::ReadAll(copy), kOrderBytes);
  ASSERT_EQ(prompts.dialogs.size(), 1u);
  EXPECT_EQ(prompts.dialogs[0].DefaultExtension, "vza");
  EXPECT_TRUE(prompts.dialogs[0].AskBeforeOverwriting);

  // A folder of that name cannot be replaced: reported, and the folder stays.
  std::filesystem::create_directories(tmp / "Ordner.vza" / "drin");
  // The folder is not empty, so a copy that cleared the way by deleting it would lose what the
  // last check of this part looks for.
  prompts.saveAnswers = {tmp / "Ordner.vza"};
  prompts.answers = {mrOK};
  form.ButtonSpeichernClick();
  // The first box is the outcome of the run at the top; the successful copy showed none.
  ASSERT_EQ(prompts.boxes.size(), 2u);
  EXPECT_THAT(prompts.boxes[1].text, HasSubstr(T("CopyFailed")));
  EXPECT_THAT(prompts.boxes[1].text, HasSubstr("Unter diesem Namen besteht ein Ordner."));
  EXPECT_EQ(prompts.boxes[1].icon, TMessageIcon::Error);
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "Ordner.vza" / "drin"));

  // Cancel in the dialog copies nothing.
  prompts.saveAnswers = {std::nullopt};
  form.ButtonSpeichernClick();
  // Still the two from before, so giving up the dialog is not reported as a failure.
  EXPECT_EQ(prompts.boxes.size(), 2u);
}

TEST_F(TransferTest, ShowingPreparesTheFormAndForgetsTheLastResult) {
  prompts.answers = {mrOK, mrOK};
  ShowAndRun();
  ASSERT_EQ(form.Result(), "4711");
  // Shown but not yet activated: the state between the two is what a user sees who closes the form
  // before its run.
  form.FormShow();
  EXPECT_EQ(Buttons(), "0001") << "Retry, Save and Cancel off; Close as it was";
  // From the 3015 bytes of the test's order.
  EXPECT_EQ(form.LabelFileSize->text(), "3 KB");
  EXPECT_EQ(form.Result(), "") << "closed before its run, this showing sent nothing";
  form.FormActivate();
  EXPECT_EQ(service.Requests("POST").size(), 2u);
  // A window can be activated many times while it is open; without this rule each return to it
  // would send the order again.
  form.FormActivate();
  EXPECT_EQ(service.Requests("POST").size(), 2u) << "one run per showing";
}

// The percentage the user reads beside the bar, and the one the bar itself shows.
struct ShownProgress {
  std::string label;
  std::string bar;
};
ShownProgress Progress(const TFormTransfer& form) {
  const QProgressBar& bar = *form.PBar1;
  // QProgressBar's reset puts the value one below the minimum, -1 for a range from 0, which would
  // give a negative percentage without the clamp.
  const int position = std::max(bar.value(), bar.minimum());  // a reset bar shows empty
  const int range = bar.maximum() - bar.minimum();
  // A bar with an empty range has no percentage; taking 0 avoids the division by zero.
  const double percent = range > 0 ? (position - bar.minimum()) * 100.0 / range : 0.0;
  // Both are written alike, as a whole number with the sign right behind it, so they can be
  // compared as texts: 750 of 3000 gives "25%".
  return {form.LabelProzent->text().toStdString(), platform::FormatFloat("0", percent) + "%"};
}

TEST_F(TransferTest, EveryShowingStartsAtNoneSentAndThePercentageFollowsTheBar) {
  struct Case {
    const char* name;
    std::function<void(TransferTest&)> second;  // the second showing's run
  };
  const Case cases[] = {
      {"shown again", [](TransferTest& t) { t.form.FormShow(); }},
      {"its check refused",
       [](TransferTest& t) {
         t.form.CheckAddress = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/check.php";
         t.prompts.answers = {mrOK};
         t.ShowAndRun();
       }},
      {"cancelled before sending",
       [](TransferTest& t) {
         // Cancels at the first sleep at which the button is enabled, whatever the tick, since the
         // clock has run on through the earlier cases.
         t.clock.onSleep = [&t](uint32_t) {
           if (t.form.ButtonAbbruch->isEnabled()) t.form.ButtonAbbruch->click();
         };
         t.prompts.answers = {mrOK};
         t.ShowAndRun();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The address and the sleep handler are the two things the second showings change. Left in
    // place, they would refuse or cancel the first run of the next case, which has to succeed to
    // leave the bar full.
    form.CheckAddress = service.Url("/check.php");
    clock.onSleep = nullptr;
    prompts.answers = {mrOK};
    ShowAndRun();
    ASSERT_EQ(form.Result(), "4711");
    EXPECT_EQ(Progress(form).label, "100%");
    // Counted after the first run, because the list of requests is not cleared between cases.
    const size_t posts = service.Requests("POST").size();
    c.second(*this);
    EXPECT_EQ(service.Requests("POST").size(), posts) << "nothing more was sent";
    EXPECT_EQ(Progress(form).label, "0%");
    // The label is known to be right from the line above; this one catches a bar that stayed full
    // beside it.
    EXPECT_EQ(Progress(form).label, Progress(form).bar);
  }
}

TEST_F(TransferTest, TextsFollowTheLanguage) {
  SetActiveTranslationLanguage(kLanguageEnglish);
  // Built after the switch, so its captions are English, while the fixture's form keeps the German
  // ones it was built with.
  TFormTransfer english({prompts, dialogs, http, clock, settings, settingsDialog, logonDialog});
  EXPECT_EQ(english.windowTitle(), "Send Order");
  EXPECT_EQ(english.ButtonWdh->text(), "&Retry");
  EXPECT_EQ(english.ButtonSpeichern->text(), "Save &File");
  // With a space, as the form is built; once a showing has set the percentage it reads "0%"
  // without one.
  EXPECT_EQ(english.LabelProzent->text(), "0 %");
  EXPECT_EQ(form.windowTitle(), "Versende Vuvorovung");
  EXPECT_EQ(form.ButtonSchliessen->text(), "&Schließen");

  prompts.answers = {mrOK};
  ShowAndRun();
  // Status and box texts are looked up during the run, so they are English even on the form with
  // German captions.
  EXPECT_EQ(Status(), "Order succesfully transmitted! Reference #: 4711");
  EXPECT_EQ(prompts.boxes[0].title, "Order received");
}

}  // namespace
}  // namespace transfertest
