#pragma once
// The panel document: one front panel with its outline and every element placed on it.
//
// The document owns the element list (the outline first), the templates the next element of
// each type is made from, the selection (references, not owners), the view transform between
// document micrometres (y up) and window pixels (y down), and the store of HPGL drawings. The
// user, the cutter tables, the price calculation and the HPGL store are reached through the
// program's services (PanelServices.h); the dialogs through the per-type edit hooks. Elements
// reach the document only as their owner (ElementOwner.h).
//
// Every change the user makes goes through one of the editing commands below and is one
// undo record (UndoData.h); every command that changed the document ends in EndCommand, and
// the commands tell the caller whether the document changed, so that the window can mark it
// modified.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panel/Grafik/Point.h"
#include "panel/document/ElementSet.h"
#include "panel/elements/Element.h"
#include "panel/elements/ElementOwner.h"
#include "panel/files/PanelServices.h"

class TCodeRead;
class TCutters;
class TDrawArea;
class TUndoData;
struct TOptionsRecord;
namespace platform {
class Canvas;
struct ContentStamp;
}

// Opens the dialog of an element; returns true when the user cancelled.
using TEditElementEvent = std::function<bool(TElement* element)>;

// What an element-definition text did to a document.
enum class TDefinitionResult : uint8_t {
  Rejected,   // the text is not a definition text: nothing changed
  Unchanged,  // nothing to do: nothing changed, nothing recorded
  Changed,    // one undo step recorded
};

// What the repeat command does next.
enum TRepeatKind : uint8_t {
  RepeatNothing = 0,
  RepeatInsert = 1,
  RepeatMove = 2,
  RepeatRotate = 3,
};

class TPlatte : public TElementOwner {
 public:
  TPlatte();
  virtual ~TPlatte();

  TPlatte(const TPlatte&) = delete;
  TPlatte& operator=(const TPlatte&) = delete;

  // Element list. AppendElement takes ownership and ends in Changed; RemoveElement gives the
  // element back to the caller (an element not in the list changes nothing), drops it from
  // the hit list and leaves Changed to the caller.
  void AppendElement(TElement* element);
  void RemoveElement(TElement* element) override;
  // Links `element` so that it becomes the element at `index` (0 = first); an index below 0
  // or past the end appends. Takes ownership and ends in Changed.
  void InsertElementAt(TElement* element, int index);
  // Place of `element` in the list (0 = first), -1 when it is not in the list.
  int IndexOfElement(const TElement* element) const;
  TElement* GetFirstElement() const { return First; }
  TElement* GetLastElement() const { return Last; }
  int GetElementCount() const { return ElementCount; }

  // Draws the document onto a canvas in the current view (scale, extent origin, pixel
  // margins, window height) through a screen drawing area; holes see the panel thickness as
  // the material depth. A null canvas draws nothing.
  virtual void Paint(platform::Canvas* canvas, bool markers, bool full, bool fixedMarkerSize);

  // Recomputes the extent, marks the used HPGL drawings, fits the view and measures the
  // selection box.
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

  // Selection. Without updateBox the box waits for the next UpdateSelectionBox or Changed
  // (the undo records select what they concern; the command's end measures it).
  void ClearSelection();
  void SelectElement(TElement* element, bool toggle, bool updateBox);
  void SelectList(const std::vector<TElement*>& elements, bool updateBox = true);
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
  // The largest depth of a plane (pocket) in the document, groups walked, in micrometres; 0
  // without a plane. One walk over the document.
  int32_t GetDeepestPlane() const;

  // Machining kind and cutter table.
  void SetMachiningKind(uint8_t kind);
  TCutters* GetCutters() const override { return Cutters; }

  // Price of the panel in currency units; 0 for an empty document or a machining kind
  // without a price calculation. Throws std::logic_error when no price calculation is
  // installed.
  double CalcPrice(bool fillEngravings, bool customerMaterial, std::vector<std::string>* lines,
                   std::string* discountScale);

  // HPGL drawings.
  void NumberHpglFiles(bool selectionOnly);
  void MarkUsedHpglFiles();
  // Removes the drawing at `index` from the store unless an undo or redo record still needs
  // it; true when it was removed.
  bool DeleteHpglFile(int index);
  THpglStore* GetHpglStore() const override { return HpglStore.get(); }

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
  // byte was written. Raises TSaveError 1 (cannot be created) or 10 (writing failed) with
  // the system's error number; the old file is then unchanged. A file whose access rights
  // give the user no right to write it is not replaced: TSaveError 1 with EACCES. `written`,
  // when given, gets the stamp of the new file. Returns 0.
  int32_t SaveDocument(const std::filesystem::path& fileName, const TOptionsRecord* options,
                       platform::ContentStamp* written = nullptr);

  // Memory images: the selection when something is selected (never with options), else the
  // whole document with room for an options record. GetImageSize is the size WriteToBuffer
  // needs now (it numbers the HPGL drawings as the write will). WriteToBuffer writes into
  // `image` of `capacity` bytes, never past it, and returns the bytes written, or 0 when the
  // image did not fit. WriteImage does both and returns the image.
  int32_t GetImageSize();
  int32_t WriteToBuffer(void* image, int32_t capacity, const TOptionsRecord* options);
  std::vector<uint8_t> WriteImage(const TOptionsRecord* options);
  // Adds the elements of an image of `size` bytes at their stored places and selects exactly
  // them; an outline in the image is left out. The elements added are one undo step of kind
  // ukInsert, named like an insert: its undo takes exactly them out again, its redo brings
  // them back. An image that does not begin with a document magic raises TLoadError 2 ("QX"
  // with other digits: 5) and changes nothing, the selection included. An image that ends
  // before its counted elements, or holds a record this program cannot build, raises
  // TLoadError 10 after what was read before is added (as one undo step) and selected.
  void ReadFromBuffer(const void* image, int32_t size, TOptionsRecord* options);

  // Most undo records kept; 0 keeps none (a negative limit counts as 0). A smaller limit
  // takes effect at the next push.
  int32_t GetUndoLimit() const { return UndoLimit; }
  void SetUndoLimit(int32_t limit) { UndoLimit = limit < 0 ? 0 : limit; }

  // Undo and redo. PushUndo takes a record whose Do operation ran: it becomes the newest,
  // the oldest records beyond the limit are deleted (with a limit of 0 the record itself),
  // and the redo stack is emptied. UndoLast and RedoLast clear the selection, move one
  // record between the lists, swap the document's state and end in Changed; they return
  // false when there was nothing to undo or redo. ClearUndo empties the undo list only.
  void PushUndo(TUndoData* record);
  bool UndoLast();
  bool RedoLast();
  void ClearUndo();
  // Kind done of the newest undo record, kind undone of the top redo record; 0 for none.
  uint8_t GetUndoKind() const;
  uint8_t GetRedoKind() const;
  int32_t GetUndoCount() const { return UndoCount; }
  int32_t GetRedoCount() const { return RedoCount; }
  const TUndoData* GetNewestUndo() const { return UndoNewest; }
  const TUndoData* GetRedoTop() const { return RedoTop; }

  // Editing commands. Each change is one undo step; each command that changes the document
  // returns true (or the new element), so that the window marks the document modified; on
  // an empty selection they change and record nothing and return false.
  //
  // Inserts an element made elsewhere (taking ownership) at (x, y); its copy becomes the
  // template of its type.
  void AddElement(TElement* element, int32_t x, int32_t y);
  // A new element of `type` (2..10) from the type's template, through its edit hook when
  // withDialog is set and the hook is installed; null when cancelled or the type cannot be
  // built. subKind picks the shape of an engraving item (3 line, 4 rectangle, 5 ellipse).
  TElement* NewElement(uint8_t type, uint8_t subKind, int32_t x, int32_t y, bool withDialog);
  // A hole, rectangular cut-out or engraving item spanned by two dragged points, in `unit`;
  // null when the shape cannot be made (no size, fails its geometry check, cancelled).
  TElement* NewElementFromRect(uint8_t type, uint8_t tool, int32_t x1, int32_t y1, int32_t x2,
                               int32_t y2, uint8_t unit, bool withDialog);
  // Edits the outline (nothing selected) or the one selected element through its hook.
  bool EditSelected();
  // True when the user confirmed the dialog (then one undo step is recorded).
  bool EditElement(TElement* element);
  // Moves (or copies) the selection so that its reference point lands on (x, y).
  bool MoveSelection(int32_t x, int32_t y, bool copy);
  // Rotates (or copies and rotates) the selection about (cx, cy) by angle (1/1000 degree).
  bool RotateSelection(int32_t cx, int32_t cy, int32_t angle, bool copy);
  // Mirrors the first selected element about its vertical axis when it can be mirrored.
  bool MirrorSelected();
  // Align modes: 0 none, 1 left / top, 2 centre / middle, 3 right / bottom, 5 reference
  // points; reference 0 the first, 1 the last selected element, 2 the panel.
  bool AlignSelection(uint8_t hMode, uint8_t vMode, uint8_t reference);
  // Distribute modes as for aligning plus 4 equal gaps; span 2 the panel, 3 the panel with a
  // border, 4 the selection's own range. One element is put in the middle of the span.
  bool DistributeSelection(uint8_t hMode, uint8_t vMode, uint8_t span);
  // Groups two or more selected elements, or dissolves the one selected group.
  bool GroupSelection();
  bool DeleteSelected();
  // Adds every element wholly inside the rectangle to the selection; true when one was added.
  bool SelectInRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Inserts the elements of an element-definition text (system-hole sets, created panels)
  // as one undo step "System hole" (ukInsertList), appended in text order, each flagged
  // FlagFromDefinition with unit mm. The text ends at its end or at a NUL; items are
  //   letter, one separator character, x, y (mm; a negative x counts from the outline's
  //   right edge, a negative y from its top edge), the letter's parameters, ";"
  // with the letters (any case)
  //   B diameter [G thread | S countersink]       D diameter flat twoFlats cutter angle auto
  //   E library-key element-key angle             F (a plane with its defaults)
  //   M macro-file macro-name (the file MacroPath/<file>.qxm)
  //   R width height radius cutter angle
  // Every element but a macro is made without a template. A macro that cannot be found or
  // read gives no element and the text goes on. Returns false, inserting nothing, for a
  // letter outside the table or an item whose last token is not followed by ";"; HPGL
  // drawings that a macro of the text brought into the store stay there. A text without any
  // element changes nothing and records nothing, and returns true. The selection, the
  // templates and the repeat state stay as they are.
  bool InsertFromCommands(std::string_view text);
  // The system-hole command as one undo step "System hole": takes the top-level elements of
  // `remove` out of the document (the outline and elements not in it are left alone), gives
  // the outline the size `outlineSize` (width, height) when one is given, and inserts the
  // elements of `text` as InsertFromCommands does, its negative coordinates counted from the
  // new size; the selection is cleared. A rejected text changes nothing at all. One undo
  // brings back the removed elements at their places and the outline's size.
  TDefinitionResult ReplaceFromCommands(const std::vector<TElement*>& remove,
                                        const std::optional<TPoint>& outlineSize, std::string_view text);
  // Repeats the last insert, move or rotation; true when the document changed.
  bool RepeatLast();
  uint8_t GetRepeatKind() const { return RepeatKind; }
  TPoint GetRepeatPoint() const { return RepeatPoint; }

  // True when an undo or redo record still needs the HPGL drawing at `index` of the store.
  bool HpglFileKeptByUndo(int index) const;

 protected:
  // The undo records change the element list through LinkElement, LinkElementAt and
  // RemoveElement; the command they belong to refreshes the document once at its end.
  friend class TUndoData;

  // The end of every editing command that changed the document, and of undo and redo: the
  // record, whose Do operation ran, becomes the newest undo step (undo and redo move their
  // record themselves and pass none), the selection box follows the selection, and the
  // extent, the used HPGL drawings and the view are brought up to date (Changed). Returns
  // true: the document changed.
  bool EndCommand(std::unique_ptr<TUndoData> record);

  // Every drawing of the store not in use and its pen marks cleared (MarkUsedHpglFiles then
  // marks the drawings the elements use).
  void ClearHpglMarks();

  // While Paint draws: the document rectangle whose elements can reach the window's pixels;
  // elements whose extent lies wholly outside it are not drawn.
  struct TPaintWindow {
    int64_t left, bottom, right, top;
  };
  std::optional<TPaintWindow> PaintWindow;
  // `margin` (µm) more around the element: what it draws beyond its extent and size.
  bool OutsidePaintWindow(TElement* element, int32_t margin = 0) const;

  // Draws the children of a group whose type matches, walking nested groups.
  void DrawChildrenOfTypes(TElement* group, TDrawArea* area, bool full, uint8_t t1, uint8_t t2,
                           uint8_t t3);
  // Links `element` after the last one, or so that it becomes the element at `index` (0 =
  // first; below 0 or past the end appends), without refitting: the caller ends in Changed.
  void LinkElement(TElement* element);
  void LinkElementAt(TElement* element, int index);
  // Takes every element of `elements` out of the list and returns the place each had before
  // any was taken (-1 for one not in the list), in the order of `elements`. One walk when
  // `elements` are in list order, two otherwise. `taken` (when given) sees each element as
  // it leaves, with its place in `elements`, while the walk has it at hand.
  using TTakenVisitor = std::function<void(TElement* element, std::size_t index)>;
  std::vector<int> UnlinkElements(const std::vector<TElement*>& elements,
                                  const TTakenVisitor& taken = {});
  // Takes `e` out of the list; `previous` and `next` are its neighbours there.
  void Unlink(TElement* e, TElement* previous, TElement* next);
  // The second walk of UnlinkElements, for the references from `from` on, which the first
  // one did not meet in their order; places[0, from) holds what the first one took.
  void UnlinkOutOfOrder(const std::vector<TElement*>& elements, std::size_t from,
                        std::vector<int>& places, const TTakenVisitor& taken);
  // Links each of `elements` at its place in `places` as LinkElementAt would, one after the
  // other, in one walk; sorted by rising place (below 0 = at the end).
  void LinkElementsAt(const std::vector<TElement*>& elements, const std::vector<int>& places);
  // A copy of `source` of the same class, owned by this document.
  std::unique_ptr<TElement> CopyElement(TElement* source);
  // The elements of a definition text, made against a panel of the given size (for the
  // negative coordinates), not yet in the document; false for a rejected text.
  bool BuildFromCommands(std::string_view text, int32_t panelWidth, int32_t panelHeight,
                         std::vector<std::unique_ptr<TElement>>& built);
  // Inserts built elements through a record of kind ukInsertList, which is returned.
  std::unique_ptr<TUndoData> InsertBuilt(std::vector<std::unique_ptr<TElement>> built);
  // Ends a paste: the pasted elements enter the document through one record of kind
  // ukInsert and become the selection; one walk of the document (EndCommand) follows.
  void InsertPasted(std::vector<std::unique_ptr<TElement>> pasted);
  // Runs the edit hook of the element's type; true when the user cancelled (also when no
  // hook is installed for the type).
  bool CallEditHook(TElement* element);
  void DeleteRedoStack();
  // The extent of a walk over elements: the first element's position, then widened by the
  // extent of every element added.
  struct TExtentBounds {
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
  };
  void AddToExtent(TExtentBounds& bounds, TElement* element) const;
  // Origin and size of the box of `bounds`, clamped to 32 bits; left as they are when the
  // walk met no element.
  static void StoreBox(const TExtentBounds& bounds, TPoint& origin, TPoint& size);
  // What Changed does after its walk: the extent from `bounds` (kept when there was no
  // element) and the view fitted.
  void SetExtentAndFit(const TExtentBounds& bounds);

  double Scale = 1.0;  // micrometres per pixel
  bool FixedView = false;

  TElement* First = nullptr;
  TElement* Last = nullptr;
  std::unique_ptr<THpglStore> HpglStore;
  std::vector<TElement*> Selection;  // references in selection order
  TElementSet SelectedSet;  // the same references, for look-ups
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

  TUndoData* UndoOldest = nullptr;
  TUndoData* UndoNewest = nullptr;
  TUndoData* RedoTop = nullptr;
  int32_t UndoCount = 0;
  int32_t RedoCount = 0;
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
