#include "panel/elements/DebugOutput.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

std::atomic<TDebugSink*> installedSink{nullptr};

}  // namespace

void SetDebugSink(TDebugSink* sink) { installedSink = sink; }

void DebugOutput(std::string_view text) {
  if (TDebugSink* sink = installedSink.load()) {
    sink->Write(text);
    return;
  }
  // One write per line, so traces of several threads do not interleave inside a line.
  std::string line(text);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
