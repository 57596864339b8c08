#pragma once
// The rows of the order list: one row per order line, in an order of their own. A row is
// bound to its line by the line's index in the order (the hidden "file index" column);
// dragging, sorting and inserting below a selected row change only the rows, and a save
// hands the row order to the order (TakeOverRowOrder).
//
// Cells are UTF-8, ready to be shown: panel document names are native paths, every other
// text of a line is Windows-1252 and converted here.
//
// A row whose index names no line (which only a fault of the program can produce) is never
// bound to another line: it is reported in Errors and left as it is.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "order/Meklib/Meklib.h"

class TAuftrag;
class TAuftragZeile;

// Columns of the list, in band order: the order data, then the technical data.
enum TOrderColumn : int {
  TColPos,
  TColFile,
  TColMenge,
  TColPreis,
  TColRabatt,
  TColSum,
  TColFileIndex,  // hidden: the line's index in the order
  TColGewicht,    // hidden: weight x quantity, summed for shipping
  TColBreite,
  TColHoehe,
  TColDicke,
  TColAusl,
  TColCustMat,    // hidden: "ja" / "nein"
  TColMat,
  TColBemerk,
  kOrderColumnCount
};
// The first column of the technical band.
inline constexpr int kFirstTechnicalColumn = TColBreite;

// Row-index error texts.
inline constexpr const char* kIllegalFileIndex = "## Illegal Value in FileIndex!";
inline constexpr const char* kWrongFileIndex = "Wrong File Index";

// Translated words of the cells (UTF-8). Numbers show with the engine's separators of the
// current language (OrderSettings).
struct TRowTexts {
  std::string Currency;     // behind every amount
  std::string Yes = "Ja";   // lay-out column
  std::string No = "Nein";
  std::string OwnMaterial = "Eigenes Material";
  std::string Defect = "Defekt";  // remark column of a defect line
};

struct TOrderRow {
  int32_t Line = -1;  // index of the line in the order
  std::array<std::string, kOrderColumnCount> Cells;
};

// The position text of row i (from 0): three characters wide up to 999, right-aligned, and
// "*" behind it while the line waits for data.
std::string PositionText(int row, bool waiting);

// The name (panel: the document's file name, native) and full path text of a line, UTF-8.
std::string LineNameUtf8(const TAuftragZeile& line);
std::string LinePathUtf8(const TAuftragZeile& line);

// Needs-data marks from the documents' stamps: a panel line whose document changed since
// its data were taken needs new data (state 4); every other line loses the mark, except a
// panel line that never got data, which keeps needing it. A panel line with data whose
// document is missing is defect (out of the totals) and, unless it was defect already,
// needs data.
void MarkChangedDocuments(TAuftrag& order);

class TOrderRows {
 public:
  int Count() const { return static_cast<int>(rows_.size()); }
  const TOrderRow& Row(int r) const { return rows_.at(static_cast<size_t>(r)); }
  // For tests and the window's sort: direct access to the binding.
  TOrderRow& MutableRow(int r) { return rows_.at(static_cast<size_t>(r)); }
  bool ValidLine(int r, const TAuftrag& order) const;

  void Clear() { rows_.clear(); }

  // Fills row `row` from line `line` (-1: the row's own line). A row at or beyond the end is
  // appended and bound to the line of the same number. Returns the row filled, -1 when the
  // line index was wrong (reported; a row appended for it is taken away again).
  int UpdateLine(int row, int line, const TAuftrag& order, const TRowTexts& texts);
  // Every row of a line refilled from its line; rows are appended for lines without one.
  // An order without lines empties the list.
  void RefreshRows(const TAuftrag& order, const TRowTexts& texts);
  // Position texts of the first n rows (-1: all).
  void RenumberRows(const TAuftrag& order, int n = -1);

  // New rows for the given lines (appended to the order before), inserted directly below
  // `selected` when that row exists and is not the last one, each in turn (so they show in
  // reverse order), else appended in the given order. Returns the rows' positions.
  std::vector<int> InsertRows(int selected, const std::vector<int>& lines, const TAuftrag& order,
                              const TRowTexts& texts);

  // Removes the lines of the given rows from the order, and the rows; the other rows keep
  // their lines. Refused as a whole (reported, nothing removed) when a row names no line.
  // `removed` receives the line objects before they are deleted.
  bool RemoveRows(const std::vector<int>& rows, TAuftrag& order,
                  std::vector<const TAuftragZeile*>* removed = nullptr);

  // Moves the rows (in the given order) directly before row `before`, or to the end when
  // `before` is -1. Lines and position texts stay as they are.
  void MoveRows(const std::vector<int>& rows, int before);

  // Sorts the rows by the text of a column (numbers by value), stably.
  void SortBy(int column, bool ascending);

  // Hands the row order to the order (the lines take the order of the rows) and renumbers
  // the rows' line indices 0, 1, 2, ... False (reported, nothing changed) when the rows do
  // not name every line exactly once.
  bool TakeOverRowOrder(TAuftrag& order);

  // Row-index errors in the order they happened; the window shows them in LBError.
  TStringList Errors;

 private:
  void Fill(TOrderRow& row, const TAuftragZeile& line, const TRowTexts& texts) const;
  void Report(const char* text);

  std::vector<TOrderRow> rows_;
};
