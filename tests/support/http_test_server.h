#pragma once
// A small HTTP order service (also on HTTPS) and a small HTTP proxy (forwarding, and
// tunnelling with CONNECT) for the upload tests and the scenario of the two programs, both on
// 127.0.0.1 in the test's own thread: they are served while the test's event loop runs (a
// form under test lets window messages run; a test waiting for another program pumps its
// events). Every request is recorded whole, with the exact bytes that arrived. Neither ever
// connects anywhere but 127.0.0.1; both stop answering after a bounded number of requests,
// drop a request beyond kMaxRequestBytes, and, given a lifetime, stop listening by themselves
// when it is over.
#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslServer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace transfertest {

// The largest request kept; a larger one is cut off.
inline constexpr qsizetype kMaxRequestBytes = 64 * 1024 * 1024;

struct Request {
  std::string raw;  // the request's bytes as they arrived, request line to the body's end
  std::string method, target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  uint32_t arrivedAt = 0;  // the test clock's tick when the request was complete

  std::string Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
      if (QByteArray::fromStdString(key).toLower() == QByteArray::fromStdString(name).toLower()) return value;
    return {};
  }
};

struct Answer {
  // Reply: the answer. Close: reset at once (RST). Hangup: closed without a word (FIN).
  // Silent: never an answer. Raw: `body` as it is, no head added, then `end`.
  enum Kind { Reply, Close, Hangup, Silent, Raw };
  // After a raw answer: the connection stays open without another word, is closed (FIN), or
  // is reset (RST) once the client has had the time to read the bytes.
  enum End { Keep, Fin, Reset };
  Kind kind = Reply;
  int status = 200;
  std::string reason = "OK";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // A slow answer: its bytes go out in `pieces` parts, the first `gapMs` after the request
  // and each further one `gapMs` after the one before.
  int gapMs = 0;
  int pieces = 1;
  End end = Keep;
};

inline Answer Reply(std::string body, int status = 200, std::string reason = "OK") {
  return {Answer::Reply, status, std::move(reason), std::move(body), {}};
}

inline Answer Silent() { return {Answer::Silent, 0, {}, {}, {}}; }
inline Answer Closed() { return {Answer::Close, 0, {}, {}, {}}; }
inline Answer HungUp() { return {Answer::Hangup, 0, {}, {}, {}}; }
inline Answer RawAnswer(std::string bytes, Answer::End end) {
  Answer a{Answer::Raw, 0, {}, std::move(bytes), {}};
  a.end = end;
  return a;
}
inline Answer Slowly(Answer a, int gapMs, int pieces) {
  a.gapMs = gapMs;
  a.pieces = std::max(1, pieces);
  return a;
}

// Reads HTTP/1.1 requests off a socket: request line, headers, a body of Content-Length.
class RequestReader {
 public:
  // The head (request line and headers) of the request now arriving, once per request, as
  // soon as it is there: its body may still be on the way.
  bool NewHead(Request& head) {
    if (headSeen_ || ParseHead(head) < 0) return false;
    headSeen_ = true;
    return true;
  }
  // The next complete request in the bytes so far, if any.
  bool Next(Request& request) {
    Request r;
    const qsizetype length = ParseHead(r);
    if (length < 0) return false;
    const qsizetype end = buffer_.indexOf("\r\n\r\n");
    if (buffer_.size() < end + 4 + length) return false;
    r.body = buffer_.mid(end + 4, length).toStdString();
    r.raw = buffer_.left(end + 4 + length).toStdString();
    buffer_.remove(0, end + 4 + length);
    headSeen_ = false;
    request = std::move(r);
    return true;
  }
  // False once the bytes so far exceed what one request may hold.
  bool Append(const QByteArray& bytes) {
    buffer_ += bytes;
    return buffer_.size() <= kMaxRequestBytes;
  }

 private:
  // Request line and headers into `r`; the body's length, or -1 while the head is incomplete.
  qsizetype ParseHead(Request& r) const {
    const qsizetype end = buffer_.indexOf("\r\n\r\n");
    if (end < 0) return -1;
    const QList<QByteArray> lines = buffer_.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0).toStdString();
    r.target = first.value(1).toStdString();
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon < 0) continue;
      const std::string key = line.left(colon).trimmed().toStdString();
      const std::string value = line.mid(colon + 1).trimmed().toStdString();
      r.headers.emplace_back(key, value);
      if (QByteArray::fromStdString(key).toLower() == "content-length")
        length = std::max<qsizetype>(0, QByteArray::fromStdString(value).toLongLong());
    }
    return length;
  }

  QByteArray buffer_;
  bool headSeen_ = false;
};

inline QByteArray ResponseBytes(const Answer& a) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " " + QByteArray::fromStdString(a.reason) + "\r\n";
  out += "Content-Type: text/html\r\nConnection: close\r\n";
  out += "Content-Length: " + QByteArray::number(static_cast<qsizetype>(a.body.size())) + "\r\n";
  for (const auto& [key, value] : a.headers)
    out += QByteArray::fromStdString(key) + ": " + QByteArray::fromStdString(value) + "\r\n";
  return out + "\r\n" + QByteArray::fromStdString(a.body);
}

// Ends the connection with a reset (RST), whatever the peer has not read yet.
inline void Reset(QTcpSocket* socket) {
  const linger now{1, 0};
  ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
  socket->abort();
}

// Answers and closes; the other kinds close at once or never answer.
inline void Respond(QTcpSocket* socket, const Answer& a) {
  switch (a.kind) {
    case Answer::Raw:
      socket->write(QByteArray::fromStdString(a.body));
      socket->flush();
      if (a.end == Answer::Fin) socket->disconnectFromHost();
      if (a.end == Answer::Reset) QTimer::singleShot(100, socket, [socket] { Reset(socket); });
      break;
    case Answer::Reply:
      if (a.gapMs > 0) {
        // The parts go out one after the other while the test's event loop runs; a socket
        // closed meanwhile gets nothing more.
        const QByteArray bytes = ResponseBytes(a);
        const qsizetype part = (bytes.size() + a.pieces - 1) / a.pieces;
        for (int i = 0; i < a.pieces; ++i)
          QTimer::singleShot(a.gapMs * (i + 1), socket, [socket, piece = bytes.mid(i * part, part), last = i + 1 == a.pieces] {
            socket->write(piece);
            if (last) socket->disconnectFromHost();
          });
        break;
      }
      socket->write(ResponseBytes(a));
      socket->disconnectFromHost();
      break;
    case Answer::Close:
      socket->abort();
      break;
    case Answer::Hangup:
      socket->disconnectFromHost();
      break;
    case Answer::Silent:
      break;
  }
}

// What an HTTPS server shows its clients: its certificate and key, PEM.
struct TlsIdentity {
  const char* certificate;
  const char* key;
};

class Listener {
 public:
  // With `tls`, every connection is HTTPS.
  explicit Listener(const TlsIdentity* tls = nullptr) {
    if (tls) {
      auto secure = std::make_unique<QSslServer>();
      QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
      configuration.setLocalCertificate(QSslCertificate(QByteArray(tls->certificate)));
      configuration.setPrivateKey(QSslKey(QByteArray(tls->key), QSsl::Ec));
      configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
      secure->setSslConfiguration(configuration);
      server_ = std::move(secure);
    } else {
      server_ = std::make_unique<QTcpServer>();
    }
    if (!server_->listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = server_->serverPort();
    secure_ = tls != nullptr;
  }
  bool Secure() const { return secure_; }
  // The port it listened on, also after it stopped.
  quint16 Port() const { return port_; }
  // Stops listening `ms` milliseconds from now; requests already connected are still served.
  void StopAfter(int ms) {
    QTimer::singleShot(ms, server_.get(), [this] { server_->close(); });
  }
  void Stop() { server_->close(); }
  bool Listening() const { return server_->isListening(); }

 protected:
  // Each complete request of every connection goes to `serve`; a connection whose request
  // grows beyond kMaxRequestBytes is cut off. `head`, when given, sees each request as soon
  // as its head arrived; false from it resets the connection there, before the body is read.
  // A connection that `serve` turned into a tunnel (property kTunnel) is no longer read here.
  void ServeEach(std::function<void(QTcpSocket*, Request)> serve,
                 std::function<bool(const Request&)> head = {}) {
    // An HTTPS connection is pending once its handshake is done.
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, [this, serve = std::move(serve), head = std::move(head)] {
      while (QTcpSocket* socket = server_->nextPendingConnection()) {
        auto reader = std::make_shared<RequestReader>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [socket, reader, serve, head] {
          if (socket->property(kTunnel).toBool()) return;
          if (!reader->Append(socket->readAll())) {
            socket->abort();
            return;
          }
          for (;;) {
            if (Request h; head && reader->NewHead(h) && !head(h)) {
              socket->abort();
              return;
            }
            Request r;
            if (!reader->Next(r)) break;
            serve(socket, std::move(r));
          }
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, read);
        if (socket->bytesAvailable() > 0) read();  // came with the handshake
      }
    });
  }

  static constexpr const char* kTunnel = "tunnel";
  std::unique_ptr<QTcpServer> server_;

 private:
  quint16 port_ = 0;
  bool secure_ = false;
};

// The order service. `answer` decides each reply; by default the check gets "OK" and
// everything else "4711".
class OrderService : public Listener {
 public:
  explicit OrderService(std::function<uint32_t()> clock = {}, int maxRequests = 20, const TlsIdentity* tls = nullptr)
      : Listener(tls), clock_(std::move(clock)), maxRequests_(maxRequests) {
    ServeEach([this](QTcpSocket* socket, Request r) { Serve(socket, std::move(r)); },
              [this](const Request& head) {
                heads.push_back(head);
                return !resetOnHead || !resetOnHead(head);
              });
  }

  std::string Url(const std::string& path) const {
    return (Secure() ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(Port()) + path;
  }
  std::vector<Request> Requests(const std::string& method) const {
    std::vector<Request> found;
    for (const Request& r : requests)
      if (r.method == method) found.push_back(r);
    return found;
  }

  std::function<Answer(const Request&)> answer = [](const Request& r) {
    return Reply(r.method == "GET" ? "OK" : "4711");
  };
  std::function<void(const Request&)> onRequest;
  // True for a request whose connection is reset as soon as its head arrived.
  std::function<bool(const Request&)> resetOnHead;
  std::vector<Request> requests;
  // Every request whose head arrived, whole or not: what the service received at all.
  std::vector<Request> heads;
  std::vector<Request> Heads(const std::string& method) const {
    std::vector<Request> found;
    for (const Request& r : heads)
      if (r.method == method) found.push_back(r);
    return found;
  }

 private:
  void Serve(QTcpSocket* socket, Request r) {
    r.arrivedAt = clock_ ? clock_() : 0;
    if (static_cast<int>(requests.size()) >= maxRequests_) {
      socket->abort();
      return;
    }
    requests.push_back(r);
    if (onRequest) onRequest(r);
    Respond(socket, answer(r));
  }

  std::function<uint32_t()> clock_;
  int maxRequests_;
};

// A forwarding HTTP proxy for plain HTTP ("GET http://host:port/path") that also tunnels
// ("CONNECT host:port"). Host names are looked up in `hosts` (127.0.0.1 stands for itself); a
// name it does not know gets 502. With a logon set, a request without the right
// "Proxy-Authorization" (Basic, or Digest with MD5 and qop "auth") gets 407.
class Proxy : public Listener {
 public:
  explicit Proxy(int maxRequests = 20) : maxRequests_(maxRequests) {
    ServeEach([this](QTcpSocket* client, Request r) { Forward(client, std::move(r)); });
  }

  void RequireLogon(const std::string& user, const std::string& password) {
    logon_ = "Basic " + QByteArray::fromStdString(user + ":" + password).toBase64().toStdString();
  }
  // Digest only, the way a company proxy may insist on a scheme that sends no password.
  void RequireDigestLogon(const std::string& user, const std::string& password) {
    digestUser_ = user;
    digestPassword_ = password;
  }

  std::map<std::string, quint16> hosts;
  std::vector<Request> requests;  // as they reached the proxy
  int refused = 0;                // answered with 407

 private:
  // The port on 127.0.0.1 that stands for `host`; none, with a 502 to the client, for a host
  // that is not known.
  std::optional<quint16> PortOf(QTcpSocket* client, const std::string& host, quint16 port) {
    if (host == "127.0.0.1") return port;
    const auto known = hosts.find(host);
    if (known != hosts.end()) return known->second;
    Respond(client, Reply("unknown host", 502, "Bad Gateway"));
    return std::nullopt;
  }

  void Forward(QTcpSocket* client, Request r) {
    if (static_cast<int>(requests.size()) >= maxRequests_) {
      client->abort();
      return;
    }
    requests.push_back(r);
    const bool digest = !digestUser_.empty();
    if ((!logon_.empty() && r.Header("Proxy-Authorization") != logon_) || (digest && !DigestAccepted(r))) {
      ++refused;
      Answer a = Reply("<html>Anmeldung erforderlich</html>", 407, "Proxy Authentication Required");
      a.headers.emplace_back("Proxy-Authenticate", digest ? "Digest realm=\"Testproxy\", nonce=\"4e6f6e6365\", qop=\"auth\", algorithm=MD5"
                                                          : "Basic realm=\"Testproxy\"");
      Respond(client, a);
      return;
    }
    if (r.method == "CONNECT") {
      Tunnel(client, QByteArray::fromStdString(r.target));
      return;
    }
    // "http://host:port/path" -> host, port, "/path".
    const QByteArray target = QByteArray::fromStdString(r.target);
    const qsizetype hostStart = target.indexOf("://") + 3;
    const qsizetype pathStart = target.indexOf('/', hostStart);
    const QByteArray authority = target.mid(hostStart, pathStart - hostStart);
    const std::string path = pathStart < 0 ? "/" : target.mid(pathStart).toStdString();
    const qsizetype colon = authority.indexOf(':');
    const std::string host = (colon < 0 ? authority : authority.left(colon)).toStdString();
    const std::optional<quint16> port =
        PortOf(client, host, colon < 0 ? 80 : static_cast<quint16>(authority.mid(colon + 1).toUInt()));
    if (!port) return;
    QByteArray out = QByteArray::fromStdString(r.method + " " + path + " HTTP/1.1\r\n");
    for (const auto& [key, value] : r.headers) {
      const QByteArray k = QByteArray::fromStdString(key).toLower();
      if (k == "proxy-authorization" || k == "proxy-connection" || k == "connection") continue;
      out += QByteArray::fromStdString(key + ": " + value + "\r\n");
    }
    out += "Connection: close\r\n\r\n" + QByteArray::fromStdString(r.body);

    auto* upstream = new QTcpSocket(client);
    QObject::connect(upstream, &QTcpSocket::connected, upstream, [upstream, out] { upstream->write(out); });
    QObject::connect(upstream, &QTcpSocket::readyRead, client, [upstream, client] { client->write(upstream->readAll()); });
    QObject::connect(upstream, &QTcpSocket::disconnected, client, [upstream, client] {
      client->write(upstream->readAll());
      client->disconnectFromHost();
    });
    QObject::connect(upstream, &QTcpSocket::errorOccurred, client, [client](QAbstractSocket::SocketError e) {
      if (e != QAbstractSocket::RemoteHostClosedError) Respond(client, Reply("no connection", 502, "Bad Gateway"));
    });
    upstream->connectToHost(QHostAddress::LocalHost, *port);
  }

  // The bytes of both sides pass unread once the target has answered the connection.
  void Tunnel(QTcpSocket* client, const QByteArray& target) {
    const qsizetype colon = target.lastIndexOf(':');
    const std::string host = target.left(colon).toStdString();
    const std::optional<quint16> port = PortOf(client, host, static_cast<quint16>(target.mid(colon + 1).toUInt()));
    if (!port) return;
    ++tunnels;
    client->setProperty(kTunnel, true);
    auto* upstream = new QTcpSocket(client);
    QObject::connect(upstream, &QTcpSocket::connected, client,
                     [client] { client->write("HTTP/1.1 200 Connection established\r\n\r\n"); });
    QObject::connect(upstream, &QTcpSocket::readyRead, client, [upstream, client] { client->write(upstream->readAll()); });
    QObject::connect(client, &QTcpSocket::readyRead, upstream, [upstream, client] { upstream->write(client->readAll()); });
    QObject::connect(upstream, &QTcpSocket::disconnected, client, [upstream, client] {
      client->write(upstream->readAll());
      client->disconnectFromHost();
    });
    QObject::connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
    QObject::connect(upstream, &QTcpSocket::errorOccurred, client, [client](QAbstractSocket::SocketError e) {
      if (e != QAbstractSocket::RemoteHostClosedError) Respond(client, Reply("no connection", 502, "Bad Gateway"));
    });
    upstream->connectToHost(QHostAddress::LocalHost, *port);
  }

  // The Digest answer of RFC 7616 (MD5, qop "auth") to this proxy's nonce.
  bool DigestAccepted(const Request& r) const {
    QByteArray header = QByteArray::fromStdString(r.Header("Proxy-Authorization"));
    if (!header.startsWith("Digest ")) return false;
    std::map<QByteArray, QByteArray> fields;
    for (QByteArray part : header.mid(7).split(',')) {
      part = part.trimmed();
      const qsizetype equals = part.indexOf('=');
      QByteArray value = part.mid(equals + 1).trimmed();
      if (value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
      fields[part.left(equals).trimmed()] = value;
    }
    const auto md5 = [](const QByteArray& text) { return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex(); };
    const QByteArray ha1 = md5(QByteArray::fromStdString(digestUser_) + ":Testproxy:" + QByteArray::fromStdString(digestPassword_));
    const QByteArray ha2 = md5(QByteArray::fromStdString(r.method) + ":" + fields["uri"]);
    const QByteArray expected =
        md5(ha1 + ":4e6f6e6365:" + fields["nc"] + ":" + fields["cnonce"] + ":" + fields["qop"] + ":" + ha2);
    return fields["username"] == QByteArray::fromStdString(digestUser_) && fields["nonce"] == "4e6f6e6365" &&
           fields["qop"] == "auth" && fields["response"] == expected;
  }

  std::string logon_;
  std::string digestUser_, digestPassword_;
  int maxRequests_;

 public:
  int tunnels = 0;  // CONNECTs it carried out
};

// A port on 127.0.0.1 where nothing listens.
inline quint16 ClosedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

}  // namespace transfertest
