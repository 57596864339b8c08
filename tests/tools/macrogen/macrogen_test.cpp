// The generator of the default macro files, its description, and the shipped file it must
// reproduce and that the program must be able to use.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/DHole.h"
#include "panel/elements/Group.h"
#include "panel/files/MacroFile.h"
#include "panel/files/PanelServices.h"
#include "tests/support/temp_dir.h"
#include "tools/macrogen/MacroGen.h"

namespace {

const std::filesystem::path kShipped = std::filesystem::path(QX_SHIPPED_DATA_DIR) / "Makros";

// Parsed afresh for each test, so both work from the description itself and not from a list kept
// here.
std::vector<macrogen::MacroFileSpec> ShippedDescription() {
  return macrogen::ParseDescription(qxtest::ReadAll(QX_MACROGEN_DESCRIPTION));
}

// The files are written to a temporary folder and compared byte for byte, so the shipped ones are
// never touched.
TEST(Macrogen, TheShippedFilesAreWhatTheDescriptionMakes) {
  qxtest::TempDir dir;
  const auto files = ShippedDescription();
  // With an empty description the loop would compare nothing and the test would pass.
  ASSERT_FALSE(files.empty());
  macrogen::WriteMacroFiles(files, dir.path());
  for (const auto& file : files) {
    SCOPED_TRACE(file.Name);
    const std::string made = qxtest::ReadAll(dir / (file.Name + ".qxm"));
    // An empty result would count as equal to an empty shipped file.
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(qxtest::ReadAll(kShipped / (file.Name + ".qxm")), made)
        << "build/test/bin/macrogen tools/macrogen/Makros.txt data/Makros";
  }
}

TEST(Macrogen, EveryShippedMacroIsInsertedByItsName) {
  TScopedSettings settings;
  // The command further down names only file and macro, so the folder has to come from this
  // setting.
  GlobalOptions.MacroPath = kShipped;
  for (const auto& fileDialog : ShippedDescription()) {
    TMacroFile file(kShipped / (fileDialog.Name + ".qxm"), false);
    ASSERT_FALSE(file.IsDamaged());
    std::vector<std::string> names;
    for (const auto& macro : fileDialog.Macros) names.push_back(macro.Name);
    // Compared as lists: the macros must stand in the file in the order of the description.
    EXPECT_EQ(file.GetNames(), names);
    for (const auto& macro : fileDialog.Macros) {
      SCOPED_TRACE(macro.Name);
      TPlatte doc;
      // A plate of 100 x 100 mm goes in first, which makes the inserted macro the second element
      // and the outline's Next.
      auto* outline = new TBorder(&doc);
      outline->Width = 100000;
      outline->Height = 100000;
      outline->Recalc();
      doc.AppendElement(outline);
      doc.SetUndoLimit(5);
      // Builds a command such as M 40 60 file "macro"; with the position in millimetres. The
      // element is then expected at 40000, 60000 micrometres.
      ASSERT_TRUE(doc.InsertFromCommands("M 40 60 " + fileDialog.Name + " \"" + macro.Name + "\";"));
      // However much a macro holds, it must arrive as one element beside the outline.
      ASSERT_EQ(doc.GetElementCount(), 2);
      TElement* element = outline->Next;
      EXPECT_EQ(element->GetPosition(), (TPoint{40000, 60000}));
      // Inside the macro nothing carries the mark of a system hole.
      auto unmarked = [](TElement* e) { return (e->Flags & TElement::FlagFromDefinition) == 0; };
      // The rule is for what lies inside, so the children of a group are looked at and the
      // inserted element itself is not.
      if (auto* group = dynamic_cast<TGroup*>(element)) {
        group->ForEachChild([&](TElement* child) { EXPECT_TRUE(unmarked(child)); });
      }
    }
  }
}

TEST(Macrogen, AFlatKeepsItsSizes) {
  // The macro is built in memory and read back as a document, so the sizes pass through both the
  // writing and the reading.
  const std::vector<uint8_t> image =
      macrogen::BuildMacro({"BNC", "D 100 100 9.7 8.9 0 3 0 1;"});
  TPlatte doc;
  doc.ReadFromBuffer(image.data(), static_cast<int32_t>(image.size()), nullptr);
  auto* dhole = dynamic_cast<TDHole*>(doc.GetFirstElement());
  ASSERT_NE(dhole, nullptr);
  // 9.7 and 8.9 mm must come back as exactly 9700 and 8900, with no rounding loss on the way.
  EXPECT_EQ(dhole->Diameter, 9700);
  EXPECT_EQ(dhole->FlatDistance, 8900);
  EXPECT_EQ(dhole->Flags & TElement::FlagFromDefinition, 0);
}

TEST(Macrogen, DescriptionErrorsNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"macro A = B 1 1 2;", "line 1: a macro before the first file"},
      {"file F\n\nmacro A B 1 1 2;", "line 3: a macro needs \"=\" and its definition"},
      {"file F\nmacro  = B 1 1 2;", "line 2: a macro name of 1 to 127 characters"},
      {"file ../F", "line 1: a file needs a plain name"},
      {"# note\nbolt", "line 2: unknown line"},
  };
  for (const Case& c : cases) {
    try {
      macrogen::ParseDescription(c.text);
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // These errors come from building a definition, not from parsing the description, so there is no
  // line number to check. The second one uses M, the command that inserts a macro.
  EXPECT_THROW(macrogen::BuildMacro({"X", "X 1 1;"}), std::runtime_error);
  EXPECT_THROW(macrogen::BuildMacro({"X", "M 1 1 None None;"}), std::runtime_error);
  qxtest::TempDir dir;
  // The two names differ only in case, and that is enough to refuse the file.
  EXPECT_THROW(macrogen::WriteMacroFiles({{"F", {{"A", "B 1 1 2;"}, {"a", "B 1 1 3;"}}}}, dir.path()),
               std::runtime_error);
}

}  // namespace
