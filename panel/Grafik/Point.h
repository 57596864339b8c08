#pragma once
// A point of the panel engine: micrometres in document space, y axis pointing up.
#include <cstdint>

struct TPoint {
  int32_t x = 0;
  int32_t y = 0;

  friend bool operator==(const TPoint&, const TPoint&) = default;
};
