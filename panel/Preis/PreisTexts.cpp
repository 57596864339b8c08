/*
 * Resolves the fixed words of the quotation from a built-in table of keys and German texts.
 * PriceText finds the key's row, converts its text from UTF-8 to Windows-1252 and passes key and
 * text to QuoteText, whose answer it returns.
 */
#include "panel/Preis/PreisTexts.h"

#include <stdexcept>

#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"

const std::vector<TPriceTextEntry>& PriceTextTable() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers that hold it.
  static const std::vector<TPriceTextEntry> table = {
      {"Firma", "Erstellt mit der Preisebasis von Firma: "},
      {"Datum", "Datum der Preisbasis: "},
      {"TableHead",
       "Typ          | Position      | Bemerkungen                          |     Preis"},
      {"Other", "Sonstiges"},
      {"Material", "Material"},
      {"Border", "Rahmen"},
      {"Hole", "Bohrung"},
      {"DHole", "D-Bohrung"},
      {"RectHole", "Rect. Durch."},
      {"Plane", "Planfläche"},
      {"TextGravur", "Text-Gravur"},
      {"HPGLGravur", "HPGL-Gravur"},
      {"GravItemLine", "Grav.-Linie"},
      {"GravItemRect", "Grav.-Recht."},
      {"GravItemEllipse", "Grav.-Kreis"},
      {"LibElement", "Bib.-Element"},
      {"VorNach", "Vor-/Nacharbeiten"},
      {"GravurAus", "Gravuren mit Farbe auslegen"},
      {"MultiColor1", "Mehrfarbzuschlag ("},
      {"MultiColor2", " Farben)"},
      {"WerkWechsel", " Werkzeugwechsel"},
      {"Height", "Höhe: "},
      {"Width", "Breite: "},
      {"Thick", "Dicke: "},
      {"Len", "Länge: "},
      {"HoleDurch", "Durchmesser: "},
      {"HoleSenk", " (mit Senkung)"},
      {"HoleGew", " (mit Gewinde)"},
      {"PlaneRound", "Rund / Druchmesser: "},
      {"PlaneRect", "Recht./H: "},
      {"PlaneRect2", " mm B: "},
      {"DHoleDoppelt", "Doppelt: "},
      {"DHoleEinfach", "Einfach: "},
      {"Summe", "Summe: "},
      {"Amount", "Menge "},
      {"Price", "Preis "},
      {"Pieces", " Stück"},
      {"From", "ab "},
      {"Request", "auf Anfrage"},
      {"Discount", "Rabatt"},
      {"Rueckseite", "Bearbeiten der Rückseite"},
  };
  return table;
}

std::string PriceText(std::string_view key) {
  for (const TPriceTextEntry& e : PriceTextTable()) {
    // The comparison is by characters and case-sensitive. The conversion turns the two UTF-8 bytes
    // of "ö" in "Höhe: " into one.
    if (key == e.Key) return QuoteText(key, platform::To1252(e.German));
  }
  // A key without a row ends here before QuoteText is asked, so a new key needs its German row
  // first.
  throw std::logic_error("no quotation text " + std::string(key));
}
