#include "ordering/Print/Quotation.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include <QtGui/QPainter>

#include "order/Canvas/TextToCanvas.h"
#include "platform/core/codepage.h"
#include "platform/qt/QtCanvas.h"

TQuotationPage QuotationPage(const platform::PrinterPage& m, int lineHeight) {
  TQuotationPage p;
  p.Left = std::max(0, m.ResolutionX * 200 / 254 - m.OffsetX);
  p.PrintWidth = std::min(m.PhysicalWidth - m.OffsetX - p.Left - m.ResolutionX * 100 / 254, m.Width - p.Left);
  p.Top = std::max(0, m.ResolutionY * 150 / 254 - m.OffsetY);
  p.Bottom = std::min(m.PhysicalHeight - m.OffsetY - p.Top - m.ResolutionY * 150 / 254, m.Height - p.Top);
  p.LineHeight = lineHeight;
  p.PadX = m.ResolutionX * 20 / 254;
  p.PadY = m.ResolutionY * 20 / 254;
  p.RowHeight = lineHeight + p.PadY;
  p.TotalsHeight = 6 * p.RowHeight;
  return p;
}

namespace {

// The length of the UTF-8 sequence that starts at `pos` (a stray byte counts alone).
size_t CharLength(std::string_view s, size_t pos) {
  size_t next = pos;
  platform::DecodeUtf8(s, next);
  return next - pos;
}

}  // namespace

std::vector<std::string> WrapText(const platform::Canvas& canvas, const std::string& text, int width) {
  const auto fits = [&](std::string_view part) { return canvas.TextExtent(part).cx <= width; };
  std::vector<std::string> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    if (fits(rest)) {
      lines.emplace_back(rest);
      break;
    }
    // The longest run of whole words that fits; the blanks at the break end no line.
    size_t cut = 0;
    for (size_t blank = rest.find(' '); blank != std::string_view::npos; blank = rest.find(' ', blank + 1)) {
      size_t end = blank;
      while (end > 0 && rest[end - 1] == ' ') --end;
      if (end == 0) continue;
      if (!fits(rest.substr(0, end))) break;
      cut = end;
    }
    if (cut == 0) {
      // One word wider than the cell: as many characters as fit, at least one.
      cut = CharLength(rest, 0);
      while (cut < rest.size()) {
        const size_t next = cut + CharLength(rest, cut);
        if (!fits(rest.substr(0, next))) break;
        cut = next;
      }
    }
    lines.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

namespace {

class TQuotationPrinter {
 public:
  TQuotationPrinter(TPageSurface& target, const platform::PrinterPage& page, const TQuotation& q)
      : target_(target), metrics_(page), q_(q) {}

  void Print() {
    platform::Canvas& canvas = target_.Canvas();
    platform::CanvasFont font = canvas.GetFont();
    font.Name = "Arial";
    font.Size = 10;
    font.PixelHeight = 0;
    font.Bold = font.Italic = font.Underline = font.StrikeOut = false;
    canvas.SetFont(font);
    canvas.SetBrush({0xFFFFFF, platform::bsClear});
    canvas.SetPen({0, 1, platform::psSolid});
    // The font's height in pixels, as the printer's font takes its points.
    page_ = QuotationPage(metrics_, (font.Size * metrics_.ResolutionY + 36) / 72);
    pageNumber_ = 1;

    TStringList values = q_.Values;
    TextToCanvas renderer(&canvas);
    renderer.Top = renderer.Y = page_.Top;
    renderer.DY = page_.LineHeight;
    renderer.Margin = renderer.X = page_.Left;
    renderer.SetValueList(&values);
    renderer.KeyPrefix = q_.KeyPrefix;
    renderer.DrawLines(q_.Header);
    y_ = renderer.Y;

    MeasureColumns();
    FitColumns();
    LayOutTotals();

    // The header row, then every row; the last row stays with the totals. A row of n lines
    // needs n + 1 lines below the current one.
    // Each row is wrapped once: its lines decide the break before it and are then drawn.
    DrawRow(true, CellLines(-1));
    TRowLines next = q_.RowCount > 0 ? CellLines(0) : TRowLines{};
    for (int i = 0; i < q_.RowCount; ++i) {
      const TRowLines cells = std::move(next);
      DrawRow(false, cells);
      next = i + 1 < q_.RowCount ? CellLines(i + 1) : TRowLines{};
      const int nextLines = LineCount(next);
      const bool full = y_ + (1 + nextLines) * page_.LineHeight > page_.Bottom;
      const bool lastWithTotals =
          i == q_.RowCount - 2 && y_ + (1 + nextLines) * page_.LineHeight + totalsHeight_ > page_.Bottom;
      if (full || lastWithTotals) BreakPage();
    }
    TableLine();
    platform::CanvasPen pen = canvas.GetPen();
    pen.Width = 2;
    canvas.SetPen(pen);
    if (y_ + totalsHeight_ > page_.Bottom) BreakPage();
    DrawTotals();
    y_ += page_.LineHeight;
    if (y_ + 10 * page_.LineHeight > page_.Bottom) BreakPage();

    values.push_back("TotalPreis=" + q_.TotalPrice);
    renderer.Y = y_;
    renderer.SetValueList(&values);
    renderer.KeyPrefix = q_.KeyPrefix;
    renderer.DrawLines(q_.Tail);
    renderer.DrawLines(q_.Address);
    PageLabel();
  }

 private:
  platform::Canvas& Canvas() { return target_.Canvas(); }

  void SetBold(bool bold) {
    platform::CanvasFont font = Canvas().GetFont();
    font.Bold = bold;
    Canvas().SetFont(font);
  }

  int Width(const std::string& text) { return Canvas().TextExtent(text).cx; }

  void MeasureColumns() {
    widths_.assign(q_.Columns.size(), {});
    for (size_t c = 0; c < q_.Columns.size(); ++c) {
      const TQuotationColumn& column = q_.Columns[c];
      SetBold(true);
      widths_[c].Caption = Width(column.Caption);
      SetBold(false);
      // The caption as well: the total's column starts from the total's width, which may be
      // narrower than its caption in bold.
      int data = widths_[c].Caption;
      if (!column.WidthText.empty()) data = std::max(data, Width(column.WidthText));
      // Every row: a text further down is not cut for being longer than those on top.
      for (const std::string& cell : column.Cells) data = std::max(data, Width(cell));
      // The values of the totals stand in the total's column: each of them fits it.
      if (column.Total)
        for (const TQuotationTotal& t : q_.Totals) data = std::max(data, Width(t.Value));
      widths_[c].Data = data;
      widths_[c].Width = data + page_.PadX + page_.PadX / 2;
    }
  }

  int TableWidth() const {
    int w = 0;
    for (const TColumnWidths& c : widths_) w += c.Width;
    return w;
  }

  int Find(bool TQuotationColumn::*flag) const {
    for (size_t c = 0; c < q_.Columns.size(); ++c)
      if (q_.Columns[c].*flag) return static_cast<int>(c);
    return -1;
  }

  // A table wider than the page: the remark column takes what is left, or the file and
  // remark columns share it. Where one of them is not printed, the other gives way alone;
  // with neither, the table keeps its width. No width becomes negative.
  void FitColumns() {
    tableWidth_ = TableWidth();
    if (tableWidth_ <= page_.PrintWidth) return;
    const int remark = Find(&TQuotationColumn::FlexibleRemark);
    const int file = Find(&TQuotationColumn::FlexibleFile);
    int& rw = remark >= 0 ? widths_[static_cast<size_t>(remark)].Width : dummy_;
    int& fw = file >= 0 ? widths_[static_cast<size_t>(file)].Width : dummy_;
    const int remarkCaption = remark >= 0 ? widths_[static_cast<size_t>(remark)].Caption : 0;
    const int fileCaption = file >= 0 ? widths_[static_cast<size_t>(file)].Caption : 0;
    if (remark >= 0) {
      int avail = page_.PrintWidth - (tableWidth_ - rw);
      if (remarkCaption <= avail || file < 0) {
        rw = std::max(0, avail);
      } else {
        avail = page_.PrintWidth - (tableWidth_ - rw - fw);
        const int half = avail / 2;
        if (fileCaption <= half) {
          fw = half;
          rw = half;
        } else {
          fw = fileCaption;
          rw = std::max(0, avail - fileCaption);
        }
      }
    } else if (file >= 0) {
      fw = std::max(0, page_.PrintWidth - (tableWidth_ - fw));
    }
    tableWidth_ = TableWidth();
  }

  void Line(int x1, int y1, int x2, int y2) {
    Canvas().MoveTo(x1, y1);
    Canvas().LineTo(x2, y2);
  }

  void TableLine() { Line(page_.Left, y_, page_.Left + tableWidth_, y_); }

  // The height of a row of `lines` lines: the lines and the padding above and below.
  int RowHeight(int lines) const { return page_.PadY / 2 + (page_.PadY + 1) / 2 + lines * page_.LineHeight; }

  // Text at x on line `line` of the row at y_, clipped to `width` pixels from clipX. The
  // font's descent may reach below the line height into the row's lower padding, never
  // beyond the row.
  void ClippedText(int clipX, int width, int x, int line, const std::string& text) {
    const int height = std::clamp(Canvas().TextExtent(text).cy, page_.LineHeight,
                                  page_.LineHeight + page_.PadY / 2);
    const int y = y_ + page_.PadY / 2 + line * page_.LineHeight;
    target_.Clip(clipX, y, width, height);
    Canvas().TextOut(x, y, text);
    target_.NoClip();
  }

  const std::string& CellText(size_t c, int row) const {
    const TQuotationColumn& column = q_.Columns[c];
    if (row < 0) return column.Caption;
    return static_cast<size_t>(row) < column.Cells.size() ? column.Cells[static_cast<size_t>(row)] : empty_;
  }

  // The lines of every cell of a row.
  using TRowLines = std::vector<std::vector<std::string>>;

  // The lines of every cell of a row (-1: the captions) in the widths the columns have now,
  // in the style the row is drawn in.
  TRowLines CellLines(int row) {
    SetBold(row < 0);
    TRowLines cells;
    cells.reserve(q_.Columns.size());
    for (size_t c = 0; c < q_.Columns.size(); ++c)
      cells.push_back(WrapText(Canvas(), CellText(c, row), widths_[c].Width - page_.PadX));
    SetBold(false);
    return cells;
  }

  // The lines a row takes: its tallest cell's, at least one (also for no row at all).
  static int LineCount(const TRowLines& cells) {
    size_t lines = 1;
    for (const auto& cell : cells) lines = std::max(lines, cell.size());
    return static_cast<int>(lines);
  }

  void DrawRow(bool captions, const TRowLines& cells) {
    const int height = RowHeight(LineCount(cells));
    TableLine();
    SetBold(captions);
    int x = page_.Left;
    for (size_t c = 0; c < q_.Columns.size(); ++c) {
      const TQuotationColumn& column = q_.Columns[c];
      const TColumnWidths& w = widths_[c];
      Line(x, y_, x, y_ + height);
      for (size_t l = 0; l < cells[c].size(); ++l) {
        const std::string& text = cells[c][l];
        const int offset = column.LeftAligned ? 0 : w.Data - Width(text);
        ClippedText(x + page_.PadX / 2, w.Width - page_.PadX, x + page_.PadX / 2 + offset, static_cast<int>(l), text);
      }
      x += w.Width;
    }
    Line(x, y_, x, y_ + height);
    y_ += height;
    SetBold(false);
  }

  // Where the totals block stands and how its labels run: from the quantity column's left
  // edge, or from an earlier column's where the widest label needs it, to the total's
  // column, which holds the values. Labels that not even the table's left edge gives room
  // for wrap.
  void LayOutTotals() {
    const int quantity = Find(&TQuotationColumn::Quantity);
    const int total = Find(&TQuotationColumn::Total);
    std::vector<int> lefts;
    int x = page_.Left;
    for (const TColumnWidths& w : widths_) {
      lefts.push_back(x);
      x += w.Width;
    }
    x0_ = quantity >= 0 ? lefts[static_cast<size_t>(quantity)] : page_.Left;
    if (total >= 0) {
      const TColumnWidths& w = widths_[static_cast<size_t>(total)];
      x1_ = lefts[static_cast<size_t>(total)];
      x2_ = x1_ + w.Width;
      valueWidth_ = w.Data;
    } else {
      // No total column printed: the values take the table's right end.
      valueWidth_ = 0;
      for (const TQuotationTotal& t : q_.Totals) valueWidth_ = std::max(valueWidth_, Width(t.Value));
      x2_ = page_.Left + tableWidth_;
      x1_ = std::max(x0_, x2_ - valueWidth_ - page_.PadX - page_.PadX / 2);
    }
    int labelWidth = 0;
    for (const TQuotationTotal& t : q_.Totals) labelWidth = std::max(labelWidth, Width(t.Label));
    if (x1_ - x0_ - page_.PadX < labelWidth) {
      // The nearest column edge to the left that gives the labels their room, else the
      // table's left edge.
      int start = page_.Left;
      for (int left : lefts)
        if (left < x0_ && x1_ - left - page_.PadX >= labelWidth) start = std::max(start, left);
      x0_ = std::min(x0_, start);
    }
    totalLines_.clear();
    totalsHeight_ = 0;
    for (const TQuotationTotal& t : q_.Totals) {
      totalLines_.push_back(WrapText(Canvas(), t.Label, x1_ - x0_ - page_.PadX));
      totalsHeight_ += RowHeight(static_cast<int>(totalLines_.back().size()));
    }
  }

  void DrawTotals() {
    Line(x0_, y_, x0_, y_ + totalsHeight_);
    Line(x1_, y_, x1_, y_ + totalsHeight_);
    Line(x2_, y_, x2_, y_ + totalsHeight_);
    for (size_t i = 0; i < q_.Totals.size(); ++i) {
      const TQuotationTotal& t = q_.Totals[i];
      const std::vector<std::string>& label = totalLines_[i];
      for (size_t l = 0; l < label.size(); ++l)
        ClippedText(x0_ + page_.PadX / 2, x1_ - x0_ - page_.PadX, x0_ + page_.PadX / 2, static_cast<int>(l), label[l]);
      ClippedText(x1_ + page_.PadX / 2, x2_ - x1_ - page_.PadX, x1_ + page_.PadX / 2 + valueWidth_ - Width(t.Value), 0,
                  t.Value);
      Line(x0_, y_, x2_, y_);
      y_ += RowHeight(static_cast<int>(label.size()));
    }
    Line(x0_, y_, x2_, y_);
  }

  void PageLabel() {
    const std::string text = q_.PageText + " " + std::to_string(pageNumber_);
    Canvas().TextOut(page_.Left + page_.PrintWidth - Width(text), page_.Bottom + page_.LineHeight, text);
  }

  void BreakPage() {
    TableLine();
    PageLabel();
    ++pageNumber_;
    target_.NewPage();
    y_ = page_.Top;
  }

  TPageSurface& target_;
  const platform::PrinterPage metrics_;
  const TQuotation& q_;
  TQuotationPage page_;
  std::vector<TColumnWidths> widths_;
  int tableWidth_ = 0;
  int x0_ = 0, x1_ = 0, x2_ = 0, valueWidth_ = 0;      // the totals block
  std::vector<std::vector<std::string>> totalLines_;  // its labels' lines
  int totalsHeight_ = 0;
  int y_ = 0;
  int pageNumber_ = 1;
  int dummy_ = 0;
  const std::string empty_;
};

}  // namespace

void DrawQuotation(TPageSurface& surface, const platform::PrinterPage& page, const TQuotation& quotation) {
  TQuotationPrinter(surface, page, quotation).Print();
}

namespace {

// The pages of a print job: its painter through the canvas of the engines.
class TJobSurface : public TPageSurface {
 public:
  // The quotation's texts are UTF-8.
  explicit TJobSurface(platform::PrintTarget& target) : target_(target), canvas_(target.GetPainter()) {
    canvas_.SetTextCode(platform::CanvasTextCode::Utf8);
  }
  platform::Canvas& Canvas() override { return canvas_; }
  void Clip(int x, int y, int width, int height) override {
    target_.GetPainter()->setClipRect(QRect(x, y, std::max(0, width), std::max(0, height)));
  }
  void NoClip() override { target_.GetPainter()->setClipping(false); }
  void NewPage() override {
    if (!target_.NewPage()) pageRefused = true;
  }
  bool pageRefused = false;

 private:
  platform::PrintTarget& target_;
  platform::QtCanvas canvas_;
};

}  // namespace

bool PrintQuotation(platform::PrintTarget& target, const platform::PrinterPage& page,
                    const TQuotation& quotation) {
  if (!target.Begin(quotation.JobTitle)) return false;
  bool pageRefused = false;
  try {
    TJobSurface surface(target);
    DrawQuotation(surface, page, quotation);
    pageRefused = surface.pageRefused;
  } catch (...) {
    target.Abort();
    throw;
  }
  if (pageRefused) {
    target.Abort();
    return false;
  }
  return target.End();
}
