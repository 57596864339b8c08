#include "ordering/Transfer/HttpClient.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QAuthenticator>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkRequest>

#include "ordering/Transfer/Reply.h"
#include "ordering/Transfer/TransferTexts.h"

namespace {

std::string Text(const char* key) { return TransferTexts().GetText(key); }

std::string SocketMessage(int code, const char* key) {
  return Text("SocketError") + std::to_string(code) + ": " + Text(key);
}

}  // namespace

int SocketErrorCode(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
      return kSocketHostNotFound;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
      return kSocketConnectionRefused;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
      return kSocketTimedOut;
    default:
      return 0;
  }
}

TQtHttpClient::TQtHttpClient(int timeoutMs) : timeoutMs_(timeoutMs) {
  manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  QObject::connect(&manager_, &QNetworkAccessManager::proxyAuthenticationRequired,
                   [this](const QNetworkProxy& proxy, QAuthenticator* authenticator) {
                     ProxyAuthenticationRequired(proxy, authenticator);
                   });
}

TQtHttpClient::~TQtHttpClient() {
  if (reply_) reply_->abort();
}

std::string TQtHttpClient::Get(const std::string& url) { return Run(false, url, {}); }

std::string TQtHttpClient::Post(const std::string& url, const std::string& body) {
  return Run(true, url, body);
}

void TQtHttpClient::Disconnect() {
  if (!reply_) return;
  disconnected_ = true;
  reply_->abort();
}

void TQtHttpClient::ClearProxyLogon() {
  THttpClient::ClearProxyLogon();
  // Qt keeps accepted proxy logons per proxy; they go as well.
  manager_.clearAccessCache();
}

void TQtHttpClient::ProxyAuthenticationRequired(const QNetworkProxy&, QAuthenticator* authenticator) {
  std::string user, password;
  if (!OnProxyAuthorization || !OnProxyAuthorization(user, password)) return;  // the request fails
  ProxyUsername = user;
  ProxyPassword = password;
  authenticator->setUser(QString::fromStdString(user));
  authenticator->setPassword(QString::fromStdString(password));
}

std::string TQtHttpClient::Run(bool post, const std::string& url, const std::string& body) {
  const QUrl address(QString::fromStdString(url));
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || address.host().isEmpty() || (scheme != "http" && scheme != "https"))
    throw EHttpError(Text("BadAddress") + "\"" + url + "\"");

  if (ProxyServer.empty()) {
    manager_.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  } else {
    // A port outside the range of ports (a damaged registry value) counts as none.
    const quint16 port = ProxyPort > 0 && ProxyPort <= 65535 ? static_cast<quint16>(ProxyPort) : 0;
    manager_.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(ProxyServer), port,
                                    QString::fromStdString(ProxyUsername),
                                    QString::fromStdString(ProxyPassword)));
  }

  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setRawHeader("Accept", "text/html, */*");
  request.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
  if (!ContentType.empty()) request.setRawHeader("Content-Type", QByteArray::fromStdString(ContentType));

  disconnected_ = false;
  bool timedOut = false;
  QNetworkReply* reply = post ? manager_.post(request, QByteArray::fromStdString(body)) : manager_.get(request);
  reply_ = reply;

  QEventLoop loop;
  QTimer idle;
  idle.setSingleShot(true);
  idle.setInterval(timeoutMs_);
  QObject::connect(&idle, &QTimer::timeout, [&] {
    timedOut = true;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::uploadProgress, [&](qint64 sent, qint64 total) {
    idle.start();
    if (sent == 0 && total == 0) return;  // Qt's note that the upload is over
    if (OnWork) OnWork(TWorkMode::Write, sent);
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, [&](qint64 received, qint64) {
    idle.start();
    if (OnWork) OnWork(TWorkMode::Read, received);
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  idle.start();
  if (!reply->isFinished()) loop.exec();
  idle.stop();
  reply_ = nullptr;

  const QNetworkReply::NetworkError error = reply->error();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const QByteArray phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
  const QByteArray content = reply->isOpen() ? reply->readAll() : QByteArray();
  const QString errorString = reply->errorString();
  reply->deleteLater();

  if (timedOut) throw EHttpSocketError(kSocketTimedOut, SocketMessage(kSocketTimedOut, "TimedOut"));
  if (disconnected_) throw EHttpError(Text("Disconnected"));
  if (status.isValid()) {
    const int code = status.toInt();
    if (code < 200 || code > 299)
      throw EHttpError("HTTP/1.1 " + std::to_string(code) + " " + ReplyForDisplay(phrase.toStdString()));
  }
  if (error == QNetworkReply::NoError) return content.toStdString();
  switch (const int code = SocketErrorCode(error)) {
    case kSocketHostNotFound: throw EHttpSocketError(code, SocketMessage(code, "HostNotFound"));
    case kSocketConnectionRefused: throw EHttpSocketError(code, SocketMessage(code, "ConnectionRefused"));
    case kSocketTimedOut: throw EHttpSocketError(code, SocketMessage(code, "TimedOut"));
    default: break;
  }
  if (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ProxyConnectionClosedError)
    throw EHttpError(Text("ConnectionClosed"));
  if (error == QNetworkReply::ProxyAuthenticationRequiredError) throw EHttpError(Text("ProxyLogon"));
  throw EHttpError(errorString.toStdString());
}
