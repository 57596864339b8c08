#pragma once
// What the document reads of its outline (the element of type etBorder, first in the list).
// The outline class implements this beside TElement, so the document and the price driver
// need nothing else of it.
#include <cstdint>

class TPanelOutline {
 public:
  // Panel thickness in micrometres; -1 while none is chosen.
  virtual int32_t GetThickness() const = 0;
  // 0 milling, 1 laser cutting.
  virtual uint8_t GetMachiningKind() const = 0;

 protected:
  ~TPanelOutline() = default;
};
