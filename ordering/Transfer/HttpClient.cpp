#include "ordering/Transfer/HttpClient.h"

#include <QtCore/QEventLoop>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include "ordering/Transfer/Reply.h"
#include "ordering/Transfer/TransferTexts.h"

namespace {

// The largest answer body taken; a larger one is refused as damaged.
constexpr size_t kMaxBodyBytes = 64 * 1024 * 1024;

std::string Text(const char* key) { return TransferTexts().GetText(key); }

std::string SocketMessage(int code, const char* key) {
  return Text("SocketError") + std::to_string(code) + ": " + Text(key);
}

void InitCurlOnce() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  if (!done) throw EHttpError(Text("NoHttp"));
}

// The scheme to answer a proxy's logon demand with, of those it offered (CURLAUTH bits): one
// scheme, so that the first request that carries the logon is the one the proxy passes on
// (a multi-step scheme negotiates with empty bodies first). Negotiate takes a Kerberos ticket
// rather than the typed logon: only when the proxy offers nothing else. Basic when the proxy
// named none.
unsigned long SchemeToUse(unsigned long offered) {
  for (const unsigned long scheme : {CURLAUTH_DIGEST, CURLAUTH_NTLM, CURLAUTH_BASIC, CURLAUTH_NEGOTIATE})
    if (offered & scheme) return scheme;
  return CURLAUTH_BASIC;
}

// The verification results (OpenSSL's X509_V_...) of a certificate from a trusted authority
// whose names do not include the host's: the chain verified (0) and libcurl's own name check
// failed, which it notes as "unspecified" (1); or OpenSSL found the host name, e-mail or IP
// address mismatch.
constexpr long kNameMismatches[] = {0, 1, 62, 63, 64};

}  // namespace

// How one transfer ended.
struct TCurlHttpClient::TOutcome {
  CURLcode code = CURLE_OK;
  long status = 0;         // of the server's answer, or of a forwarding proxy's own; 0: none came
  long connectStatus = 0;  // of the proxy's answer to the tunnel's CONNECT; 0: no tunnel
  std::string reason;      // of the last status line that came
  std::string body;
  long verifyResult = 0;   // of the server's certificate chain; 0: trusted
  unsigned long proxySchemes = 0;
  bool timedOut = false, aborted = false, tooLarge = false;
};

// One transfer on libcurl's multi interface, driven by the thread's Qt event loop: libcurl
// names the sockets and the time-out it waits for, socket notifiers and a timer hand them
// back. Nothing here calls libcurl from inside one of its own callbacks.
struct TCurlHttpClient::TExchange {
  explicit TExchange(const std::function<void(TWorkMode, int64_t)>& work) : onWork(work) {
    multi = curl_multi_init();
    easy = curl_easy_init();
    if (!multi || !easy) {
      if (easy) curl_easy_cleanup(easy);
      if (multi) curl_multi_cleanup(multi);
      throw EHttpError(Text("NoHttp"));
    }
    curlTimer.setSingleShot(true);
    idle.setSingleShot(true);
    QObject::connect(&curlTimer, &QTimer::timeout, [this] { Act(CURL_SOCKET_TIMEOUT, 0); });
    QObject::connect(&idle, &QTimer::timeout, [this] {
      out.timedOut = true;
      Finish();
    });
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &TExchange::OnSocket);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &TExchange::OnTimer);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &TExchange::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &TExchange::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &TExchange::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  }
  ~TExchange() {
    if (added) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    if (headers) curl_slist_free_all(headers);
  }
  TExchange(const TExchange&) = delete;
  TExchange& operator=(const TExchange&) = delete;

  void Run(int timeoutMs) {
    idle.setInterval(timeoutMs);
    idle.start();
    added = curl_multi_add_handle(multi, easy) == CURLM_OK;
    if (!added) throw EHttpError(Text("NoHttp"));
    if (!finished) loop.exec();
    idle.stop();
    curlTimer.stop();
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &out.status);
    curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &out.connectStatus);
    curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &out.verifyResult);
    long schemes = 0;
    curl_easy_getinfo(easy, CURLINFO_PROXYAUTH_AVAIL, &schemes);
    out.proxySchemes = static_cast<unsigned long>(schemes);
    // Closes the connection (it is never kept for another request).
    curl_multi_remove_handle(multi, easy);
    added = false;
    for (auto& [socket, watch] : watches) {
      if (watch.read) watch.read->setEnabled(false);
      if (watch.write) watch.write->setEnabled(false);
    }
  }

  void Finish() {
    if (finished) return;
    finished = true;
    idle.stop();
    curlTimer.stop();
    loop.quit();
  }

  // Hands an event of `socket` (or the time-out) to libcurl, then tells the progress.
  void Act(curl_socket_t socket, int mask) {
    if (finished) return;
    int running = 0;
    curl_multi_socket_action(multi, socket, mask, &running);
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      out.code = message->data.result;
      Finish();
    }
    Report();
  }

  // Progress goes out here, outside libcurl's callbacks: the receiver lets window messages
  // run, and with them further events of this transfer.
  void Report() {
    if (!onWork) return;
    if (sent != reportedSent) {
      reportedSent = sent;
      onWork(TWorkMode::Write, sent);
    }
    if (received != reportedReceived) {
      reportedReceived = received;
      onWork(TWorkMode::Read, received);
    }
  }

  void Watch(curl_socket_t socket, int what) {
    if (what == CURL_POLL_REMOVE) {
      const auto found = watches.find(socket);
      if (found == watches.end()) return;
      // Not deleted here: this may run inside one of the notifier's own signals.
      for (std::unique_ptr<QSocketNotifier>* notifier : {&found->second.read, &found->second.write})
        if (*notifier) {
          (*notifier)->setEnabled(false);
          retired.push_back(std::move(*notifier));
        }
      watches.erase(found);
      return;
    }
    TWatch& watch = watches[socket];
    const bool read = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool write = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    const auto make = [&](std::unique_ptr<QSocketNotifier>& notifier, QSocketNotifier::Type type, int mask) {
      if (!notifier) {
        notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(socket), type);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, socket, mask] {
          if (finished) return;
          Act(socket, mask);
          // Data moved. The silence counts from when libcurl is done with it: the time it
          // takes itself (loading the trusted certificates, say) is not the server's.
          if (!finished) idle.start();
        });
      }
    };
    if (read) make(watch.read, QSocketNotifier::Read, CURL_CSELECT_IN);
    if (write) make(watch.write, QSocketNotifier::Write, CURL_CSELECT_OUT);
    if (watch.read) watch.read->setEnabled(read);
    if (watch.write) watch.write->setEnabled(write);
  }

  static int OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    static_cast<TExchange*>(self)->Watch(socket, what);
    return 0;
  }
  static int OnTimer(CURLM*, long ms, void* self) {
    auto* x = static_cast<TExchange*>(self);
    if (ms < 0) {
      x->curlTimer.stop();
    } else if (!x->finished) {
      x->curlTimer.start(static_cast<int>(std::min<long>(ms, 24L * 3600 * 1000)));
    }
    return 0;
  }
  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* x = static_cast<TExchange*>(self);
    const size_t bytes = size * count;
    if (x->out.body.size() + bytes > kMaxBodyBytes) {
      x->out.tooLarge = true;
      return 0;  // ends the transfer
    }
    x->out.body.append(data, bytes);
    return bytes;
  }
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* x = static_cast<TExchange*>(self);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
      // "HTTP/1.1 407 Proxy Authentication Required": the reason after the code.
      const size_t code = line.find(' ');
      const size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
      line = reason == std::string_view::npos ? std::string_view() : line.substr(reason + 1);
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
      x->out.reason = std::string(line);
    }
    return bytes;
  }
  static int OnProgress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    auto* x = static_cast<TExchange*>(self);
    x->sent = sent;
    x->received = received;
    return 0;
  }

  struct TWatch {
    std::unique_ptr<QSocketNotifier> read, write;
  };

  const std::function<void(TWorkMode, int64_t)>& onWork;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool added = false;
  bool finished = false;
  QEventLoop loop;
  QTimer curlTimer;  // libcurl's own time-outs
  QTimer idle;       // no data moving
  std::map<curl_socket_t, TWatch> watches;
  std::vector<std::unique_ptr<QSocketNotifier>> retired;
  int64_t sent = 0, received = 0, reportedSent = 0, reportedReceived = 0;
  TOutcome out;
};

TCurlHttpClient::TCurlHttpClient(int timeoutMs) : timeoutMs_(timeoutMs) {
  InitCurlOnce();
  CURLSH* share = curl_share_init();
  if (!share) throw EHttpError(Text("NoHttp"));
  curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  cookies_ = std::shared_ptr<void>(share, [](void* s) { curl_share_cleanup(static_cast<CURLSH*>(s)); });
}

TCurlHttpClient::~TCurlHttpClient() {
  if (abort_) abort_();
}

std::string TCurlHttpClient::Get(const std::string& url) { return Run(false, url, {}); }

std::string TCurlHttpClient::Post(const std::string& url, const std::string& body) {
  return Run(true, url, body);
}

void TCurlHttpClient::Disconnect() {
  if (!abort_) return;
  disconnected_ = true;
  abort_();
}

std::string TCurlHttpClient::Run(bool post, const std::string& url, const std::string& body) {
  const QUrl address(QString::fromStdString(url));
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || address.host().isEmpty() || (scheme != "http" && scheme != "https"))
    throw EHttpError(Text("BadAddress") + "\"" + url + "\"");
  const bool forwarded = !ProxyServer.empty() && scheme == "http";

  // A proxy's 407 means it passed nothing on: the one case where the request goes out again,
  // now with the logon the user gave. Through a tunnel the CONNECT was refused, and the
  // request itself never left.
  for (;;) {
    const TOutcome outcome = Exchange(post, url, body);
    if (outcome.aborted) throw EHttpError(Text("Disconnected"));
    const bool refused = outcome.connectStatus == 407 || (forwarded && outcome.status == 407);
    if (refused) {
      if (outcome.proxySchemes) proxySchemes_ = outcome.proxySchemes;
      std::string user, password;
      if (OnProxyAuthorization && OnProxyAuthorization(user, password)) {
        ProxyUsername = user;
        ProxyPassword = password;
        continue;
      }
      const std::string reason = outcome.reason.empty() ? "Proxy Authentication Required" : outcome.reason;
      throw EHttpError("HTTP/1.1 407 " + ReplyForDisplay(reason));
    }
    if (outcome.timedOut) throw EHttpSocketError(kSocketTimedOut, SocketMessage(kSocketTimedOut, "TimedOut"));
    if (outcome.connectStatus >= 300)
      throw EHttpError("HTTP/1.1 " + std::to_string(outcome.connectStatus) + " " + ReplyForDisplay(outcome.reason));
    switch (outcome.code) {
      case CURLE_OK:
        break;
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        throw EHttpSocketError(kSocketHostNotFound, SocketMessage(kSocketHostNotFound, "HostNotFound"));
      case CURLE_COULDNT_CONNECT:
        throw EHttpSocketError(kSocketConnectionRefused, SocketMessage(kSocketConnectionRefused, "ConnectionRefused"));
      case CURLE_OPERATION_TIMEDOUT:
        throw EHttpSocketError(kSocketTimedOut, SocketMessage(kSocketTimedOut, "TimedOut"));
      case CURLE_WEIRD_SERVER_REPLY:
      case CURLE_UNSUPPORTED_PROTOCOL:  // what does not start like HTTP (refused HTTP/0.9)
      case CURLE_BAD_CONTENT_ENCODING:
        throw EHttpError(Text("BadAnswer"));
      case CURLE_WRITE_ERROR:
        throw EHttpError(Text(outcome.tooLarge ? "AnswerTooLarge" : "BadAnswer"));
      case CURLE_GOT_NOTHING:
        throw EHttpError(Text("ConnectionClosed"));
      case CURLE_SEND_ERROR:
      case CURLE_RECV_ERROR:
      case CURLE_PARTIAL_FILE:
        // The order may have reached the service: never taken for a short answer, never
        // sent again.
        if (outcome.status == 0) throw EHttpError(Text("ConnectionClosed"));
        throw EHttpError(Text(outcome.code == CURLE_PARTIAL_FILE ? "AnswerCut" : "ConnectionReset"));
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CACERT_BADFILE:
      case CURLE_SSL_ISSUER_ERROR:
      case CURLE_SSL_CRL_BADFILE:
        throw EHttpError(Text(outcome.code == CURLE_PEER_FAILED_VERIFICATION &&
                                      std::ranges::find(kNameMismatches, outcome.verifyResult) != std::end(kNameMismatches)
                                  ? "CertificateWrongHost"
                                  : "CertificateUntrusted"));
      case CURLE_SSL_CONNECT_ERROR:
        throw EHttpError(Text("SecureConnectionFailed"));
      default:
        throw EHttpError(Text("TransferFailed") + std::to_string(static_cast<int>(outcome.code)) + ").");
    }
    if (outcome.status < 200 || outcome.status > 299)
      throw EHttpError("HTTP/1.1 " + std::to_string(outcome.status) + " " + ReplyForDisplay(outcome.reason));
    return outcome.body;
  }
}

TCurlHttpClient::TOutcome TCurlHttpClient::Exchange(bool post, const std::string& url, const std::string& body) {
  TExchange x(OnWork);
  CURL* easy = x.easy;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // A connection of its own, closed after this request: nothing is ever sent on a connection
  // that an earlier request used, so libcurl has no reason to send a request again.
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SHARE, cookies_.get());
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
  x.headers = curl_slist_append(x.headers, "Accept: text/html, */*");
  // An empty header value takes out the one libcurl would add.
  x.headers = curl_slist_append(x.headers, ("Content-Type:" + (ContentType.empty() ? "" : " " + ContentType)).c_str());
  x.headers = curl_slist_append(x.headers, "Connection: close");
  x.headers = curl_slist_append(x.headers, "Expect:");            // the body follows the head at once
  x.headers = curl_slist_append(x.headers, "Proxy-Connection:");  // none
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, x.headers);
  if (post) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }

  // The program's own proxy setting; an empty one also keeps the environment's out.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
  if (ProxyServer.empty()) {
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
  } else {
    const bool bareIpv6 = ProxyServer.find(':') != std::string::npos && !ProxyServer.starts_with('[');
    const std::string proxy = "http://" + (bareIpv6 ? "[" + ProxyServer + "]" : ProxyServer);
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    // A port outside the range of ports (a damaged registry value) counts as none.
    curl_easy_setopt(easy, CURLOPT_PROXYPORT, ProxyPort > 0 && ProxyPort <= 65535 ? static_cast<long>(ProxyPort) : 0L);
    // The logon only after the proxy asked for one, in the scheme it offered.
    if (!ProxyUsername.empty()) {
      curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, ProxyUsername.c_str());
      curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, ProxyPassword.c_str());
      curl_easy_setopt(easy, CURLOPT_PROXYAUTH, SchemeToUse(proxySchemes_));
    }
  }
  if (!trusted_.empty()) {
    curl_blob blob{trusted_.data(), trusted_.size(), CURL_BLOB_COPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
  }

  disconnected_ = false;
  abort_ = [&x] {
    x.out.aborted = true;
    x.Finish();
  };
  try {
    x.Run(timeoutMs_);
  } catch (...) {
    abort_ = nullptr;
    throw;
  }
  abort_ = nullptr;
  x.Report();
  if (disconnected_) x.out.aborted = true;
  return std::move(x.out);
}
