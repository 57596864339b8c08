#pragma once
// The shape interpreter: draws text in one SHX font through any TDrawArea.
//
// Positions are micrometres relative to the text origin, y up; the caller places, turns,
// stretches and slants each line through the area's transform before DrawText. One shape
// unit is Height div (first code byte of shape 0) micrometres, an integer.
//
// Text is 8-bit: code page 850 for normal fonts; in a big font a byte of 0x80 or more and the
// byte after it form one code (lead byte high). "\" followed by 1 to 5 digits draws the shape
// of that decimal number (one "\" right after the digits is consumed); "\" before anything
// else draws shape 92, and "\\" draws it once. A character the font has no shape for is
// drawn as "?" (shape 63).
//
// Damaged shapes are safe to draw: every code is read within its entry's bytes (the end of
// the bytes ends the shape), subshapes nest at most kMaxSubshapeDepth deep, and one shape
// with all its subshapes does at most kMaxShapeWork steps of drawing work.
#include <cstdint>
#include <string_view>
#include <vector>

#include "panel/Grafik/DrawArea.h"
#include "panel/Grafik/Point.h"

struct TFontInfo;
class TShxFontFile;

// What MeasureText found: the point box of the strokes (each side 0 when nothing was drawn)
// and the stroke length, in the area's transformed micrometres.
struct TTextMeasure {
  TPoint LowerLeft;
  TPoint UpperRight;
  int32_t PathLength = 0;

  friend bool operator==(const TTextMeasure&, const TTextMeasure&) = default;
};

class TShxFont {
 public:
  static constexpr int kMaxStack = 5;           // positions one shape may push
  static constexpr int kMaxSubshapeDepth = 8;   // subshapes within subshapes
  // A glyph takes some hundred steps: every move is one, every arc the pieces it is drawn in.
  static constexpr int64_t kMaxShapeWork = 250'000;

  // Height 1, word-spacing factor 1, character-spacing factor 0, then UpdateSpaceWidth.
  // `font` must outlive this object; null draws nothing.
  explicit TShxFont(const TFontInfo* font);
  virtual ~TShxFont() = default;
  TShxFont(const TShxFont&) = delete;
  TShxFont& operator=(const TShxFont&) = delete;

  // Measures the advance of shape 32 at the current height and factors. Call it after
  // changing any of them.
  void UpdateSpaceWidth();

  // Whether the font has a shape for `number`.
  bool HasShape(int32_t number) const;
  // The character codes of `text` (not the shape numbers written after "\") that the font
  // has no shape for, each once, in the order of their first appearance. Empty without a
  // font file.
  std::vector<int32_t> LackedCodes(std::string_view text) const;

  // Draws `text` from the position (0, 0); the target's current point is not moved first.
  // Ends with SetOffsets(0, 0, 0, 0) on the target.
  void DrawText(std::string_view text, TDrawArea& target);

  // Draws `text` into `target` and returns its point box and stroke length. The target's
  // point box and path length are reset first.
  TTextMeasure MeasureText(std::string_view text, TDrawArea& target);

  // Draws one shape at the current position and advances past it; a missing shape draws
  // nothing and does not advance. DrawText calls it once per character code.
  virtual void DrawShape(int32_t number);

  const TFontInfo* Font = nullptr;
  double X = 0;  // current position (µm, relative to the text origin)
  double Y = 0;
  double BulgeDx = 0;  // work values of codes 12 and 13
  double BulgeDy = 0;
  double Bulge = 0;
  double ArcRadius = 0;  // work values of codes 10 and 11 (µm, radians)
  double StartAngle = 0;
  double EndAngle = 0;
  double WordSpacingFactor = 1.0;  // extra advance of a space = (factor - 1) x space width
  double CharSpacingFactor = 0.0;  // the advance of every shape is multiplied by it
  double SpaceWidth = 0;           // advance of shape 32 at the current factors
  int32_t ArcDirection = 1;        // 1 counter-clockwise, -1 clockwise
  int32_t PenDown = 1;             // 1 drawing, 0 moving
  int32_t Height = 1;              // text height (µm)
  TDrawArea* Target = nullptr;     // only valid during one DrawText

 private:
  class TCodeReader;
  void RunShape(int32_t number, int depth, int64_t& work);
  double BaseScale() const;
  void PenTo();
  void DrawArc(double radius, uint8_t octants, bool fractional, int startOffset, int endOffset,
               int64_t& work);
  void DrawBulge(double dx, double dy, int8_t bulge, int64_t& work);
  const TShxFontFile* File() const;
};
