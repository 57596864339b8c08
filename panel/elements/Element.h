#pragma once
// The element base: everything that lies on a panel (outline, holes, cut-outs, planes,
// engravings, library elements, groups) derives from TElement. The document, commands, undo,
// files, prices and dialogs reach an element's geometry only through the virtual operations
// below and a few members they read directly (type, flags, unit, position, angle).
//
// Units: lengths and positions in int micrometres (y up); angles in 1/1000 degree, kept in
// 0..359999 by SetAngle (a group keeps what it is given).
#include <cstddef>
#include <cstdint>
#include <functional>

#include "panel/Grafik/Point.h"

class TCodeRead;
class TCodeWrite;
class TCutters;
class TDrawArea;
class THPGLFile;
class TElementOwner;

// Type code of an element; also the record type of the document stream.
enum ElementType : uint8_t {
  etGroup = 1,
  etBorder = 2,  // the panel outline, always the first element of a document
  etHole = 3,
  etRectHole = 4,
  etPlane = 5,
  etTextGravur = 6,
  etLibElement = 7,
  etHPGLGravur = 8,
  etDHole = 9,
  etGravurItem = 10,
};

// Length unit an element was made in.
enum : uint8_t {
  UnitMillimetre = 0,
  UnitInch = 1,
  UnitNotSet = 255,  // a fresh element; counts as millimetres
};

// Pen and brush an element owns for its own drawing: plain attributes, no canvas objects.
struct TElementPen {
  int32_t Color = 0;  // Windows RGB
  int32_t Width = 1;
  uint8_t Style = 0;  // 0 solid, 2 dotted, 5 clear
};

struct TElementBrush {
  int32_t Color = 0xFFFFFF;  // Windows RGB
  uint8_t Style = 0;         // 0 solid, 1 clear
};

class TElement {
 public:
  // Bits of Flags. Bits not named here are carried through saving and loading unchanged.
  static constexpr int32_t FlagChanged = 0x01;         // changed by edit, move, rotate or align
  static constexpr int32_t FlagFromDefinition = 0x10;  // inserted from a definition text
  static constexpr int32_t FlagKeepGroup = 0x20;       // production flag "keep group"
  static constexpr int32_t FlagBackSide = 0x40;        // on the back side of the panel
  static constexpr int32_t FlagNeverBackSide = 0x80;   // never on the back side
  static constexpr int32_t FlagAutoCutter = 0x100;     // automatic cutter choice (saved copy)
  static constexpr int32_t FlagPriorityMask = 0xC000;  // machining priority 0..3
  static constexpr int FlagPriorityShift = 14;

  // Every element body of the document stream opens with these bytes (little-endian):
  // int32 position x, int32 position y, int32 flags, uint8 unit.
  static constexpr int RecordOpeningSize = 13;

  TElement(uint8_t type, TElementOwner* owner);
  virtual ~TElement();

  // Elements of every kind live in one block pool (platform/core/blockpool.h; in a build under
  // the address sanitizer, on its heap): a document's elements lie close together, on few
  // pages, in the order they were made.
  static void* operator new(std::size_t size);
  static void operator delete(void* element, std::size_t size) noexcept;

  TElement(const TElement&) = delete;
  TElement& operator=(const TElement&) = delete;

  // The element protocol. Each concrete class overrides what its own data needs.
  virtual void Save(TCodeWrite* writer);
  virtual void SaveState(TCodeWrite* writer);  // edit snapshot; = Save
  virtual void Load(TCodeRead* reader);
  virtual void LoadState(TCodeRead* reader);   // = Load
  virtual int GetSaveSize();
  virtual int GetStateSize();                  // = GetSaveSize
  virtual TPoint GetPosition();
  virtual void SetPosition(int x, int y);
  virtual TPoint GetExtentOffset();
  virtual TPoint GetExtentSize();              // (width, height)
  virtual int GetAngle();
  virtual int SetAngle(int angle);             // normalises, stores and returns the angle
  virtual bool CanMirror();
  virtual void MirrorX();
  virtual void MirrorY();
  virtual bool IsSideIndependent();            // looks the same from both sides
  virtual int GetPathLength();                 // tool-path length in µm, cached
  virtual void Recalc();                       // measures the extent
  virtual void Draw(TDrawArea* area, bool full);
  virtual void DrawMarker(TDrawArea* area, int halfSize);
  virtual bool HitTest(TPoint point, bool flag);
  virtual int SelectCutter(TCutters* cutters);     // cutter index, negative when none fits
  virtual int CheckGeometry(TCutters* cutters);    // 0, or a negative error code
  virtual void SetUnitDefaults();

  // Walkers the document uses without knowing the element classes.
  // Visits the direct children in list order; only groups have children.
  virtual void ForEachChild(const std::function<void(TElement*)>& visit);
  // The stored HPGL drawing this element draws, or null; only HPGL engravings have one.
  virtual THPGLFile* GetHpglFile();
  // Forgets the stored HPGL drawing (it is being deleted from the document's store).
  virtual void ForgetHpglFile();
  // Marks the element's drawing as used and updates the drawing's per-pen minimum from the
  // element's own pen assignments and scale. Nothing for elements without a drawing.
  virtual void MarkHpglFileUsed();

  // Machining priority 0..3, kept in flag bits 14-15.
  int GetPriority() const { return (Flags & FlagPriorityMask) >> FlagPriorityShift; }
  void SetPriority(int priority);

  // The common record opening, written into and read from the first RecordOpeningSize bytes
  // of a body buffer.
  void PutRecordOpening(uint8_t* body) const;
  void TakeRecordOpening(const uint8_t* body);

  // Normalises an angle in 1/1000 degree into 0..359999.
  static int NormalizeAngle(int angle);

  // Walks over an array of element references ask for the element this many places ahead:
  // the loads of an array are independent, so the misses of a large document overlap
  // instead of each being paid in full.
  static constexpr std::size_t FetchAhead = 64;
  // Asks the processor for the members every walk reads (the first HotBytes of the element),
  // to be written to. Elements are aligned to 16 bytes, not to cache lines, so these members
  // lie on two lines as often as not: both are asked for.
  static constexpr std::size_t HotBytes = 52;
  static void Fetch(const TElement* element) {
    if (!element) return;
    __builtin_prefetch(element, 1);
    __builtin_prefetch(reinterpret_cast<const char*>(element) + (HotBytes - 1), 1);
  }
  // The same for a walk that only relinks: the list link lies in the element's first 16
  // bytes, on its first line.
  static void FetchLink(const TElement* element) {
    if (element) __builtin_prefetch(element, 1);
  }

  // The members every walk over the document reads (the list link, the batch mark, the type,
  // the extent) come first, so that they share the element's first cache line or two.
  TElement* Next = nullptr;  // next element of the list it belongs to (document or group)
  // Scratch of the document's operations on many elements at once: the element's place in
  // the batch being worked on, so that a walk over the list finds it without a look-up
  // table; -1 outside such an operation.
  int32_t BatchIndex = -1;
  const uint8_t Type;        // ElementType
  uint8_t Unit = UnitNotSet;
  int32_t Flags = 0;
  TPoint ExtentSize;         // width, height of the axis-parallel extent rectangle
  TPoint Position;           // reference point, document coordinates
  TPoint ExtentOffset;       // from the extent's lower-left corner to the reference point
  int32_t Angle = 0;
  int32_t PathLength = -1;   // cached tool-path length in µm; -1 = measure on demand
  TElementOwner* Owner;      // owning document; may be a dialog's private preview document
  TElementPen Pen;
  TElementBrush Brush;
};
