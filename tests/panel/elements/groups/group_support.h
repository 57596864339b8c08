#pragma once
// Shared pieces of the group tests: real elements placed where a test wants them, and the
// positions of a group's children.
#include <memory>
#include <vector>

#include "panel/elements/Group.h"
#include "panel/elements/Hole.h"
#include "panel/elements/RectHole.h"
#include "tests/panel/support/element_makers.h"

namespace grouptest {

using qxtest::NewCutout;
using qxtest::NewHole;

inline std::vector<TPoint> ChildPositions(TGroup& group) {
  std::vector<TPoint> positions;
  group.ForEachChild([&](TElement* child) { positions.push_back(child->GetPosition()); });
  return positions;
}

}  // namespace grouptest
