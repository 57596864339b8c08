#pragma once
// The HTTP client of the upload: GET and POST with a reply text, an optional proxy with a
// logon asked for only when the proxy demands one, progress events, and Disconnect, which
// makes a request in progress fail. Every failure raises: a socket error (no such host,
// connection refused, no data within the time-out) as EHttpSocketError with its Windows
// socket error code, anything else (an HTTP status other than 2xx, redirects included, a
// connection that ended before the whole answer, an answer that is not HTTP, a rejected
// certificate, a refused logon) as EHttpError. Messages are UTF-8 in the current language.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

// Socket error codes the upload tells apart.
inline constexpr int kSocketHostNotFound = 11001;
inline constexpr int kSocketConnectionRefused = 10061;
inline constexpr int kSocketTimedOut = 10060;

class EHttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EHttpSocketError : public EHttpError {
 public:
  EHttpSocketError(int code, const std::string& message) : EHttpError(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

enum class TWorkMode { Read, Write };

class THttpClient {
 public:
  virtual ~THttpClient() = default;

  // Raise EHttpError or EHttpSocketError on failure; the reply's bytes otherwise. Addresses
  // are UTF-8.
  virtual std::string Get(const std::string& url) = 0;
  virtual std::string Post(const std::string& url, const std::string& body) = 0;
  // Ends the request in progress, which then fails; nothing when none is open.
  virtual void Disconnect() = 0;
  // Forgets the proxy logon.
  virtual void ClearProxyLogon() {
    ProxyUsername.clear();
    ProxyPassword.clear();
  }

  // The proxy; an empty server means none.
  std::string ProxyServer;
  int ProxyPort = 0;
  // The logon the proxy accepted last (set through OnProxyAuthorization).
  std::string ProxyUsername;
  std::string ProxyPassword;
  // Content type of the requests.
  std::string ContentType = "text/html";

  // Progress: the body bytes sent (Write) or the answer bytes received (Read) so far.
  std::function<void(TWorkMode mode, int64_t count)> OnWork;
  // The proxy asks for a logon: true with user name and password filled in, false to give
  // up (the request then fails with the proxy's 407).
  std::function<bool(std::string& user, std::string& password)> OnProxyAuthorization;
};

// The client on libcurl, driven by the Qt event loop of the calling thread, so windows stay
// responsive and Cancel works while a request runs. Each request goes out once, on a
// connection of its own that is closed after it; libcurl never sends it again by itself. The
// one repeat is the client's own after a proxy's 407, which the server never saw: the
// transfer ends, the user is asked for the logon, and a new request carries it, negotiated
// in whatever scheme the proxy offered (Basic, Digest, NTLM, Negotiate). Plain HTTP goes
// through the proxy as a forwarding request, HTTPS through a tunnel; the environment's proxy
// variables are ignored. Redirects are not followed; cookies are kept for the client's life.
class TCurlHttpClient : public THttpClient {
 public:
  // A request with no data moving for `timeoutMs` milliseconds fails as timed out.
  explicit TCurlHttpClient(int timeoutMs = 60000);
  ~TCurlHttpClient() override;
  TCurlHttpClient(const TCurlHttpClient&) = delete;
  TCurlHttpClient& operator=(const TCurlHttpClient&) = delete;

  std::string Get(const std::string& url) override;
  std::string Post(const std::string& url, const std::string& body) override;
  void Disconnect() override;

  void SetTimeout(int ms) { timeoutMs_ = ms; }
  // For tests with a throwaway certificate authority: HTTPS trusts only the certificates of
  // `pem` instead of the system's store. Empty: the system's store again.
  void TrustOnly(std::string pem) { trusted_ = std::move(pem); }

 private:
  struct TExchange;
  struct TOutcome;
  std::string Run(bool post, const std::string& url, const std::string& body);
  // One request: the outcome of the transfer, which has ended when it returns.
  TOutcome Exchange(bool post, const std::string& url, const std::string& body);

  std::function<void()> abort_;  // ends the request in progress; empty when none is open
  bool disconnected_ = false;
  int timeoutMs_;
  std::string trusted_;
  // The proxy's logon schemes (libcurl's CURLAUTH bits) from its last 407; 0: not known yet.
  unsigned long proxySchemes_ = 0;
  std::shared_ptr<void> cookies_;  // the libcurl share that holds the cookies
};
