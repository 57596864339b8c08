/*
 * Keeps the rows of the order list as formatted cell texts, each row bound through Line to the
 * index of an order line. Inserting, moving and sorting change only the rows, so row order and
 * line order may drift apart until TakeOverRowOrder passes the row order to the order; RemoveRows
 * deletes from both sides and rebinds what stays. The position cell is written by RenumberRows
 * alone, so it has to run after the rows change or after MarkChangedDocuments changes which lines
 * wait for data.
 */
#include "order/IOUnit/OrderRows.h"

#include <algorithm>
#include <optional>

#include "order/IOUnit/Auftrag.h"
#include "order/IOUnit/AuftragZeile.h"
#include "order/Meklib/OrderServices.h"
#include "order/OtherItems/OtherItems.h"
#include "platform/core/codepage.h"
#include "platform/core/numformat.h"
#include "platform/core/numparse.h"
#include "platform/core/text.h"

namespace {

std::string Number(std::string_view pattern, double value) {
  return platform::FormatFloat(pattern, value, OrderSettings().ShownSeparators);
}

std::string Money(std::string_view pattern, double value, const TRowTexts& texts) {
  std::string text = Number(pattern, value);
  if (!texts.Currency.empty()) text += " " + texts.Currency;
  return text;
}

std::string Utf8(const std::string& text1252) { return platform::Utf8From1252(text1252); }

// The value of a goods parameter, "0.00"; empty when the line has none of that number.
std::string ParameterText(const TAuftragZeile& line, int32_t number) {
  const auto* goods = dynamic_cast<const TOtherItem*>(&line);
  if (!goods) return {};
  const auto it = goods->Parameters.find(number);
  return it == goods->Parameters.end() ? std::string() : Number("0.00", it->second);
}

// The number a cell shows, for sorting: the leading number of the text with the shown
// separators; nothing when the text does not begin with one.
std::optional<double> CellNumber(const std::string& text, const platform::Separators& sep) {
  // With ',' for thousands and '.' for decimals, "1,234.50 EUR" collects "1234.50" and stops at
  // the blank. "xx.xx", the price of a defect line, has no leading digit and gives nothing, so it
  // is compared as text.
  std::string digits;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '-') digits.push_back(text[i++]);
  bool any = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
      any = true;
    } else if (c == sep.thousands && any) {
      continue;
    } else if (c == sep.decimal) {
      digits.push_back('.');
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  return platform::ParseConfigNumber(digits);
}

}  // namespace

// Pads the one-based number to three characters: row 8 gives "  9", row 9 gives " 10", row 99
// gives "100". The star follows the number and marks a line waiting for data.
std::string PositionText(int row, bool waiting) {
  std::string text = row < 9 ? "  " : row < 99 ? " " : "";
  text += std::to_string(row + 1);
  if (waiting) text += "*";
  return text;
}

// A panel's name is passed on as it comes; only the other lines' names go through the conversion
// from Windows-1252.
std::string LineNameUtf8(const TAuftragZeile& line) {
  return line.Kind == kLinePanel ? line.DisplayName() : Utf8(line.DisplayName());
}

std::string LinePathUtf8(const TAuftragZeile& line) {
  return line.Kind == kLinePanel ? line.PathText() : Utf8(line.PathText());
}

void MarkChangedDocuments(TAuftrag& order) {
  for (size_t i = 0; i < order.Lines.size(); ++i) {
    TAuftragZeile& line = *order.Lines[i];
    if (line.Kind != kLinePanel) {
      line.State &= ~kStateNeedsData;
      continue;
    }
    // A line that never got its data keeps waiting for it: clearing the mark here would
    // leave a line added during a request without data for good.
    if (line.State & kStateNoData) {
      line.State |= kStateNeedsData;
      continue;
    }
    line.State &= ~kStateNeedsData;
    // A line whose document is gone is defect at once, whatever data it has (the order embeds
    // the saved file), and asked for again unless it was defect already.
    const bool missing = order.PanelFileMissing(static_cast<int>(i));
    // The plain assignment drops every other state bit, so a changed document that is present
    // loses its old defect mark. The mark for a missing document must therefore be set after it.
    if (order.PanelFileChanged(static_cast<int>(i)) || (missing && !(line.State & kStateDefect)))
      line.State = kStateNeedsData;
    if (missing) line.State |= kStateDefect;
  }
}

// ---- TOrderRows -------------------------------------------------------------------------

bool TOrderRows::ValidLine(int r, const TAuftrag& order) const {
  const int32_t line = Row(r).Line;
  return line >= 0 && static_cast<size_t>(line) < order.Lines.size();
}

void TOrderRows::Report(const char* text) {
  Errors.push_back(text);
  // Travels with the next order, so a fault of the row binding can be found.
  LogError(text, true);
}

// Price counts cents and Factor thousandths of a percent of the full price. Price 1250, quantity 3
// and factor 90000 give a price of 12.50, a discount value of 10 and a sum of 12.50 * 3 * 0.9 =
// 33.75. The position cell is left untouched.
void TOrderRows::Fill(TOrderRow& row, const TAuftragZeile& line, const TRowTexts& texts) const {
  auto& c = row.Cells;
  // Defect whatever else its state says: a defect line may be waiting for data as well.
  const bool defect = (line.State & kStateDefect) != 0;
  c[TColFile] = LineNameUtf8(line);
  c[TColMenge] = std::to_string(line.Quantity);
  c[TColPreis] = defect ? "xx.xx" : Money("0.00", line.Price * 0.01, texts);
  c[TColRabatt] = Number("0.0%", 100 - line.Factor * 0.001);
  c[TColSum] = defect ? "xx.xx"
                      : Money("#,##0.00",
                              line.Price * 0.01 * line.Quantity * line.Factor * 0.00001, texts);
  c[TColFileIndex] = std::to_string(row.Line);
  // Widened before the multiplication, so that a heavy line with a large quantity does not
  // overflow 32 bits.
  c[TColGewicht] = std::to_string(int64_t{line.Weight()} * line.Quantity);
  if (line.Kind == kLinePanel) {
    c[TColBreite] = Utf8(line.WidthText());
    c[TColHoehe] = Utf8(line.HeightText());
    c[TColDicke] = Utf8(line.ThicknessText());
    c[TColAusl] = " " + (line.IsLayout() ? texts.Yes : texts.No);
    // These words are fixed, whatever language the texts have, unlike the layout cell above.
    c[TColCustMat] = line.IsCustomerMaterial() ? "ja" : "nein";
    c[TColMat] = line.IsCustomerMaterial() ? texts.OwnMaterial : Utf8(line.MaterialText());
    c[TColBemerk] = defect ? texts.Defect : Utf8(line.Remark);
  } else {
    c[TColBreite] = ParameterText(line, 1);
    c[TColHoehe] = ParameterText(line, 2);
    // Cleared rather than skipped: a row that is given another line may still hold a panel's
    // texts.
    c[TColDicke].clear();
    c[TColAusl].clear();
    c[TColCustMat] = "nein";
    c[TColMat].clear();
    c[TColBemerk] = defect ? texts.Defect : std::string();
  }
}

int TOrderRows::UpdateLine(int row, int line, const TAuftrag& order, const TRowTexts& texts) {
  bool appended = false;
  if (row < 0 || row >= Count()) {
    rows_.emplace_back();
    row = Count() - 1;
    line = row;
    appended = true;
  }
  TOrderRow& r = rows_[static_cast<size_t>(row)];
  if (line >= 0) r.Line = line;
  if (r.Line < 0 || static_cast<size_t>(r.Line) >= order.Lines.size()) {
    Report(kIllegalFileIndex);
    // Only a row added by this call is taken back; an existing one stays in the list.
    if (appended) rows_.pop_back();
    return -1;
  }
  Fill(r, *order.Lines[static_cast<size_t>(r.Line)], texts);
  return row;
}

void TOrderRows::RefreshRows(const TAuftrag& order, const TRowTexts& texts) {
  if (order.Lines.empty()) {
    rows_.clear();
    return;
  }
  // Existing rows keep the line they show, even after a move or sort; for lines beyond the last
  // row UpdateLine appends rows.
  for (int i = 0; i < static_cast<int>(order.Lines.size()); ++i) UpdateLine(i, -1, order, texts);
}

// A negative n renumbers every row, otherwise the first n. A row without a valid line is reported
// but still gets its number, without the star.
void TOrderRows::RenumberRows(const TAuftrag& order, int n) {
  const int count = n < 0 ? Count() : std::min(n, Count());
  for (int i = 0; i < count; ++i) {
    TOrderRow& r = rows_[static_cast<size_t>(i)];
    bool waiting = false;
    if (ValidLine(i, order))
      waiting = (order.Lines[static_cast<size_t>(r.Line)]->State & kStateNeedsData) != 0;
    else
      Report(kIllegalFileIndex);
    r.Cells[TColPos] = PositionText(i, waiting);
  }
}

std::vector<int> TOrderRows::InsertRows(int selected, const std::vector<int>& lines,
                                        const TAuftrag& order, const TRowTexts& texts) {
  std::vector<TOrderRow> added(lines.size());
  for (size_t k = 0; k < lines.size(); ++k) added[k].Line = lines[k];
  int at = Count();
  if (selected >= 0 && selected + 1 < Count()) {
    // Each new row goes directly below the selected one, pushing the earlier ones down.
    std::reverse(added.begin(), added.end());
    at = selected + 1;
  }
  rows_.insert(rows_.begin() + at, std::make_move_iterator(added.begin()),
               std::make_move_iterator(added.end()));
  std::vector<int> positions;
  for (int r = at; r < at + static_cast<int>(lines.size()); ++r) {
    if (UpdateLine(r, -1, order, texts) >= 0) positions.push_back(r);
  }
  return positions;
}

// All rows are checked before anything is changed, so a wrong line index returns false with rows
// and order as they were. Rows outside the list are skipped, and naming a row twice does no harm
// because it only sets a flag.
bool TOrderRows::RemoveRows(const std::vector<int>& rows, TAuftrag& order,
                            std::vector<const TAuftragZeile*>* removed) {
  std::vector<bool> dropRow(rows_.size(), false);
  std::vector<bool> dropLine(order.Lines.size(), false);
  for (int r : rows) {
    if (r < 0 || r >= Count()) continue;
    if (!ValidLine(r, order)) {
      Report(kWrongFileIndex);
      return false;
    }
    dropRow[static_cast<size_t>(r)] = true;
    dropLine[static_cast<size_t>(rows_[static_cast<size_t>(r)].Line)] = true;
  }
  // New index of every line that stays; -1 for those that go.
  std::vector<int32_t> newIndex(order.Lines.size(), -1);
  std::vector<int> goes;
  int32_t next = 0;
  for (size_t i = 0; i < dropLine.size(); ++i) {
    if (dropLine[i])
      goes.push_back(static_cast<int>(i));
    else
      newIndex[i] = next++;
  }
  // Must come before RemoveLines, after which these indexes no longer mean the same lines.
  if (removed)
    for (int i : goes) removed->push_back(order.Lines[static_cast<size_t>(i)].get());
  order.RemoveLines(goes);
  if (!goes.empty()) order.Modified = true;

  std::vector<TOrderRow> kept;
  kept.reserve(rows_.size());
  for (size_t r = 0; r < rows_.size(); ++r) {
    if (dropRow[r]) continue;
    TOrderRow row = std::move(rows_[r]);
    // A remaining row that showed a removed line gets -1 here, which ValidLine rejects from then
    // on.
    if (row.Line >= 0 && static_cast<size_t>(row.Line) < newIndex.size()) {
      row.Line = newIndex[static_cast<size_t>(row.Line)];
      row.Cells[TColFileIndex] = std::to_string(row.Line);
    }
    kept.push_back(std::move(row));
  }
  rows_ = std::move(kept);
  return true;
}

// The moved rows form one block in the order the caller lists them, not the order they had;
// repeated and invalid rows are ignored. A target outside the list means the end. Bindings to
// lines stay as they are.
void TOrderRows::MoveRows(const std::vector<int>& rows, int before) {
  const TOrderRow* target = before >= 0 && before < Count() ? &rows_[static_cast<size_t>(before)] : nullptr;
  std::vector<bool> moving(rows_.size(), false);
  std::vector<int> order;
  for (int r : rows) {
    if (r < 0 || r >= Count() || moving[static_cast<size_t>(r)]) continue;
    // A row moved before itself stays where it is.
    if (target && r == before) continue;
    moving[static_cast<size_t>(r)] = true;
    order.push_back(r);
  }
  if (order.empty()) return;
  std::vector<TOrderRow> block;
  block.reserve(order.size());
  for (int r : order) block.push_back(std::move(rows_[static_cast<size_t>(r)]));
  std::vector<TOrderRow> rest;
  rest.reserve(rows_.size());
  size_t insertAt = 0;
  bool found = false;
  for (size_t r = 0; r < rows_.size(); ++r) {
    if (moving[r]) continue;
    // The position is counted among the rows that stay, since rows taken from above the target
    // shift it. Moving rows 0 and 1 of A B C D before row 3 leaves C D with position 1, giving C A
    // B D.
    if (target && static_cast<int>(r) == before) {
      insertAt = rest.size();
      found = true;
    }
    rest.push_back(std::move(rows_[r]));
  }
  if (!found) insertAt = rest.size();
  rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(insertAt), std::make_move_iterator(block.begin()),
              std::make_move_iterator(block.end()));
  rows_ = std::move(rest);
}

// Two cells that both begin with a number compare by value, so 9.50 comes before 10.00; otherwise
// the texts compare without case. Equal cells keep their present order in both directions, because
// descending flips the test instead of reversing the result.
void TOrderRows::SortBy(int column, bool ascending) {
  if (column < 0 || column >= kOrderColumnCount) return;
  const platform::Separators separators = OrderSettings().ShownSeparators;
  std::stable_sort(rows_.begin(), rows_.end(), [&](const TOrderRow& a, const TOrderRow& b) {
    const std::string& x = a.Cells[static_cast<size_t>(column)];
    const std::string& y = b.Cells[static_cast<size_t>(column)];
    const auto nx = CellNumber(x, separators);
    const auto ny = CellNumber(y, separators);
    int c = 0;
    if (nx && ny)
      c = *nx < *ny ? -1 : *nx > *ny ? 1 : 0;
    else
      c = platform::CompareNoCaseUtf8(x, y);
    return ascending ? c < 0 : c > 0;
  });
}

// The rows must name each order line exactly once. Equal counts, valid indexes and no line named
// twice together prove that; otherwise the order is left alone and false is returned.
bool TOrderRows::TakeOverRowOrder(TAuftrag& order) {
  std::vector<bool> named(order.Lines.size(), false);
  bool complete = rows_.size() == order.Lines.size();
  for (int r = 0; complete && r < Count(); ++r) {
    if (!ValidLine(r, order) || named[static_cast<size_t>(rows_[static_cast<size_t>(r)].Line)]) {
      complete = false;
      break;
    }
    named[static_cast<size_t>(rows_[static_cast<size_t>(r)].Line)] = true;
  }
  if (!complete) {
    Report(kIllegalFileIndex);
    return false;
  }
  // SaveFiles gets the old line indexes in row order and then -1 to close the series. The rows may
  // be rebound to their own positions only afterwards, as this loop still reads the old indexes.
  for (const TOrderRow& row : rows_) order.SaveFiles(row.Line);
  order.SaveFiles(-1);
  for (int r = 0; r < Count(); ++r) {
    rows_[static_cast<size_t>(r)].Line = r;
    rows_[static_cast<size_t>(r)].Cells[TColFileIndex] = std::to_string(r);
  }
  return true;
}
