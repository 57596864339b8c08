#pragma once
// The HTTP client of the upload: GET and POST with a reply text, an optional proxy with a
// logon asked for only when the proxy demands one, progress events, and Disconnect, which
// makes a request in progress fail. Every failure raises: a socket error (no such host,
// connection refused, no answer within the time-out) as EHttpSocketError with its Windows
// socket error code, anything else (an HTTP status other than 2xx, redirects included, a
// closed connection, a refused logon) as EHttpError. Messages are UTF-8 in the current
// language.
#include <QtNetwork/QAbstractSocket>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "ordering/Transfer/HttpAnswer.h"

class QNetworkCookieJar;
class QUrl;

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

  // Progress: the bytes sent (Write) or received (Read) so far.
  std::function<void(TWorkMode mode, int64_t count)> OnWork;
  // The proxy asks for a logon: true with user name and password filled in, false to give
  // up (the request then fails).
  std::function<bool(std::string& user, std::string& password)> OnProxyAuthorization;
};

// The client on Qt's sockets: one HTTP/1.1 exchange per request on a connection of its own
// ("Connection: close"), so a request is sent exactly once. A connection that ends before the
// whole answer arrived is an error; the request is never repeated by the client (the order
// may have reached the service). The one exception is a proxy's 407, which the service never
// saw: after a logon the request goes to the proxy again. Plain HTTP goes through the proxy
// as a forwarding request; HTTPS through a tunnel (CONNECT). Redirects are not followed;
// cookies are kept for the run.
class TQtHttpClient : public THttpClient {
 public:
  // A request with no data moving for `timeoutMs` milliseconds fails as timed out.
  explicit TQtHttpClient(int timeoutMs = 60000);
  ~TQtHttpClient() override;

  std::string Get(const std::string& url) override;
  std::string Post(const std::string& url, const std::string& body) override;
  void Disconnect() override;

  void SetTimeout(int ms) { timeoutMs_ = ms; }

 private:
  std::string Run(bool post, const std::string& url, const std::string& body);
  // One request on a new connection: the answer, or an exception.
  THttpAnswer Exchange(const QUrl& address, const QByteArray& head, const QByteArray& body);

  std::function<void()> abort_;  // ends the request in progress; empty when none is open
  bool disconnected_ = false;
  int timeoutMs_;
  std::unique_ptr<QNetworkCookieJar> cookies_;
};

// The Windows socket error code of a failed connection; 0 when it has none.
int SocketErrorCode(QAbstractSocket::SocketError error);
