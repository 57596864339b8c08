#include "panel/elements/DebugOutput.h"

#include <cstdio>
#include <string>

#include "panel/files/PanelServices.h"

void DebugOutput(std::string_view text) {
  if (TDebugSink* sink = TPanelServices::Current().Debug) {
    sink->Write(text);
    return;
  }
  // One write per line, so traces of several threads do not interleave inside a line.
  std::string line(text);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
