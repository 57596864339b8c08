#pragma once
// Progress of long engine operations (loading a document, reading and ordering HPGL
// drawings) and the user's Cancel, shown on the installed progress display
// (TProgressDisplay, PanelServices.h).
//
// The caller brackets the operation with ProgressStart and ProgressEnd (also when it ends
// with an exception) and calls ProgressSet with 0..100 as often as it likes; it stops when
// ProgressSet answers true. Only the user-interface thread calls these; ProgressSet lets
// pending window messages run, so other handlers may run inside a long operation.
#include <cstdint>
#include <string>

#include "panel/files/PanelServices.h"

// Shows the dialog with `caption`, then ProgressSet(0); returns its result.
bool ProgressStart(const std::string& caption);
// Shows `percent` and returns true when the user cancelled. A value that differs from the
// last shown one only in its lowest bit changes nothing and returns false at once, so
// callers may report every percent or every item cheaply.
bool ProgressSet(int32_t percent);
// Closes the dialog.
void ProgressEnd();
