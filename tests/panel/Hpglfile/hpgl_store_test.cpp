// The document's HPGL store: imports with the identity check, read numbering, numbered
// writes, and the store at work in documents (files, images, undo).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "hpgl_support.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/ElementFactory.h"
#include "panel/files/CodeStream.h"
#include "platform/core/record.h"
#include "platform/core/scramble.h"
#include "tests/panel/files/conf_folder.h"
#include "tests/panel/support/fake_progress.h"
#include "tests/support/temp_dir.h"

namespace {

namespace record = platform::record;

using hpgltest::Describe;
using hpgltest::Plot;
using testing::ElementsAre;

// Another number gives other bytes and so another CRC, which lets the store accept several of
// these plots side by side. The stroke is i * 25 µm long.
std::string Numbered(int i) { return "SP1;PD" + std::to_string(i) + ",0;"; }

TEST(HpglStore, AByteIdenticalPlotIsRefusedAndChangesNothing) {
  qxtest::TempDir dir;
  THPGLFiles store;
  THPGLFile* first = store.AddFile(dir.Write("a.plt", "PD10,10;"));
  store.AddFile(dir.Write("b.plt", "PD10,20;"));
  // The first pass writes the same bytes under the same name, the second under a new name. Both
  // are refused, because the comparison goes by content and not by path.
  for (const char* name : {"a.plt", "copy of a.plt"}) {
    try {
      store.AddFile(dir.Write(name, "PD10,10;"));
      ADD_FAILURE() << name;
    } catch (const TLoadError& e) {
      EXPECT_EQ(e.Code, TLoadError::HpglFilePresent);
    }
  }
  ASSERT_EQ(store.GetCount(), 2);
  EXPECT_EQ(store.GetFile(0), first);
  // The stale entry shows that GetNames replaces the list instead of adding to it; later tests
  // rely on this when they use one list twice.
  std::vector<std::string> names{"stale"};
  store.GetNames(names);
  EXPECT_THAT(names, ElementsAre((dir / "a.plt").string(), (dir / "b.plt").string()));
}

TEST(HpglStore, AFailedImportAddsNothing) {
  qxtest::TempDir dir;
  THPGLFiles store;
  EXPECT_THROW(store.AddFile(dir / "missing.plt"), TLoadError);
  // The joined commands form one long plot, so that progress passes 10 and the cancel comes in the
  // middle of the import.
  std::string plot;
  for (int i = 0; i < 2000; ++i) plot += Numbered(i);
  FakeProgress progress;
  progress.pressCancel = [](int32_t position) { return position > 10; };
  ProgressStart("Importiere");
  try {
    store.AddFile(dir.Write("long.plt", plot));
    ADD_FAILURE() << "not cancelled";
  } catch (const TLoadError& e) {
    EXPECT_EQ(e.Code, TLoadError::Cancelled);
  }
  ProgressEnd();
  // Neither the file that failed to open nor the half-read one may leave an entry behind.
  EXPECT_EQ(store.GetCount(), 0);
}

TEST(HpglStore, DeleteIndexOfAndTheMarks) {
  THPGLFiles store;
  THPGLFile* a = store.Add(Plot(Numbered(1), "a"));
  THPGLFile* b = store.Add(Plot(Numbered(2), "b"));
  // Use marks, pen minimums and save numbers are set to something other than their cleared values
  // first, so that each of the three clearing calls has something to undo.
  a->Used = b->Used = true;
  a->GetPenPart(0).PenMinimum = 7;
  store.SetSaveNumber(b, 4);
  EXPECT_EQ(store.GetSaveNumber(b), 4);
  store.ClearUsed();
  store.ClearPenMarks();
  store.ClearNumbers();
  EXPECT_FALSE(a->Used || b->Used);
  EXPECT_EQ(a->GetPenPart(0).PenMinimum, 0);
  EXPECT_EQ(b->SaveNumber, 0);
  EXPECT_EQ(store.IndexOf(b), 1);
  // Removing the first drawing moves b from place 1 to 0. A place in the store is therefore no
  // lasting name for a drawing, and an index kept across a deletion would point at another one.
  store.Delete(0);
  EXPECT_EQ(store.IndexOf(a), -1);
  EXPECT_EQ(store.IndexOf(b), 0);
}

// A stream image holding what the store writes.
std::vector<uint8_t> Written(THPGLFiles& store) {
  // The extra byte is what WriteOptions(nullptr) puts after the header. Save numbers must be set
  // before this is called, since they decide which drawings are written and so how large the image
  // is.
  std::vector<uint8_t> image(static_cast<size_t>(TCodeWrite::HeaderSize + 1 + store.GetSaveSize()));
  TCodeWrite writer(image.data(), 0, static_cast<int32_t>(image.size()));
  writer.WriteOptions(nullptr);
  store.Write(&writer);
  writer.Finish();
  // The two checks cover both directions: a size that is too small makes the writer fail, one that
  // is too large leaves it short of the end of the image.
  EXPECT_FALSE(writer.Failed());
  EXPECT_EQ(writer.GetImagePosition(), static_cast<int64_t>(image.size()));  // the size is exact
  return image;
}

// Reads every drawing record of an image into `store`.
void ReadAllInto(THPGLFiles& store, const std::vector<uint8_t>& image) {
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  // Ids must be cleared before the first record, so that numbering starts at 1 for this stream and
  // ids from an earlier one no longer answer.
  store.ClearIds();
  uint8_t head[TCodeRead::RecordHeadSize];
  // The head is taken here and ReadFile goes on with the body, so the reader must stand just
  // behind the head when it is called. The loop ends at the first head that cannot be read in
  // full. An ASSERT returns from the function, which is why the store is a parameter and nothing
  // is returned.
  while (reader.ReadBytes(head, TCodeRead::RecordHeadSize) == TCodeRead::RecordHeadSize) {
    ASSERT_EQ(record::GetInt16(head), RecordHpglFile);
    store.ReadFile(&reader);
  }
}

TEST(HpglStore, WritesTheNumberedDrawingsInNumberOrderUpToAGap) {
  THPGLFiles store;
  THPGLFile* a = store.Add(Plot(Numbered(1), "a"));
  THPGLFile* b = store.Add(Plot(Numbered(2), "b"));
  THPGLFile* c = store.Add(Plot(Numbered(3), "c"));
  store.SetSaveNumber(a, 1);
  store.SetSaveNumber(c, 3);  // no 2: c is not written
  THPGLFiles copy;
  ReadAllInto(copy, Written(store));
  std::vector<std::string> names;
  copy.GetNames(names);
  EXPECT_THAT(names, ElementsAre("a"));

  // Now the numbers run against the order in the store: b is 1 and a is 2, so b is written first.
  // c has 0, which means it is not written.
  store.SetSaveNumber(b, 1);
  store.SetSaveNumber(a, 2);
  store.SetSaveNumber(c, 0);
  THPGLFiles again;
  ReadAllInto(again, Written(store));
  again.GetNames(names);
  EXPECT_THAT(names, ElementsAre("b", "a"));
  EXPECT_EQ(Describe(*again.GetFile(0)), Describe(*b));
}

TEST(HpglStore, ReadIdsCountTheRecordsAndAKnownPlotKeepsItsPlace) {
  THPGLFiles source;
  for (int i = 1; i <= 3; ++i)
    source.SetSaveNumber(source.Add(Plot(Numbered(i), "n" + std::to_string(i))), i);
  const std::vector<uint8_t> image = Written(source);

  THPGLFiles store;
  THPGLFile* known = store.Add(Plot(Numbered(2), "already here"));
  // This id is left over from an imagined earlier read. It must be gone afterwards, or an
  // engraving could find a drawing of the wrong stream.
  known->Id = 9;
  ReadAllInto(store, image);
  // The second record is the plot already here: it is not added again, the earlier one
  // answers to its id.
  ASSERT_EQ(store.GetCount(), 3);
  EXPECT_EQ(store.FindById(2), known);
  // The count goes on past the record that was not added. Counting only added drawings would give
  // n3 the id 2, and references to 3 would find nothing.
  EXPECT_EQ(store.FindById(1)->Name, "n1");
  EXPECT_EQ(store.FindById(3)->Name, "n3");
  EXPECT_EQ(store.FindById(9), nullptr);
  EXPECT_EQ(store.FindById(4), nullptr);
}

TEST(HpglStore, ARecordCutShortAddsNothing) {
  THPGLFiles source;
  source.SetSaveNumber(source.Add(Plot(Numbered(1), "a")), 1);
  std::vector<uint8_t> image = Written(source);
  // Three bytes are missing from the end of the only record. The read is expected to end quietly,
  // without an exception and without a partly filled drawing.
  image.resize(image.size() - 3);
  THPGLFiles store;
  ReadAllInto(store, image);
  EXPECT_EQ(store.GetCount(), 0);
}

// ------------------------------------------------------------------ in documents

// An HPGL engraving of the tests' own: names its drawing by save number, or by minus its
// place in the store, and finds it again as the document reader numbers the records.
class TestEngraving : public TElement {
 public:
  // Save, Load and GetSaveSize share this size: the common opening and four bytes for the
  // reference. They have to agree, or the records that follow would be read from the wrong place.
  static constexpr int kSize = RecordOpeningSize + 4;

  TestEngraving(TElementOwner* owner, THPGLFile* file) : TElement(etHPGLGravur, owner), File(file) {
    Unit = UnitMillimetre;
  }
  // File has its initial nullptr before the constructor body runs, so what Load puts there is
  // kept. Load needs Owner, which the base constructor has been given by then.
  TestEngraving(TElementOwner* owner, TCodeRead* reader) : TElement(etHPGLGravur, owner) { Load(reader); }

  void Save(TCodeWrite* writer) override {
    uint8_t body[kSize] = {};
    PutRecordOpening(body);
    THpglStore* store = Owner->GetHpglStore();
    // No drawing cannot be written as 0, because 0 is minus the place of the first drawing in the
    // store.
    int32_t reference = INT32_MAX;
    // A drawing with save number 2 is written as 2; one without a number at place 2 is written as
    // -2. The sign alone tells Load which way to look it up.
    if (File) reference = store->GetSaveNumber(File) > 0 ? store->GetSaveNumber(File) : -store->IndexOf(File);
    record::PutInt32(body + RecordOpeningSize, reference);
    writer->WriteBytes(body, kSize);
  }
  void Load(TCodeRead* reader) override {
    uint8_t body[kSize];
    if (reader->ReadBytes(body, kSize) != kSize) return;
    TakeRecordOpening(body);
    const int32_t reference = record::GetInt32(body + RecordOpeningSize);
    THpglStore* store = Owner->GetHpglStore();
    // Cleared first, so that a reference that matches no drawing leaves none instead of the one
    // held before.
    File = nullptr;
    if (reference > 0 && reference != INT32_MAX) {
      File = store->FindById(reference);
    } else if (reference != INT32_MAX && -reference < store->GetCount()) {
      File = store->GetFile(-reference);
    }
  }
  int GetSaveSize() override { return kSize; }
  THPGLFile* GetHpglFile() override { return File; }
  void ForgetHpglFile() override { File = nullptr; }
  // May only be called while File is set, since it is used without a check.
  void MarkHpglFileUsed() override {
    File->Used = true;
    File->UpdatePenMinimum({}, 1000);
  }

  THPGLFile* File = nullptr;
};

class HpglDocument : public ConfFolderTest {
 protected:
  void SetUp() override {
    ConfFolderTest::SetUp();
    // The table of loaders outlives the test, so the earlier entry is kept and put back in
    // TearDown; other tests would otherwise get this class for their engravings.
    savedLoader_ = RegisterElementLoader(etHPGLGravur, &LoadElement<TestEngraving>);
  }
  void TearDown() override {
    RegisterElementLoader(etHPGLGravur, savedLoader_);
    ConfFolderTest::TearDown();
  }

  // The cast holds because the fixture's services make a THPGLFiles for each document. They are
  // installed with the fixture, before any test creates a document.
  static THPGLFiles& Store(TPlatte& doc) { return *static_cast<THPGLFiles*>(doc.GetHpglStore()); }
  static std::unique_ptr<TPlatte> NewDocument() {
    auto doc = std::make_unique<TPlatte>();
    auto* outline = new TBorder(doc.get());
    outline->Unit = UnitMillimetre;
    outline->Width = 100000;
    outline->Height = 50000;
    doc->AppendElement(outline);
    // Undo is given room because one test deletes an engraving and takes that back.
    doc->SetUndoLimit(10);
    return doc;
  }
  static TestEngraving* Engrave(TPlatte& doc, THPGLFile* file) {
    auto* e = new TestEngraving(&doc, file);
    doc.AppendElement(e);
    return e;
  }
  // The outline is passed over by the cast. The list keeps document order, and the tests index it
  // on that basis.
  static std::vector<TestEngraving*> Engravings(TPlatte& doc) {
    std::vector<TestEngraving*> list;
    for (TElement* e = doc.GetFirstElement(); e; e = e->Next) {
      if (auto* g = dynamic_cast<TestEngraving*>(e)) list.push_back(g);
    }
    return list;
  }

 private:
  TInstallDocumentServices services_{
      {.MakeHpglStore = [] { return std::make_unique<THPGLFiles>(); }}};
  TElementLoader savedLoader_ = nullptr;
};

TEST_F(HpglDocument, DrawingsLoadAndSaveWithTheirEngravings) {
  auto doc = NewDocument();
  THPGLFiles& store = Store(*doc);
  store.Add(Plot(Numbered(1), "unused"));
  THPGLFile* arcs = store.Add(Plot("SP2;PD;AA0,100,450;SP1;PU0,7;PD10,7;", "arcs"));
  THPGLFile* lines = store.Add(Plot(Numbered(3) + "SP4;PD1,1;", "lines"));
  Engrave(*doc, lines);
  Engrave(*doc, arcs);
  Engrave(*doc, lines);
  // The use marks are brought up to date here; appending the engravings is not relied on for that.
  doc->Changed();
  EXPECT_TRUE(lines->Used);
  EXPECT_FALSE(store.GetFile(0)->Used);
  qxtest::TempDir dir;
  doc->SaveDocument(dir / "a.vzk", nullptr);

  TPlatte loaded;
  loaded.LoadDocument(dir / "a.vzk", nullptr);
  THPGLFiles& back = Store(loaded);
  // Only the drawings in use, each once, in the order the engravings first use them.
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.GetFile(0)->Name, "lines");
  EXPECT_EQ(Describe(*back.GetFile(0)), Describe(*lines));
  EXPECT_EQ(Describe(*back.GetFile(1)), Describe(*arcs));
  EXPECT_EQ(back.GetFile(1)->Crc, arcs->Crc);
  // Pen 1 sorts before pen 2, so index 1 holds the arcs although they were drawn first.
  EXPECT_EQ(back.GetFile(1)->PenParts[1].StrokeLength, arcs->PenParts[1].StrokeLength);
  const std::vector<TestEngraving*> engravings = Engravings(loaded);
  ASSERT_EQ(engravings.size(), 3u);
  EXPECT_EQ(engravings[0]->File, back.GetFile(0));
  EXPECT_EQ(engravings[1]->File, back.GetFile(1));
  EXPECT_EQ(engravings[2]->File, back.GetFile(0));
  EXPECT_TRUE(back.GetFile(1)->Used);
}

TEST_F(HpglDocument, APastedDrawingThatIsAlreadyThereIsNotAddedTwice) {
  auto doc = NewDocument();
  THPGLFile* shared = Store(*doc).Add(Plot(Numbered(5), "shared"));
  THPGLFile* own = Store(*doc).Add(Plot(Numbered(6), "own"));
  // Elements of a braced list are evaluated from left to right, so the engraving of the shared
  // plot is appended first and comes first in the image.
  doc->SelectList({Engrave(*doc, shared), Engrave(*doc, own)});
  const std::vector<uint8_t> image = doc->WriteImage(nullptr);

  auto other = NewDocument();
  THPGLFile* there = Store(*other).Add(Plot(Numbered(5), "there already"));
  other->ReadFromBuffer(image.data(), static_cast<int32_t>(image.size()), nullptr);
  ASSERT_EQ(Store(*other).GetCount(), 2);
  const std::vector<TestEngraving*> pasted = Engravings(*other);
  ASSERT_EQ(pasted.size(), 2u);
  // The engraving was written with the number of the shared plot. On reading, that number has to
  // lead to the drawing the target document already had.
  EXPECT_EQ(pasted[0]->File, there);
  EXPECT_EQ(pasted[1]->File->Name, "own");
}

TEST_F(HpglDocument, ADrawingThatUndoStillNeedsIsNotDeleted) {
  auto doc = NewDocument();
  THPGLFiles& store = Store(*doc);
  THPGLFile* kept = store.Add(Plot(Numbered(1), "kept"));
  store.Add(Plot(Numbered(2), "free"));
  TestEngraving* engraving = Engrave(*doc, kept);
  doc->SelectList({engraving});
  ASSERT_TRUE(doc->DeleteSelected());
  // The engraving has left the document, but undo would bring it back with its pointer to this
  // drawing, so the deletion is refused.
  EXPECT_FALSE(doc->DeleteHpglFile(0));
  EXPECT_EQ(store.GetCount(), 2);
  EXPECT_TRUE(doc->DeleteHpglFile(1));
  ASSERT_TRUE(doc->UndoLast());
  EXPECT_EQ(engraving->File, kept);
  EXPECT_FALSE(doc->DeleteHpglFile(0));  // redoing the deletion needs it as well
  ASSERT_TRUE(doc->RedoLast());
  // After the redo only the undo history still holds the engraving. Once that is cleared nothing
  // refers to the drawing and it may go.
  doc->ClearUndo();
  EXPECT_TRUE(doc->DeleteHpglFile(0));
  EXPECT_EQ(store.GetCount(), 0);
}

TEST_F(HpglDocument, ADamagedDrawingRecordRefusesTheDocument) {
  auto doc = NewDocument();
  Engrave(*doc, Store(*doc).Add(Plot(Numbered(1), "a")));
  doc->ClearSelection();
  std::vector<uint8_t> image = doc->WriteImage(nullptr);
  // The pen count of the drawing record, the first record of the stream.
  const size_t stream = TCodeWrite::HeaderSize + 1;
  // Applying the scrambling twice over the same range restores the bytes, so the image is opened
  // here, changed, and closed again below. Start and length must be the same both times.
  platform::ScrambleBytes(image.data() + stream, image.size() - stream);
  // Makes sure the offset used next falls into a drawing record. If another record came first, the
  // test would damage something else and prove nothing about drawings.
  ASSERT_EQ(record::GetInt16(image.data() + stream), RecordHpglFile);
  record::PutInt32(image.data() + stream + 6, -3);
  platform::ScrambleBytes(image.data() + stream, image.size() - stream);
  auto other = NewDocument();
  try {
    other->ReadFromBuffer(image.data(), static_cast<int32_t>(image.size()), nullptr);
    ADD_FAILURE() << "read";
  } catch (const TLoadError& e) {
    EXPECT_EQ(e.Code, TLoadError::Damaged);
  }
  EXPECT_EQ(Store(*other).GetCount(), 0);
}

}  // namespace
