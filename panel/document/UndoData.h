#pragma once
// One undoable change of a panel document.
//
// A record is made for the elements a command concerns, runs the command through one of its
// Do operations and is then pushed onto the document's undo list (TPlatte::PushUndo). Undo
// and Redo swap the document between the states before and after the command; the record
// keeps only what it needs for that: saved positions and flags, an edit snapshot, the group
// it made or dissolved, or the elements that are outside the document.
//
// Ownership: a record owns exactly the elements that are outside the document in the state it
// stands for:
//   - kind done ukDelete: the deleted elements;
//   - kind undone ukInsert, ukInsertList, or ukMove / ukRotate with copy: the inserted copies;
//   - kind done ukUngroup or kind undone ukGroup: the group object (its children are in the
//     document then).
// In every other state the document holds them. Exactly one of the two kinds is non-zero once
// a Do operation ran.
//
// List order: elements that leave the document and come back by undo return to the places in
// the element list they left, so an undone command leaves the list exactly as it was. New
// elements (inserts, copies, a new group, the children of a dissolved group) are appended.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panel/Grafik/Point.h"

class TElement;
class TGroup;
class THPGLFile;
class TPlatte;

enum UndoKind : uint8_t {
  ukNothing = 0,
  ukInsert = 1,      // one element inserted
  ukInsertList = 2,  // a list of elements inserted (element-definition text)
  ukMove = 3,        // moved, or copied and moved
  ukRotate = 4,      // rotated, or copied and rotated
  ukEdit = 5,        // changed in place (snapshot of the state before)
  ukDelete = 6,
  ukAlign = 7,       // aligned or distributed
  ukGroup = 8,
  ukUngroup = 9,
};

class TUndoData {
 public:
  // A record for one element.
  TUndoData(TPlatte* owner, TElement* element);
  // A record for the listed elements, in that order. Raises std::invalid_argument for an
  // empty list.
  TUndoData(TPlatte* owner, std::vector<TElement*> elements);
  // Frees what the record owns in its current state (see above).
  ~TUndoData();

  TUndoData(const TUndoData&) = delete;
  TUndoData& operator=(const TUndoData&) = delete;

  // Reverses the command by its kind done, or repeats it by its kind undone, and swaps the
  // two kinds.
  void Undo();
  void Redo();

  // The commands. Each changes the document and sets the kind done; the document's command
  // (or its undo and redo) refreshes it afterwards (TPlatte::EndCommand).
  void DoInsert();      // appends every referenced element
  void DoInsertList();  // the same, as an element-definition insert
  // Moves every referenced element by (dx, dy) and marks it changed when it moved. With copy
  // the references become new copies, which are appended and selected first.
  void DoMove(int32_t dx, int32_t dy, bool copy);
  // Turns every referenced element about (cx, cy) by `angle` (1/1000 degree, counter-clockwise)
  // and marks it changed when the angle is not 0; copy as for DoMove.
  void DoRotate(int32_t cx, int32_t cy, int32_t angle, bool copy);
  // Takes the snapshot of the referenced elements' state before an edit in place.
  void DoEdit();
  // The referenced elements leave the document and belong to the record.
  void DoDelete();
  // Aligns the referenced elements (modes of TPlatte::AlignSelection) to `reference`; the
  // reference itself stays. Marks the elements that moved as changed.
  void DoAlign(uint8_t hMode, uint8_t vMode, TElement* reference);
  // Distributes the referenced elements (modes and span of TPlatte::DistributeSelection) on a
  // panel of width x height. Does not mark them changed.
  void DoDistribute(uint8_t hMode, uint8_t vMode, uint8_t span, int32_t width, int32_t height);
  // Makes the referenced elements the children of the record's group (a new one the first
  // time), which enters the document selected.
  void DoGroup();
  // Dissolves the record's group: its children (the references) return to the document,
  // selected; the group object stays with the record.
  void DoUngroup();

  // Parts of the commands.
  void RemoveElements();    // every reference leaves the document; their places are kept
  void ReinsertElements();  // every reference returns to its place, then they are selected
  void SwapPositions();     // exchanges the saved and the current positions, angles and flags
  // A memory image of the references: full records, or the edit state of each reference and
  // of every element inside a group (children first).
  std::vector<uint8_t> WriteSnapshot(bool full);
  // Restores the edit state written by WriteSnapshot(false), then selects the references.
  void ReadSnapshot(const std::vector<uint8_t>& image);
  void SwapSnapshot();
  // Replaces every reference by a new copy that is not in the document.
  void DuplicateElements();

  // True when undoing or redoing this record needs the HPGL drawing at `index` of the
  // document's store to stay there: an element the record concerns uses it, or the edit
  // snapshot names a drawing at that place or behind it (the snapshot names drawings by
  // their place in the store, which a deletion before them would shift).
  bool KeepsHpglFile(int index) const;

  // A record of the same command that ran before this one (the system-hole command removes
  // old holes and resizes the panel before it inserts): the earlier records are undone after
  // this one, in reverse order, and redone before it, so the whole command is one step. The
  // record takes `record`, whose Do operation ran.
  void AddEarlier(std::unique_ptr<TUndoData> record);
  const std::vector<std::unique_ptr<TUndoData>>& GetEarlier() const { return Earlier; }

  uint8_t GetKindDone() const { return KindDone; }
  uint8_t GetKindUndone() const { return KindUndone; }
  const std::vector<TElement*>& GetReferences() const { return References; }
  TGroup* GetGroup() const { return Group; }
  // The group an ungrouping dissolves; set before DoUngroup.
  void SetGroup(TGroup* group) { Group = group; }
  int32_t GetAngle() const { return Angle; }
  bool IsCopy() const { return Copy; }

  TUndoData* Newer = nullptr;  // undo list: the next newer record; redo stack: the one below
  TUndoData* Older = nullptr;  // undo list: the next older record; redo stack: the one above

 private:
  // References followed, each, by every element inside it when it is a group (pre-order).
  std::vector<TElement*> Tracked() const;
  // Saves position and flags of every tracked element.
  void SavePositions();
  // Elements written by a state snapshot, in image order (children before their group).
  std::vector<TElement*> SnapshotOrder() const;
  // Files used by `elements` and everything inside them.
  static void CollectHpglFiles(TElement* element, std::vector<THPGLFile*>& files);

  // What the edit state of a panel outline leaves out (machining kind, the names for the
  // quotation) or what reading it recomputes from the material table of the machining kind
  // it resets (colour, prices, density, replacement): kept beside the snapshot, one entry per
  // outline in image order, so that an undone or redone panel edit gives the panel back as
  // it was.
  struct OutlineExtras {
    uint8_t machiningKind = 0;
    int32_t colorNumber = 0, color = 0, basePrice = 0, volumePrice = 0, areaPrice = 0,
            density = 0;
    bool colorReplaced = false;
    std::string colorName, replacedColorName, quoteMaterialName, quoteColorName;
  };
  std::vector<OutlineExtras> CaptureOutlines() const;
  // Puts `saved` back into the outlines after their edit state was read; `before` is what
  // they held until then. The document's cutter table follows its outline's machining kind.
  void RestoreOutlines(const std::vector<OutlineExtras>& saved,
                       const std::vector<OutlineExtras>& before);

  std::vector<TElement*> References;
  uint8_t KindDone = ukNothing;
  uint8_t KindUndone = ukNothing;
  TGroup* Group = nullptr;
  TPlatte* Owner;
  int32_t Angle = 0;  // kind ukRotate; its sign flips with each swap
  bool Copy = false;  // kinds ukMove and ukRotate
  std::vector<int32_t> SavedFlags;     // one per tracked element
  std::vector<TPoint> SavedPositions;  // one per tracked element
  std::vector<uint8_t> Snapshot;       // kind ukEdit
  std::vector<OutlineExtras> SnapshotOutlines;  // beside Snapshot
  std::vector<THPGLFile*> SnapshotFiles;  // drawings the snapshot names
  std::vector<int> SavedPlaces;  // list places of the references that left the document
  int GroupPlace = -1;           // list place of a dissolved group
  std::vector<std::unique_ptr<TUndoData>> Earlier;  // see AddEarlier
};
