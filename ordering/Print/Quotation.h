#pragma once
// The quotation: a header and a tail written in the markup of vuvorov.ini, between them a
// ruled table of the order list's columns and a ruled block of six totals, printed in
// landscape on a print target. The window gathers what it shows (Quotation::... below);
// this unit lays it out and draws it, pixel for pixel in the printer's resolution.
//
// Page: 20 mm from the left edge of the paper, 10 mm right margin, 15 mm at the top and the
// bottom, measured from the paper's edge (the printer's own margin is taken off). Every row
// is one line of the canvas font plus 2 mm; a column is its widest text plus 3 mm. A table
// wider than the page gives the remark column the width that is left, or shares it between
// the file and remark columns when not even the remark's caption fits. The last row and the
// totals block stay on one page; the header row is printed once. Every page carries its
// number at the bottom right.
#include <array>
#include <string>
#include <vector>

#include "order/Meklib/Meklib.h"
#include "ordering/Print/PrintTarget.h"

struct TQuotationColumn {
  int Column = -1;                 // the order list's column
  std::string Caption;             // Windows-1252, like every text below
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
  std::string JobTitle;      // UTF-8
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
TQuotationPage QuotationPage(const TPageMetrics& m, int lineHeight);

// A column's widths: its caption in bold, its data (the widest cell in the regular style),
// and the whole column with its padding.
struct TColumnWidths {
  int Caption = 0;
  int Data = 0;
  int Width = 0;
};

// Prints the quotation. False when the job could not start or its output not be completed
// (target.ErrorText() says why); the job is ended also when drawing fails.
bool PrintQuotation(TPrintTarget& target, const TQuotation& quotation);
