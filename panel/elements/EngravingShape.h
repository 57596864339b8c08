#pragma once
// What the document sets on an engraving item (element type etGravurItem) when one is made
// from a dragged line or rectangle or as a chosen shape. The engraving item class implements
// this beside TElement, so the document needs nothing else of it.
#include <cstdint>

class TEngravingShape {
 public:
  enum : uint8_t {
    ShapeLine = 1,
    ShapeRectangle = 2,
    ShapeEllipse = 3,
  };

  virtual uint8_t GetShapeKind() const = 0;
  virtual void SetShapeKind(uint8_t kind) = 0;
  // Micrometres before turning; the width is the length of a line.
  virtual void SetShapeWidth(int32_t width) = 0;
  virtual void SetShapeHeight(int32_t height) = 0;

 protected:
  ~TEngravingShape() = default;
};
