#pragma once
// Runs the event loop of the test program until a condition holds: how tests wait for
// posted messages, other processes and their output.
#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <chrono>
#include <functional>

namespace qxtest {

// True once `done` holds; false when `ms` milliseconds passed first.
inline bool PumpUntil(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace qxtest
