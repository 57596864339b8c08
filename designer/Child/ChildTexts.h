#pragma once
// Texts of the document window by key, in the current language (UTF-8), and the names the
// window shares with other programs.
#include <string>
#include <vector>

#include "designer/Modulchild/Modulchild.h"

inline std::string WindowText(const std::string& key) { return DataModuleChild().GetText(key); }

// The status bar's hint while an element (or a macro) is being inserted, in `language`; the
// element's name is the text of `nameKey` ("InsertNames3", "Macro").
std::string InsertHint(const std::string& nameKey, int language);
// Every hint a tool shows in the status bar, in `language`: inserting each kind of element
// and a macro, zooming, setting the origin. The main window's first size holds the widest.
std::vector<std::string> ToolHints(int language);

// The private clipboard format of documents, as a MIME type.
inline constexpr const char* kClipboardFormat = "Quellix Datei-Format";
