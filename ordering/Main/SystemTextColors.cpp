#include "ordering/Main/SystemTextColors.h"

#include <QPalette>

#include "order/Canvas/TextToCanvas.h"
#include "platform/qt/QtCanvas.h"

void InstallSystemTextColors(const QPalette& palette) {
  SetSystemTextColors({platform::RgbFromColor(palette.color(QPalette::ToolTipText)),
                       platform::RgbFromColor(palette.color(QPalette::WindowText))});
}
