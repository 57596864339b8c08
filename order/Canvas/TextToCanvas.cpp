#include "order/Canvas/TextToCanvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Positions come from tags of configuration texts and may be anything in 32 bits: every
// step saturates instead of overflowing.
int Saturate(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int Add(int a, int64_t b) { return Saturate(int64_t{a} + b); }

// A tag's number; an empty or unreadable value gives the tag's default.
int IntOr(std::string_view value, int def) { return TryStrToInt(value).value_or(def); }

// The text whose height is a line's height: capitals with umlauts and two descenders, in the
// canvas's code.
std::string_view HeightProbe(const platform::Canvas& canvas) {
  return canvas.TextCode() == platform::CanvasTextCode::Utf8 ? "\xC3\x84\xC3\x96jg" : "\xC4\xD6jg";
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

TMarkupShared& MarkupShared() {
  static TMarkupShared shared;
  return shared;
}

TextToCanvas::TextToCanvas(platform::Canvas* canvas) : canvas_(canvas) { ResetValues(); }

void TextToCanvas::ResetValues() {
  DY = 15;
  Top = 25;
  Margin = 10;
  Vorschub = 1;
  AutoTH = true;
  AutoDY = 2;
  Y = Top;
  X = Margin;
  columnsOn_ = false;
  deepestColumnY_ = 0;
}

void TextToCanvas::SetValueList(const TStringList* list) {
  valueList_ = list;
  valueIndex_.reset();
}

std::optional<int> TextToCanvas::ColumnX(int k) const {
  if (k < 1 || k > columnsLaid_) return std::nullopt;
  return columnX_[static_cast<size_t>(k - 1)];
}

void TextToCanvas::DrawLines(const TStringList& lines) {
  if (!canvas_) return;
  valueIndex_.reset();  // the list may have changed since the last draw
  drawnExtent_ = {};
  std::string run, tag;
  for (const std::string& line : lines) {
    std::string_view text = line;
    const size_t eq = text.find('=');
    const size_t from = eq == std::string_view::npos ? 1 : eq + 2;
    text = from < text.size() ? text.substr(from) : std::string_view();

    drawn_ = false;
    lineHeight_ = 0;
    X = Margin;
    run.clear();
    tag.clear();
    Mode mode = Mode::Text;
    for (char c : text) {
      switch (mode) {
        case Mode::Tag:
          if (c == '>') {
            run = DoTag(tag);
            tag.clear();
            mode = Mode::Text;
          } else {
            tag += c;
          }
          break;
        case Mode::Escape:
          if (!Escape(c)) run += c;
          mode = Mode::Text;
          break;
        case Mode::Text:
          if (c == '\\' || c == '<') {
            FlushRun(run);
            mode = c == '\\' ? Mode::Escape : Mode::Tag;
          } else {
            run += c;
          }
          break;
      }
    }
    FlushRun(run);  // an unfinished tag or escape is dropped

    if (Vorschub == 1 || (Vorschub == 2 && drawn_)) {
      X = Margin;
      Y = AutoTH ? Add(Y, int64_t{lineHeight_} + AutoDY) : Add(Y, DY);
      drawn_ = false;
    }
  }
}

void TextToCanvas::FlushRun(std::string& run) {
  if (run.empty()) return;  // an empty text draws nothing and leaves the position
  canvas_->TextOut(X, Y, run);
  const platform::CanvasSize extent = canvas_->TextExtent(run);
  const int width = extent.cx;
  const int height = canvas_->TextExtent(HeightProbe(*canvas_)).cy;
  drawnExtent_.cx = std::max(drawnExtent_.cx, Add(X, width));
  drawnExtent_.cy = std::max(drawnExtent_.cy, Add(Y, extent.cy));
  drawn_ = true;
  lineHeight_ = std::max(lineHeight_, height);
  X = Add(X, width);
  run.clear();
}

bool TextToCanvas::Escape(char c) {
  TMarkupShared& shared = MarkupShared();
  int h = shared.LastLineHeight;
  if (lineHeight_ != 0) {
    shared.LastLineHeight = lineHeight_;
    h = lineHeight_;
  }
  if (c != 'p') return false;
  Y = Add(Y, AutoTH ? h : DY);  // no AutoDY inside a line
  X = Margin;
  return true;
}

void TextToCanvas::SetFontColor(int32_t color) {
  platform::CanvasFont font = canvas_->GetFont();
  font.Color = color;
  canvas_->SetFont(font);
}

void TextToCanvas::ApplyStyle() {
  const TMarkupShared& shared = MarkupShared();
  platform::CanvasFont font = canvas_->GetFont();
  font.Bold = shared.Bold;
  font.Italic = shared.Italic;
  font.Underline = shared.Underline;
  font.StrikeOut = shared.StrikeOut;
  canvas_->SetFont(font);
}

std::string TextToCanvas::DoTag(std::string_view tag) {
  const size_t eq = tag.find('=');
  const std::string_view name = tag.substr(0, eq);
  const std::string_view value = eq == std::string_view::npos ? std::string_view() : tag.substr(eq + 1);
  TMarkupShared& shared = MarkupShared();

  if (name == "SetX") {
    Margin = IntOr(value, 9);
  } else if (name == "SetXZeile") {
    X = IntOr(value, Margin);
  } else if (name == "SetY") {
    Y = IntOr(value, 0);
  } else if (name == "clInfo") {
    SetFontColor(SystemTextColors().InfoText);
  } else if (name == "clWindow") {
    SetFontColor(SystemTextColors().WindowText);
  } else if (name == "Size") {
    platform::CanvasFont font = canvas_->GetFont();
    font.Size = IntOr(value, 10);
    font.PixelHeight = 0;
    canvas_->SetFont(font);
  } else if (name == "Bold") {
    shared.Bold = IntOr(value, 0) != 0;
  } else if (name == "Underline") {
    shared.Underline = IntOr(value, 0) != 0;
  } else if (name == "Italic") {
    shared.Italic = IntOr(value, 0) != 0;
  } else if (name == "StrikeOut") {
    shared.StrikeOut = IntOr(value, 0) != 0;
  } else if (name == "SetDY") {
    DY = IntOr(value, 15);
  } else if (name == "ResetValues") {
    ResetValues();
  } else if (name == "AutoTH") {
    AutoTH = value == "1";
  } else if (name == "AutoDY") {
    AutoDY = IntOr(value, 0);
  } else if (name == "Vorschub") {
    Vorschub = IntOr(value, 1);
  } else if (name == "SpaltenEin") {
    columnOrigin_ = Margin;
    columnStartY_ = Y;
    columnCount_ = IntOr(value, 1);
    SetColumns(columnCount_);
    columnsOn_ = true;
  } else if (name == "SpaltenAus") {
    // The text after the columns goes on from the origin at the Y the last column reached;
    // the margin stays that of the last column.
    if (columnsOn_) {
      X = columnOrigin_;
      columnsOn_ = false;
    }
  } else if (name == "Spalte") {
    // A column the layout does not have is ignored.
    if (columnsOn_) {
      if (const auto x = ColumnX(IntOr(value, 1))) {
        Margin = *x;
        deepestColumnY_ = std::max(deepestColumnY_, Y);
        Y = columnStartY_;
      }
    }
  }
  ApplyStyle();  // whatever the tag, also one that is not known

  if (name == "IGet") return Lookup(KeyPrefix + std::string(value));
  if (name == "AIGet") {
    // Every alternative but the last carries the key prefix; the last is looked up as it is.
    std::string_view rest = value;
    for (;;) {
      const size_t p = rest.find('=');
      if (p == std::string_view::npos) return Lookup(rest);
      std::string found = Lookup(KeyPrefix + std::string(rest.substr(0, p)));
      if (IsFilled(found)) return found;  // a value of blanks is none
      rest.remove_prefix(p + 1);
    }
  }
  if (name == "Get") return Lookup(value);
  if (name == "Time") return TimePart(value);
  return {};
}

void TextToCanvas::SetColumns(int n) {
  if (columnsOn_) {
    Margin = columnOrigin_;
    return;
  }
  // At most 10 columns; fewer than one is one, so the width is never divided by zero.
  n = std::clamp(n, 1, kMaxColumns);
  const int64_t width = Width ? *Width : canvas_->GetSize().cx;
  const int64_t step = (width - 2 * int64_t{Margin}) / n;
  for (int i = 0; i < n; ++i) columnX_[static_cast<size_t>(i)] = Add(Margin, i * step);
  columnsLaid_ = n;
  columnOrigin_ = Margin;
}

std::string TextToCanvas::Lookup(std::string_view key) {
  if (!valueList_) return {};
  if (!valueIndex_) valueIndex_.emplace(*valueList_);
  return valueIndex_->Value(key);
}

std::string TextToCanvas::TimePart(std::string_view format) const {
  const double now = Clock ? Clock() : platform::Now();
  const platform::CivilDate date = platform::DecodeDate(now);
  // The time of day to the millisecond, as the class library decodes it.
  const double fraction = std::isfinite(now) ? now - std::floor(now) : 0;
  const int64_t ms = std::clamp<int64_t>(std::llround(fraction * 86400000.0), 0, 86399999);
  const int year = date.year < 2000 ? date.year + 2000 : date.year;
  if (format == "yyyy") {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", year);
    return buf;
  }
  if (format == "mo") return TwoDigits(date.month);
  if (format == "dd") return TwoDigits(date.day);
  if (format == "hh") return TwoDigits(static_cast<int>(ms / 3600000));
  if (format == "mi") return TwoDigits(static_cast<int>(ms / 60000 % 60));
  if (format == "ss") return TwoDigits(static_cast<int>(ms / 1000 % 60));
  return {};
}
