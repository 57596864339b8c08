#pragma once
// Keys that move between controls and pages, not into a setting or a text.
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
