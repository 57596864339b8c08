#pragma once
// Keys that move between controls and pages, not into a setting or a text.
class QMenu;
class QPlainTextEdit;
class QTabWidget;

// Tab and Shift+Tab leave the multi-line field for the next or previous control, as in every
// other field: the texts these fields hold (remarks, engraved lines) are stored, sent to the
// maker and engraved without tab characters, and the fonts have no glyph for one. Return
// still starts a new line.
void MoveFocusOnTab(QPlainTextEdit* field);

// Ctrl+Tab and Ctrl+PgDn show the next page of `pages`, Ctrl+Shift+Tab and Ctrl+PgUp the
// previous one (round at the ends), wherever the focus is in the window: the keys reach
// neither the list nor the field that has the focus, so that they never change a setting.
void TurnPagesByKeys(QTabWidget* pages);

// An entry of `menu` whose Alt key an earlier entry has already (Qt's own translated texts
// may share one: a document frame's "M&inimieren" and "Schl&ießen") takes the first letter of
// its text that no entry of the menu uses, so that each key chooses one entry; an entry
// without such a letter shows none. Entries with a key of their own keep it.
void GiveMenuEntriesKeysOfTheirOwn(QMenu* menu);
