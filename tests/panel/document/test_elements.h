#pragma once
// Small elements of the document tests' own: a box of any type code, an outline, a group and
// an HPGL engraving that refers to a drawing by pointer only.
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel/Grafik/DrawArea.h"
#include "panel/elements/Element.h"
#include "panel/elements/PanelOutline.h"

namespace doctest {

using Log = std::vector<std::string>;

// A rectangle from position to position + size, its reference point the lower-left corner.
class Box : public TElement {
 public:
  Box(uint8_t type, std::string name, TPoint position, TPoint size, Log* log = nullptr)
      : TElement(type, nullptr), Name(std::move(name)), Size(size) {
    SetPosition(position.x, position.y);
    Recalc();
    DrawLog = log;  // measuring while made is not part of any drawing under test
  }

  void Draw(TDrawArea* area, bool full) override {
    if (DrawLog) DrawLog->push_back("draw " + Name + (full ? " full" : ""));
    area->Reset();
    area->MoveTo(Position.x, Position.y);
    area->LineRel(Size.x, 0);
    area->LineRel(0, Size.y);
    area->LineRel(-Size.x, 0);
    area->LineRel(0, -Size.y);
  }
  void DrawMarker(TDrawArea* area, int halfSize) override {
    if (DrawLog) DrawLog->push_back("marker " + Name + " " + std::to_string(halfSize));
  }
  bool CanMirror() override { return Mirrorable; }

  std::string Name;
  TPoint Size;
  Log* DrawLog = nullptr;
  bool Mirrorable = true;
};

class Outline : public Box, public TPanelOutline {
 public:
  Outline(TPoint size, int32_t thickness, uint8_t kind, Log* log = nullptr)
      : Box(etBorder, "outline", {0, 0}, size, log), Thickness(thickness), Kind(kind) {}
  int32_t GetThickness() const override { return Thickness; }
  uint8_t GetMachiningKind() const override { return Kind; }
  int32_t Thickness;
  uint8_t Kind;
};

// A group of owned children; its extent is the box of theirs, its position their lower-left.
class Group : public TElement {
 public:
  explicit Group(Log* log = nullptr) : TElement(etGroup, nullptr), DrawLog(log) {}

  TElement* Add(std::unique_ptr<TElement> child) {
    Children.push_back(std::move(child));
    Recalc();
    return Children.back().get();
  }
  void ForEachChild(const std::function<void(TElement*)>& visit) override {
    for (auto& child : Children) visit(child.get());
  }
  void Recalc() override {
    if (Children.empty()) return;
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (auto& c : Children) {
      const int left = c->Position.x - c->ExtentOffset.x;
      const int bottom = c->Position.y - c->ExtentOffset.y;
      minX = std::min(minX, left);
      minY = std::min(minY, bottom);
      maxX = std::max(maxX, left + c->ExtentSize.x);
      maxY = std::max(maxY, bottom + c->ExtentSize.y);
    }
    Position = {minX, minY};
    ExtentOffset = {0, 0};
    ExtentSize = {maxX - minX, maxY - minY};
  }
  bool HitTest(TPoint point, bool flag) override {
    for (auto& c : Children) {
      if (c->HitTest(point, flag)) return true;
    }
    return false;
  }
  void DrawMarker(TDrawArea*, int halfSize) override {
    if (DrawLog) DrawLog->push_back("marker group " + std::to_string(halfSize));
  }

  std::vector<std::unique_ptr<TElement>> Children;
  Log* DrawLog;
};

// An HPGL engraving that only knows which drawing it uses.
class Engraving : public Box {
 public:
  Engraving(std::string name, THPGLFile* file, Log* log = nullptr)
      : Box(etHPGLGravur, std::move(name), {0, 0}, {1000, 1000}, log), File(file) {}
  THPGLFile* GetHpglFile() override { return File; }
  void ForgetHpglFile() override { File = nullptr; }
  void MarkHpglFileUsed() override { ++MarkedUsed; }
  THPGLFile* File;
  int MarkedUsed = 0;
};

}  // namespace doctest
