#pragma once
// A canvas that records the texts drawn on it. On its own it measures with fixed metrics, so
// tests can compute every position by hand: a character is 6 pixels wide (7 in bold), a
// line is twice the point size high (4 more in bold), the surface is 640 x 480. Given
// another canvas, it draws there too and measures with that canvas's metrics, so a test can
// check where the real device put ink.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/canvas.h"

namespace qxtest {

class RecordingCanvas : public platform::Canvas {
 public:
  struct Text {
    int x = 0;
    int y = 0;
    std::string text;
    platform::CanvasFont font;
    platform::CanvasSize extent;
  };

  explicit RecordingCanvas(platform::Canvas* inner = nullptr) : inner_(inner) {
    if (inner_) Font = inner_->GetFont();
  }

  const platform::CanvasPen& GetPen() const override { return Pen; }
  void SetPen(const platform::CanvasPen& pen) override {
    Pen = pen;
    if (inner_) inner_->SetPen(pen);
  }
  const platform::CanvasBrush& GetBrush() const override { return Brush; }
  void SetBrush(const platform::CanvasBrush& brush) override {
    Brush = brush;
    if (inner_) inner_->SetBrush(brush);
  }
  const platform::CanvasFont& GetFont() const override { return Font; }
  void SetFont(const platform::CanvasFont& font) override {
    Font = font;
    if (inner_) inner_->SetFont(font);
  }
  void MoveTo(int x, int y) override { Pos = {x, y}; }
  void LineTo(int x, int y) override { Pos = {x, y}; }
  platform::CanvasPoint GetPenPos() const override { return Pos; }
  void Polygon(std::span<const platform::CanvasPoint>) override {}
  void Polyline(std::span<const platform::CanvasPoint> points) override {
    if (inner_) inner_->Polyline(points);
  }
  void Rectangle(int, int, int, int) override {}
  void FillRect(int, int, int, int) override {}
  void Ellipse(int, int, int, int) override {}
  void Arc(int, int, int, int, int, int, int, int) override {}
  void StretchDraw(int x1, int y1, int x2, int y2, std::span<const uint8_t> metafile) override {
    if (inner_) inner_->StretchDraw(x1, y1, x2, y2, metafile);
  }

  void TextOut(int x, int y, std::string_view text) override {
    Texts.push_back({x, y, std::string(text), Font, TextExtent(text)});
    if (inner_) inner_->TextOut(x, y, text);
  }
  platform::CanvasSize TextExtent(std::string_view text) const override {
    if (inner_) return inner_->TextExtent(text);
    const int perChar = Font.Bold ? 7 : 6;
    return {static_cast<int>(text.size()) * perChar, LineHeight(Font)};
  }
  platform::CanvasSize GetSize() const override {
    return inner_ ? inner_->GetSize() : platform::CanvasSize{640, 480};
  }
  int GetPixelsPerInchX() const override { return inner_ ? inner_->GetPixelsPerInchX() : 96; }
  int GetPixelsPerInchY() const override { return inner_ ? inner_->GetPixelsPerInchY() : 96; }

  // The fixed line height of a font; saturated, as a markup text may ask for any size.
  static int LineHeight(const platform::CanvasFont& font) {
    const int64_t height = 2 * int64_t{font.Size} + (font.Bold ? 4 : 0);
    return static_cast<int>(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX));
  }

  // The texts drawn, in order.
  std::vector<std::string> Strings() const {
    std::vector<std::string> out;
    for (const Text& t : Texts) out.push_back(t.text);
    return out;
  }
  // The first text drawn that equals `text`; null when none does.
  const Text* Find(std::string_view text) const {
    auto it = std::find_if(Texts.begin(), Texts.end(), [&](const Text& t) { return t.text == text; });
    return it == Texts.end() ? nullptr : &*it;
  }

  platform::CanvasPen Pen;
  platform::CanvasBrush Brush;
  platform::CanvasFont Font;
  platform::CanvasPoint Pos;
  std::vector<Text> Texts;

 private:
  platform::Canvas* inner_;
};

}  // namespace qxtest
