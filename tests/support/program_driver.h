#pragma once
// The test's side of the program driver (tests/scenario/driver): acts in a real program that a
// test started, as a user would, and reads what its windows show. The driver is a Qt plug-in
// that Qt loads at the program's start when the environment names it (DriverEnvironment); it
// listens on a local socket named after the executable. Calls run the test's event loop while
// they wait, so services of the test (the order service) keep answering.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtNetwork/QLocalSocket>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/event_pump.h"
#include "tests/support/scoped_env.h"

namespace qxtest {

inline constexpr int kDriverPatienceMs = 90000;

// Sets the environment, for the test's scope, that makes every program started from the test
// (and the programs those start in turn) load the driver with its socket in `folder`.
class DriverEnvironment {
 public:
  DriverEnvironment(const std::filesystem::path& pluginRoot, const std::filesystem::path& folder)
      : plugins_("QT_QPA_GENERIC_PLUGINS", "qxdriver"),
        path_("QT_PLUGIN_PATH", pluginRoot.string()),
        folder_("QX_DRIVER_DIR", folder.string()) {
    std::filesystem::create_directories(folder);
  }

 private:
  ScopedEnv plugins_, path_, folder_;
};

class ProgramDriver {
 public:
  // The reply's fields after "ok"; Failed() tells an error reply (its reason in Reason()).
  struct Reply {
    bool ok = false;
    std::vector<std::string> fields;
    std::string Field(size_t i) const { return i < fields.size() ? fields[i] : std::string(); }
  };

  // Connects to the driver of the program file `executable` (file name only), waiting until
  // the program listens.
  bool Connect(const std::filesystem::path& folder, const std::string& executable) {
    const QString name = QString::fromStdString((folder / executable).string());
    return PumpUntil(
        [&] {
          socket_ = std::make_unique<QLocalSocket>();
          socket_->connectToServer(name);
          return socket_->waitForConnected(200);
        },
        kDriverPatienceMs);
  }

  Reply Call(const QStringList& fields) {
    Reply reply;
    if (!socket_ || socket_->state() != QLocalSocket::ConnectedState) return reply;
    socket_->write((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
    socket_->flush();
    if (!PumpUntil([&] { return socket_->canReadLine() || socket_->state() != QLocalSocket::ConnectedState; },
                   kDriverPatienceMs) ||
        !socket_->canReadLine())
      return reply;
    const QStringList answer = QString::fromUtf8(socket_->readLine()).chopped(1).split(QLatin1Char('\t'));
    reply.ok = answer.value(0) == QLatin1String("ok");
    for (qsizetype i = 1; i < answer.size(); ++i) reply.fields.push_back(answer[i].toStdString());
    return reply;
  }

  // Until `check` holds for the reply to `fields` (asked again every few milliseconds).
  bool WaitFor(const QStringList& fields, const std::function<bool(const Reply&)>& check,
               int ms = kDriverPatienceMs) {
    return PumpUntil([&] { return check(Call(fields)); }, ms);
  }

  // Conveniences: true when the program answered "ok".
  bool Trigger(const QString& action) { return Call({"trigger", action}).ok; }
  bool Click(const QString& name) { return Call({"click", name}).ok; }
  bool Mouse(const QString& name, int x, int y) {
    return Call({"mouse", name, QString::number(x), QString::number(y)}).ok;
  }
  std::string Text(const QString& name) { return Call({"text", name}).Field(0); }
  // The modal dialog in front: class, object name, title, message text; empty class when none.
  Reply Modal() { return Call({"modal"}); }
  // Waits for a modal dialog in front whose Qt class or object name is `name`.
  bool WaitForModal(const std::string& name) {
    return WaitFor({"modal"}, [&](const Reply& r) { return r.ok && (r.Field(0) == name || r.Field(1) == name); });
  }
  bool WaitForNoModal() {
    return WaitFor({"modal"}, [](const Reply& r) { return r.ok && r.Field(0) == "none"; });
  }
  bool WaitForWidget(const QString& name) {
    return WaitFor({"find", name}, [](const Reply& r) { return r.ok && r.Field(1) == "1"; });
  }
  // The rows of an item view, each a list of cells.
  std::vector<std::vector<std::string>> Rows(const QString& name) {
    std::vector<std::vector<std::string>> rows;
    const Reply reply = Call({"rows", name});
    if (!reply.ok || reply.Field(0).empty()) return rows;
    for (const QString& row : QString::fromStdString(reply.Field(0)).split(QChar(0x1e))) {
      std::vector<std::string> cells;
      for (const QString& cell : row.split(QChar(0x1f))) cells.push_back(cell.toStdString());
      rows.push_back(std::move(cells));
    }
    return rows;
  }

 private:
  std::unique_ptr<QLocalSocket> socket_;
};

}  // namespace qxtest
