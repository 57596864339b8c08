// The local order service the scenario sends its orders to: it keeps the exact bytes of each
// request, answers the check and the upload, and stays bounded (requests, lifetime).
#include <gtest/gtest.h>

#include <QtNetwork/QTcpSocket>

#include <string>

#include "tests/support/event_pump.h"
#include "tests/support/http_test_server.h"

namespace {

using transfertest::OrderService;

// Sends `request` in pieces of `piece` bytes and returns the whole reply once the service
// closed the connection.
std::string Exchange(quint16 port, const std::string& request, size_t piece) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!socket.waitForConnected(5000)) return "(no connection)";
  for (size_t at = 0; at < request.size(); at += piece) {
    socket.write(request.data() + at, static_cast<qint64>(std::min(piece, request.size() - at)));
    socket.flush();
    qxtest::PumpUntil([] { return false; }, 5);
  }
  std::string reply;
  qxtest::PumpUntil(
      [&] {
        reply += socket.readAll().toStdString();
        return socket.state() == QAbstractSocket::UnconnectedState;
      },
      10000);
  return reply + socket.readAll().toStdString();
}

TEST(OrderServiceTest, KeepsTheExactBytesOfARequestThatArrivesInPieces) {
  OrderService service;
  std::string body = "--b\r\nContent-Disposition: form-data; name=\"Order\"\r\n\r\nQA20";
  body += std::string("\0\x01\xff\r\n\r\n", 7) + "--b--\r\n";
  const std::string request = "POST /order/112.php3 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                              "multipart/form-data; boundary=b\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
  const std::string reply = Exchange(service.Port(), request, 7);
  ASSERT_EQ(service.requests.size(), 1u);
  EXPECT_EQ(service.requests[0].raw, request);
  EXPECT_EQ(service.requests[0].body, body);
  EXPECT_EQ(service.requests[0].target, "/order/112.php3");
  EXPECT_NE(reply.find("\r\n\r\n4711"), std::string::npos) << reply;

  // The check is answered "OK".
  const std::string check = Exchange(service.Port(), "GET /check HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 100);
  EXPECT_EQ(check.substr(check.size() - 4), "\r\nOK") << check;
}

TEST(OrderServiceTest, TakesABoundedNumberOfRequestsAndStopsAfterItsLifetime) {
  OrderService service({}, 2);
  const std::string get = "GET /check HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  EXPECT_FALSE(Exchange(service.Port(), get, 100).empty());
  EXPECT_FALSE(Exchange(service.Port(), get, 100).empty());
  EXPECT_TRUE(Exchange(service.Port(), get, 100).empty()) << "the third is cut off";
  EXPECT_EQ(service.requests.size(), 2u);

  service.StopAfter(50);
  ASSERT_TRUE(qxtest::PumpUntil([&] { return !service.Listening(); }, 10000));
  QTcpSocket late;
  late.connectToHost(QHostAddress::LocalHost, service.Port());
  EXPECT_FALSE(late.waitForConnected(2000));
}

}  // namespace
