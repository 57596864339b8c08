#pragma once
// The desktop's text colours for the markup renderer (its tags clInfo and clWindow); the
// start-up installs them from the application's palette for the run (TInstallSystemTextColors).
#include "order/Meklib/OrderServices.h"

class QPalette;

TSystemTextColors DesktopTextColors(const QPalette& palette);
