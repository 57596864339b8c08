#pragma once
// Cutter lists of the element dialogs (ComboBoxF): the cutters of a table up to a kind (Art),
// by name in the data language, in table order. Each entry carries its cutter's index in the
// table as item data (Qt::UserRole), so the entry stands for its cutter whatever is left out.
#include <string>

class QComboBox;
class TCutters;
struct TCutter;
class TPrompts;

// Clears `combo` and lists the cutters of `table` whose Art is at most `maxArt`; a null table
// lists nothing. Returns the number listed.
int ListCutters(QComboBox* combo, const TCutters* table, int maxArt);

// The list of the document window's cutter combos: ListCutters, then the first listed cutter
// of exactly `wanted` µm is selected; without one the message NoCutter ("Konnte keinen
// passendes Werkzeug finden! ...") is shown and the cutter the nearest-cutter rule picks among
// the listed ones is selected; with none listed nothing is selected. Returns the selected row
// or -1.
int FillCutterCombo(TPrompts& prompts, const TCutters* table, int wanted, QComboBox* combo, int maxArt);

// The cutter the selected entry stands for; null when nothing is selected, the table is null
// or the entry's cutter is no longer in it.
const TCutter* SelectedCutter(const QComboBox* combo, const TCutters* table);

// Selects the entry that stands for table index `cutterIndex`; -1 (no such entry) clears the
// selection. Returns the row.
int SelectCutterEntry(QComboBox* combo, int cutterIndex);

// Selects the first entry whose text is `cutter`'s name in the data language; no such entry
// (or no cutter) changes nothing. Returns the selected row.
int SelectCutterByName(QComboBox* combo, const TCutter* cutter);

// The cutter of `table` whose name in the data language is the combo's text: the first of
// equal names, or the last with `lastWins`. Null for no table, an empty text or an unknown
// name.
const TCutter* CutterOfText(const QComboBox* combo, const TCutters* table, bool lastWins = false);
