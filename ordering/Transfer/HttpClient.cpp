#include "ordering/Transfer/HttpClient.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QAuthenticator>
#include <QtNetwork/QNetworkCookie>
#include <QtNetwork/QNetworkCookieJar>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QTcpSocket>
#if QT_CONFIG(ssl)
#include <QtNetwork/QSslSocket>
#endif

#include "ordering/Transfer/Reply.h"
#include "ordering/Transfer/TransferTexts.h"

#include <algorithm>
#include <vector>

namespace {

std::string Text(const char* key) { return TransferTexts().GetText(key); }

std::string SocketMessage(int code, const char* key) {
  return Text("SocketError") + std::to_string(code) + ": " + Text(key);
}

// The failure of a connection, as the form shows it.
[[noreturn]] void RaiseSocketError(QAbstractSocket::SocketError error, const QString& errorString) {
  switch (const int code = SocketErrorCode(error)) {
    case kSocketHostNotFound: throw EHttpSocketError(code, SocketMessage(code, "HostNotFound"));
    case kSocketConnectionRefused: throw EHttpSocketError(code, SocketMessage(code, "ConnectionRefused"));
    case kSocketTimedOut: throw EHttpSocketError(code, SocketMessage(code, "TimedOut"));
    default: break;
  }
  if (error == QAbstractSocket::RemoteHostClosedError || error == QAbstractSocket::ProxyConnectionClosedError)
    throw EHttpError(Text("ConnectionClosed"));
  if (error == QAbstractSocket::ProxyAuthenticationRequiredError) throw EHttpError(Text("ProxyLogon"));
  throw EHttpError(errorString.toStdString());
}

QByteArray BasicLogon(const std::string& user, const std::string& password) {
  return "Basic " + QByteArray::fromStdString(user + ":" + password).toBase64();
}

}  // namespace

int SocketErrorCode(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::ProxyNotFoundError:
      return kSocketHostNotFound;
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionRefusedError:
      return kSocketConnectionRefused;
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
      return kSocketTimedOut;
    default:
      return 0;
  }
}

TQtHttpClient::TQtHttpClient(int timeoutMs) : timeoutMs_(timeoutMs), cookies_(std::make_unique<QNetworkCookieJar>()) {}

TQtHttpClient::~TQtHttpClient() {
  if (abort_) abort_();
}

std::string TQtHttpClient::Get(const std::string& url) { return Run(false, url, {}); }

std::string TQtHttpClient::Post(const std::string& url, const std::string& body) {
  return Run(true, url, body);
}

void TQtHttpClient::Disconnect() {
  if (!abort_) return;
  disconnected_ = true;
  abort_();
}

std::string TQtHttpClient::Run(bool post, const std::string& url, const std::string& body) {
  const QUrl address(QString::fromStdString(url));
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || address.host().isEmpty() || (scheme != "http" && scheme != "https"))
    throw EHttpError(Text("BadAddress") + "\"" + url + "\"");
#if !QT_CONFIG(ssl)
  if (scheme == "https") throw EHttpError(Text("BadAddress") + "\"" + url + "\"");
#endif
  const bool forwarded = !ProxyServer.empty() && scheme == "http";

  // Plain HTTP through a proxy names the whole address; otherwise the path on the server.
  const QUrl plain = address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
  QByteArray target;
  if (forwarded) {
    target = plain.toEncoded();
    if (plain.path().isEmpty()) target += '/';
  } else {
    target = plain.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty()) target = "/";
    if (plain.hasQuery()) target += "?" + plain.query(QUrl::FullyEncoded).toUtf8();
  }

  QByteArray head = (post ? "POST " : "GET ") + target + " HTTP/1.1\r\n";
  head += "Host: " + plain.authority(QUrl::FullyEncoded).toUtf8() + "\r\n";
  head += "Accept: text/html, */*\r\n";
  head += "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
  if (!ContentType.empty()) head += "Content-Type: " + QByteArray::fromStdString(ContentType) + "\r\n";
  if (post) head += "Content-Length: " + QByteArray::number(static_cast<qsizetype>(body.size())) + "\r\n";
  QByteArray cookieLine;
  for (const QNetworkCookie& cookie : cookies_->cookiesForUrl(address)) {
    if (!cookieLine.isEmpty()) cookieLine += "; ";
    cookieLine += cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
  }
  if (!cookieLine.isEmpty()) head += "Cookie: " + cookieLine + "\r\n";
  head += "Connection: close\r\n";
  const QByteArray payload = QByteArray::fromStdString(body);

  // The proxy's logon is sent once the proxy asked for one; a refused logon is asked for
  // again. Only a forwarding proxy's 407 repeats the request: the request never got past
  // the proxy then. A tunnel's logon is asked for by the socket itself.
  for (;;) {
    QByteArray request = head;
    if (forwarded && !ProxyUsername.empty())
      request += "Proxy-Authorization: " + BasicLogon(ProxyUsername, ProxyPassword) + "\r\n";
    request += "\r\n";
    const THttpAnswer answer = Exchange(address, request, payload);
    for (const std::string& line : answer.HeaderValues("Set-Cookie"))
      cookies_->setCookiesFromUrl(QNetworkCookie::parseCookies(QByteArray::fromStdString(line)), address);

    if (forwarded && answer.Status == 407) {
      std::string user, password;
      if (OnProxyAuthorization && OnProxyAuthorization(user, password)) {
        ProxyUsername = user;
        ProxyPassword = password;
        continue;
      }
    }
    if (answer.Status < 200 || answer.Status > 299)
      throw EHttpError("HTTP/1.1 " + std::to_string(answer.Status) + " " + ReplyForDisplay(answer.Reason));
    return answer.Body;
  }
}

THttpAnswer TQtHttpClient::Exchange(const QUrl& address, const QByteArray& head, const QByteArray& body) {
  const bool secure = address.scheme().compare("https", Qt::CaseInsensitive) == 0;
  const bool viaProxy = !ProxyServer.empty();
  // A port outside the range of ports (a damaged registry value) counts as none.
  const quint16 proxyPort = ProxyPort > 0 && ProxyPort <= 65535 ? static_cast<quint16>(ProxyPort) : 0;

  std::unique_ptr<QTcpSocket> socket;
#if QT_CONFIG(ssl)
  if (secure) socket = std::make_unique<QSslSocket>();
#endif
  if (!socket) socket = std::make_unique<QTcpSocket>();
  if (secure && viaProxy) {
    socket->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(ProxyServer), proxyPort,
                                   QString::fromStdString(ProxyUsername), QString::fromStdString(ProxyPassword)));
    QObject::connect(socket.get(), &QAbstractSocket::proxyAuthenticationRequired,
                     [this](const QNetworkProxy&, QAuthenticator* authenticator) {
                       std::string user, password;
                       if (!OnProxyAuthorization || !OnProxyAuthorization(user, password)) return;
                       ProxyUsername = user;
                       ProxyPassword = password;
                       authenticator->setUser(QString::fromStdString(user));
                       authenticator->setPassword(QString::fromStdString(password));
                     });
  } else {
    // The proxy, when there is one, is the server this socket talks to.
    socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  }

  THttpAnswerReader reader;
  QEventLoop loop;
  QTimer idle;
  idle.setSingleShot(true);
  idle.setInterval(timeoutMs_);
  bool finished = false, timedOut = false, closed = false;
  QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
  bool failed = false;
  QString errorString;
  int64_t written = 0;  // bytes of head and body handed to the connection's peer
  int64_t received = 0;
  const QByteArray request = head + body;

  const auto finish = [&] {
    if (finished) return;
    finished = true;
    idle.stop();
    loop.quit();
  };
  const auto take = [&] {
    const QByteArray bytes = socket->readAll();
    if (bytes.isEmpty()) return;
    idle.start();
    received += bytes.size();
    if (!reader.Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) finish();
    if (OnWork) OnWork(TWorkMode::Read, received);
    if (reader.Complete()) finish();
  };

  QAbstractSocket* raw = socket.get();
  std::vector<QMetaObject::Connection> links;
  const auto send = [&, raw] {
    idle.start();
    raw->write(request);
  };
#if QT_CONFIG(ssl)
  if (secure) links.push_back(QObject::connect(static_cast<QSslSocket*>(raw), &QSslSocket::encrypted, send));
  else
#endif
    links.push_back(QObject::connect(raw, &QAbstractSocket::connected, send));
  links.push_back(QObject::connect(raw, &QAbstractSocket::bytesWritten, [&](qint64 count) {
    if (finished) return;
    idle.start();
    written += count;
    const int64_t sent = std::min<int64_t>(std::max<int64_t>(written - head.size(), 0), body.size());
    if (OnWork && sent > 0) OnWork(TWorkMode::Write, sent);
  }));
  links.push_back(QObject::connect(raw, &QIODevice::readyRead, [&] {
    if (!finished) take();
  }));
  links.push_back(QObject::connect(raw, &QAbstractSocket::disconnected, [&] {
    if (finished) return;
    take();
    closed = true;
    finish();
  }));
  links.push_back(QObject::connect(raw, &QAbstractSocket::errorOccurred, [&](QAbstractSocket::SocketError e) {
    if (finished) return;
    take();
    if (e == QAbstractSocket::RemoteHostClosedError) {
      closed = true;
    } else {
      failed = true;
      error = e;
      errorString = raw->errorString();
    }
    finish();
  }));
  QObject::connect(&idle, &QTimer::timeout, [&] {
    timedOut = true;
    finish();
  });

  disconnected_ = false;
  abort_ = [&] {
    finish();
    raw->abort();
  };
  idle.start();
  const QString host = viaProxy && !secure ? QString::fromStdString(ProxyServer) : address.host();
  const quint16 port = viaProxy && !secure ? proxyPort : static_cast<quint16>(address.port(secure ? 443 : 80));
#if QT_CONFIG(ssl)
  if (secure) static_cast<QSslSocket*>(raw)->connectToHostEncrypted(host, port);
  else
#endif
    raw->connectToHost(host, port);
  if (!finished) loop.exec();
  abort_ = nullptr;
  for (const QMetaObject::Connection& link : links) QObject::disconnect(link);
  socket->abort();

  if (disconnected_) throw EHttpError(Text("Disconnected"));
  if (reader.Complete() || (closed && reader.Close())) return reader.Answer();
  if (timedOut) throw EHttpSocketError(kSocketTimedOut, SocketMessage(kSocketTimedOut, "TimedOut"));
  if (reader.Failed()) throw EHttpError(Text("BadAnswer"));
  if (failed) RaiseSocketError(error, errorString);
  // The connection ended before the whole answer: the request may have been carried out.
  throw EHttpError(Text("ConnectionClosed"));
}
