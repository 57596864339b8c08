/*
 * Forwards progress to the installed display and passes its Cancel back; without a display
 * ProgressSet answers false, so the operation simply runs on.
 */
#include "panel/files/Progress.h"

namespace {

int32_t g_last = -1;  // the percentage shown last; -1 after ProgressStart

TProgressDisplay* Display() { return TPanelServices::Current().Progress; }

}  // namespace

bool ProgressStart(const std::string& caption) {
  if (TProgressDisplay* display = Display()) display->Show(caption);
  // A masked percentage is never negative, so the ProgressSet(0) below always gets past the
  // comparison with the last value.
  g_last = -1;
  return ProgressSet(0);
}

bool ProgressSet(int32_t percent) {
  if ((percent & 0xFE) == g_last) return false;
  g_last = percent;
  TProgressDisplay* display = Display();
  if (!display) return false;
  display->SetProgress(percent, std::to_string(percent) + "%");
  display->ProcessMessages();
  return display->Cancelled();
}

void ProgressEnd() {
  if (TProgressDisplay* display = Display()) display->Close();
}
