#include "panel/elements/Border.h"

#include <algorithm>
#include <numbers>
#include <set>

#include "panel/Grafik/DrawArea.h"
#include "panel/elements/Units.h"
#include "panel/files/CodeStream.h"
#include "panel/files/Material.h"
#include "panel/files/PanelServices.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

namespace record = platform::record;

namespace {

// Offsets of the fixed part of the record body.
enum : int {
  kShape = 13,
  kWidth = 15,
  kHeight = 19,
  kThickness = 23,
  kMaterialNumber = 27,
  kColorNumber = 29,
  kBasePrice = 31,
  kVolumePrice = 35,
  kAreaPrice = 39,
  kColor = 43,
  kMaterialName = 47,
  kColorName = 175,
  kParams = 303,
  kRemarkLength = 343,
  // The first of the 6 bytes after the remark length that were written as 0 before the kind
  // was kept: files of those versions hold 0 there, which is milling.
  kMachiningKind = 345,
  // 346: 5 reserved bytes, zero
};

}  // namespace

TBorder::TBorder(TElementOwner* owner) : TElement(etBorder, owner) {
  SetUnitDefaults();
  Recalc();
}

TBorder::TBorder(TElementOwner* owner, TCodeRead* reader) : TElement(etBorder, owner) {
  Load(reader);
}

TBorder::~TBorder() = default;

int TBorder::StoredRemarkLength() const {
  return static_cast<int>(std::min<std::size_t>(Remark.size(), MaxRemarkLength));
}

int TBorder::GetSaveSize() { return FixedRecordSize + StoredRemarkLength(); }

void TBorder::Save(TCodeWrite* writer) {
  uint8_t body[FixedRecordSize] = {};
  PutRecordOpening(body);
  // The shape goes out sign-extended to 16 bits; readers take the low byte.
  record::PutInt16(body + kShape, static_cast<int8_t>(ShapeKind));
  record::PutInt32(body + kWidth, Width);
  record::PutInt32(body + kHeight, Height);
  record::PutInt32(body + kThickness, Thickness);
  record::PutInt16(body + kMaterialNumber, MaterialNumber);
  record::PutInt16(body + kColorNumber, ColorNumber);
  record::PutInt32(body + kBasePrice, BasePrice);
  record::PutInt32(body + kVolumePrice, VolumePrice);
  record::PutInt32(body + kAreaPrice, AreaPrice);
  record::PutInt32(body + kColor, Color);
  record::PutText(body + kMaterialName, NameFieldSize, MaterialName);
  record::PutText(body + kColorName, NameFieldSize, ColorName);
  for (int i = 0; i < 10; ++i) record::PutInt32(body + kParams + 4 * i, Params[i]);
  const int remarkLength = StoredRemarkLength();
  record::PutInt16(body + kRemarkLength, remarkLength);
  body[kMachiningKind] = MachiningKind <= MachiningLaser ? MachiningKind : MachiningMilling;
  writer->WriteBytes(body, FixedRecordSize);
  if (remarkLength > 0)
    writer->WriteBytes(reinterpret_cast<const uint8_t*>(Remark.data()), remarkLength);
}

void TBorder::Load(TCodeRead* reader) {
  uint8_t body[FixedRecordSize] = {};
  // A short read leaves the stream failed; the reader then discards this element.
  if (reader->ReadBytes(body, FixedRecordSize) != FixedRecordSize) return;
  TakeRecordOpening(body);
  ShapeKind = body[kShape];
  Width = record::GetInt32(body + kWidth);
  Height = record::GetInt32(body + kHeight);
  Thickness = record::GetInt32(body + kThickness);
  MaterialNumber = record::GetInt16(body + kMaterialNumber);
  ColorNumber = record::GetInt16(body + kColorNumber);
  BasePrice = record::GetInt32(body + kBasePrice);
  VolumePrice = record::GetInt32(body + kVolumePrice);
  AreaPrice = record::GetInt32(body + kAreaPrice);
  Color = record::GetInt32(body + kColor);
  MaterialName = record::GetText(body + kMaterialName, NameFieldSize);
  ColorName = record::GetText(body + kColorName, NameFieldSize);
  // Only the kinds the program knows: any other value in the byte (a damaged or foreign
  // file) loads as milling, which is what every reader that ignored the byte made of it.
  MachiningKind = body[kMachiningKind] == MachiningLaser ? MachiningLaser : MachiningMilling;
  for (int i = 0; i < 10; ++i) Params[i] = record::GetInt32(body + kParams + 4 * i);
  // The length is taken without sign: every length this program writes is at most 32767 and
  // reads the same, and a longer remark that an older writer put behind a length that
  // overflowed into the sign is still read whole instead of misreading the records after it.
  const int remarkLength = record::GetUInt16(body + kRemarkLength);
  Remark.clear();
  if (remarkLength > 0) {
    std::string remark(static_cast<std::size_t>(remarkLength), '\0');
    if (reader->ReadBytes(reinterpret_cast<uint8_t*>(remark.data()), remarkLength) != remarkLength)
      return;
    Remark = std::move(remark);
  }
  UpdateMaterial();
  Recalc();
}

bool TBorder::CanMirror() { return true; }

void TBorder::MirrorX() { SetAngle(360000 - Angle); }

void TBorder::SetUnitDefaults() {
  if (Unit == UnitInch)
    Width = Height = 101600;  // 4 inches
  else
    Width = Height = 100000;  // 100 mm
}

void TBorder::Recalc() {
  // Extent of the rotated width x height box; the ellipse uses the same box.
  const double angle = Angle * 0.001;
  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (TPoint corner : {TPoint{Width, Height}, TPoint{Width, 0}, TPoint{0, Height}}) {
    RotatePoint(corner, angle);
    minX = std::min(minX, corner.x);
    minY = std::min(minY, corner.y);
    maxX = std::max(maxX, corner.x);
    maxY = std::max(maxY, corner.y);
  }
  ExtentSize = {platform::ClampToInt32(static_cast<long double>(maxX) - minX),
                platform::ClampToInt32(static_cast<long double>(maxY) - minY)};
  ExtentOffset = {platform::ClampToInt32(-static_cast<long double>(minX)),
                  platform::ClampToInt32(-static_cast<long double>(minY))};

  // Length of the cut contour.
  if (ShapeKind == ShapeRectangle) {
    if (Params[ParamIndividualRadii] == 0)
      Params[ParamRadius2] = Params[ParamRadius3] = Params[ParamRadius4] = Params[ParamRadius1];
    // Corner radii do not shorten it.
    PathLength = platform::ClampToInt32(2.0L * Width + 2.0L * Height);
  } else if (ShapeKind == ShapeEllipse) {
    // The halving is an integer division; the product is rounded.
    const int64_t half = (int64_t{Width} + Height) / 2;
    PathLength = platform::RoundHalfAway(std::numbers::pi * static_cast<double>(half));
  }
}

void TBorder::Draw(TDrawArea* area, bool full) {
  area->Reset();
  area->SetOffsets(0, 0, Position.x, Position.y);
  area->SetBrushColor(Color);
  area->SetRotation(Angle);
  // The steps are summed in 64 bits and clamped, so that sizes and radii of a damaged file
  // draw something defined instead of overflowing.
  const auto clamp = [](int64_t v) { return platform::ClampToInt32(static_cast<long double>(v)); };
  const int64_t w = Width;
  const int64_t h = Height;
  if (ShapeKind == ShapeRectangle) {
    const int64_t r1 = Params[ParamRadius1];
    const int64_t r2 = Params[ParamRadius2];
    const int64_t r3 = Params[ParamRadius3];
    const int64_t r4 = Params[ParamRadius4];
    // Counter-clockwise from the middle of the top edge: upper left, lower left, lower right,
    // upper right corner.
    if (full) area->BeginContour();
    area->MoveTo(clamp(w / 2), clamp(h));
    area->LineRel(clamp((-w) / 2 + r4), 0);
    area->ArcToRel(clamp(-r4), clamp(-r4), clamp(r4));
    area->LineRel(0, clamp(-h + r4 + r1));
    area->ArcToRel(clamp(r1), clamp(-r1), clamp(r1));
    area->LineRel(clamp(w - r1 - r2), 0);
    area->ArcToRel(clamp(r2), clamp(r2), clamp(r2));
    area->LineRel(0, clamp(h - r2 - r3));
    area->ArcToRel(clamp(-r3), clamp(r3), clamp(r3));
    area->LineRel(clamp((-w) / 2 + r3), 0);
    area->EndContour();
  } else if (ShapeKind == ShapeEllipse) {
    // The circle of radius w / 2, scaled in y, is the ellipse inscribed in the w x h box.
    if (full) area->BeginContour();
    const int scaleY = w != 0 ? platform::ClampToInt32(1000.0L * h / w) : Height;
    area->SetScale(1000, scaleY);
    const int halfW = clamp(w / 2);
    area->ArcAt(halfW, halfW, halfW, 0, 2 * std::numbers::pi);
    area->EndContour();
  }
  area->SetOffsets(0, 0, 0, 0);
}

void TBorder::UpdateMaterial() {
  TMaterial table(MachiningKind);
  int number = ColorNumber;
  TMaterialColor* colour = table.GetColor(MaterialNumber, number);
  // Follow the replacements of withdrawn colours; a number met twice ends the chain, so a
  // circle in the material file cannot hold the program.
  std::set<int> visited{number};
  while (!colour) {
    const auto& replacements = table.Replacements();
    const auto it = replacements.find(number);
    if (it == replacements.end() || !visited.insert(it->second).second) return;
    number = it->second;
    colour = table.GetColor(MaterialNumber, number);
  }
  if (number != ColorNumber) {
    ReplacedColorName = ColorName;
    ColorReplaced = true;
    ColorNumber = number;
  }
  ColorName = colour->Name(DataLanguage);
  Color = colour->Farbe;
  BasePrice = colour->PreisBasis;
  VolumePrice = colour->PreisVolumen;
  AreaPrice = colour->PreisFlaeche;
  Density = colour->Dichte;
}
