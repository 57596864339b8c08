/*
 * Holds the wording of the order history's window and messages in one table and gives access to it
 * through a single function. A row consists of a key, the German text and the English text, in
 * that order, so "FormHistory.ButtonClose" yields "Schließen" or "Close". The table is constant,
 * and callers share the same instance.
 */
#include "ordering/History/HistoryTexts.h"

// The table is a local static: it is built on the first call, which C++ makes safe even when
// threads race for it, and later calls skip the construction. This also avoids depending on the
// initialisation order of globals in other source files.
const TTranslation& HistoryTexts() {
  // Keep the comma between the German and the English text: adjacent literals merge, so without it
  // both would silently become one text. Blanks and line ends at the edges matter, because several
  // messages are fragments. "FileExistenz1" ends in a blank for a file name to follow, while
  // "FileExistenz2" begins directly with its verb, so a separator after the name must come from
  // the joining code. A closing "\r\n" puts what is appended on its own line. In the filter, bars
  // separate descriptions from patterns.
  static const TTranslation texts("FormHistory", {
      {"FormHistory", "Übersicht bisherige Aufträge", "Previous Orders"},
      {"FormHistory.ButtonExtract", "Datei extrahieren", "Extract File"},
      {"FormHistory.ButtonClearEntry", "Eintrag löschen", "Delete Entry"},
      {"FormHistory.ButtonClearAll", "History löschen", "Delete History"},
      {"FormHistory.ButtonClose", "Schließen", "Close"},
      {"FormHistory.dxTLRef", "Referenz Nr.", "Reference No."},
      {"FormHistory.dxTLProjectName", "Projektname", "Project Name"},
      {"FormHistory.dxTLDate", "Datum", "Date"},
      {"FormHistory.dxTLProfileName", "Profilname", "Profile Name"},
      {"FormHistory.dxTLUserName", "Username", "User Name"},
      {"FormHistory.dxTLqOnline", "Online verschickt", "Send Online"},
      {"FormHistory.dxTLPreis", "Preis", "Price"},
      {"FormHistory.dxTLProduction", "Fertigung", "Service"},
      {"FormHistory.dxTLVersand", "Versand", "Delivery"},
      {"FileExistenz1", "Die Datei ", "The File "},
      {"FileExistenz2", "existiert bereits. Wollen Sie sie überschreiben?",
       "is already existing. Do you really want to overwrite?"},
      {"FileExists", "Datei existiert bereits", "File exists"},
      {"Verzeichnis ausgeben",
       "Die extrahierten Varnoth-Dateien (*.vzk) wurden gespeichert im Verzeichnis:",
       "You can find the extracted Varnoth Files (*.vzk) in the directory:"},
      {"VerzeichnisInfo", "Information", "Information "},
      {"TitleSingleDelete", "Warnung", "Warning"},
      {"HistoryDeleteSingle1", "Wollen Sie den Auftrag ", "Do you really want to delete the Entry "},
      {"HistoryDeleteSingle2", " und die Auftragsdatei ", "and the File "},
      {"HistoryDeleteSingle3", "wirklich löschen?", "?"},
      {"HistoryDelete",
       "Wollen Sie wirklich die gesamte Auftrags-History löschen?\r\n(Alle beim Vuvorovvorgang "
       "automatisch gespeicherten Auftragsdateien gehen verloren!)",
       "Do you really want to delete you complete History of Orders?\r\n(All automatically saved "
       "files on your orders will be lost!)"},
      {"HistoryDeleteTitle", "Warnung: Löschen der History", "Warning: Deleting complete History"},
      // The extraction's save dialog.
      {"SaveDialogExtract", "Projekt speichern unter", "Save Project As"},
      {"SaveDialogExtractFilter", "Front Panel Projekt|*.vzp|Alle Dateien|*.*",
       "Front Panel Project|*.vzp|All Files|*.*"},
      // Failures.
      {"ErrorTitle", "Auftrags-History", "Order History"},
      {"FolderNotCreated", "Der Ordner der Auftrags-History kann nicht angelegt werden:\r\n",
       "The folder of the order history cannot be created:\r\n"},
      {"HistoryUnreadable",
       "Die Auftrags-History kann nicht gelesen werden; sie wird nicht verändert, bis das "
       "Programm neu gestartet wird:\r\n",
       "The order history cannot be read; it stays unchanged until the program is started "
       "again:\r\n"},
      {"HistoryNotSaved", "Die Auftrags-History konnte nicht gespeichert werden:\r\n",
       "The order history could not be saved:\r\n"},
      {"HistoryFull", "Die Auftrags-History nimmt keine weiteren Einträge auf.",
       "The order history takes no further entries."},
      {"OrderFileGone",
       "Die Auftragsdatei dieses Eintrags ist nicht mehr vorhanden; es wurde nichts extrahiert:\r\n",
       "The order file of this entry no longer exists; nothing was extracted:\r\n"},
      {"OrderFileDamaged",
       "Die Auftragsdatei dieses Eintrags kann nicht gelesen werden; es wurde kein Projekt "
       "geschrieben:\r\n",
       "The order file of this entry cannot be read; no project was written:\r\n"},
      {"NothingExtracted", "Es wurde nichts extrahiert.", "Nothing was extracted."},
      {"FileNotDeleted", "Die Auftragsdatei konnte nicht gelöscht werden:\r\n",
       "The order file could not be deleted:\r\n"},
  });
  // The reference stays valid until the statics are destroyed at program exit, so a caller may
  // keep it instead of copying the table.
  return texts;
}
