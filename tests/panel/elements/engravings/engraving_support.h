#pragma once
// Shared pieces of the engraving tests: an owner with a real HPGL store and a cutter table,
// records written and read back through that owner, and plots in micrometres.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "panel/Hpglfile/HpglFiles.h"
#include "panel/elements/ElementOwner.h"
#include "tests/panel/Hpglfile/hpgl_support.h"
#include "tests/panel/elements/holes/hole_support.h"

namespace engravetest {

using holetest::FirstBody;
using holetest::Image;
using hpgltest::kMicrometres;
using hpgltest::Plot;

// What an element sees of its document: the store of drawings and the cutter table.
class TestOwner : public TElementOwner {
 public:
  TCutters* GetCutters() const override { return Cutters; }
  void RemoveElement(TElement*) override {}
  THpglStore* GetHpglStore() const override { return Store.get(); }

  THPGLFile* Add(const std::string& plot, const std::string& name) {
    return Store->Add(Plot(std::string(kMicrometres) + plot, name));
  }

  TCutters* Cutters = nullptr;
  std::unique_ptr<THPGLFiles> Store = std::make_unique<THPGLFiles>();
};

// Reads the first element of `image` through the factory, as a document would: the owner's
// store resolves drawing references.
template <class T>
std::unique_ptr<T> ReadBack(const std::vector<uint8_t>& image, TElementOwner* owner) {
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  std::unique_ptr<TElement> element = ReadElement(&reader, owner);
  if (!element) return nullptr;
  auto* typed = dynamic_cast<T*>(element.get());
  EXPECT_NE(typed, nullptr);
  if (!typed) return nullptr;
  element.release();
  return std::unique_ptr<T>(typed);
}

// A measuring area's point box as text.
inline std::string Box(const TDrawArea& area) {
  if (area.Extent.IsEmpty()) return "empty";
  return "(" + std::to_string(area.Extent.minX) + "," + std::to_string(area.Extent.minY) + ")-(" +
         std::to_string(area.Extent.maxX) + "," + std::to_string(area.Extent.maxY) + ")";
}

}  // namespace engravetest
