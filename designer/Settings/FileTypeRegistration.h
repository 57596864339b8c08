#pragma once
// The document file type ".vzk" for the desktop: a MIME type (shared-mime-info package) and a
// desktop entry that opens such files with the design program, both in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share).
//
// The registration is written when it is missing, when "*.vzk" belongs to another MIME type or
// when the package is not the one this version writes (an earlier one named the type in German
// only); an existing registration stays as it is, even when it names another program file.
#include <filesystem>
#include <string>

#include "platform/qt/Translation.h"

inline constexpr const char* kDocumentMimeType = "application/x-quellix-datei";
inline constexpr const char* kDocumentTypeComment = "Frontplatte";
inline constexpr const char* kDocumentTypeCommentEnglish = "Frontpanel";
inline constexpr const char* kMimePackageName = "quellix-datei.xml";   // under mime/packages
inline constexpr const char* kDesktopEntryName = "quellix-datei.desktop";  // under applications

// $XDG_DATA_HOME, else $HOME/.local/share.
std::filesystem::path UserDataHome();

// True when both files exist and the package is the one this version writes.
bool DocumentFileTypeRegistered(const std::filesystem::path& dataHome);

// Registers when needed. Returns true when files were written. On failure returns false and
// sets `error` (worded when it is called); files already there are left whole (every file is replaced atomically).
// `updateDatabases` runs update-mime-database and update-desktop-database when they exist, so
// that the desktop sees the change at once.
bool RegisterDocumentFileType(const std::filesystem::path& programFile,
                              const std::filesystem::path& dataHome, bool updateDatabases,
                              TDeferredText& error);
