#pragma once
// Developer trace of the engine. Text goes to the installed sink (TDebugSink, PanelServices.h);
// without one it is written to the log (standard error), one line per call.
#include <string_view>

void DebugOutput(std::string_view text);
