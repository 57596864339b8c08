#pragma once
// The panel document: one front panel with its outline and every element placed on it.
//
// The document owns the element list (the outline first), the templates the next element of
// each type is made from, the selection (references, not owners), the view transform between
// document micrometres (y up) and window pixels (y down), and the store of HPGL drawings. The
// user, the cutter tables, the price calculation and the HPGL store are reached through
// TDocumentServices; the dialogs through the per-type edit hooks.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel/Grafik/Point.h"
#include "panel/document/DocumentServices.h"
#include "panel/elements/Element.h"

class TCodeRead;
class TCutters;
class TDrawArea;
struct TOptionsRecord;
namespace platform {
class Canvas;
}

// Opens the dialog of an element; returns true when the user cancelled.
using TEditElementEvent = std::function<bool(TElement* element)>;

// What the repeat command does next.
enum TRepeatKind : uint8_t {
  RepeatNothing = 0,
  RepeatInsert = 1,
  RepeatMove = 2,
  RepeatRotate = 3,
};

class TPlatte {
 public:
  // The message shown when the cutter table of a document is switched.
  static constexpr const char* kMachiningSwitchMessage = "Muss noch was passieren";

  TPlatte();
  virtual ~TPlatte();

  TPlatte(const TPlatte&) = delete;
  TPlatte& operator=(const TPlatte&) = delete;

  // Element list. AppendElement takes ownership and ends in Changed; RemoveElement gives the
  // element back to the caller (an element not in the list changes nothing) and leaves
  // Changed to the caller.
  void AppendElement(TElement* element);
  void RemoveElement(TElement* element);
  TElement* GetFirstElement() const { return First; }
  TElement* GetLastElement() const { return Last; }
  int GetElementCount() const { return ElementCount; }

  // Draws the document onto a canvas in the current view (scale, extent origin, pixel
  // margins, window height) through a screen drawing area; holes see the panel thickness as
  // the material depth. A null canvas draws nothing.
  virtual void Paint(platform::Canvas* canvas, bool markers, bool full, bool fixedMarkerSize);

  // Recomputes the extent, marks the used HPGL drawings and fits the view.
  virtual void Changed();

  // View transform.
  void SetWindowSize(int width, int height);
  void SetFixedView(int width, int height, double scale, int offsetX, int offsetY);
  void FitToWindow();
  TPoint DocToScreen(int x, int y) const;
  TPoint ScreenToDoc(int px, int py) const;
  double GetScale() const { return Scale; }  // micrometres per pixel
  bool IsFixedView() const { return FixedView; }
  int GetWindowWidth() const { return WindowWidth; }
  int GetWindowHeight() const { return WindowHeight; }
  TPoint GetExtentOrigin() const { return ExtentOrigin; }
  TPoint GetExtentSize() const { return ExtentSize; }
  TPoint GetPixelMargins() const { return PixelMargins; }  // left and bottom margin

  // Hit test: fills the hit list with the top-level elements (never the outline) whose
  // HitTest answers true, in list order, and returns their number.
  int HitTest(int x, int y);
  const std::vector<TElement*>& GetHitList() const { return HitList; }

  // Selection.
  void ClearSelection();
  void SelectElement(TElement* element, bool toggle, bool updateBox);
  void SelectList(const std::vector<TElement*>& elements);
  void UpdateSelectionBox();
  void GetSelectionBox(TPoint& min, TPoint& max) const;
  bool IsInSelectionBox(int x, int y) const;
  uint8_t GetSelectedType() const;
  TPoint GetSelectionReference() const;
  int32_t GetSelectionFlags(int32_t* priority) const;
  void ChangeSelectionFlags(int32_t clearMask, int32_t setMask);
  const std::vector<TElement*>& GetSelection() const { return Selection; }
  int GetSelectionCount() const { return static_cast<int>(Selection.size()); }
  bool IsSelected(const TElement* element) const;

  // Drawing in layer order: outline, engravings, then planes, holes and cut-outs, library
  // elements, then the reference marks.
  virtual void Draw(TDrawArea* area, bool markers, bool full, bool fixedMarkerSize);
  void DrawTypes(TDrawArea* area, bool full, uint8_t t1, uint8_t t2, uint8_t t3);

  // The outline's thickness in micrometres; 0 without an outline.
  int32_t GetPanelThickness() const;

  // Machining kind and cutter table.
  void SetMachiningKind(uint8_t kind);
  TCutters* GetCutters() const { return Cutters; }

  // Price of the panel in currency units; 0 for an empty document or a machining kind
  // without a price calculation. Throws std::logic_error when no price calculation is
  // installed.
  double CalcPrice(bool fillEngravings, bool customerMaterial, std::vector<std::string>* lines,
                   std::string* discountScale);

  // HPGL drawings.
  void NumberHpglFiles(bool selectionOnly);
  void MarkUsedHpglFiles();
  void DeleteHpglFile(int index);
  THpglStore* GetHpglStore() const { return HpglStore.get(); }

  // Templates: the last-used element of each insertable type (holes, D-holes, rectangular
  // cut-outs, planes, text engravings, library elements, HPGL engravings, engraving items).
  // Null until set; the document owns them.
  TElement* GetTemplate(uint8_t type) const;
  void SetTemplate(uint8_t type, std::unique_ptr<TElement> element);
  static int TemplateIndex(uint8_t type);  // -1 for types without a template

  // Edit hooks, one per element type; a hook counts as installed when it is set.
  void SetEditHook(uint8_t type, TEditElementEvent hook);
  bool HasEditHook(uint8_t type) const;
  const TEditElementEvent* GetEditHook(uint8_t type) const;  // null for an unknown type
  static int EditHookIndex(uint8_t type);  // -1 for unknown types

  // Version of the last loaded document file (10 x first digit + second digit); 0 when the
  // document was never loaded.
  int32_t GetDocumentVersion() const { return DocumentVersion; }
  void SetDocumentVersion(int32_t version) { DocumentVersion = version; }

  // Document files. LoadDocument opens `fileName` (TLoadError 1, 2, 5 from the header) and
  // reads it with LoadElements; both are meant for a new, empty document and return the
  // first element read (null for a file without elements). LoadElements reads the options
  // record into `options` (skipped for null) and appends every counted element without
  // selecting it, reporting progress per element (ProgressSet, Progress.h). Raises
  // TLoadError 10 for damaged or truncated data and for a file whose first element is not
  // an outline, 99 when the user cancels; elements read before stay in the document.
  TElement* LoadDocument(const std::filesystem::path& fileName, TOptionsRecord* options);
  TElement* LoadElements(TCodeRead* reader, TOptionsRecord* options);
  // Writes the whole document as a compressed file with `options` (669 zero bytes for null)
  // through a temporary file beside `fileName`, which replaces the old file only when every
  // byte was written. Raises TSaveError 1 (cannot be created) or 10 (writing failed); the
  // old file is then unchanged. Returns 0.
  int32_t SaveDocument(const std::filesystem::path& fileName, const TOptionsRecord* options);

  // Memory images: the selection when something is selected (never with options), else the
  // whole document with room for an options record. GetImageSize is the size WriteToBuffer
  // needs now (it numbers the HPGL drawings as the write will). WriteToBuffer writes into
  // `image` of `capacity` bytes, never past it, and returns the bytes written, or 0 when the
  // image did not fit. WriteImage does both and returns the image.
  int32_t GetImageSize();
  int32_t WriteToBuffer(void* image, int32_t capacity, const TOptionsRecord* options);
  std::vector<uint8_t> WriteImage(const TOptionsRecord* options);
  // Adds the elements of an image of `size` bytes at their stored places and selects exactly
  // them; an outline in the image is left out. An image that ends early keeps what was read.
  // Raises TLoadError 10 for a record this program cannot build (what was added before stays
  // added and selected). No undo step is recorded.
  void ReadFromBuffer(const void* image, int32_t size, TOptionsRecord* options);

  // Most undo records kept; 0 keeps none.
  int32_t GetUndoLimit() const { return UndoLimit; }
  void SetUndoLimit(int32_t limit) { UndoLimit = limit; }

 protected:
  // Draws the children of a group whose type matches, walking nested groups.
  void DrawChildrenOfTypes(TElement* group, TDrawArea* area, bool full, uint8_t t1, uint8_t t2,
                           uint8_t t3);
  // Links `element` after the last one without refitting (loading refits once at the end).
  void LinkElement(TElement* element);
  void WidenByExtent(TElement* element, int64_t& minX, int64_t& minY, int64_t& maxX,
                     int64_t& maxY) const;

  double Scale = 1.0;  // micrometres per pixel
  bool FixedView = false;

  TElement* First = nullptr;
  TElement* Last = nullptr;
  std::unique_ptr<THpglStore> HpglStore;
  std::vector<TElement*> Selection;  // references in selection order
  int32_t DocumentVersion = 0;
  std::vector<TElement*> HitList;
  TCutters* Cutters = nullptr;  // one of the global tables, never freed here

  int32_t WindowWidth = 0;
  int32_t WindowHeight = 0;
  TPoint ExtentSize;    // width, height of all elements
  TPoint ExtentOrigin;  // lower-left corner of all elements
  TPoint SelectionSize;
  TPoint SelectionOrigin;
  int32_t ElementCount = 0;

  int32_t UndoLimit = 0;

  // Repeat-last state of the editing commands.
  int32_t RepeatValue = 0;  // inserted type, copy flag or angle, by kind
  bool RepeatCopy = false;
  uint8_t RepeatKind = RepeatNothing;
  TPoint RepeatPoint;       // next insert position, move delta or rotation centre
  TPoint LastInsertPoint;

  TPoint PixelMargins;  // pixel offset of the extent's origin (left, bottom)

  std::array<std::unique_ptr<TElement>, 8> Templates;
  std::array<TEditElementEvent, 10> EditHooks;
};
