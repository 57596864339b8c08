// TPlatte: inserting the elements of an element-definition text.
#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "panel/document/Platte.h"
#include "panel/document/UndoData.h"
#include "panel/elements/Border.h"
#include "panel/elements/DHole.h"
#include "panel/elements/DefinitionTokens.h"
#include "panel/elements/Hole.h"
#include "panel/elements/LibElement.h"
#include "panel/elements/Plane.h"
#include "panel/elements/RectHole.h"
#include "panel/files/CodeStream.h"
#include "panel/files/MacroFile.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"

namespace {

// Library and element keys are stored in 64-byte fields.
constexpr std::size_t kLibraryKeyLength = 63;

// Turns a text of element definitions, each a letter, a position, the values for that letter and a
// closing semicolon, into elements and puts them into the document as one undo step.
// BuildFromCommands fills a vector owned by the caller and links nothing into the document, so a
// text it refuses leaves the drawing as it was. InsertBuilt then hands the elements to a record
// and inserts them. InsertFromCommands adds to the existing elements, while ReplaceFromCommands
// can also remove some and resize the outline, joining those records into a single step.
bool IsFlag(std::string_view& cursor) { return ReadLengthToken(cursor) != 0; }

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The macro `name` of the file `fileToken` in the macro folder, owned by `owner`; null when
// the file or the macro is missing or cannot be read.
std::unique_ptr<TElement> LoadMacroElement(const std::string& fileToken, const std::string& name,
                                           TElementOwner* owner) {
  // The token names a file in the macro folder, never another folder.
  if (fileToken.empty() || fileToken.find_first_of("/\\") != std::string::npos) return nullptr;
  const std::optional<std::filesystem::path> path = platform::FindFileNoCase(
      GlobalOptions.MacroPath, platform::Utf8From1252(fileToken + ".qxm"));
  if (!path) return nullptr;
  TMacroFile file(*path, false);
  // A TLoadError is absorbed here; any other exception, such as a failed allocation, goes on to
  // the caller.
  try {
    return file.LoadMacro(name, owner);
  } catch (const TLoadError&) {
    return nullptr;  // a damaged macro is treated as a missing one
  }
}

}  // namespace

// Returns false at an unknown letter or a missing semicolon. `built` then still holds the elements
// read so far, and the caller must drop them rather than insert them.
bool TPlatte::BuildFromCommands(std::string_view text, int32_t panelWidth, int32_t panelHeight,
                                std::vector<std::unique_ptr<TElement>>& built) {
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    text = text.substr(0, nul);
  }
  std::string_view cursor = text;
  for (;;) {
    // Blanks and empty commands are skipped, so an empty text succeeds with nothing built.
    while (!cursor.empty() && (cursor.front() == ' ' || cursor.front() == ';')) {
      cursor.remove_prefix(1);
    }
    if (cursor.empty()) break;
    const char letter = cursor.front();
    // The letter and the one separator after it; a text may end right after the letter.
    cursor.remove_prefix(std::min<std::size_t>(2, cursor.size()));
    // Each read moves the cursor on, so x and y, like the values in the cases below, must be read
    // in the order they stand in the text.
    int32_t x = ReadLengthToken(cursor);
    int32_t y = ReadLengthToken(cursor);
    // A negative coordinate counts from the far edge: -5000 on a panel 100000 wide becomes 95000.
    // Without an outline the callers pass 0 and it stays negative.
    if (x < 0) x = Clamp32(int64_t{x} + panelWidth);
    if (y < 0) y = Clamp32(int64_t{y} + panelHeight);

    std::unique_ptr<TElement> element;
    switch (letter) {
      case 'B':
      case 'b': {
        auto hole = std::make_unique<THole>(this);
        hole->Diameter = ReadLengthToken(cursor);
        const std::string kind = ReadToken(cursor);
        // The first letter decides: G makes a thread, S a countersink, and anything else or an
        // empty token leaves a plain hole.
        if (!kind.empty() && (kind[0] == 'G' || kind[0] == 'g')) hole->ThreadKind = 1;
        if (!kind.empty() && (kind[0] == 'S' || kind[0] == 's')) hole->CountersinkKind = 1;
        element = std::move(hole);
        break;
      }
      case 'D':
      case 'd': {
        auto dhole = std::make_unique<TDHole>(this);
        dhole->Diameter = ReadLengthToken(cursor);
        dhole->FlatDistance = ReadLengthToken(cursor);
        dhole->TwoFlats = IsFlag(cursor);
        dhole->CutterDiameter = ReadLengthToken(cursor);
        dhole->SetAngle(ReadLengthToken(cursor));
        dhole->AutoCutter = IsFlag(cursor);
        element = std::move(dhole);
        break;
      }
      case 'E':
      case 'e': {
        auto lib = std::make_unique<TLibElement>(this);
        // A key that is too long is cut, not refused.
        lib->LibraryKey = ReadToken(cursor).substr(0, kLibraryKeyLength);
        lib->ElementKey = ReadToken(cursor).substr(0, kLibraryKeyLength);
        lib->SetAngle(ReadLengthToken(cursor));
        element = std::move(lib);
        break;
      }
      case 'F':
      case 'f':
        element = std::make_unique<TPlane>(this);
        break;
      case 'M':
      case 'm': {
        const std::string fileToken = ReadToken(cursor);
        const std::string name = ReadToken(cursor);
        // Both tokens are read before the file is looked for, so the cursor stands behind them
        // even when the macro is missing.
        element = LoadMacroElement(fileToken, name, this);
        break;
      }
      case 'R':
      case 'r': {
        auto cutout = std::make_unique<TRectHole>(this);
        cutout->Width = ReadLengthToken(cursor);
        cutout->Height = ReadLengthToken(cursor);
        cutout->CornerRadius = ReadLengthToken(cursor);
        cutout->CutterDiameter = ReadLengthToken(cursor);
        cutout->SetAngle(ReadLengthToken(cursor));
        element = std::move(cutout);
        break;
      }
      default:
        return false;  // what was built goes with `built`
    }
    // Null here means a macro that could not be loaded: its command is skipped and the rest of the
    // text still counts.
    if (element) {
      element->SetPosition(x, y);
      element->Flags |= TElement::FlagFromDefinition;
      element->Unit = UnitMillimetre;
      // Comes last, when the position, unit and the fields set above are final.
      element->Recalc();
      built.push_back(std::move(element));
    }
    // The semicolon is required after the last command too. Values left over in a command also end
    // here, because the cursor does not stand on one.
    if (cursor.empty() || cursor.front() != ';') return false;
    cursor.remove_prefix(1);
  }
  return true;
}

// Inserts the elements but does not file the record: the caller must pass it to EndCommand, alone
// or joined with others.
std::unique_ptr<TUndoData> TPlatte::InsertBuilt(std::vector<std::unique_ptr<TElement>> built) {
  std::vector<TElement*> elements;
  for (const auto& e : built) elements.push_back(e.get());
  auto record = std::make_unique<TUndoData>(this, elements);
  for (auto& e : built) e.release();  // the record's insert hands them to the document
  record->DoInsertList();
  return record;
}

bool TPlatte::InsertFromCommands(std::string_view text) {
  // Null in an empty document or when the first element is no TBorder; the panel then counts as 0
  // by 0.
  const auto* outline = dynamic_cast<const TBorder*>(First);
  std::vector<std::unique_ptr<TElement>> built;
  if (!BuildFromCommands(text, outline ? outline->Width : 0, outline ? outline->Height : 0, built)) return false;
  // A text without elements is a success, but leaves no undo step.
  if (built.empty()) return true;
  return EndCommand(InsertBuilt(std::move(built)));
}

TDefinitionResult TPlatte::ReplaceFromCommands(const std::vector<TElement*>& remove,
                                               const std::optional<TPoint>& outlineSize, std::string_view text) {
  auto* outline = dynamic_cast<TBorder*>(First);
  // A requested size is used only if there is an outline to carry it.
  const TPoint size = outlineSize && outline ? *outlineSize
                                             : TPoint{outline ? outline->Width : 0, outline ? outline->Height : 0};
  // The text is read against the size the panel will have; nothing changes until it is read.
  std::vector<std::unique_ptr<TElement>> built;
  if (!BuildFromCommands(text, size.x, size.y, built)) return TDefinitionResult::Rejected;

  // In one walk: the listed elements that are in the document, in list order, once each.
  const std::unordered_set<const TElement*> wanted(remove.begin(), remove.end());
  std::vector<TElement*> leaving;
  for (TElement* e = First; e; e = e->Next) {
    // The outline stays even when it is listed. The pointers in `remove` are compared, not
    // followed, so entries that are not in the document do no harm.
    if (e != outline && wanted.contains(e)) leaving.push_back(e);
  }
  // Comes after the text has been accepted and before the deletion, which may take selected
  // elements away.
  ClearSelection();
  std::vector<std::unique_ptr<TUndoData>> records;
  if (!leaving.empty()) {
    records.push_back(std::make_unique<TUndoData>(this, leaving));
    records.back()->DoDelete();
  }
  if (outline && outlineSize && (outline->Width != size.x || outline->Height != size.y)) {
    records.push_back(std::make_unique<TUndoData>(this, outline));
    // Precedes the new size, so that the record can bring the old one back.
    records.back()->DoEdit();
    outline->Width = size.x;
    outline->Height = size.y;
    outline->Recalc();
  }
  if (!built.empty()) records.push_back(InsertBuilt(std::move(built)));
  // Reached when nothing was removed, resized or built; no undo step is filed, though the
  // selection has been cleared.
  if (records.empty()) return TDefinitionResult::Unchanged;
  std::unique_ptr<TUndoData> step = std::move(records.back());
  records.pop_back();
  // If all three changes were made, the insertion becomes the step and takes the deletion and then
  // the resizing as its earlier parts. One undo reverts them together, and they count once against
  // UndoLimit.
  for (auto& earlier : records) step->AddEarlier(std::move(earlier));
  EndCommand(std::move(step));
  return TDefinitionResult::Changed;
}
