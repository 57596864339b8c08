#pragma once
// Plots for the HPGL tests: parsed from text, with the developer trace collected.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "panel/Hpglfile/HpglFile.h"
#include "panel/elements/DebugOutput.h"
#include "panel/files/PanelServices.h"

namespace hpgltest {

inline std::unique_ptr<THPGLFile> Plot(std::string_view text, std::string name = "plot.plt") {
  return std::make_unique<THPGLFile>(std::move(name), text.data(), text.size());
}

// The trace lines written while it is installed.
class TraceLog : public TDebugSink {
 public:
  void Write(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;

 private:
  TInstallDebugSink install_{this};
};

// Plotter preamble that makes one user unit one micrometre: P1 (0, 0), P2 (100, 100) µm.
constexpr std::string_view kMicrometres = "IP0,0,4,4;SC0,100,0,100;";

inline TPoint At(const TDrawCommand& c) { return {c.X, c.Y}; }

// The strokes of a drawing as text: per pen "P<n>:" and its parts, each "[start" followed by
// its commands, " L<x>,<y>" for a line and " A<radius> <x>,<y>" for an arc.
inline std::string Describe(const THPGLFile& file) {
  std::string s;
  for (const TPenPart& pen : file.PenParts) {
    if (!s.empty()) s += ' ';
    s += "P" + std::to_string(pen.Pen) + ":";
    for (const TDrawPart& part : pen.DrawParts) {
      s += " [" + std::to_string(part.Start.x) + "," + std::to_string(part.Start.y);
      for (const TDrawCommand& c : part.Commands) {
        s += c.Type == DrawArc ? " A" + std::to_string(c.Radius) + " " : " L";
        s += std::to_string(c.X) + "," + std::to_string(c.Y);
      }
      s += "]";
    }
  }
  return s;
}

}  // namespace hpgltest
