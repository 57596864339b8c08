#pragma once
// The document an element lies on, as the element sees it: TElement::Owner, the one link from
// an element up to its document. The panel document (TPlatte) is the owner of every element
// it holds, groups' children included; a dialog's private preview document owns the
// dialog's working copy. Elements reach nothing else of their document.
class TCutters;
class TElement;
class THpglStore;

class TElementOwner {
 public:
  // The cutter table of the owner's machining kind, or null; not owned.
  virtual TCutters* GetCutters() const = 0;
  // Takes `element` out of the owner's element list and gives it to the caller (a group
  // taking it in); an element not in the list changes nothing.
  virtual void RemoveElement(TElement* element) = 0;
  // The owner's store of HPGL drawings, or null when it has none.
  virtual THpglStore* GetHpglStore() const = 0;

 protected:
  // Owners are never deleted through this face.
  ~TElementOwner() = default;
};
