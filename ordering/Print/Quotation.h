#pragma once
// The quotation: a header and a tail written in the markup of vuvorov.ini, between them a
// ruled table of the order list's columns and a ruled block of six totals, printed in
// landscape by a print job. The window gathers what it shows into a TQuotation; this unit
// lays it out and draws it, pixel for pixel in the printer's resolution.
//
// Page: 20 mm from the left edge of the paper, 10 mm right margin, 15 mm at the top and the
// bottom, measured from the paper's edge (the printer's own margin is taken off). A row is
// one line of the canvas font plus 2 mm; a column is its widest text plus 3 mm, the total's
// column also as wide as every value of the totals. A table wider than the page gives the
// remark column the width that is left, or shares it between the file and remark columns
// when not even the remark's caption fits; a text wider than its cell then wraps (at blanks,
// else between characters) and its row grows by whole lines. The labels of the totals start
// below the quantity column, or below an earlier column where the widest label needs the
// room, and wrap where not even the table's width is enough: no text is ever cut. The last
// row and the totals block stay on one page; the header row is printed once. Every page
// carries its number at the bottom right.
//
// Every text is UTF-8, as the window shows it: the job draws on a canvas that takes UTF-8,
// so names that the engines' code page lacks are printed whole.
#include <array>
#include <string>
#include <vector>

#include "order/Meklib/Meklib.h"
#include "platform/core/canvas.h"
#include "platform/qt/PrintTarget.h"

struct TQuotationColumn {
  int Column = -1;                 // the order list's column
  std::string Caption;             // UTF-8, like every text below
  std::vector<std::string> Cells;  // one per row, top to bottom
  bool LeftAligned = false;        // texts start at the left edge; others end at the right
  bool FlexibleRemark = false;     // the column that gives way first when the table is too wide
  bool FlexibleFile = false;       // the one that gives way next
  bool Quantity = false;           // the totals block starts at this column ...
  bool Total = false;              // ... and has its values in this one
  std::string WidthText;           // measured with the cells (the Gesamt column: the total)
};

struct TQuotationTotal {
  std::string Label;
  std::string Value;
};

struct TQuotation {
  std::string JobTitle;
  TStringList Values;        // key=value lines for the markup
  std::string KeyPrefix;     // the active profile's prefix
  std::string TotalPrice;    // appended as "TotalPreis=" before the tail
  TStringList Header, Tail, Address;
  std::vector<TQuotationColumn> Columns;  // in print order
  int RowCount = 0;
  std::array<TQuotationTotal, 6> Totals;
  std::string PageText;      // "Seite", followed by a blank and the number
};

// Positions of one job, from the page's measures and the font's line height.
struct TQuotationPage {
  int Left = 0, PrintWidth = 0, Top = 0, Bottom = 0;
  int LineHeight = 0, PadX = 0, PadY = 0, RowHeight = 0, TotalsHeight = 0;
};
TQuotationPage QuotationPage(const platform::PrinterPage& page, int lineHeight);

// A column's widths: its caption in bold, its data (the widest cell in the regular style),
// and the whole column with its padding.
struct TColumnWidths {
  int Caption = 0;
  int Data = 0;
  int Width = 0;
};

// The pages of a running job as the quotation draws on them: the canvas of the current page
// (printer pixels from the printable area's corner), a clip rectangle, the next page.
class TPageSurface {
 public:
  virtual ~TPageSurface() = default;
  virtual platform::Canvas& Canvas() = 0;
  // Confines what is drawn to the rectangle until NoClip.
  virtual void Clip(int x, int y, int width, int height) = 0;
  virtual void NoClip() = 0;
  virtual void NewPage() = 0;
};

// The lines `text` takes in a cell `width` pixels wide, as `canvas` measures in its current
// font: broken at blanks (which end no line), a word wider than the cell between characters,
// every line at least one character. A text that fits is one line, whole.
std::vector<std::string> WrapText(const platform::Canvas& canvas, const std::string& text, int width);

// Draws the quotation from the first page on, for a printer with that page.
void DrawQuotation(TPageSurface& surface, const platform::PrinterPage& page, const TQuotation& quotation);

// Prints the quotation as one job on `target`, whose pages are `page`. False when the job
// could not begin, a page could not be started or the job not be completed; a job whose
// drawing fails is aborted.
bool PrintQuotation(platform::PrintTarget& target, const platform::PrinterPage& page,
                    const TQuotation& quotation);
