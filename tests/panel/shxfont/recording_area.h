#pragma once
// A measuring area that also writes down what the font asked of it:
//   "M x y" MoveTo, "L x y" LineTo, "A start end radius direction" Arc (angles to 4
//   decimals), "T x y radius" ArcTo, "O a b c d" SetOffsets.
// Calls the base makes on its own while drawing an arc are not listed.
#include <cstdio>
#include <string>
#include <vector>

#include "panel/Grafik/DrawArea.h"

namespace shxtest {

class RecordingArea : public TDrawArea {
 public:
  void MoveTo(int x, int y) override {
    if (inside_ == 0) ops.push_back("M " + std::to_string(x) + " " + std::to_string(y));
    TDrawArea::MoveTo(x, y);
  }
  void LineTo(int x, int y) override {
    if (inside_ == 0) ops.push_back("L " + std::to_string(x) + " " + std::to_string(y));
    TDrawArea::LineTo(x, y);
  }
  void Arc(double start, double end, int radius, int direction) override {
    char text[96];
    std::snprintf(text, sizeof text, "A %.4f %.4f %d %d", start, end, radius, direction);
    if (inside_ == 0) ops.push_back(text);
    ++inside_;
    TDrawArea::Arc(start, end, radius, direction);
    --inside_;
  }
  void ArcTo(int x, int y, int radius) override {
    if (inside_ == 0)
      ops.push_back("T " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string(radius));
    ++inside_;
    TDrawArea::ArcTo(x, y, radius);
    --inside_;
  }
  void SetOffsets(int a, int b, int c, int d) override {
    ops.push_back("O " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) +
                  " " + std::to_string(d));
    TDrawArea::SetOffsets(a, b, c, d);
  }

  std::vector<std::string> ops;

 private:
  int inside_ = 0;
};

}  // namespace shxtest
