/*
 * Places a library part on the panel, identified by a library key and an element key, with its
 * geometry taken from the shared reader LibElementIO. Load restores the keys, then either converts
 * an old entry into hole elements for TakeReplacement to hand out, or has Recalc turn the keys
 * into indices. Recalc and ReloadFromLibrary lead to LoadFromLibrary, which fills in a vector
 * drawing or a pair of pictures for Draw and GetPathLength. The reader works on one selected
 * library at a time, so selection must come before element access. Failures go through SetError,
 * after which Draw shows text instead of the part.
 */
#include "panel/elements/LibElement.h"

#include <algorithm>

#include "panel/Grafik/DrawArea.h"
#include "panel/Grafik/DrawAreaScreen.h"
#include "panel/Hpglfile/HpglFile.h"
#include "panel/elements/DHole.h"
#include "panel/elements/Group.h"
#include "panel/elements/Hole.h"
#include "panel/files/CodeStream.h"
#include "panel/files/LibElementIO.h"
#include "panel/files/PanelServices.h"
#include "platform/core/metafile.h"
#include "platform/core/numparse.h"
#include "platform/core/record.h"
#include "platform/core/rounding.h"

using platform::ClampToInt32;
using platform::RoundHalfAway;

namespace record = platform::record;

namespace {

// Offsets of the record body after the common opening.
enum : int {
  kHeight = 13,
  kWidth = 17,
  kLibraryKey = 21,
  kElementKey = 85,
  kAngle = 149,
  kExtentOffsetX = 153,  // the extent is written for other readers, never read back
  kExtentOffsetY = 157,
  kExtentWidth = 161,
  kExtentHeight = 165,
  // 169: 8 reserved bytes, zero
};

// Both key fields have this size, and the offsets above depend on it: 21 + 64 = 85 and 85 + 64 =
// 149. Changing it alone would make the keys overlap or leave gaps, and existing records would no
// longer read correctly.
constexpr int kKeySize = 64;

// The fixing holes of an XLR entry: M3 threads or 3.2 mm through-holes.
constexpr int32_t kThreadedDiameter = 3000;
// A thread kind as THole counts them. With the nominal diameter of 3000 it lets
// THole::LookupThread find the pitch.
constexpr uint8_t kThreadM = 1;
constexpr int32_t kPlainDiameter = 3200;

// A number of an old library key in millimetres as micrometres: a decimal comma or point,
// no thousands separators.
std::optional<int32_t> KeyMillimetres(std::string_view text) {
  // The comma form is tried first; only a text it refuses gets the second reading. "9,5" gives 9.5
  // and so 9500 µm.
  auto value = platform::ParseShownNumber(text, ',');
  if (!value) value = platform::ParseConfigNumber(text);
  if (!value) return std::nullopt;
  return RoundHalfAway(*value * 1000);
}

// Adds in a wide type and then clamps, so a point near the end of the int32 range stops there
// instead of wrapping to the other side.
TPoint Moved(TPoint p, int64_t dx, int64_t dy) {
  return {ClampToInt32(static_cast<long double>(p.x) + dx),
          ClampToInt32(static_cast<long double>(p.y) + dy)};
}

// Reads the data the reader has loaded at this moment, so it must run before the next
// LoadElementData. Seeking to the end yields the size; a negative size counts as empty.
std::vector<uint8_t> ReadPicture(TLibElementIO& io) {
  const int64_t size = io.Seek(0, 2);
  io.Seek(0, 0);
  std::vector<uint8_t> picture(static_cast<std::size_t>(std::max<int64_t>(size, 0)));
  // After a short read only the bytes that arrived are kept.
  picture.resize(
      static_cast<std::size_t>(io.Read(picture.data(), static_cast<int32_t>(picture.size()))));
  return picture;
}

// An error message as the user reads it, in the program's language (Windows-1252);
// ErrorMessage keeps the engine's own text.
std::string ShownError(std::string_view message) {
  // The engine's messages double as identifiers here, and each is passed on as the fallback text.
  // A message that matches none of the three is shown unchanged.
  if (message == TLibElement::LibraryMissing) return ChildText("LibMissing", message);
  if (message == TLibElement::ElementMissing) return ChildText("LibElementMissing", message);
  if (message == TLibElement::ElementDamaged) return ChildText("LibElementDamaged", message);
  return std::string(message);
}

}  // namespace

TLibElement::TLibElement(TElementOwner* owner, const TLibElement* source)
    : TElement(etLibElement, owner) {
  // A provisional square of 10 mm. Without a source nothing is loaded here, so it stays until a
  // later load or error sets the extent.
  ExtentSize = {10000, 10000};
  if (source) Assign(source);
}

TLibElement::TLibElement(TElementOwner* owner, TCodeRead* reader) : TElement(etLibElement, owner) {
  ExtentSize = {10000, 10000};
  Load(reader);
}

TLibElement::~TLibElement() = default;

int TLibElement::GetSaveSize() { return RecordSize; }

// Stores the keys but not the library and element indices, because those depend on the libraries
// present; Recalc finds them again from the keys.
void TLibElement::Save(TCodeWrite* writer) {
  uint8_t body[RecordSize] = {};
  PutRecordOpening(body);
  record::PutInt32(body + kHeight, Height);
  record::PutInt32(body + kWidth, Width);
  record::PutText(body + kLibraryKey, kKeySize, LibraryKey);
  record::PutText(body + kElementKey, kKeySize, ElementKey);
  record::PutInt32(body + kAngle, Angle);
  record::PutInt32(body + kExtentOffsetX, ExtentOffset.x);
  record::PutInt32(body + kExtentOffsetY, ExtentOffset.y);
  record::PutInt32(body + kExtentWidth, ExtentSize.x);
  record::PutInt32(body + kExtentHeight, ExtentSize.y);
  writer->WriteBytes(body, RecordSize);
}

void TLibElement::Load(TCodeRead* reader) {
  uint8_t body[RecordSize] = {};
  // A short read leaves the stream failed; the reader then discards this element.
  if (reader->ReadBytes(body, RecordSize) != RecordSize) return;
  TakeRecordOpening(body);
  Height = record::GetInt32(body + kHeight);
  Width = record::GetInt32(body + kWidth);
  LibraryKey = record::GetText(body + kLibraryKey, kKeySize);
  ElementKey = record::GetText(body + kElementKey, kKeySize);
  // The record may hold any int32; normalizing here establishes the range that MirrorX relies on.
  Angle = NormalizeAngle(record::GetInt32(body + kAngle));
  ConvertOldEntry();
  // A converted entry is about to be replaced, so it needs no library lookup. If the conversion
  // produced nothing, the element goes on as an ordinary library element.
  if (!convertedDHole_ && !convertedGroup_) Recalc();
}

void TLibElement::ConvertOldEntry() {
  if (LibraryKey == OldDHoleLibrary) {
    const auto& table = DocumentServices().CutterTable;
    // Without a cutter table service, null is passed for the table. A null result leaves
    // convertedDHole_ empty, which Load takes as "not converted".
    convertedDHole_ =
        TDHole::FromKey(Owner, ElementKey, Position, Angle, Flags, table ? table(0) : nullptr);
    return;
  }
  if (LibraryKey != OldXlrLibrary) return;
  const auto form = ParseXlrKey(ElementKey);
  if (!form) return;  // a key of another shape stays a library element
  // The entry becomes a group of three holes: the main one at the position and two fixing holes at
  // opposite offsets. Offsets of 9500 and 24000 put them at (+9500, -24000) and (-9500, +24000)
  // from it.
  auto group = std::make_unique<TGroup>(Owner);
  const auto add = [&](TPoint at, int32_t diameter, uint8_t thread) {
    auto hole = std::make_unique<THole>(Owner);
    hole->Position = at;
    hole->Diameter = diameter;
    hole->ThreadKind = thread;
    hole->Flags = Flags;
    hole->Unit = UnitMillimetre;
    // The constructor has already computed the hole for its default diameter of 3000, so extent,
    // path length and thread values must be computed again from the fields just set.
    hole->Recalc();
    group->AddChild(hole.release());
  };
  add(Position, form->Diameter, 0);
  const int32_t fixing = form->Threaded ? kThreadedDiameter : kPlainDiameter;
  const uint8_t thread = form->Threaded ? kThreadM : 0;
  // Widening before the minus sign keeps the negation of the smallest int32 from overflowing;
  // Moved clamps the sum.
  add(Moved(Position, form->OffsetX, -int64_t{form->OffsetY}), fixing, thread);
  add(Moved(Position, -int64_t{form->OffsetX}, form->OffsetY), fixing, thread);
  group->Recalc();
  // The holes were placed for the unturned part, so the angle is applied to the group as a whole
  // once it is complete.
  group->SetAngle(Angle);
  convertedGroup_ = std::move(group);
}

// Takes the diameter from between the first character and the first blank, and the offsets from
// behind "X:" and "Y:". "D35 X:9,5/Y:24 Gewinde" gives 35000, 9500, 24000 and a threaded form. The
// first character itself is not checked.
std::optional<TLibElement::XlrForm> TLibElement::ParseXlrKey(std::string_view key) {
  const std::size_t blank = key.find(' ');
  const std::size_t x = key.find("X:");
  const std::size_t y = key.find("Y:");
  // A blank at 2 or later leaves at least one character for the diameter. "Y:" at x + 3 or later
  // keeps the length of the X number, y - 1 - (x + 2), from going below zero.
  if (blank == std::string_view::npos || blank < 2 || x == std::string_view::npos ||
      y == std::string_view::npos || y < x + 3)
    return std::nullopt;
  // The character before "Y:" separates the two numbers.
  const std::string_view rest = key.substr(y + 2);
  const auto diameter = KeyMillimetres(key.substr(1, blank - 1));
  const auto offsetX = KeyMillimetres(key.substr(x + 2, y - 1 - (x + 2)));
  const auto offsetY = KeyMillimetres(rest.substr(0, rest.find(' ')));
  if (!diameter || !offsetX || !offsetY) return std::nullopt;
  return XlrForm{*diameter, *offsetX, *offsetY, rest.find("Gewinde") != std::string_view::npos};
}

// Hands over ownership, so a second call returns null unless another conversion has taken place.
std::unique_ptr<TElement> TLibElement::TakeReplacement() {
  if (convertedDHole_) return std::move(convertedDHole_);
  if (convertedGroup_) return std::move(convertedGroup_);
  return nullptr;
}

// Options come from the last successful load of the library element; the library entry decides
// whether and how the part may be mirrored.
bool TLibElement::CanMirror() {
  return (Options & (TLibElementHead::OptionMirrorX | TLibElementHead::OptionMirrorTurn)) != 0;
}

void TLibElement::MirrorX() {
  // The angle is kept in 0..359999, so neither subtraction can overflow.
  if (Options & TLibElementHead::OptionMirrorX) SetAngle(-Angle);
  if (Options & TLibElementHead::OptionMirrorTurn) SetAngle(180000 - Angle);
}

// Drawing, pictures, options and names are not copied but loaded afresh at the end. Width and
// Height are copied because SetError builds the extent from them if that load fails.
void TLibElement::Assign(const TLibElement* source) {
  if (!source) return;
  Position = source->Position;
  Angle = source->Angle;
  LibraryIndex = source->LibraryIndex;
  ElementIndex = source->ElementIndex;
  Unit = source->Unit;
  Height = source->Height;
  Width = source->Width;
  Flags = source->Flags;
  LibraryKey = source->LibraryKey;
  ElementKey = source->ElementKey;
  ReloadFromLibrary();
}

// Here the indices lead and the keys follow, the reverse of Recalc. Indices that no longer name an
// entry fall back to the lookup by key.
void TLibElement::ReloadFromLibrary() {
  TLibElementIO* io = LibElementIO;
  const TLibrary* library = io ? io->GetLibrary(LibraryIndex) : nullptr;
  if (!library || ElementIndex < 0 ||
      ElementIndex >= static_cast<int32_t>(library->Elements.size())) {
    Recalc();
    return;
  }
  // LoadFromLibrary only sets an error and never clears one, so an earlier one must be removed
  // before calling it.
  Error = false;
  ErrorMessage.clear();
  LibraryKey = library->Head.KeyName;
  ElementKey = library->Elements[static_cast<std::size_t>(ElementIndex)].Head.KeyName;
  io->SelectLibrary(LibraryIndex);
  LoadFromLibrary();
}

// Drops all drawing data but keeps the last known width and height as an extent centred on the
// position, so the element still covers its area. The angle is not taken into account.
void TLibElement::SetError(std::string_view message) {
  Error = true;
  ErrorMessage = message;
  VectorDrawing = nullptr;
  OutlinePicture.clear();
  ColourPicture.clear();
  ExtentSize = {Width, Height};
  ExtentOffset = {Width / 2, Height / 2};
}

void TLibElement::Recalc() {
  // -1 marks the length as not yet computed; GetPathLength works it out on demand.
  PathLength = -1;
  Error = false;
  ErrorMessage.clear();
  TLibElementIO* io = LibElementIO;
  LibraryIndex = io ? io->FindLibrary(LibraryKey) : -1;
  if (LibraryIndex < 0) {
    SetError(LibraryMissing);
    return;
  }
  // FindElement receives only the element's key, so the library has to be selected first.
  io->SelectLibrary(LibraryIndex);
  ElementIndex = io->FindElement(ElementKey);
  if (ElementIndex < 0) {
    SetError(ElementMissing);
    return;
  }
  LoadFromLibrary();
}

// Expects the library to be selected and ElementIndex to refer to it. Price and names are set only
// at the end, so after a failure they keep their earlier values.
void TLibElement::LoadFromLibrary() {
  PathLength = -1;
  VectorDrawing = nullptr;
  TLibElementIO* io = LibElementIO;
  const TLibElementEntry* entry = io ? io->GetElement(ElementIndex) : nullptr;
  if (!entry) {
    SetError(ElementMissing);
    return;
  }
  if (!io->LoadElementData(ElementIndex, Angle, false)) {
    SetError(ElementDamaged);
    return;
  }
  Options = io->Options;
  if (entry->Head.IsVector()) {
    TakeVectorDrawing(io->VectorDrawing);
  } else if (!TakePictures(*io)) {
    return;
  }
  PriceValue = entry->Head.Price;
  const TLibrary* library = io->GetLibrary(io->GetCurrentIndex());
  LibraryName = NameInLanguage(library->Names, DataLanguage);
  ElementName = NameInLanguage(entry->Names, DataLanguage);
}

// Changes no member, so names can be asked for in any language without a reload. When library or
// entry can't be found, the names from the last successful load are returned.
TLibElement::TNames TLibElement::NamesIn(int language) const {
  const TLibElementIO* io = LibElementIO;
  if (!io || LibraryKey.empty()) return {LibraryName, ElementName};
  // The stored indices name the part where the reader has not changed since the last load;
  // otherwise the keys are looked up as Recalc looks them up.
  const TLibrary* library = io->GetLibrary(LibraryIndex);
  // An index may now point to a different library, so it counts only if the key there still
  // matches.
  if (!library || library->Head.KeyName != LibraryKey) library = io->GetLibrary(io->FindLibrary(LibraryKey));
  if (!library) return {LibraryName, ElementName};
  const auto& elements = library->Elements;
  const TLibElementEntry* entry = nullptr;
  if (ElementIndex >= 0 && static_cast<std::size_t>(ElementIndex) < elements.size() &&
      elements[static_cast<std::size_t>(ElementIndex)].Head.KeyName == ElementKey) {
    entry = &elements[static_cast<std::size_t>(ElementIndex)];
  } else {
    const auto found = std::find_if(elements.begin(), elements.end(),
                                    [this](const TLibElementEntry& e) { return e.Head.KeyName == ElementKey; });
    if (found != elements.end()) entry = &*found;
  }
  if (!entry) return {LibraryName, ElementName};
  return {NameInLanguage(library->Names, language), NameInLanguage(entry->Names, language)};
}

void TLibElement::TakeVectorDrawing(THPGLFile* drawing) {
  OutlinePicture.clear();
  ColourPicture.clear();
  VectorDrawing = drawing;
  // The last cross of pen 8 marks the reference point; without one the middle of the
  // drawing's box is the reference.
  ReferencePart = -1;
  for (int i = drawing->GetPenCount() - 1; i >= 0; --i) {
    const TPenPart& pen = drawing->GetPenPart(i);
    if (pen.Pen == 8 && pen.Cross) {
      ReferencePart = i;
      break;
    }
  }
  // Negates in 64 bits, since the smallest int32 has no positive counterpart, and clamps the
  // result.
  const auto negated = [](int64_t v) { return ClampToInt32(static_cast<long double>(-v)); };
  if (ReferencePart >= 0) {
    const TPoint cross = drawing->GetPenPart(ReferencePart).CrossPoint;
    ReferenceOffset = {negated(cross.x), negated(cross.y)};
  } else {
    // A box from 1000 to 5000 has its middle at 3000 and gives an offset of -3000, which brings
    // the reference point to zero.
    ReferenceOffset = {negated((int64_t{drawing->Min.x} + drawing->Max.x) / 2),
                       negated((int64_t{drawing->Min.y} + drawing->Max.y) / 2)};
  }
  // The extent is what the turned drawing covers about the position.
  TDrawArea area;
  // Draws into a plain area just to collect the extent. The second offset pair is zero where Draw
  // passes the position, so the extent is relative to the position.
  area.SetOffsets(ReferenceOffset.x, ReferenceOffset.y, 0, 0);
  area.SetRotation(Angle);
  drawing->Draw(&area, drawing->PenAssigns, -1, false);
  const auto difference = [](int32_t a, int32_t b) {
    return ClampToInt32(static_cast<long double>(a) - b);
  };
  if (area.Extent.IsEmpty()) {
    ExtentSize = {0, 0};
    ExtentOffset = {0, 0};
  } else {
    // An extent from -2000 to 3000 gives size 5000 and offset 2000, the distance from the lower
    // edge to the position.
    ExtentSize = {difference(area.Extent.maxX, area.Extent.minX),
                  difference(area.Extent.maxY, area.Extent.minY)};
    ExtentOffset = {negated(area.Extent.minX), negated(area.Extent.minY)};
  }
  // Width and height describe the unturned drawing, unlike the extent above.
  Width = drawing->IsEmpty() ? 0 : difference(drawing->Max.x, drawing->Min.x);
  Height = drawing->IsEmpty() ? 0 : difference(drawing->Max.y, drawing->Min.y);
}

// LoadFromLibrary has already loaded the outline, so it is read before the second LoadElementData
// brings in the colour picture. If that fails, SetError discards the outline too.
bool TLibElement::TakePictures(TLibElementIO& io) {
  OutlinePicture = ReadPicture(io);
  if (!io.LoadElementData(ElementIndex, Angle, true)) {
    SetError(ElementDamaged);
    return false;
  }
  ColourPicture = ReadPicture(io);
  ExtentSize = {io.RotatedWidth, io.RotatedHeight};
  // The vertical reference is counted from the opposite edge: a height of 8000 with RefY 3000
  // gives an offset of 5000.
  ExtentOffset = {io.RefX, io.RotatedHeight - io.RefY};
  Width = io.Width;
  Height = io.Height;
  return true;
}

int TLibElement::GetPathLength() {
  // The computed length stays valid until Recalc or LoadFromLibrary resets it to -1.
  if (PathLength != -1) return PathLength;
  if (Error || VectorDrawing || OutlinePicture.empty()) return TElement::GetPathLength();
  // The outline picture is already turned; the view stretches it over the extent.
  PathLength = RoundHalfAway(platform::wmf::StrokeLength(OutlinePicture, ExtentSize.x, ExtentSize.y));
  return PathLength;
}

void TLibElement::Draw(TDrawArea* area, bool full) {
  area->Reset();
  // Error text and pictures need a screen canvas; a vector drawing goes to any kind of area.
  auto* screen = dynamic_cast<TDrawAreaScreen*>(area);
  platform::Canvas* canvas = screen ? screen->Canvas : nullptr;
  if (Error) {
    if (!canvas) return;
    platform::CanvasFont font = canvas->GetFont();
    font.PixelHeight = 16;
    canvas->SetFont(font);
    const int h = canvas->TextExtent("gj\xDC\xC4").cy * 12 / 10;
    platform::CanvasPoint p = screen->DocToPixel(Position);
    // Three lines of height h starting 1.5 h above the position are centred on it. A text height
    // of 20 gives h = 24, so they run from 36 pixels above to 36 below.
    p.y -= h * 15 / 10;
    const auto centred = [&](const std::string& text) {
      canvas->TextOut(p.x - canvas->TextExtent(text).cx / 2, p.y, text);
    };
    centred(ShownError(ErrorMessage));
    p.y += h;
    centred(ChildText("LibShownLibrary", "Bibliothek: ") + LibraryKey);
    p.y += h;
    centred(ChildText("LibShownElement", "Element: ") + ElementKey);
    return;
  }
  if (VectorDrawing) {
    area->SetOffsets(ReferenceOffset.x, ReferenceOffset.y, Position.x, Position.y);
    area->SetRotation(Angle);
    VectorDrawing->Draw(area, VectorDrawing->PenAssigns, ReferencePart, full);
    // Returns the area to no offset and no rotation, so that what is drawn into it next is not
    // shifted or turned.
    area->SetOffsets(0, 0, 0, 0);
    area->SetRotation(0);
    return;
  }
  if (!canvas) return;  // pictures are shown on the screen only
  const TPoint a = Moved(Position, -int64_t{ExtentOffset.x}, -int64_t{ExtentOffset.y});
  const TPoint b = Moved(a, ExtentSize.x, ExtentSize.y);
  const platform::CanvasPoint pa = screen->DocToPixel(a);
  const platform::CanvasPoint pb = screen->DocToPixel(b);
  // Document y grows upwards and pixel y downwards, so b supplies the top and a the bottom. The
  // added pixel keeps the rectangle from being empty when both corners fall on the same pixel.
  canvas->StretchDraw(pa.x, pb.y, pb.x + 1, pa.y + 1, full ? ColourPicture : OutlinePicture);
}
