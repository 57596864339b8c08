#include "ordering/Print/Quotation.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include <QtGui/QPainter>

#include "order/Canvas/TextToCanvas.h"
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

    // The header row, then every row; the last row stays with the totals.
    DrawRow(true, -1);
    for (int i = 0; i < q_.RowCount; ++i) {
      DrawRow(false, i);
      const bool full = y_ + 2 * page_.LineHeight > page_.Bottom;
      const bool lastWithTotals =
          i == q_.RowCount - 2 && y_ + 2 * page_.LineHeight + page_.TotalsHeight > page_.Bottom;
      if (full || lastWithTotals) BreakPage();
    }
    TableLine();
    platform::CanvasPen pen = canvas.GetPen();
    pen.Width = 2;
    canvas.SetPen(pen);
    if (y_ + page_.TotalsHeight > page_.Bottom) BreakPage();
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
      int data = column.WidthText.empty() ? widths_[c].Caption : Width(column.WidthText);
      // Every row: a text further down is not cut for being longer than those on top.
      for (const std::string& cell : column.Cells) data = std::max(data, Width(cell));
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

  // Text at x, clipped to `width` pixels from clipX. The font's descent may reach below the
  // line height into the row's lower padding, never beyond the row.
  void ClippedText(int clipX, int width, int x, const std::string& text) {
    const int height = std::clamp(Canvas().TextExtent(text).cy, page_.LineHeight,
                                  page_.LineHeight + page_.PadY / 2);
    target_.Clip(clipX, y_ + page_.PadY / 2, width, height);
    Canvas().TextOut(x, y_ + page_.PadY / 2, text);
    target_.NoClip();
  }

  void DrawRow(bool captions, int row) {
    TableLine();
    SetBold(captions);
    int x = page_.Left;
    for (size_t c = 0; c < q_.Columns.size(); ++c) {
      const TQuotationColumn& column = q_.Columns[c];
      const TColumnWidths& w = widths_[c];
      Line(x, y_, x, y_ + page_.RowHeight);
      const std::string& text =
          captions ? column.Caption
                   : (static_cast<size_t>(row) < column.Cells.size() ? column.Cells[static_cast<size_t>(row)] : empty_);
      const int offset = column.LeftAligned ? 0 : w.Data - Width(text);
      ClippedText(x + page_.PadX / 2, w.Width - page_.PadX, x + page_.PadX / 2 + offset, text);
      x += w.Width;
    }
    Line(x, y_, x, y_ + page_.RowHeight);
    y_ += page_.PadY / 2 + (page_.PadY + 1) / 2 + page_.LineHeight;
    SetBold(false);
  }

  void DrawTotals() {
    // From the quantity column's left edge; labels up to the total's column, values in it.
    const int quantity = Find(&TQuotationColumn::Quantity);
    const int total = Find(&TQuotationColumn::Total);
    std::vector<int> lefts;
    int x = page_.Left;
    for (const TColumnWidths& w : widths_) {
      lefts.push_back(x);
      x += w.Width;
    }
    const int x0 = quantity >= 0 ? lefts[static_cast<size_t>(quantity)] : page_.Left;
    int x1, x2, valueWidth;
    if (total >= 0) {
      const TColumnWidths& w = widths_[static_cast<size_t>(total)];
      x1 = lefts[static_cast<size_t>(total)];
      x2 = x1 + w.Width;
      valueWidth = w.Data;
    } else {
      // No total column printed: the values take the table's right end.
      valueWidth = 0;
      for (const TQuotationTotal& t : q_.Totals) valueWidth = std::max(valueWidth, Width(t.Value));
      x2 = page_.Left + tableWidth_;
      x1 = std::max(x0, x2 - valueWidth - page_.PadX - page_.PadX / 2);
    }
    Line(x0, y_, x0, y_ + page_.TotalsHeight);
    Line(x1, y_, x1, y_ + page_.TotalsHeight);
    Line(x2, y_, x2, y_ + page_.TotalsHeight);
    for (const TQuotationTotal& t : q_.Totals) {
      ClippedText(x0 + page_.PadX / 2, x1 - x0 - page_.PadX, x0 + page_.PadX / 2, t.Label);
      ClippedText(x1 + page_.PadX / 2, x2 - x1 - page_.PadX, x1 + page_.PadX / 2 + valueWidth - Width(t.Value),
                  t.Value);
      Line(x0, y_, x2, y_);
      y_ += page_.RowHeight;
    }
    Line(x0, y_, x2, y_);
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
  explicit TJobSurface(platform::PrintTarget& target) : target_(target), canvas_(target.GetPainter()) {}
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
