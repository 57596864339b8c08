#pragma once
// Sizes that follow what a control shows in its own font. The sizes a form is designed with
// stay the minimum; where the texts of this desktop's fonts need more, the control asks for
// more and the layout grows the window.
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>

class QWidget;

// The list asks for the width of its widest entry (beside its vertical scroll bar), at least
// `designWidth`, now and whenever its entries change.
void FitWidthToEntries(QListView* list, int designWidth = 0);

// Widens every column of the tree or table to what its caption and its entries ask (never
// narrower than it is); the view then asks for the width of all its columns beside its
// vertical scroll bar. Called after the view is filled.
void FitColumnsToEntries(QAbstractItemView* view);

// As FitColumnsToEntries, now and whenever the view's entries or captions change (a refill,
// an entry changed by the user's choice, a language switch): a column that would cut its
// entry or caption grows, and with it the view and its window. Columns keep the widths they
// were given as their minimum.
void FitColumnsToEntriesWhenChanged(QAbstractItemView* view);

// Qt's combo box measures its entries when it is first shown and keeps that width, so that
// entries worded anew later (a language switch) would be cut: every such box of the
// application measures its entries again, and the layout around it, and with it the window,
// follows. Called once the texts have changed.
void FitCombosToEntriesAgain();

// The text box asks for the width of `columns` characters of its (fixed-pitch) font beside
// its vertical scroll bar.
void FitWidthToColumns(QPlainTextEdit* box, int columns);

// The window is at least as high as its layout needs at the window's width, every line of its
// word-wrapped labels included, now and whenever its layout (a group shown in place of
// another) or its width changes. Qt's minimum size of a window counts a wrapped label at the
// width the label would like, not at the width the layout gives it, which cuts its last lines.
void FitHeightToWrappedText(QWidget* window);

// The width the desktop's frame needs to show the caption of `window` whole: the caption in
// the title bar's font and the frame's icon and buttons beside it, never more than the screen
// offers. Zero for a window without a frame.
int CaptionWidth(const QWidget& window);

// From now on every dialog and message box of the application, and every other window laid
// out in a box or grid, is at least as wide as its caption needs (CaptionWidth), however its
// content and its layout's constraint size it, and follows its caption when that changes.
// Called once by each program at its start.
void FitWindowsToCaptions();
