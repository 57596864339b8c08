/*
 * Keeps the document window's German and English texts under string keys and answers the panel
 * engine's requests for texts and number format. The constructor hands the table to TTranslation,
 * and DataModuleChild gives out the single instance. TEngineLanguage holds no data of its own:
 * ChildText asks this module, QuoteText the quotation's module, and both go through TextOf, which
 * puts the caller's German text in place of an empty result. The lookup is repeated at each call,
 * so no text is cached here that a language change would make stale.
 */
#include "designer/Modulchild/Modulchild.h"

#include "designer/Modulpreis/Modulpreis.h"

// Entries are key, German, English. Callers find a text by the spelling of its key, so renaming
// one here still compiles; through ChildText the lookup then ends in the caller's German text,
// even with English active. Element type names carry their code at the end: type code 3 is
// InsertNames3, so the numbers must not be shifted. Many texts are parts around a value and
// include the blanks and quotes they need: SaveChange1, a file name and SaveChange2 give "Save
// changes in 'a'?". PlaneTooDeep1 needs %1 (thickness) and %2 (depth) in both languages.
TDataModuleChild::TDataModuleChild()
    : TTranslation("DataModuleChild", {
          // Element type names by type code.
          {"InsertNames0", "Fehler!!!", "Error!!!"},
          {"InsertNames1", "Gruppe", "Group"},
          {"InsertNames2", "Rahmen", "Border"},
          {"InsertNames3", "Bohrung", "Thru-Hole"},
          {"InsertNames4", "Rechteckiger Durchbruch", "Rectangular Thru-hole"},
          {"InsertNames5", "Planfläche", "Cavity"},
          {"InsertNames6", "Text Gravur", "Text Engraving"},
          {"InsertNames7", "Bibliothekselement", "Library object"},
          {"InsertNames8", "HPGL Gravur", "HPGL Engraving"},
          {"InsertNames9", "D-Bohrung", "D-Hole"},
          {"InsertNames10", "Gravurelement ", "Engraving object"},
          {"Macro", "Makroelement", "Macro"},
          // Undo kinds.
          {"UndoNames0", "Nichts!", "Nothing!"},
          {"UndoNames1", "Einfügen", "Insert"},
          {"UndoNames2", "Systembohrungen", "System hole"},
          {"UndoNames3", "Verschieben", "Move"},
          {"UndoNames4", "Drehen", "Rotate"},
          {"UndoNames5", "Bearbeiten", "Edit"},
          {"UndoNames6", "Löschen", "Delete"},
          {"UndoNames7", "Ausrichten/Verteilen", "Align/Distribute"},
          {"UndoNames8", "Gruppieren", "Group"},
          {"UndoNames9", "Gruppe auflösen", "Ungroup"},
          // Repeat kinds.
          {"RepeatNames0", "Nichts!", "Nothing!"},
          {"RepeatNames1", "Einfügen", "Insert"},
          {"RepeatNames2", "Verschieben", "Move"},
          {"RepeatNames3", "Drehen", "Rotate"},
          {"Undo", "&Rückgängig", "&Undo"},
          {"Redo", "&Wiederherstellen", "&Redo"},
          {"Repeat", "Wieder&holen", "R&epeat"},
          // Coordinate dialog captions.
          {"EditKoordTitel1", "Bezugspunkt festlegen", "Determine Referencepoint"},
          {"EditKoordTitel2", "Ausgewählte Elemente verändern", "Change selected Objects"},
          {"NoCutter",
           "Konnte keinen passendes Werkzeug finden!\n\nVerwende das nächst mögliche Werkzeug.",
           "Can't find a suitable Cutter!\n\nUsing the next possible Cutter."},
          // System holes whose set has no data for the panel size.
          {"NoFit0", "Größe der Frontplatte paßt nicht!", "Size of the Frontplanel doesn't fit!"},
          {"NoFit1",
           "Für die Größe der aktuellen Frontplatte existieren keine Daten.\n\nSoll die Größe "
           "angepaßt werden? (Auf: ",
           "For the actual Size of the Frontpanel exist no data!\n\nShould the size be adjusted? "
           "(To: "},
          {"NoFit2", " mm statt ", " mm instead of "},
          // Status texts.
          {"Insert1", " ", "Insert "},
          {"Insert2", " einfügen: Bezugspunkt bestimmen ('M': manuelle Koordinateneingabe)",
           ": Determine the Referencepoint ('M': Enter coordinates manually)"},
          {"Zoom", "Linke Maustaste vergrößern /  Rechte Maustaste verkleinern",
           "Left mousebutton: Zoom in /  Right mousebutton: Zoom out"},
          {"Select", " ausgewählt", " selected"},
          {"ObjectSelect", " Objekte ausgewählt", " Objects selected"},
          {"GroupSelect1", "Gruppe von ", "Group of "},
          {"GroupSelect2", " Objekten ausgewählt", " Objects selected"},
          {"SetOrg", "Neuen Nullpunkt festlegen (M: Manuell, Ziffer Zehnerblock: entsprechende Ecke)",
           "Set new Origin (M: manual, Numpad: corresponding Corner)"},
          // Loading.
          {"FileError", "Datei kann nicht geöffnet werden", "Can't open the file!"},
          {"FileNotFound1", "Kann die Datei '", "Can't find the file '"},
          {"FileNotFound2", "' nicht finden.", "'."},
          {"FileNoVZK1", "Die Datei '", "The file '"},
          {"FileNoVZK2", "' ist keine Frontplatte.", "' is no frontplanel."},
          {"FileVersion1", "Die Datei '", "The file '"},
          {"FileVersion2",
           "' wurde mit einer neueren Version des Varnoths erzeugt.\n\nBitte besorgen Sie sich eine "
           "aktuellere Version über die in der Infobox angegebenen Quellen.",
           "' was created with a newer Version of Varnoths.\n\nPlease get the actual Version from "
           "the sources given in the Infobox."},
          {"FileCorrupt1", "Die Datei '", "The file '"},
          {"FileCorrupt2", "' ist defekt!", "' is corrupt!"},
          // The clipboard's private format as a damaged paste names it.
          {"ClipboardFormatName", "Quellix Datei-Format", "Quellix file format"},
          {"LoadingFile", "Lade Datei:", "Loading file:"},
          {"LoadCancelled", "Abbruch durch Benutzer!", "Cancelled by the user!"},
          // The notes window of production.
          {"NotesNoInfill", "Nicht auslegen!", "Do not fill in!"},
          {"NotesColours", "Benötigte Farben:", "Colours needed:"},
          // A plane on a laser-cut panel.
          {"PlaneRefusal",
           "Planflächen sind für dieses Fertigungsverfahren (Laserschneiden) nicht zulässig und können deshalb nicht "
           "bearbeitet werden.\nWenn Sie Planflächen benötigen, wechseln Sie bitte das Fertigungsverfahren.",
           "Cavities cannot be made by this kind of machining (laser cutting), so they cannot be edited.\n"
           "If you need cavities, please choose another kind of machining."},
          {"PlaneRefusalTitle", "Planfläche kann nicht bearbeitet werden", "Cavity cannot be edited"},
          // A file whose cavity reaches through the panel.
          {"PlaneTooDeep0", "Planfläche tiefer als die Frontplatte", "Cavity deeper than the panel"},
          {"PlaneTooDeep1",
           "Die Frontplatte ist %1 mm dick, ihre tiefste Planfläche ist %2 mm tief.\nSo kann sie nicht gefertigt "
           "werden: Bitte machen Sie die Planfläche flacher oder die Frontplatte dicker.",
           "The panel is %1 mm thick, its deepest cavity is %2 mm deep.\nIt cannot be made so: please make the "
           "cavity shallower or the panel thicker."},
          // Saving and closing.
          {"SaveError", "Datei kann nicht gesichert werden!", "Can't save the file!"},
          {"SaveOK", "Datei wurde gespeichert.", "File saved."},
          {"SaveOpen", "Fehler beim öffnen der Datei: '", "Error while opening the file: '"},
          {"SaveWrite", "Fehler beim schreiben der Datei: '", "Error while writing the file: '"},
          {"SaveChange0", "Datei schließen", "Close file"},
          {"SaveChange1", "Änderungen in '", "Save changes in '"},
          {"SaveChange2", "' speichern?", "'?"},
          // Export.
          {"NoExport0", "Keine Exportfilter installiert", "No export filter installed"},
          {"NoExport1",
           "Es sind keine Exportfilter installiert. Diese müssen getrennt erworben werden.\n\nUm "
           "diese zu erhalten, wenden Sie sich bitte an uns.",
           "There are no export filter installed. You have to purchase them separately.\n\nPlease "
           "contact us."},
          {"ExportRefPoints", "Bezugspunkte exportieren", "export Referencepoints"},
          // Engraving colour lookup.
          {"NoColor1", "Kann die Farbe '", "Can't find the color: '"},
          {"NoColor2", "' nicht finden\n\nVerwende stattdessen '", "'\n\nUsing instead: '"},
          // Ordering a modified document.
          {"SaveAddOrder0", "Datei wird gespeichert", "File will be saved"},
          {"SaveAddOrder1", "Die Datei '", "The file '"},
          {"SaveAddOrder2",
           "' wurde verändert und wird gespeichert, bevor die Vuvorovung fortgesetzt wird. ",
           "' was changed an will be saved before the order will be proceed."},
          // Outline colour replaced while loading.
          {"ColorReplaced0", "Materialfarbe wurde ausgetauscht", "Material color replaced"},
          {"ColorReplaced1", "Die Materialfarbe '", "The material color '"},
          {"ColorReplaced2",
           "' wurde aus dem Lieferprogramm genommen. Die Farbe dieser Platte wurde durch die Farbe '",
           "' can't be delivered anymore. The color of this panel was replaced with '"},
          {"ColorReplaced3", "' ersetzt.", "'"},
          // Export plug-ins that cannot be used.
          {"ExportFilterUnusable", "Der Exportfilter kann nicht verwendet werden.",
           "The export filter cannot be used."},
          {"ExportFilterMissing", "Es fehlen die Funktionen:", "These functions are missing:"},
          {"ExportFilterNoInfos", "Der Exportfilter liefert keine Beschreibung.",
           "The export filter gives no description."},
          // Messages of the panel engine.
          {"NoCutterShort", "Kein Fräser", "No cutter"},
          {"MachiningSwitch", "Muss noch was passieren", "Something still has to be done"},
          {"NoFont1", "Kann Zeichensatz '", "Can't find the font '"},
          {"NoFont2", "' nicht finden! Verwende Standart-Zeichensatz.", "'! Using the default font."},
          {"NoInteger", "' ist kein gültiger Integerwert (", "' is not a valid integer value ("},
          // Element libraries that cannot be listed.
          {"LibImage", "Bild ", "image "},
          // A library element drawn in place of one that cannot be shown.
          {"LibMissing", "Bibliothek nicht gefunden:", "Library not found:"},
          {"LibElementMissing", "Element nicht gefunden:", "Element not found:"},
          {"LibElementDamaged", "Element beschädigt:", "Element damaged:"},
          {"LibShownLibrary", "Bibliothek: ", "Library: "},
          {"LibShownElement", "Element: ", "Element: "},
          {"LibCannotOpen", "kann nicht geöffnet werden", "cannot be opened"},
          {"LibNoHead", "kein Bibliothekskopf", "no library head"},
          {"LibNegativeCount", "negative Anzahl", "negative count"},
          {"LibEndsInNames", "endet in den Namen der Bibliothek", "ends in the library names"},
          {"LibEndsInElement", "endet in Element ", "ends in element "},
          {"LibDataBeyondEnd1", "Daten von Element ", "data of element "},
          {"LibDataBeyondEnd2", " hinter dem Ende", " beyond the end"},
      }) {}

TDataModuleChild& DataModuleChild() {
  // Built at the first call and kept until the program ends. The language guarantees a single
  // construction even when two threads arrive here first together, and callers may hold on to the
  // reference for the run. Since the table is made on demand, nothing has to create it before the
  // first text is asked for.
  static TDataModuleChild module;
  return module;
}

namespace {
// Takes the base type, so one lookup serves both text modules. The table is UTF-8 while the result
// is in code page 1252, so lengths in bytes can differ: the "ä" of "Kein Fräser" is two bytes in
// the table and one in the result. `german` is passed through without conversion; it has to arrive
// in 1252 already, or the two outcomes would differ in encoding.
std::string TextOf(const TTranslation& module, std::string_view key, std::string_view german) {
  std::string text = module.GetText1252(key);
  // An empty text counts as no entry, so a text left empty in the table cannot be delivered
  // through here; the caller's German would appear instead. A single space, as in the German
  // Insert1, is not empty and is returned as it stands.
  return text.empty() ? std::string(german) : text;
}
}  // namespace

// With English active, the key NoCutterShort gives "No cutter" whatever German text comes along; a
// key the table does not have gives back germanText. The result is a string of its own, so the two
// views need to stay valid only during the call.
std::string TEngineLanguage::ChildText(std::string_view key, std::string_view germanText) {
  return TextOf(DataModuleChild(), key, germanText);
}

// Searches the quotation's table alone, with no second try in the document window's module. The
// key Summe exists there and not in the table above, so ChildText would answer it with the
// fallback. The wording differs too: "Rahmen" is "Border" in English under InsertNames2 above, but
// "Frame" under the quotation's key Border, so the two methods cannot stand in for each other.
std::string TEngineLanguage::QuoteText(std::string_view key, std::string_view germanText) {
  return TextOf(DataModulePreis(), key, germanText);
}

// Read from the format settings at the call and not stored here, so a caller that keeps the
// returned separators has to ask again after a language switch.
platform::Separators TEngineLanguage::NumberSeparators() { return FormatSettings().Separators(); }
