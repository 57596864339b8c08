#include "ordering/Transfer/TransferClock.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

namespace {

class TSystemClock : public TTransferClock {
 public:
  TSystemClock() { timer_.start(); }
  uint32_t TickCount() override { return static_cast<uint32_t>(timer_.elapsed()); }
  void Sleep(int ms) override {
    // An event loop of its own rather than a blocked thread: the window stays alive.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  TBoundaryTime LocalNow() override {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
  }

 private:
  QElapsedTimer timer_;
};

}  // namespace

TTransferClock& SystemTransferClock() {
  static TSystemClock clock;
  return clock;
}

void WaitSince(TTransferClock& clock, uint32_t start, uint32_t ms) {
  while (clock.TickCount() - start < ms) clock.Sleep(200);
}
