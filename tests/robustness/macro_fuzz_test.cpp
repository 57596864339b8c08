// Damaged macro files and random element-definition texts: a macro file is listed as far as
// it is intact, its macros load or are refused, compaction repairs it; a definition text
// inserts whole or nothing. Never a crash, a read past the bytes or a huge allocation.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/files/CodeStream.h"
#include "panel/files/MacroFile.h"
#include "panel/files/PanelServices.h"
#include "tests/robustness/mutate.h"

namespace {

std::unique_ptr<TPlatte> PanelDocument() {
  auto doc = std::make_unique<TPlatte>();
  doc->SetUndoLimit(3);
  auto* outline = new TBorder(doc.get());
  outline->Width = 100000;
  outline->Height = 80000;
  outline->Recalc();
  doc->AppendElement(outline);
  return doc;
}

TEST(MacroFuzz, DamagedMacroFilesLoadOrAreRefused) {
  const std::string seed = qxfuzz::Shipped("Makros/Standard.qxm");
  ASSERT_FALSE(seed.empty());
  qxtest::TempDir dir;
  for (int i = 0; i < qxfuzz::Cases(1500); ++i) {
    SCOPED_TRACE(i);
    const std::string bytes = qxfuzz::Case(seed, 501, i, 2048);
    // The index of the bytes alone, in a buffer of their own size.
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[bytes.size() + 1]);
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    const TMacroIndex index = ParseMacroIndex(std::span<const uint8_t>(buffer.get(), bytes.size()));
    for (const TMacroEntry& e : index.Entries) {
      EXPECT_LE(e.Offset + e.Size, static_cast<int64_t>(bytes.size()));
      EXPECT_LE(e.Name.size(), 127u);
    }

    const std::filesystem::path path = dir.Write("M.qxm", bytes);
    TMacroFile file(path, false);
    EXPECT_EQ(file.GetEntries().size(), index.Entries.size());
    auto doc = PanelDocument();
    for (const TMacroEntry& e : file.GetEntries()) {
      try {
        std::unique_ptr<TElement> element = file.LoadMacro(e.Name, doc.get());
        if (element) EXPECT_EQ(element->Owner, doc.get());
      } catch (const TLoadError& error) {
        EXPECT_EQ(error.Code, TLoadError::Damaged);
      }
    }
    // Every write reaches the disk before the rename; one case in 25 is enough for the
    // repair.
    if (i % 25 == 0) {
      ASSERT_TRUE(file.Compact());
      EXPECT_FALSE(TMacroFile(path, false).IsDamaged());
    }
  }
}

TEST(MacroFuzz, RandomDefinitionTextsInsertWholeOrNothing) {
  TScopedSettings settings;
  GlobalOptions.MacroPath = std::filesystem::path(QX_SHIPPED_DATA_DIR) / "Makros";
  const std::string seed =
      "B 10 20 3.2 S;D -5 -5 10 8 1 3 45 1;R 20,20,10,5,1,2,0;F 1 1;"
      "M 50 40 Standard \"LCD 16x2\";E 1 1 Bauteile DSUB9 0;";
  for (int i = 0; i < qxfuzz::Cases(3000); ++i) {
    SCOPED_TRACE(i);
    const std::string text = qxfuzz::Case(seed, 502, i, 256);
    const std::unique_ptr<char[]> buffer(new char[text.size()]);
    std::memcpy(buffer.get(), text.data(), text.size());
    auto doc = PanelDocument();
    const bool inserted = doc->InsertFromCommands(std::string_view(buffer.get(), text.size()));
    if (!inserted || doc->GetElementCount() == 1) {
      EXPECT_EQ(doc->GetElementCount(), 1);
      EXPECT_EQ(doc->GetUndoCount(), 0);
    } else {
      EXPECT_EQ(doc->GetUndoCount(), 1);
      ASSERT_TRUE(doc->UndoLast());
      EXPECT_EQ(doc->GetElementCount(), 1);
    }
  }
}

}  // namespace
