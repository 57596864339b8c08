#pragma once
// Hands the desktop's text colours to the markup renderer (its tags clInfo and clWindow);
// the start-up calls it once with the application's palette.
class QPalette;

void InstallSystemTextColors(const QPalette& palette);
