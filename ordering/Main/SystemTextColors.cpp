/*
 * Picks the tooltip and window text colours from a Qt palette as RGB values.
 */
#include "ordering/Main/SystemTextColors.h"

#include <QPalette>

#include "platform/qt/QtCanvas.h"

TSystemTextColors DesktopTextColors(const QPalette& palette) {
  return {platform::RgbFromColor(palette.color(QPalette::ToolTipText)),
          platform::RgbFromColor(palette.color(QPalette::WindowText))};
}
