#pragma once
// Texts of the document window by key, in the current language (UTF-8), and the names the
// window shares with other programs.
#include <string>

#include "designer/Modulchild/Modulchild.h"

inline std::string WindowText(const std::string& key) { return DataModuleChild().GetText(key); }

// The private clipboard format of documents, as a MIME type.
inline constexpr const char* kClipboardFormat = "Quellix Datei-Format";
