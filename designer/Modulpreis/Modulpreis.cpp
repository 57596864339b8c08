/*
 * Supplies the German and English wording of the price window and the quotation, looked up by key
 * through TTranslation. The table goes to the base class once, when DataModulePreis is first
 * called, and TEngineLanguage::QuoteText reads it for the panel engine from that same instance.
 */
#include "designer/Modulpreis/Modulpreis.h"

// Entries are key, German, English. The table head has fixed character columns, so lengths matter:
// the element type texts have at most 12 characters and fit the first column of 13. The labels
// Amount and Price are padded to equal length within a language, 6 characters in German and 7 in
// English. MultiColor1 and MultiColor2 enclose a number: 3 gives "Multi-color supplement (3
// colors)".
TDataModulePreis::TDataModulePreis()
    : TTranslation("DataModulePreis", {
          // Head of the price window and of the quotation.
          {"File", "Preisberechnung für die Datei:", "Pricing for the file:"},
          {"Firma", "Erstellt mit der Preisebasis von Firma: ", "Based on the pricelist of: "},
          {"Datum", "Datum der Preisbasis: ", "Date of the pricelist: "},
          // Columns of 13, 15, 38 and 10 characters.
          {"TableHead",
           "Typ          | Position      | Bemerkungen                          |     Preis",
           "Type         | Position      | Remarks                              |     Price"},
          {"Other", "Sonstiges", "Other"},
          {"Material", "Material", "Material"},
          // Element lines: type texts.
          {"Border", "Rahmen", "Frame"},
          {"Hole", "Bohrung", "Thru-Hole"},
          {"DHole", "D-Bohrung", "D-Hole"},
          {"RectHole", "Rect. Durch.", "Rect.Th-Hole"},
          {"Plane", "Planfläche", "Cavity"},
          {"TextGravur", "Text-Gravur", "Engraving"},
          {"HPGLGravur", "HPGL-Gravur", "HPGL Engrav."},
          {"GravItemLine", "Grav.-Linie", "Engr. Line"},
          {"GravItemRect", "Grav.-Recht.", "Engr. Rect."},
          {"GravItemEllipse", "Grav.-Kreis", "Engr. Circle"},
          {"LibElement", "Bib.-Element", "Library obj."},
          // Extras.
          {"VorNach", "Vor-/Nacharbeiten", "Preparing/finishing"},
          {"GravurAus", "Gravuren mit Farbe auslegen", "Engraving in-filling"},
          {"MultiColor1", "Mehrfarbzuschlag (", "Multi-color supplement ("},
          {"MultiColor2", " Farben)", " colors)"},
          {"WerkWechsel", " Werkzeugwechsel", " Tool change(s)"},
          // Element lines: remarks.
          {"Height", "Höhe: ", "Height: "},
          {"Width", "Breite: ", "Width: "},
          {"Thick", "Dicke: ", "Thick: "},
          {"Len", "Länge: ", "Length: "},
          {"HoleDurch", "Durchmesser: ", "Diameter: "},
          {"HoleSenk", " (mit Senkung)", " (with countersunk)"},
          {"HoleGew", " (mit Gewinde)", " (with thread)"},
          {"PlaneRound", "Rund / Druchmesser: ", "Round / Diameter: "},
          {"PlaneRect", "Recht./H: ", "Rect./H: "},
          {"PlaneRect2", " mm B: ", " mm W: "},
          {"DHoleDoppelt", "Doppelt: ", "Double: "},
          {"DHoleEinfach", "Einfach: ", "Single: "},
          {"Summe", "Summe: ", "Total:"},
          // Discount table.
          {"Amount", "Menge ", "Amount "},
          {"Price", "Preis ", "Price  "},
          {"Pieces", " Stück", " pieces"},
          {"From", "ab ", "from "},
          {"Request", "auf Anfrage", "at request"},
          {"Discount", "Rabatt", "Discount"},
          {"Rueckseite", "Bearbeiten der Rückseite", "Working on the backside"},
      }) {}

TDataModulePreis& DataModulePreis() {
  // Made at the first call, once even with several threads, and kept to the end of the run, so the
  // returned reference stays usable.
  static TDataModulePreis module;
  return module;
}
