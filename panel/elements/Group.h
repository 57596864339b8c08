#pragma once
// Group (element type etGroup): elements held together (groups included) so that they move,
// turn, mirror, draw, hit and save as one. The group owns its children. Its position is a
// reference point chosen by the reference mode; its extent is the box of its children.
//
// The children are kept in the group's own list, not through their Next links, so that a
// document can take them back (ungrouping) before the group lets go of them.
//
// A group keeps the angle it is given (not normalised); its unit is the one most of its
// children were made in.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "panel/elements/Element.h"

class TGroup : public TElement {
 public:
  // The record body opens with this head; the children's records follow it.
  static constexpr int HeadSize = 17;
  // Deepest nesting of groups a document may hold; deeper is damaged data.
  static constexpr int MaxNesting = 1000;

  // Where the group's position lies.
  enum : uint8_t {
    RefLowerLeft = 0,   // of the children's box
    RefUpperLeft = 1,
    RefCentre = 2,      // ((minX + maxX) / 2, (minY + maxY) / 2), halved as integers
    RefLowerRight = 3,
    RefUpperRight = 4,
    RefChild = 20,      // the position of the child at ReferenceIndex
  };

  // An empty group: reference mode centre, reference index 0, angle 0.
  explicit TGroup(TElementOwner* owner);
  // Reads the record body, children included, from `reader`. Raises TLoadError 10 when the
  // groups nest deeper than MaxNesting.
  TGroup(TElementOwner* owner, TCodeRead* reader);
  // Deletes every child.
  ~TGroup() override;

  // Appends `element` (taking ownership) to the children.
  void AddChild(TElement* element);
  // What Recalc gathers from the children, one after the other in any order: their box, the
  // units they were made in and the reference child.
  struct TChildMeasure {
    // Units the tally counts; other values (an element never given a unit) are left out.
    static constexpr int TalliedUnits = 10;
    int64_t minX = INT32_MAX, minY = INT32_MAX, maxX = -INT32_MAX, maxY = -INT32_MAX;
    int tally[TalliedUnits] = {};  // children per unit
    TElement* reference = nullptr;
    std::size_t count = 0;  // children measured
  };
  // Adds `child`, the child at `index` (from 0), to `measure`.
  void MeasureChild(TChildMeasure& measure, TElement* child, std::size_t index) const;
  // Grouping elements that are in no list any more (their Next is null): they become the
  // last children, in that order. When the group had none and `measure` holds every one of
  // them (measured while they left the list), it takes its box from `measure` instead of
  // reading them again; otherwise Recalc.
  void TakeUnlinkedElements(const std::vector<TElement*>& elements, const TChildMeasure& measure);
  // Ungrouping: the group lets go of its children without deleting them (the caller has put
  // them back into the document before) and is empty afterwards; then Recalc.
  void ReleaseChildren();
  // Reads `n` element records through the reader's element factory and appends them in
  // order. A record that cannot be read ends the reading (the reader has failed then).
  virtual void LoadChildren(TCodeRead* reader, int n);

  int GetChildCount() const { return static_cast<int>(children_.size()); }
  // The child at `index`, null outside 0..GetChildCount()-1.
  TElement* GetChild(int index) const;
  // The child whose position a group in mode RefChild takes, as the last Recalc found it;
  // null when the reference index names no child.
  TElement* GetReferenceChild() const { return referenceChild_; }

  // The full record: head (child count) and each child's record.
  void Save(TCodeWrite* writer) override;
  // The head only, with child count -1: restoring it leaves the children alone.
  void SaveState(TCodeWrite* writer) override;
  // Reads the head; reads the children when the count is not negative; then Recalc.
  void Load(TCodeRead* reader) override;
  int GetSaveSize() override;   // HeadSize + for each child (6 + its save size)
  int GetStateSize() override;  // HeadSize
  // Moves every child by the same distance as the reference point; no Recalc.
  void SetPosition(int x, int y) override;
  // Turns every child about the group's position by the difference to the current angle;
  // the group keeps `angle` as given. Returns it.
  int SetAngle(int angle) override;
  bool CanMirror() override;  // every child can be mirrored (an empty group can)
  // Mirror every child about the group's vertical (MirrorX) or horizontal (MirrorY) line
  // through its position; nothing when a child cannot be mirrored. The group's angle stays.
  void MirrorX() override;
  void MirrorY() override;
  // Every child looks the same from both sides or is on the back side already.
  bool IsSideIndependent() override;
  // Box, unit tally and position by the reference mode; passes the back-side flag down to
  // the children when the group can be made from the back. The path length stays as it is.
  void Recalc() override;
  void Draw(TDrawArea* area, bool full) override;  // Reset once, then each child
  // The children's markers in green (light grey when the pen already is green), then the
  // group's own reference cross in the caller's pen colour.
  void DrawMarker(TDrawArea* area, int halfSize) override;
  bool HitTest(TPoint point, bool flag) override;  // any child is hit
  void ForEachChild(const std::function<void(TElement*)>& visit) override;

  int32_t ReferenceIndex = 0;        // position (from 0) of the reference child
  uint8_t ReferenceMode = RefCentre;

 private:
  void MirrorChildren(bool aboutVertical);
  // Recalc from the measure of every child.
  void Recalc(const TChildMeasure& measure);
  // Sets the back-side flag on every child, and on the children of nested groups.
  void PutChildrenOnBackSide();

  std::vector<std::unique_ptr<TElement>> children_;
  TElement* referenceChild_ = nullptr;
};
