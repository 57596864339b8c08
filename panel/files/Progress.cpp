#include "panel/files/Progress.h"

namespace {

TProgressDisplay* g_display = nullptr;
int32_t g_last = -1;  // the percentage shown last; -1 after ProgressStart

}  // namespace

void SetProgressDisplay(TProgressDisplay* display) { g_display = display; }

bool ProgressStart(const std::string& caption) {
  if (g_display) g_display->Show(caption);
  g_last = -1;
  return ProgressSet(0);
}

bool ProgressSet(int32_t percent) {
  if ((percent & 0xFE) == g_last) return false;
  g_last = percent;
  if (!g_display) return false;
  g_display->SetProgress(percent, std::to_string(percent) + "%");
  g_display->ProcessMessages();
  return g_display->Cancelled();
}

void ProgressEnd() {
  if (g_display) g_display->Close();
}
