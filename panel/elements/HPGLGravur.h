#pragma once
// HPGL engraving (element type etHPGLGravur): one drawing of the owner document's HPGL store
// placed on the panel, scaled, turned and anchored at a chosen reference point of the
// drawing, with its own pen table (one cutter and in-fill colour per pen part of the
// drawing).
//
// Units: micrometres; the scale in per mille, the same in x and y; the angle in 1/1000
// degree about the position. The drawing is moved by the pre-offset (which puts its
// reference point at the origin), then scaled and turned, then moved to the position.
//
// The drawing belongs to the store; the engraving only refers to it. In the record it is
// named by its save number (the document numbers the drawings it writes, 1, 2, ...), else by
// minus its place in the store, else (no drawing) by kNoFile.
#include <cstdint>

#include "panel/Hpglfile/HpglFile.h"
#include "panel/elements/Element.h"

class THPGLGravur : public TElement {
 public:
  // Record body: the fixed part, then TPenAssign::RecordSize bytes per pen assignment.
  static constexpr int BaseRecordSize = 63;
  // The file reference of an engraving without drawing.
  static constexpr int32_t kNoFile = 2147483647;
  // Most pen assignments a record holds (their count is stored in 16 bits).
  static constexpr int kMaxStoredPens = 32767;

  // Where the drawing is anchored at the position.
  enum : uint8_t {
    RefLowerLeft = 0,
    RefUpperLeft = 1,
    RefCentre = 2,
    RefLowerRight = 3,
    RefUpperRight = 4,
    RefOrigin = 10,  // the drawing's own origin
    RefCross = 15,   // the cross drawn by the reference part
  };

  // A new engraving without pen assignments: copied from `source` when given (Assign), else
  // without drawing, centred, angle 0, scale 1000. Call as THPGLGravur(owner) for no
  // template.
  explicit THPGLGravur(TElementOwner* owner, const THPGLGravur* source = nullptr);
  // Reads the record body from `reader`; the drawing is looked up in the owner's store.
  THPGLGravur(TElementOwner* owner, TCodeRead* reader);
  ~THPGLGravur() override;

  void Save(TCodeWrite* writer) override;
  // Reads the body. A file reference that names no drawing of the store leaves the
  // engraving without drawing. With a drawing, the pen table is fitted to its pen parts
  // (missing pens take the drawing's own assignment) and a reference part outside them
  // becomes 0. A negative pen count is damage (TLoadError 10).
  void Load(TCodeRead* reader) override;
  int GetSaveSize() override;  // BaseRecordSize + RecordSize per stored pen assignment
  // Pre-offset by the reference mode, extent by measuring the transformed drawing. Without
  // drawing the extent is empty; a drawing without strokes measures 1000 x 1000.
  void Recalc() override;
  void Draw(TDrawArea* area, bool full) override;

  THPGLFile* GetHpglFile() override { return File; }
  // The drawing is being deleted from the store: the engraving is left without one.
  void ForgetHpglFile() override;
  void MarkHpglFileUsed() override;

  // Copies reference mode and part, draw-reference flag, scale, angle, drawing, position,
  // unit and the pen table (not the flags), then Recalc. Nothing for null.
  virtual void Assign(const THPGLGravur* source);

  // The file reference the record holds for the drawing now (see above).
  int32_t FileReference() const;
  // True when `part` is the index of a pen part of the drawing.
  bool IsPenPart(int32_t part) const;

  THPGLFile* File = nullptr;  // in the owner's store; not owned
  uint8_t ReferenceMode = RefCentre;
  int32_t ReferencePart = 0;  // pen part whose cross is the reference (RefCross)
  bool DrawReference = false;  // with RefCross, the reference part is engraved as well
  TPenAssigns PenAssigns;      // one per pen part of the drawing, in pen-part order
  int32_t Scale = 1000;        // per mille
  TPoint PreOffset;            // computed: puts the reference point at the origin
};
