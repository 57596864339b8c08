#pragma once
// The help file of the current language (ApplicationHelpFile), opened with the program the
// desktop has for it. A missing file, or one the desktop cannot open, is reported in the
// current language.
class TPrompts;

// True when the help file was handed to the desktop.
bool ShowHelpFile(TPrompts& prompts);
