// THPGLFile::Parse: the HP-GL command loop and what follows it (pen order, pen table, stroke
// lengths, identity, crosses).
#include <algorithm>
#include <cmath>
#include <string>

#include "panel/Grafik/DrawArea.h"
#include "panel/Hpglfile/HpglFile.h"
#include "panel/Hpglfile/HpglStream.h"
#include "panel/files/CodeStream.h"
#include "panel/elements/DebugOutput.h"
#include "panel/files/Progress.h"
#include "platform/core/rounding.h"

namespace {

constexpr int Mnemonic(char a, char b) { return a | b << 8; }

// P2 before IP or PS sets it; taken as micrometres as it stands (it only matters for SC).
constexpr TPoint kDefaultP2{2399, 3389};

// The label terminator before DT changes it: ETX.
constexpr int kEndOfText = 3;

}  // namespace

void THPGLFile::AddPairs(THPGLStream& stream) {
  while (stream.NumberFollows()) {
    const int32_t x = stream.ReadX(Relative);
    if (!stream.NumberFollows()) break;  // a lone trailing x is dropped
    const int32_t y = stream.ReadY(Relative);
    AddPoint(x, y, PenDown, Relative);
  }
}

void THPGLFile::Parse(THPGLStream& stream) {
  TPoint p1{0, 0};
  TPoint p2 = kDefaultP2;
  int labelTerminator = kEndOfText;
  bool cancelled = false;
  int32_t shown = -1;
  const int64_t size = stream.FileSize();

  for (int code = stream.ReadMnemonic(); code >= 0; code = stream.ReadMnemonic()) {
    switch (code) {
      case Mnemonic('I', 'N'):
        ResetState();
        labelTerminator = kEndOfText;
        break;
      case Mnemonic('I', 'P'):
        if (!stream.NumberFollows()) {
          // Without parameters the scaling points go back to their start values instead of
          // collapsing into one point, which would make every scaled coordinate equal.
          p1 = {0, 0};
          p2 = kDefaultP2;
          break;
        }
        p1.x = stream.ReadPlotterUnits();
        p1.y = stream.ReadPlotterUnits();
        p2.x = stream.ReadPlotterUnits();
        p2.y = stream.ReadPlotterUnits();
        break;
      case Mnemonic('P', 'S'):
        p1 = {0, 0};
        if (stream.NumberFollows()) {
          p2.x = stream.ReadPlotterUnits();
          p2.y = stream.ReadPlotterUnits();
        } else {
          p2 = kDefaultP2;
        }
        break;
      case Mnemonic('S', 'C'): {
        if (!stream.NumberFollows()) {
          stream.ScalingOff();
          break;
        }
        const double xMin = stream.ReadNumber();
        const double xMax = stream.ReadNumber();
        const double yMin = stream.ReadNumber();
        const double yMax = stream.ReadNumber();
        // A range of zero width cannot scale anything: scaling stays off.
        if (xMax == xMin || yMax == yMin) {
          stream.ScalingOff();
          break;
        }
        stream.SetScaling(p1.x, p1.y, (static_cast<double>(p2.x) - p1.x) / (xMax - xMin),
                          (static_cast<double>(p2.y) - p1.y) / (yMax - yMin));
        break;
      }
      case Mnemonic('S', 'P'): {
        const double n = std::trunc(stream.ReadNumber());
        PenNumber = static_cast<int16_t>(std::clamp(n, -32768.0, 32767.0));
        break;
      }
      case Mnemonic('P', 'U'):
        PenDown = false;
        AddPairs(stream);
        break;
      case Mnemonic('P', 'D'):
        PenDown = true;
        AddPairs(stream);
        break;
      case Mnemonic('P', 'A'):
        Relative = false;
        AddPairs(stream);
        break;
      case Mnemonic('P', 'R'):
        Relative = true;
        AddPairs(stream);
        break;
      case Mnemonic('M', 'A'):
      case Mnemonic('M', 'R'): {
        Relative = code == Mnemonic('M', 'R');
        const bool penWasDown = PenDown;
        PenDown = true;
        AddPairs(stream);
        PenDown = penWasDown;
        break;
      }
      case Mnemonic('A', 'A'):
      case Mnemonic('A', 'R'): {
        const bool around = code == Mnemonic('A', 'R');
        int32_t cx = stream.ReadX(around);
        int32_t cy = stream.ReadY(around);
        if (around) {
          cx = static_cast<int32_t>(std::clamp<int64_t>(int64_t{CurrentPoint.x} + cx, INT32_MIN, INT32_MAX));
          cy = static_cast<int32_t>(std::clamp<int64_t>(int64_t{CurrentPoint.y} + cy, INT32_MIN, INT32_MAX));
        }
        double sweep = stream.ReadNumber();
        // A mirrored user frame keeps the arc's visual direction.
        if (stream.ScalingActive() && stream.XFactor() * stream.YFactor() < 0) sweep = -sweep;
        AddArc(cx, cy, sweep);
        break;
      }
      case Mnemonic('V', 'S'):
      case Mnemonic('P', 'W'):
        break;
      case Mnemonic('D', 'T'): {
        // The label terminator is the byte right after DT; "DT;" restores ETX.
        const int c = stream.Peek();
        if (c < 0 || c == ';') {
          labelTerminator = kEndOfText;
        } else {
          labelTerminator = stream.Get();
        }
        break;
      }
      case Mnemonic('L', 'B'):
        // Label text is not drawn, and it is text: a word like "INPUT" in it must not reset
        // the plotter. Everything up to the terminator is stepped over.
        DebugOutput("Nicht beachtet:LB");
        for (int c = stream.Get(); c >= 0 && c != labelTerminator; c = stream.Get()) {
        }
        break;
      default: {
        const char letters[2] = {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
        DebugOutput("Nicht beachtet:" + std::string(letters, 2));
        break;
      }
    }
    if (size > 0) {
      const auto percent = static_cast<int32_t>(stream.Consumed() * 100 / size);
      // Only a new percentage is shown: the dialog need not hear of every command.
      if (percent != shown) {
        shown = percent;
        if (ProgressSet(percent)) {
          cancelled = true;
          break;
        }
      }
    }
  }

  std::stable_sort(PenParts.begin(), PenParts.end(),
                   [](const TPenPart& a, const TPenPart& b) { return a.Pen < b.Pen; });
  CurrentPen = -1;
  PenAssigns.resize(PenParts.size());
  for (TPenPart& pen : PenParts) {
    TDrawArea area;
    area.PathLength = 0;
    pen.Draw(&area, false);
    pen.StrokeLength = static_cast<double>(platform::RoundHalfAway64(area.PathLength * 0.1)) * 10;
  }
  Crc = ~stream.Crc();
  DetectCrosses();
  if (cancelled) throw TLoadError(TLoadError::Cancelled);
  // Measured in 64 bits: the difference of two far points does not fit 32.
  if (!IsEmpty()) {
    const auto beyond = [](int32_t v) { return v < -MaxPlotCoordinate || v > MaxPlotCoordinate; };
    if (int64_t{Max.x} - Min.x > MaxPlotSize || int64_t{Max.y} - Min.y > MaxPlotSize || beyond(Min.x) ||
        beyond(Min.y) || beyond(Max.x) || beyond(Max.y))
      throw TLoadError(TLoadError::HpglTooLarge);
  }
}
