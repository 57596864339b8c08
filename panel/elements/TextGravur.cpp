#include "panel/elements/TextGravur.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "panel/Grafik/DrawArea.h"
#include "panel/files/CodeStream.h"
#include "panel/files/Cutters.h"
#include "panel/files/GravurColors.h"
#include "panel/files/PanelServices.h"
#include "panel/shxfont/FontInfos.h"
#include "panel/shxfont/ShxFont.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace record = platform::record;
using platform::ClampToInt32;
using platform::RoundHalfAway;

namespace {

// Offsets of the record head after the common opening.
enum : int {
  kHeight = 13,
  kCutterDiameter = 17,
  kCutterKind = 21,   // int16
  kAlignment = 23,    // int16
  kAngle = 25,
  kXStretch = 29,
  kLineSpacing = 33,
  kLineCount = 37,    // int16
  kCharSpacing = 39,
  kWordSpacing = 43,
  kSlant = 47,
  kColorName = 51,    // 64 bytes
  kColorNameSize = 64,
  kFillColor = 115,
  kColorNumber = 119,  // int16
  kPathLength = 121,   // as cached when saving; not read back
  // 125: 8 reserved bytes, zero
  kFontNameLength = 133,  // int16: length + 1
};

// Offsets of a line head.
enum : int {
  kLineWidth = 0,  // as computed by the last Recalc; not read back
  // 4: 8 reserved bytes, zero
  kTextLength = 12,  // int16: length + 1
};

// Extent of a text without lines, about its position.
constexpr int32_t kEmptySize = 1000;

int32_t Clamp32(long double v) { return ClampToInt32(v); }

// The bytes before the first NUL, at most `limit` of them.
std::string UpToNul(const std::string& bytes, std::size_t limit) {
  return bytes.substr(0, std::min(bytes.find('\0'), limit));
}

// Writes `length` bytes of `text` and a NUL.
void WriteText(TCodeWrite* writer, const std::string& text, std::size_t length) {
  writer->WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(length));
  const uint8_t nul = 0;
  writer->WriteBytes(&nul, 1);
}

}  // namespace

std::string TTextGravur::MissingFontMessage(std::string_view fontName) {
  return ChildText("NoFont1", "Kann Zeichensatz '") + std::string(fontName) +
         ChildText("NoFont2", "' nicht finden! Verwende Standart-Zeichensatz.");
}

TTextGravur::TTextGravur(TElementOwner* owner, const TTextGravur* source) : TElement(etTextGravur, owner) {
  if (source) {
    Assign(source);
  } else {
    CutterDiameter = 200;
    CutterKind = kCutterEngraving;
    XStretch = 1000;
    CharSpacing = 1000;
    WordSpacing = 1000;
    LineSpacing = 1500;
    Alignment = AlignLeft;
    Angle = 0;
    Slant = 0;
    SetUnitDefaults();
    const TFontInfo* font = FontInfos ? FontInfos->GetDefaultFont() : nullptr;
    FontName = font ? font->InternalName : std::string();
    // The in-fill colour numbered 0 (the first without one), name, number and value alike,
    // so that the new text is drawn in the colour it names.
    ColorNumber = 0;
    FillColor = 0;
    if (GravurColors && GravurColors->Count() > 0) {
      const int numbered = GravurColors->FindByNumber(0);
      const TGravurColor* colour = GravurColors->Get(numbered >= 0 ? numbered : 0);
      ColorName = colour->SectionName.substr(0, MaxColorName);
      ColorNumber = colour->Nummer;
      FillColor = colour->Farbe;
    }
    AutoCutter = false;
  }
  Recalc();
}

TTextGravur::TTextGravur(TElementOwner* owner, TCodeRead* reader) : TElement(etTextGravur, owner) {
  Load(reader);
}

TTextGravur::~TTextGravur() = default;

void TTextGravur::Assign(const TTextGravur* source) {
  if (!source) return;
  Lines.clear();
  for (const TLine& line : source->Lines) Lines.push_back({line.Text});
  Position = source->Position;
  AutoCutter = source->AutoCutter;
  Height = source->Height;
  CutterDiameter = source->CutterDiameter;
  CutterKind = source->CutterKind;
  XStretch = source->XStretch;
  CharSpacing = source->CharSpacing;
  WordSpacing = source->WordSpacing;
  LineSpacing = source->LineSpacing;
  Alignment = source->Alignment;
  Angle = source->Angle;
  Slant = source->Slant;
  Unit = source->Unit;
  FontName = source->FontName;
  ColorName = source->ColorName;
  ColorNumber = source->ColorNumber;
  FillColor = source->FillColor;
  // A copy does not report the missing font its source reported already.
  reportedMissingFont_ = source->reportedMissingFont_;
}

void TTextGravur::SetLines(const std::vector<std::string>& texts) {
  FreeLines();
  for (const std::string& text : texts) Lines.push_back({text});
}

void TTextGravur::FreeLines() { Lines.clear(); }

void TTextGravur::SetUnitDefaults() { Height = Unit == UnitInch ? 3810 : 3500; }

bool TTextGravur::CanMirror() { return true; }

void TTextGravur::MirrorX() {
  SetAngle(-Angle);
  XStretch = XStretch == INT32_MIN ? INT32_MAX : -XStretch;
}

bool TTextGravur::IsSideIndependent() { return false; }

// ------------------------------------------------------------------ font

void TTextGravur::BindFont() {
  font_.reset();
  const TFontInfos* list = FontInfos;
  fontListSerial_ = list ? list->Serial() : 0;
  const TFontInfo* font = list ? list->FindFont(FontName) : nullptr;
  if (!font) {
    if (reportedMissingFont_ != FontName) {
      reportedMissingFont_ = FontName;
      ShowUserMessage(MissingFontMessage(FontNameToAnsi(FontName)));
    }
    font = list ? list->GetDefaultFont() : nullptr;
    if (!font) {
      // No font installed: the name stays for a later list; nothing is drawn meanwhile.
      FontFileName.clear();
      BigFont = false;
      return;
    }
    FontName = font->InternalName;
  }
  FontFileName = font->FileName;
  font_ = std::make_unique<TShxFont>(font);
  BigFont = font->FontFile && font->FontFile->BigFont;
}

TShxFont* TTextGravur::CurrentFont() {
  const uint64_t serial = FontInfos ? FontInfos->Serial() : 0;
  if (serial != fontListSerial_) Recalc();
  return font_.get();
}

// ------------------------------------------------------------------ layout

int32_t TTextGravur::LinePitch(std::size_t index) const {
  // In extended precision: many lines of a large height never overflow the product.
  return RoundHalfAway(static_cast<long double>(index) * LineSpacing * Height / 1000.0L);
}

TPoint TTextGravur::LineOffset(std::size_t index) const {
  return {Clamp32(-static_cast<long double>(Lines[index].XOffset)),
          Clamp32(-static_cast<long double>(LinePitch(index)) - Height / 2)};
}

void TTextGravur::Recalc() {
  BindFont();
  if (font_) {
    font_->Height = Height;
    font_->UpdateSpaceWidth();
  }
  ExtentOffset = {0, 0};
  PathLength = 0;
  if (Lines.empty()) {
    ExtentSize = {kEmptySize, kEmptySize};
    ExtentOffset = {kEmptySize / 2, kEmptySize / 2};
    return;
  }
  if (font_) {
    font_->WordSpacingFactor = WordSpacing / 1000.0;
    font_->UpdateSpaceWidth();
    font_->CharSpacingFactor = CharSpacing / 1000.0;
    font_->UpdateSpaceWidth();
  }

  // The position is always inside the box.
  int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  int64_t length = 0;
  const int64_t stretch = std::llabs(int64_t{XStretch});
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    TLine& line = Lines[i];
    TDrawArea area;
    const TTextMeasure plain = font_ ? font_->MeasureText(line.Text, area) : TTextMeasure{};
    length += plain.PathLength;
    const int64_t lx = plain.LowerLeft.x;
    const int64_t span = int64_t{plain.UpperRight.x} - lx;
    // Below 2^63 for every stretch and span: exact in 64 bits.
    line.Width = Clamp32((stretch * span) / 1000);
    int64_t x = lx;
    if (Alignment == AlignCentre) x = lx + span / 2;
    if (Alignment == AlignRight) x = lx + span;
    // The slant shifts each lower baseline sideways; the line is moved back by as much, so
    // that slanted lines still start under each other. Without stretch there is nothing to
    // move (and nothing to divide by).
    if (XStretch != 0) {
      x -= RoundHalfAway(static_cast<long double>(i) * LineSpacing * Height * Slant /
                         (1000.0L * XStretch));
    }
    line.XOffset = Clamp32(x);
    if (!font_) continue;

    area.SetScale(XStretch, 1000);
    area.SetRotation(Angle);
    area.SetShear(Slant);
    const TPoint offset = LineOffset(i);
    area.SetOffsets(offset.x, offset.y, 0, 0);
    const TTextMeasure placed = font_->MeasureText(line.Text, area);
    minX = std::min<int64_t>(minX, placed.LowerLeft.x);
    minY = std::min<int64_t>(minY, placed.LowerLeft.y);
    maxX = std::max<int64_t>(maxX, placed.UpperRight.x);
    maxY = std::max<int64_t>(maxY, placed.UpperRight.y);
  }
  const int64_t cutter = CutterDiameter;
  ExtentSize = {Clamp32(maxX - minX + cutter), Clamp32(maxY - minY + cutter)};
  ExtentOffset = {Clamp32(cutter / 2 - minX), Clamp32(cutter / 2 - minY)};
  PathLength = Clamp32(length);
}

void TTextGravur::Draw(TDrawArea* area, bool full) {
  TShxFont* font = CurrentFont();
  area->Reset();
  area->SetPenColor(full ? FillColor : 0);
  area->SetLineWidth(CutterDiameter);
  area->SetRotation(Angle);
  area->SetScale(XStretch, 1000);
  area->SetShear(Slant);
  if (font) {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      const TPoint offset = LineOffset(i);
      area->SetOffsets(offset.x, offset.y, Position.x, Position.y);
      font->DrawText(Lines[i].Text, *area);
    }
  }
  area->SetRotation(0);
  area->SetScale(1000, 1000);
  area->SetShear(0);
}

int TTextGravur::SelectCutter(TCutters* cutters) {
  const TShxFont* font = CurrentFont();
  if (!cutters || !font || !font->Font || !font->Font->AutoMilling) return -1;
  const TFontInfo& info = *font->Font;
  const int32_t d = RoundHalfAway(Height / info.AutoFraesB - info.AutoFraesA);
  int index = cutters->FindNearestAbove(d, kCutterEngraving);
  if (index < 0) index = cutters->FindNearestAbove(d, kCutterMilling);
  if (const TCutter* cutter = index >= 0 ? cutters->GetCutter(index) : nullptr) {
    CutterDiameter = cutter->Durchmesser;
    CutterKind = cutter->Art;
  }
  return index;
}

// ------------------------------------------------------------------ record

std::size_t TTextGravur::StoredFontNameLength() const {
  return std::min(FontName.size(), MaxFontName);
}

std::size_t TTextGravur::StoredLineCount() const { return std::min(Lines.size(), MaxLines); }

std::size_t TTextGravur::StoredLineLength(const TLine& line) {
  return std::min(line.Text.size(), MaxLineLength);
}

int TTextGravur::GetSaveSize() {
  std::size_t size = HeadSize + StoredFontNameLength() + 1;
  for (std::size_t i = 0; i < StoredLineCount(); ++i)
    size += LineHeadSize + StoredLineLength(Lines[i]) + 1;
  return static_cast<int>(size);
}

void TTextGravur::Save(TCodeWrite* writer) {
  Flags = AutoCutter ? Flags | FlagAutoCutter : Flags & ~FlagAutoCutter;
  const std::size_t nameLength = StoredFontNameLength();
  const std::size_t lineCount = StoredLineCount();
  uint8_t head[HeadSize] = {};
  PutRecordOpening(head);
  record::PutInt32(head + kHeight, Height);
  record::PutInt32(head + kCutterDiameter, CutterDiameter);
  record::PutInt16(head + kCutterKind, CutterKind);
  // Sign-extended, as the alignment always was; readers take the low byte.
  record::PutInt16(head + kAlignment, static_cast<int8_t>(Alignment));
  record::PutInt32(head + kAngle, Angle);
  record::PutInt32(head + kXStretch, XStretch);
  record::PutInt32(head + kLineSpacing, LineSpacing);
  record::PutInt16(head + kLineCount, static_cast<int32_t>(lineCount));
  record::PutInt32(head + kCharSpacing, CharSpacing);
  record::PutInt32(head + kWordSpacing, WordSpacing);
  record::PutInt32(head + kSlant, Slant);
  record::PutText(head + kColorName, kColorNameSize, ColorName);
  record::PutInt32(head + kFillColor, FillColor);
  record::PutInt16(head + kColorNumber, ColorNumber);
  record::PutInt32(head + kPathLength, PathLength);
  record::PutInt16(head + kFontNameLength, static_cast<int32_t>(nameLength + 1));
  writer->WriteBytes(head, HeadSize);
  WriteText(writer, FontName, nameLength);
  for (std::size_t i = 0; i < lineCount; ++i) {
    const TLine& line = Lines[i];
    const std::size_t textLength = StoredLineLength(line);
    uint8_t lineHead[LineHeadSize] = {};
    record::PutInt32(lineHead + kLineWidth, line.Width);
    record::PutInt16(lineHead + kTextLength, static_cast<int32_t>(textLength + 1));
    writer->WriteBytes(lineHead, LineHeadSize);
    WriteText(writer, line.Text, textLength);
  }
}

void TTextGravur::Load(TCodeRead* reader) {
  FreeLines();
  uint8_t head[HeadSize] = {};
  // A short read leaves the stream failed; the reader then discards this element.
  if (reader->ReadBytes(head, HeadSize) != HeadSize) return;
  TakeRecordOpening(head);
  AutoCutter = (Flags & FlagAutoCutter) != 0;
  Height = record::GetInt32(head + kHeight);
  CutterDiameter = record::GetInt32(head + kCutterDiameter);
  CutterKind = record::GetInt16(head + kCutterKind);
  Alignment = head[kAlignment];
  Angle = NormalizeAngle(record::GetInt32(head + kAngle));
  XStretch = record::GetInt32(head + kXStretch);
  LineSpacing = record::GetInt32(head + kLineSpacing);
  CharSpacing = record::GetInt32(head + kCharSpacing);
  WordSpacing = record::GetInt32(head + kWordSpacing);
  Slant = record::GetInt32(head + kSlant);
  ColorName = UpToNul(record::GetText(head + kColorName, kColorNameSize), MaxColorName);
  FillColor = record::GetInt32(head + kFillColor);
  ColorNumber = record::GetInt16(head + kColorNumber);
  // Counts and lengths are taken without sign: this program writes none above 32767, and
  // what an older writer let run into the sign is still read whole instead of misreading the
  // records after it. The texts grow only by the bytes really there.
  std::string name;
  if (!reader->ReadBytesInto(name, record::GetUInt16(head + kFontNameLength))) return;
  FontName = UpToNul(name, MaxFontName);
  const int lineCount = record::GetUInt16(head + kLineCount);
  for (int i = 0; i < lineCount; ++i) {
    uint8_t lineHead[LineHeadSize];
    if (reader->ReadBytes(lineHead, LineHeadSize) != LineHeadSize) return;
    std::string text;
    if (!reader->ReadBytesInto(text, record::GetUInt16(lineHead + kTextLength))) return;
    Lines.push_back({UpToNul(text, MaxLineLength)});
  }
  Recalc();
}
