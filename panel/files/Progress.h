#pragma once
// Progress of long engine operations (loading a document, reading and ordering HPGL
// drawings) and the user's Cancel. The program installs its progress dialog behind
// TProgressDisplay; tests install a fake. Without one, nothing is shown and nothing is
// ever cancelled.
//
// The caller brackets the operation with ProgressStart and ProgressEnd (also when it ends
// with an exception) and calls ProgressSet with 0..100 as often as it likes; it stops when
// ProgressSet answers true. Only the user-interface thread calls these; ProgressSet lets
// pending window messages run, so other handlers may run inside a long operation.
#include <cstdint>
#include <string>

class TProgressDisplay {
 public:
  virtual ~TProgressDisplay() = default;
  // Shows the dialog without modality with `caption` (Windows-1252); showing clears its
  // cancel flag.
  virtual void Show(const std::string& caption) = 0;
  // Moves the bar (range 0..100) and writes `label` beside it.
  virtual void SetProgress(int32_t percent, const std::string& label) = 0;
  // Lets pending window messages run: the dialog repaints and a click on Cancel is seen.
  virtual void ProcessMessages() = 0;
  // Set by the Cancel button; stays set until the dialog is shown again.
  virtual bool Cancelled() = 0;
  virtual void Close() = 0;
};

// Not owned; null removes the installed display.
void SetProgressDisplay(TProgressDisplay* display);

// Shows the dialog with `caption`, then ProgressSet(0); returns its result.
bool ProgressStart(const std::string& caption);
// Shows `percent` and returns true when the user cancelled. A value that differs from the
// last shown one only in its lowest bit changes nothing and returns false at once, so
// callers may report every percent or every item cheaply.
bool ProgressSet(int32_t percent);
// Closes the dialog.
void ProgressEnd();
