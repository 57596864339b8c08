#pragma once
// The processor time of the calling thread as a std::chrono clock. The panel benchmarks time
// both sides of each ratio with it: on a machine shared with other work, the time a thread
// waits for a processor (or for the disk, as at the end of a save) says nothing about the
// work compared, and wall-clock ratios then scatter by a factor of several.
#include <chrono>
#include <cstdint>
#include <ctime>

namespace bench {

struct ThreadClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<ThreadClock>;
  static constexpr bool is_steady = true;

  static time_point now() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return time_point(duration(int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec));
  }
};

}  // namespace bench
