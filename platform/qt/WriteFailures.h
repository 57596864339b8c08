#pragma once
// A failed write in the user's words, in the active language (Translation.h): what failed,
// the file, and the system's reason ("Der Datenträger ist voll.", "Permission denied ...").
// Both programs show every failed write so, and install WriteFailureText1252 as the words of
// the engines' writes (platform::ScopedWriteFailureWords).
#include <filesystem>
#include <string>

#include "platform/core/safefile.h"

// The reason of system error `error` (errno) in the active language, UTF-8; a reason of its
// own for 0 (the write stopped without a system error).
std::string SystemErrorText(int error);

// "Die Datei konnte nicht geschrieben werden: <file>" (or cannot be created, could not be
// replaced), then the reason on a line of its own; UTF-8.
std::string WriteFailureText(const std::filesystem::path& file, const platform::ReplaceFailure& failure);

// The same in Windows-1252, as the engines' messages are.
std::string WriteFailureText1252(const std::filesystem::path& file, const platform::ReplaceFailure& failure);

// The question both programs ask before a save replaces a file that changed on disk since the
// window read or wrote it (platform::ChangedOnDisk), with TMessageButtons::YesNoDefaultNo: its
// text naming the file, and its title; UTF-8, in the active language.
std::string ChangedOnDiskText(const std::filesystem::path& file);
std::string ChangedOnDiskTitle();

// What both programs tell at their start of a write in place that was cut off
// (platform::TakeLeftBackups), with TMessageButtons::Ok: its text naming the file and the
// backup of its old content, and its title; UTF-8, in the active language.
std::string LeftBackupText(const platform::LeftBackup& left);
std::string LeftBackupTitle();
