// Texts in a document: inserted through the editing commands, edited, mirrored and copied
// with undo, saved and loaded (with a font that is not installed), pasted through memory
// images, and damaged records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "panel/files/OptionsRecord.h"
#include "panel/document/Platte.h"
#include "platform/core/record.h"
#include "platform/core/scramble.h"
#include "tests/robustness/mutate.h"
#include "text_support.h"

namespace texttest {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> Texts(const TTextGravur& t) {
  std::vector<std::string> texts;
  for (const auto& line : t.Lines) texts.push_back(line.Text);
  return texts;
}

// Walks the document's element chain and keeps the texts in document order; the outline is skipped
// because the cast gives null for it. The pointers stay the document's, so they must not be used
// once the document is gone or has dropped the element.
std::vector<TTextGravur*> TextsOf(const TPlatte& doc) {
  std::vector<TTextGravur*> texts;
  for (TElement* e = doc.GetFirstElement(); e; e = e->Next)
    if (auto* t = dynamic_cast<TTextGravur*>(e)) texts.push_back(t);
  return texts;
}

// Each test starts with a fresh document holding only an outline of 160 mm x 100 mm. The document
// is a member of the derived fixture, so it and its texts are destroyed before the font list and
// colour table of TextTest.
class TextDocumentTest : public TextTest {
 protected:
  void SetUp() override {
    // Has to come first: a new text takes its default font and colour from the lists installed
    // here.
    TextTest::SetUp();
    doc = std::make_unique<TPlatte>();
    doc->SetUndoLimit(10);
    AddOutline(*doc, 160000, 100000);
  }

  // A text of `lines` in `font` at (x, y), owned by the document.
  TTextGravur* AddText(std::vector<std::string> lines, const std::string& font, int x, int y) {
    auto* t = new TTextGravur(doc.get());
    t->SetLines(lines);
    t->FontName = font;
    t->Position = {x, y};
    t->Unit = UnitMillimetre;
    // The fields were assigned directly, so the font binding, line widths and extent are only
    // brought up to date here.
    t->Recalc();
    doc->AppendElement(t);
    return t;
  }

  std::unique_ptr<TPlatte> doc;
};

TEST_F(TextDocumentTest, ADocumentWhoseFontIsNotInstalledReportsItOncePerLoad) {
  AddText({"AB", "C"}, "Zweit", 20000, 30000);
  AddText({"H"}, "txt", 50000, 30000);
  const auto file = dir / "texte.vzk";
  doc->SaveDocument(file, nullptr);
  EXPECT_TRUE(messages.shown.empty());

  // The font may go only after saving. While a text is being made, Recalc would replace a missing
  // font at once, and the file would then hold "txt" instead of "Zweit".
  std::filesystem::remove(GlobalOptions.FontPath / "zweit.shx");
  InstallFonts();
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    // Cleared for each pass, so the second load has to report the font again by itself.
    messages.shown.clear();
    TPlatte loaded;
    loaded.SetUndoLimit(10);
    TOptionsRecord options;
    loaded.LoadDocument(file, &options);
    EXPECT_THAT(messages.shown,
                ElementsAre("Kann Zeichensatz 'Zweit' nicht finden! Verwende Standart-Zeichensatz."));
    const auto texts = TextsOf(loaded);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->FontName, "txt");  // continues with the default font
    EXPECT_THAT(Texts(*texts[0]), ElementsAre("AB", "C"));
    EXPECT_EQ(texts[1]->FontName, "txt");
    // Nothing is shown again while the document is worked on.
    loaded.SelectElement(texts[0], false, true);
    EXPECT_TRUE(loaded.MoveSelection(25000, 30000, false));
    EXPECT_TRUE(loaded.UndoLast());
    texts[0]->Recalc();
    // The text now carries the name "txt", which is installed, so later recalculations find it and
    // stay silent.
    EXPECT_EQ(messages.shown.size(), 1u);
  }
}

TEST_F(TextDocumentTest, TextsSurviveSavingAndLoadingWithEveryProperty) {
  // The empty middle line checks that a line without characters keeps its place between the
  // others.
  TTextGravur* t = AddText({"AB", "", "C H"}, "Zweit", 20000, 30000);
  t->Alignment = TTextGravur::AlignCentre;
  t->SetAngle(45000);
  t->Slant = 150;
  // Negative means mirrored: 70 % of the normal width, running the other way.
  t->XStretch = -700;
  t->AutoCutter = true;
  t->CutterDiameter = 500;
  // The byte DF is the single-byte sharp s, spelled just as Gravur.ini in the fixture names the
  // colour.
  t->ColorName = "Wei\xDF";
  t->ColorNumber = 3;
  t->FillColor = 0xFFFFFF;
  t->Flags = TElement::FlagBackSide;
  // AddText calculated with the old values; without this call the extents compared below would be
  // stale.
  t->Recalc();
  const auto file = dir / "a.vzk";
  doc->SaveDocument(file, nullptr);
  TPlatte loaded;
  loaded.LoadDocument(file, nullptr);
  const auto texts = TextsOf(loaded);
  ASSERT_EQ(texts.size(), 1u);
  const auto again = Image({texts[0]});
  EXPECT_EQ(again, Image({t}));
  // The record body has no field for the extent, so equal images do not cover it; loading has to
  // work it out again.
  EXPECT_EQ(texts[0]->GetExtentSize(), t->GetExtentSize());
  EXPECT_EQ(texts[0]->GetExtentOffset(), t->GetExtentOffset());
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TextDocumentTest, InsertingATextThroughTheCommandsUsesItsTemplateAndRepeats) {
  int dialogs = 0;
  bool cancel = false;
  // Stands in for the dialog: returning true cancels, false accepts what was changed. It reads
  // `cancel` by reference, so the test can switch the answer later.
  doc->SetEditHook(etTextGravur, [&](TElement* e) {
    ++dialogs;
    auto* text = dynamic_cast<TTextGravur*>(e);
    EXPECT_NE(text, nullptr);
    if (cancel) return true;
    text->SetLines({"AB"});
    text->Height = 5000;
    text->Recalc();
    return false;
  });
  auto* first = dynamic_cast<TTextGravur*>(doc->NewElement(etTextGravur, 0, 10000, 20000, true));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(first->Position, (TPoint{10000, 20000}));
  EXPECT_THAT(Texts(*first), ElementsAre("AB"));
  EXPECT_EQ(first->FontName, "txt");
  auto* templ = dynamic_cast<TTextGravur*>(doc->GetTemplate(etTextGravur));
  ASSERT_NE(templ, nullptr);
  EXPECT_NE(templ, first);
  // A new text would be 3500 high, so 5000 shows that the template took over the edited values.
  EXPECT_EQ(templ->Height, 5000);
  EXPECT_THAT(Texts(*templ), ElementsAre("AB"));

  // Repeat makes the next one from the template, without the dialog.
  ASSERT_TRUE(doc->RepeatLast());
  EXPECT_EQ(dialogs, 1);
  const auto texts = TextsOf(*doc);
  ASSERT_EQ(texts.size(), 2u);
  // The first text is at (10000, 20000); the repeat lies the same distance further on.
  EXPECT_EQ(texts[1]->Position, (TPoint{20000, 40000}));
  EXPECT_EQ(texts[1]->Height, 5000);
  EXPECT_EQ(texts[1]->GetExtentSize(), first->GetExtentSize());
  // Takes the repeated text out of the document again, so texts[1] is not used after this.
  ASSERT_TRUE(doc->UndoLast());
  EXPECT_EQ(TextsOf(*doc).size(), 1u);

  // A cancelled dialog inserts nothing; a text is placed by a click, never dragged.
  cancel = true;
  EXPECT_EQ(doc->NewElement(etTextGravur, 0, 0, 0, true), nullptr);
  EXPECT_EQ(doc->NewElementFromRect(etTextGravur, 3, 0, 0, 5000, 5000, UnitMillimetre, false),
            nullptr);
  EXPECT_EQ(TextsOf(*doc).size(), 1u);
  // Only the first insertion is left: the repeat was undone, and neither the outline nor the
  // refused insertions count as a step.
  EXPECT_EQ(doc->GetUndoCount(), 1);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TextDocumentTest, EditingMirroringAndCopyingAreUndone) {
  TTextGravur* t = AddText({"AB", "C"}, "txt", 20000, 30000);
  const auto before = Image({t});
  const TPoint extent = t->GetExtentSize();
  doc->SetEditHook(etTextGravur, [](TElement* e) {
    auto* text = static_cast<TTextGravur*>(e);
    text->SetLines({"HIHI"});
    text->FontName = "Zweit";
    text->Alignment = TTextGravur::AlignRight;
    text->Recalc();
    return false;
  });
  ASSERT_TRUE(doc->EditElement(t));
  EXPECT_THAT(Texts(*t), ElementsAre("HIHI"));
  // Undo and redo have to restore the element in place, because the test keeps using the same
  // pointer t.
  ASSERT_TRUE(doc->UndoLast());
  EXPECT_THAT(Texts(*t), ElementsAre("AB", "C"));
  EXPECT_EQ(t->FontName, "txt");
  EXPECT_EQ(t->GetExtentSize(), extent);
  ASSERT_TRUE(doc->RedoLast());
  EXPECT_EQ(t->FontName, "Zweit");
  ASSERT_TRUE(doc->UndoLast());

  doc->SelectElement(t, false, true);
  ASSERT_TRUE(doc->MirrorSelected());
  EXPECT_EQ(t->XStretch, -1000);
  ASSERT_TRUE(doc->UndoLast());
  EXPECT_EQ(Image({t}), before);

  // Copies through the records keep the production flags.
  t->Flags = TElement::FlagNeverBackSide;
  doc->SelectElement(t, false, true);
  ASSERT_TRUE(doc->MoveSelection(20000, 60000, true));
  const auto texts = TextsOf(*doc);
  ASSERT_EQ(texts.size(), 2u);
  // The coordinates are a target, not an offset: added to (20000, 30000) they would have given
  // (40000, 90000).
  EXPECT_EQ(texts[1]->Position, (TPoint{20000, 60000}));
  // Assign leaves the flags out, so a copy made that way would lose this bit.
  EXPECT_EQ(texts[1]->Flags & TElement::FlagNeverBackSide, TElement::FlagNeverBackSide);
  EXPECT_THAT(Texts(*texts[1]), ElementsAre("AB", "C"));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TextDocumentTest, ATextIsPastedThroughAMemoryImage) {
  TTextGravur* t = AddText({"AB", "C"}, "Zweit", 20000, 30000);
  doc->SelectElement(t, false, true);
  const std::vector<uint8_t> image = doc->WriteImage(nullptr);
  TPlatte target;
  AddOutline(target, 160000, 100000);
  target.ReadFromBuffer(image.data(), static_cast<int32_t>(image.size()), nullptr);
  const auto texts = TextsOf(target);
  ASSERT_EQ(texts.size(), 1u);
  // Pasting leaves the new text as the target's whole selection.
  EXPECT_EQ(target.GetSelection(), std::vector<TElement*>{texts[0]});
  EXPECT_EQ(Image({texts[0]}), Image({t}));
}

TEST_F(TextDocumentTest, DamagedTextRecordsLoadOrAreRefused) {
  TTextGravur* a = AddText({"AB", "C"}, "txt", 20000, 30000);
  a->Slant = 100;
  a->Recalc();
  TTextGravur* b = AddText({"HI", "", "A B C"}, "Zweit", 60000, 30000);
  b->Alignment = TTextGravur::AlignRight;
  b->Recalc();
  const std::vector<uint8_t> base = doc->WriteImage(nullptr);
  // The plain record stream, so that the damage reaches the fields of the records.
  std::string stream(base.begin() + 9 + 669, base.end());
  // The same call undoes the scrambling here and applies it again to each damaged stream below,
  // both times from the stream's first byte.
  platform::ScrambleBytes(reinterpret_cast<uint8_t*>(stream.data()), stream.size());

  int whole = 0, partial = 0;
  for (int i = 0; i < qxfuzz::Cases(1500); ++i) {
    // The seed depends on the case number alone, so a case named in a failure can be repeated by
    // itself.
    std::mt19937 rng(20260522u + static_cast<uint32_t>(i));
    std::string damaged = qxfuzz::Mutate(stream, rng);
    platform::ScrambleBytes(reinterpret_cast<uint8_t*>(damaged.data()), damaged.size());
    std::vector<uint8_t> image(base.begin(), base.begin() + 9 + 669);
    image.insert(image.end(), damaged.begin(), damaged.end());
    TPlatte target;
    try {
      target.ReadFromBuffer(image.data(), static_cast<int32_t>(image.size()), nullptr);
    } catch (const TLoadError& e) {
      // Damaged is the one refusal accepted; other exceptions fail the test. After a refusal the
      // case goes on, and whatever the target holds is counted, drawn and written.
      ASSERT_EQ(e.Code, TLoadError::Damaged) << "case " << i;
    }
    (TextsOf(target).size() == 2 ? whole : partial)++;
    // Whatever was read draws and saves.
    TDrawArea area;
    target.Draw(&area, true, true, false);
    // Reading leaves the elements selected, as the paste test shows, so writing starts here
    // without a selection.
    target.ClearSelection();
    (void)target.WriteImage(nullptr);
  }
  // The damage reaches the texts: some lose records, many still come back whole.
  EXPECT_GT(whole, 50);
  // Each case counts once, as whole with exactly two texts and otherwise as partial, so both
  // bounds together need at least 152 cases.
  EXPECT_GT(partial, 100);
}

}  // namespace
}  // namespace texttest
