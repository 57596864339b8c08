/*
 * Words the messages a user sees when a save fails, when a file has changed on disk since it was
 * opened, and when an interrupted save left a backup copy. They are joined from fragments that one
 * table holds by key, with paths and the reason set between them. The language is looked up at
 * each call, so the wording follows a switch at run time. A save failure takes two lines: the
 * failed step with the path, then the reason found from the errno value.
 */
#include "platform/qt/WriteFailures.h"

#include <cerrno>
#include <cstring>

#include "platform/core/codepage.h"
#include "platform/qt/Translation.h"

namespace {

// Built at the first call and kept until the process ends, so it does not depend on the order in
// which static objects are made. Entries hold bare pointers, which is why their texts are
// literals.
const TTranslation& Texts() {
  // Fragments are joined with nothing added, so trailing spaces, colons and quotes are part of the
  // text: "System error " needs its space before the number.
  static const TTranslation texts("WriteFailures", {
      {"CannotCreate", "Die Datei kann nicht angelegt werden: ", "The file cannot be created: "},
      {"WriteFailed", "Die Datei konnte nicht geschrieben werden: ", "The file could not be written: "},
      {"CannotReplace", "Die Datei konnte nicht ersetzt werden: ", "The file could not be replaced: "},
      {"NoSpace", "Auf dem Datenträger ist kein Platz mehr frei.", "There is no space left on the disk."},
      {"Quota", "Ihr Speicherplatz-Kontingent ist erschöpft.", "Your disk quota is exhausted."},
      {"NoPermission", "Sie haben keine Berechtigung, hier zu schreiben.",
       "You have no permission to write there."},
      {"ReadOnly", "Der Datenträger ist schreibgeschützt.", "The disk is write-protected."},
      {"NoFolder", "Der Ordner ist nicht vorhanden.", "The folder does not exist."},
      {"NotAFolder", "Ein Teil des Pfades ist kein Ordner.", "A part of the path is not a folder."},
      {"IsAFolder", "Unter diesem Namen besteht ein Ordner.", "A folder of that name exists."},
      {"NameTooLong", "Der Name ist zu lang.", "The name is too long."},
      {"TooLarge", "Die Datei ist zu groß.", "The file is too large."},
      {"InputOutput", "Der Datenträger meldet einen Schreibfehler.", "The disk reports a write error."},
      {"TooManyFiles", "Es sind zu viele Dateien geöffnet.", "Too many files are open."},
      {"Busy", "Die Datei wird gerade benutzt.", "The file is in use."},
      {"Incomplete", "Die Daten konnten nicht vollständig geschrieben werden.",
       "The data could not be written completely."},
      {"SystemError", "Systemfehler ", "System error "},
      {"ChangedOnDisk1", "Die Datei '", "The file '"},
      {"ChangedOnDisk2",
       "' wurde geändert, seit sie hier geöffnet oder zuletzt gespeichert wurde (in einem anderen Fenster "
       "oder von einem anderen Programm).\n\nWollen Sie die geänderte Datei ersetzen? Die Änderungen in der "
       "Datei gehen dann verloren.",
       "' was changed since it was opened or last saved here (in another window or by another "
       "program).\n\nDo you want to replace the changed file? The changes in the file will then be lost."},
      {"ChangedOnDiskTitle", "Datei wurde geändert", "File was changed"},
      {"LeftBackup1", "Das Speichern der Datei '", "Saving the file '"},
      {"LeftBackup2", "' wurde unterbrochen, die Datei ist unvollständig.\n\nIhr Inhalt vor dem Speichern ist in der "
                      "Sicherungskopie '",
       "' was interrupted; the file is incomplete.\n\nIts content from before the save is kept in the backup copy '"},
      {"LeftBackup3", "' erhalten.", "'."},
      {"LeftBackupTitle", "Speichern unterbrochen", "Save interrupted"},
  });
  return texts;
}

// A language index such as 2 has no texts, and GetText would leave the message empty; this falls
// back to English. A key that is not in the table still gives an empty string, so keys must match
// the entries above exactly.
std::string Text(const char* key) { return Texts().GetTextOrEnglish(key); }

// Picks the table key for an errno value. Null means that there is no wording for it, and
// SystemErrorText then shows the number. A new case needs an entry of the same key in the table.
const char* ReasonKey(int error) {
  switch (error) {
    // Zero names no system error, so all that can be said is that the data is not complete.
    case 0: return "Incomplete";
    case ENOSPC: return "NoSpace";
    case EDQUOT: return "Quota";
    case EACCES:
    case EPERM: return "NoPermission";
    case EROFS: return "ReadOnly";
    // Put down to the folder, as a write that makes its own file does not fail because the file is
    // missing.
    case ENOENT: return "NoFolder";
    case ENOTDIR: return "NotAFolder";
    case EISDIR: return "IsAFolder";
    case ENAMETOOLONG: return "NameTooLong";
    case EFBIG: return "TooLarge";
    case EIO: return "InputOutput";
    case EMFILE:
    case ENFILE: return "TooManyFiles";
    // ETXTBSY is reported for a program file that is being run; to the user that is a file in use.
    case EBUSY:
    case ETXTBSY: return "Busy";
    default: return nullptr;
  }
}

}  // namespace

// A known error gives its sentence alone. For EINVAL, which has none, Linux gives "Systemfehler
// 22" in German and "System error 22 (Invalid argument)" in English.
std::string SystemErrorText(int error) {
  if (const char* key = ReasonKey(error)) return Text(key);
  // The system's own words are English: they follow the number only in an English message;
  // in another language the number alone identifies the error.
  std::string text = Text("SystemError") + std::to_string(error);
  // Tested against German and not for English, because a language without texts also gets the
  // English wording and can take the system's words.
  if (ActiveTranslationLanguage() != kLanguageGerman) text += std::string(" (") + std::strerror(error) + ")";
  return text;
}

// For a file that cannot be created on a read-only disk the English text is "The file cannot be
// created: " with the path, then on the next line "The disk is write-protected."
std::string WriteFailureText(const std::filesystem::path& file, const platform::ReplaceFailure& failure) {
  // Any result other than the two named here is told as a failed write.
  const char* step = failure.Result == platform::ReplaceResult::CannotCreate    ? "CannotCreate"
                     : failure.Result == platform::ReplaceResult::CannotReplace ? "CannotReplace"
                                                                                : "WriteFailed";
  return Text(step) + file.string() + "\n" + SystemErrorText(failure.Error);
}

// The conversion comes last, over the whole message, so that the path is converted along with the
// texts.
std::string WriteFailureText1252(const std::filesystem::path& file, const platform::ReplaceFailure& failure) {
  return platform::To1252(WriteFailureText(file, failure));
}

// The path goes between the quote that ends the first fragment and the one that begins the second.
// The text asks a yes-or-no question in which yes means replacing the file, so the buttons shown
// with it must fit that.
std::string ChangedOnDiskText(const std::filesystem::path& file) {
  return Text("ChangedOnDisk1") + file.string() + Text("ChangedOnDisk2");
}

std::string ChangedOnDiskTitle() { return Text("ChangedOnDiskTitle"); }

std::string LeftBackupText(const platform::LeftBackup& left) {
  // The order matters: the incomplete file is named first, the backup second. The last fragment
  // closes the quote and in German also carries the verb, so it cannot be left out.
  return Text("LeftBackup1") + left.File.string() + Text("LeftBackup2") + left.Backup.string() + Text("LeftBackup3");
}

std::string LeftBackupTitle() { return Text("LeftBackupTitle"); }
