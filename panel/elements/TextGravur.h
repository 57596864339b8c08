#pragma once
// Text engraving (element type etTextGravur): lines of text drawn with an SHX stroke font and
// cut with an engraving cutter whose diameter is also the stroke width.
//
// Geometry: the position lies half a text height above the baseline of the first line; each
// line starts there (alignment left), is centred on it or ends there (right); later lines
// follow downwards at the line pitch = line spacing per mille of the height. The lines are
// stretched in x (per mille, negative = mirrored), slanted (shear per mille) and turned by the
// angle about the position.
//
// The font is held by its internal name (the name of shape 0 of its SHX file) and bound to the
// run's font list (FontInfos) by every Recalc. A name the list does not have is reported once
// per element ("Kann Zeichensatz ...") and replaced by the default font's name; with no font
// installed at all the element keeps its name and draws nothing.
//
// Units: micrometres; the angle in 1/1000 degree; stretch, spacings and slant per mille.
// Line texts are 8-bit in the font's code page (850, or double-byte codes of 949 in a big
// font; 850 is what the engraving fonts are made for, so its bytes are never read in another
// code page). They keep every character that code page holds, also one the font has no shape
// for (drawn as "?"), so that another font can engrave it later.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panel/elements/Element.h"
#include "platform/core/codepage.h"

class TShxFont;

class TTextGravur : public TElement {
 public:
  // Record body: a head, the font name with its NUL, then each line as a line head and its
  // text with its NUL.
  static constexpr int HeadSize = 135;
  static constexpr int LineHeadSize = 14;
  // What a record holds: font names of up to 254 bytes (readers keep them in 255 with the
  // NUL), colour names of up to 63 (a 64-byte field); line texts and the line count are
  // stored in 16 bits. Longer values are cut when saved and when read.
  static constexpr std::size_t MaxFontName = 254;
  static constexpr std::size_t MaxColorName = 63;
  static constexpr std::size_t MaxLineLength = 32766;
  static constexpr std::size_t MaxLines = 32767;

  enum : uint8_t { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };

  // The message for a font name that no installed font has (a plain message, in the user's
  // language).
  static std::string MissingFontMessage(std::string_view fontName);

  // One line: its text and what Recalc computed for it.
  struct TLine {
    std::string Text;
    int32_t XOffset = 0;  // x of the line's aligned point, the slant compensation taken off
    int32_t Width = 0;    // stretched width of the strokes

    friend bool operator==(const TLine&, const TLine&) = default;
  };

  // A new text: a copy of `source` when given (Assign), else no lines, cutter 200 of kind 1,
  // unchanged stretch and spacings, line spacing 1500, left aligned, upright, the unit
  // defaults, the default font and the engraving colour numbered 0 (the first colour when
  // none is; no colour with an empty table), no automatic cutter. Call as TTextGravur(owner)
  // for no template.
  explicit TTextGravur(TElementOwner* owner, const TTextGravur* source = nullptr);
  // Reads the record body from `reader`.
  TTextGravur(TElementOwner* owner, TCodeRead* reader);
  ~TTextGravur() override;

  void Save(TCodeWrite* writer) override;  // mirrors AutoCutter into FlagAutoCutter first
  void Load(TCodeRead* reader) override;
  int GetSaveSize() override;  // 136 + font name length + for each line (15 + its length)
  bool CanMirror() override;
  void MirrorX() override;  // SetAngle(-angle), the stretch negated
  bool IsSideIndependent() override;  // false: text reads right from one side only
  // Binds the font, lays out the lines, computes the extent (half the stroke width around
  // the strokes) and the untransformed stroke length of all lines.
  void Recalc() override;
  // Pen colour the fill colour (full) or black, line width the cutter, then every line.
  void Draw(TDrawArea* area, bool full) override;
  // With a font that chooses its cutter automatically: the nearest engraving cutter at least
  // height / AutoFraesB - AutoFraesA wide, else the nearest milling cutter as wide. Its
  // diameter and kind become the text's. The cutter's index, or -1 (nothing changed) without
  // a table, without a font, for a font without automatic milling or when none is as wide.
  int SelectCutter(TCutters* cutters) override;
  void SetUnitDefaults() override;  // height 3810 (inch) or 3500

  // Copies every property of `source` but its flags: lines, position, automatic cutter,
  // height, cutter, stretch, spacings, alignment, angle, slant, unit, font and colour.
  // Nothing for null.
  virtual void Assign(const TTextGravur* source);

  // Replaces the lines by the texts (none for an empty list). A record holds the first
  // MaxLines lines, each cut to MaxLineLength bytes.
  void SetLines(const std::vector<std::string>& texts);
  void FreeLines();
  // (Re)binds the font object to the font named FontName in the run's font list (above).
  void BindFont();
  // The bound font; null before the first Recalc and while no font is installed.
  const TShxFont* GetFont() const { return font_.get(); }
  // The code page of the line texts for the bound font.
  platform::CodePage TextCodePage() const {
    return BigFont ? platform::CodePage::Cp949 : platform::CodePage::Cp850;
  }

  // Distance from the first baseline down to that of line `index`, rounded.
  int32_t LinePitch(std::size_t index) const;
  // What is added to the font's coordinates of line `index` before stretch, slant and turn:
  // its aligned point to x 0, its baseline half a height and its pitch below the position.
  TPoint LineOffset(std::size_t index) const;

  int32_t Height = 3500;
  int32_t CutterDiameter = 200;
  int32_t CutterKind = 1;      // Art of the chosen cutter
  int32_t XStretch = 1000;
  int32_t CharSpacing = 1000;
  int32_t WordSpacing = 1000;
  int32_t LineSpacing = 1500;  // per mille of the height, baseline to baseline
  int32_t Slant = 0;
  std::string FontName;        // internal name of the font (OEM characters)
  std::string FontFileName;    // file of the bound font
  std::string ColorName;       // section name of the in-fill colour
  int32_t FillColor = 0;       // Windows RGB of the in-fill colour
  int32_t ColorNumber = 0;     // Nummer of the in-fill colour
  uint8_t Alignment = AlignLeft;
  std::vector<TLine> Lines;
  bool AutoCutter = false;     // the cutter is chosen by SelectCutter
  bool BigFont = false;        // the bound font has double-byte codes

 private:
  // The bound font, bound again first when the run's font list was rebuilt since (its fonts
  // are gone with the old list).
  TShxFont* CurrentFont();
  // What the record holds of the font name, the lines and a line's text.
  std::size_t StoredFontNameLength() const;
  std::size_t StoredLineCount() const;
  static std::size_t StoredLineLength(const TLine& line);

  std::unique_ptr<TShxFont> font_;
  uint64_t fontListSerial_ = 0;  // of the list the font was bound from; 0 = none
  // The font name last reported missing; copies share it, so it is reported once.
  std::optional<std::string> reportedMissingFont_;
};
