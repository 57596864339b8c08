// Memory images: whole documents and selections, paste, sizes, buffers that are too small,
// and the stored HPGL drawings that travel with the elements.
#include <gmock/gmock.h>

#include <map>

#include "doc_fixture.h"
#include "panel/document/UndoData.h"

namespace docfiles {
namespace {

using ::testing::ElementsAre;

// Walks the document's linked list into a vector, so tests can index elements in list order. The
// pointers are borrowed: the document owns the elements. Where Fill made an outline it sits at
// index 0, so the parts start at index 1.
std::vector<TElement*> Elements(const TPlatte& doc) {
  std::vector<TElement*> list;
  for (TElement* e = doc.GetFirstElement(); e; e = e->Next) list.push_back(e);
  return list;
}

// Round trip in memory: the copy is compared with the source through the stored form of both, so a
// field that is not written cannot be noticed here.
TEST_F(DocumentFilesTest, WholeDocumentThroughAnImage) {
  TPlatte doc;
  Fill(doc, 40, 1100, 77, true);
  const TOptionsRecord options = SomeOptions();
  const std::vector<uint8_t> image = doc.WriteImage(&options);
  // The count follows the four bytes of magic. It is 1100 parts plus the outline; a positive sign
  // means plain records, a negative one compressed blocks.
  EXPECT_EQ(record::GetInt32(image.data() + 4), 1101);  // images are not compressed
  // The ninth byte tells whether an options record follows; the same byte is 0 for a selection.
  EXPECT_EQ(image[8], 1);

  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  TPlatte copy;
  TOptionsRecord back;
  copy.LoadElements(&reader, &back);
  EXPECT_EQ(back.Bytes, options.Bytes);
  EXPECT_EQ(copy.GetElementCount(), 1101);
  EXPECT_EQ(Stored(copy), Stored(doc));
}

// Drives the writer by hand, because WriteToBuffer and WriteImage give plain images. Count,
// options, elements and Finish have to come in this order, and the count passed in must match the
// elements written.
TEST_F(DocumentFilesTest, CompressedImageReadsLikeAFile) {
  TPlatte doc;
  Fill(doc, 40, 1100, 77, true);
  const std::vector<TElement*> list = Elements(doc);
  const int32_t plain = doc.GetImageSize();
  std::vector<uint8_t> image(static_cast<size_t>(plain));  // compressed is no larger here
  int64_t written = 0;
  {
    TCodeWrite writer(image.data(), static_cast<int32_t>(list.size()), plain, true);
    const TOptionsRecord options = SomeOptions();
    writer.WriteOptions(&options);
    for (TElement* e : list) WriteElement(&writer, e);
    // Finish comes before Failed and GetImagePosition are asked, so that the last block, which may
    // be partly filled, is part of both answers.
    writer.Finish();
    ASSERT_FALSE(writer.Failed());
    written = writer.GetImagePosition();
  }
  EXPECT_LT(written, plain);
  EXPECT_EQ(record::GetInt32(image.data() + 4), -1101);
  // The buffer was sized for the plain image. Without cutting it to the written length, the block
  // walk below would run on into the unused zero bytes.
  image.resize(static_cast<size_t>(written));
  // Three blocks, so the read back has to cross block boundaries and not just expand a single one.
  EXPECT_EQ(ExpandBlocks(image, 9 + 669).raw.size(), 3u);

  TCodeRead reader(image.data(), static_cast<int32_t>(written));
  TPlatte copy;
  copy.LoadElements(&reader, nullptr);
  EXPECT_EQ(Stored(copy), Stored(doc));
}

// GetImageSize is what callers allocate by, so it has to agree with the write to the byte. For a
// whole document it includes the 669 bytes of options whether or not options are then passed.
TEST_F(DocumentFilesTest, ImageSizeIsWhatTheWriteTakes) {
  TPlatte doc;
  Fill(doc, 10, 5, 30, true);
  const int32_t whole = doc.GetImageSize();
  std::vector<uint8_t> image(static_cast<size_t>(whole));
  // Without options the image is exactly the room for an options record shorter.
  EXPECT_EQ(doc.WriteToBuffer(image.data(), whole, nullptr), whole - 669);
  const TOptionsRecord options;
  EXPECT_EQ(doc.WriteToBuffer(image.data(), whole, &options), whole);

  const std::vector<TElement*> list = Elements(doc);
  // The last argument adds to the selection, so after the second call two elements are selected.
  // From here on size and write cover the selection instead of the document.
  doc.SelectElement(list[2], false, true);
  doc.SelectElement(list[4], false, true);
  const int32_t selection = doc.GetImageSize();
  // The 9 opening bytes plus two part records with 30 payload bytes each, and no room for options
  // even though the next call passes some.
  EXPECT_EQ(selection, 9 + 2 * PartRecordSize(30));
  EXPECT_EQ(doc.WriteToBuffer(image.data(), whole, &options), selection);  // never options
  EXPECT_EQ(image[8], 0);
}

// A buffer that is too small gives 0, not a partial length. The capacities stop the writer before
// the first byte, inside the opening, right after it, and one byte short of the end.
TEST_F(DocumentFilesTest, WriterNeverPassesTheBufferItWasGiven) {
  TPlatte doc;
  Fill(doc, 10, 5, 30, true);
  const int32_t size = doc.GetImageSize() - 669;
  for (int32_t capacity : {0, 5, 9, size - 1}) {
    SCOPED_TRACE(capacity);
    // The buffer is really larger than the capacity named to the writer, and filled with a
    // pattern. A write past the capacity therefore lands in memory the test owns and shows up as a
    // changed byte.
    std::vector<uint8_t> image(static_cast<size_t>(size) + 32, 0xCD);
    EXPECT_EQ(doc.WriteToBuffer(image.data(), capacity, nullptr), 0);
    // Bytes below the capacity are not checked: a failed write may leave a partial image there.
    for (size_t i = static_cast<size_t>(capacity); i < image.size(); ++i) ASSERT_EQ(image[i], 0xCD) << i;
  }
  std::vector<uint8_t> image(static_cast<size_t>(size));
  EXPECT_EQ(doc.WriteToBuffer(image.data(), size, nullptr), size);
}

TEST_F(DocumentFilesTest, PasteOfASelectionLandsOnTheCopiedElements) {
  TPlatte doc;
  Fill(doc, 10, 5, 30, true);
  const std::vector<TElement*> list = Elements(doc);
  // Selected against list order, 3 before 1, so the test can tell selection order from document
  // order in the image.
  doc.SelectElement(list[3], false, true);
  doc.SelectElement(list[1], false, true);
  const std::vector<uint8_t> image = doc.WriteImage(nullptr);

  doc.ReadFromBuffer(image.data(), static_cast<int32_t>(image.size()), nullptr);
  // Outline and five parts make 6, and the two pasted ones follow at indexes 6 and 7.
  ASSERT_EQ(doc.GetElementCount(), 8);
  const std::vector<TElement*> after = Elements(doc);
  // In selection order, at the stored places, and exactly these are selected.
  EXPECT_THAT(doc.GetSelection(), ElementsAre(after[6], after[7]));
  auto* a = static_cast<TestPart*>(after[6]);
  auto* b = static_cast<TestPart*>(after[7]);
  EXPECT_EQ(a->Position, list[3]->Position);
  EXPECT_EQ(a->Payload, static_cast<TestPart*>(list[3])->Payload);
  EXPECT_EQ(b->Position, list[1]->Position);
  EXPECT_EQ(b->Flags, list[1]->Flags);
}

TEST_F(DocumentFilesTest, PasteOfAWholeDocumentLeavesItsOutlineOut) {
  TPlatte doc;
  Fill(doc, 10, 3, 30, true);
  const std::vector<uint8_t> image = doc.WriteImage(nullptr);
  TPlatte other;
  Fill(other, 0, 1, 4, true);
  other.ReadFromBuffer(image.data(), static_cast<int32_t>(image.size()), nullptr);
  const std::vector<TElement*> after = Elements(other);
  // The target's outline and one part, plus the three parts of the image. A second outline would
  // make it 6.
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[0]->Type, etBorder);
  for (size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i]->Type, TestPart::kType);
  EXPECT_THAT(other.GetSelection(), ElementsAre(after[2], after[3], after[4]));
}

TEST_F(DocumentFilesTest, PasteIsOneUndoStepThatTakesOutExactlyThePastedElements) {
  TPlatte doc;
  doc.SetUndoLimit(10);
  Fill(doc, 10, 3, 30, true);
  const std::vector<TElement*> list = Elements(doc);
  doc.SelectList({list[1], list[3]});
  const std::vector<uint8_t> image = doc.WriteImage(nullptr);
  // Two snapshots are kept: this one from before the move, and a later one from after it. Undoing
  // the paste must lead to the later one, undoing everything to this one.
  const std::vector<uint8_t> original = Stored(doc);
  // A step before the paste, which the paste must not take the place of.
  doc.SelectList({list[2]});
  doc.MoveSelection(500, 0, false);
  ASSERT_EQ(doc.GetUndoKind(), ukMove);
  const std::vector<uint8_t> before = Stored(doc);

  doc.ReadFromBuffer(image.data(), static_cast<int32_t>(image.size()), nullptr);
  ASSERT_EQ(doc.GetElementCount(), 6);
  EXPECT_EQ(doc.GetUndoKind(), ukInsert) << "named like an insert";
  EXPECT_EQ(doc.GetUndoCount(), 2);
  // These pointers are compared again after undo and redo, so the undo step has to keep the
  // removed objects themselves; rebuilding equal elements would fail the test.
  const std::vector<TElement*> pasted = doc.GetSelection();
  ASSERT_EQ(pasted.size(), 2u);

  // Undo takes out the pasted elements and nothing else; the move stays done.
  ASSERT_TRUE(doc.UndoLast());
  EXPECT_EQ(doc.GetElementCount(), 4);
  EXPECT_EQ(Stored(doc), before);
  EXPECT_EQ(doc.GetUndoKind(), ukMove);
  EXPECT_EQ(doc.GetRedoKind(), ukInsert);
  EXPECT_EQ(doc.GetSelectionCount(), 0);
  // Redo brings the same elements back at the end of the list.
  ASSERT_TRUE(doc.RedoLast());
  const std::vector<TElement*> after = Elements(doc);
  ASSERT_EQ(after.size(), 6u);
  EXPECT_EQ(after[4], pasted[0]);
  EXPECT_EQ(after[5], pasted[1]);
  EXPECT_EQ(after[4]->Position, list[1]->Position);
  // Every step undone: the panel as it was before anything, no pasted element left on it.
  while (doc.UndoLast()) {
  }
  // Compares pointers as well as stored bytes, so the original elements must have survived undo
  // and redo in their old order.
  EXPECT_EQ(Elements(doc), list);
  EXPECT_EQ(Stored(doc), original);
}

// Refusal has to come before the document is touched: elements, undo list and selection are
// checked after each case, not just the error code.
TEST_F(DocumentFilesTest, PasteOfDataThatIsNoPanelIsRefusedAndChangesNothing) {
  TPlatte doc;
  doc.SetUndoLimit(10);
  Fill(doc, 10, 3, 30, true);
  const std::vector<TElement*> list = Elements(doc);
  TPlatte source;
  Fill(source, 0, 2, 30, true);
  std::vector<uint8_t> panel = source.WriteImage(nullptr);
  const auto bytes = [](std::string text) { return std::vector<uint8_t>(text.begin(), text.end()); };
  std::vector<uint8_t> newer = panel;
  // Changes one character inside the magic. What is left is still recognised as a panel, so the
  // answer is an unknown version and not a foreign file.
  newer[2] = '9';
  std::vector<uint8_t> longText = bytes("this is not a panel");
  while (longText.size() < 2000) longText.insert(longText.end(), longText.begin(), longText.begin() + 19);
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    int32_t code;
  };
  const Case cases[] = {
      {"a short text", bytes("this is not a panel"), TLoadError::NotADocument},
      {"a long text", longText, TLoadError::NotADocument},
      {"fewer bytes than a magic", bytes("Q"), TLoadError::NotADocument},
      {"nothing", {}, TLoadError::NotADocument},
      {"a panel of a newer version", newer, TLoadError::UnknownVersion},
      {"a magic without its count", bytes("QX31\x02"), TLoadError::Damaged},
  };
  for (const Case& c : cases) {
    // Selected afresh for each case, so that a selection lost in one case does not make the
    // following ones fail too.
    doc.SelectList({list[2]});
    try {
      doc.ReadFromBuffer(c.image.data(), static_cast<int32_t>(c.image.size()), nullptr);
      ADD_FAILURE() << c.what << " was taken";
    } catch (const TLoadError& e) {
      EXPECT_EQ(e.Code, c.code) << c.what;
    }
    EXPECT_EQ(Elements(doc), list) << c.what;
    EXPECT_EQ(doc.GetUndoCount(), 0) << c.what;
    EXPECT_EQ(doc.GetSelection(), std::vector<TElement*>{list[2]}) << c.what << ": the selection stays";
  }
}

// Unlike data that is refused at its opening, an image that breaks off later keeps its complete
// records. The error is thrown after they are added, so a caller that catches it still has a
// changed document with one step to undo.
TEST_F(DocumentFilesTest, PasteOfAShortImageKeepsWhatWasRead) {
  TPlatte doc;
  Fill(doc, 0, 4, 30, true);
  for (TElement* e : Elements(doc)) {
    if (e->Type != etBorder) doc.SelectElement(e, false, true);
  }
  const std::vector<uint8_t> image = doc.WriteImage(nullptr);
  // Ten bytes into the third record: two records are whole, and the third has begun but cannot be
  // completed.
  const int32_t cut = 9 + 2 * PartRecordSize(30) + 10;  // inside the third record
  TPlatte target;
  target.SetUndoLimit(10);
  // Reported as damaged, after what was read is added as one step.
  try {
    target.ReadFromBuffer(image.data(), cut, nullptr);
    ADD_FAILURE() << "a cut image was taken without a word";
  } catch (const TLoadError& e) {
    EXPECT_EQ(e.Code, TLoadError::Damaged);
  }
  EXPECT_EQ(target.GetElementCount(), 2);
  EXPECT_EQ(target.GetSelectionCount(), 2);
  EXPECT_EQ(target.GetUndoKind(), ukInsert);
  target.UndoLast();
  EXPECT_EQ(target.GetElementCount(), 0);
}

// Reading stops at the record that cannot be built. The part after it is intact but is not added,
// so the count ends at 1 and not 2.
TEST_F(DocumentFilesTest, PasteOfARecordThatCannotBeBuiltKeepsTheElementsBefore) {
  TestPart a({1, 1}, "a"), b({2, 2}, "b");
  // Takes the loader for this type away for as long as the object lives, so the record is well
  // formed but nothing can build it.
  ScopedLoader none(etGravurItem, nullptr);  // a type without a class
  TElement unknown(etGravurItem, nullptr);
  // Room for the opening, three record heads of 6 bytes (int16 type, int32 length) and the bodies
  // of the two parts, each with one payload byte. The plain element adds no body.
  std::vector<uint8_t> image(9 + 3 * 6 + 2 * (TestPart::kFixed + 1));
  {
    TCodeWrite writer(image.data(), 3, static_cast<int32_t>(image.size()));
    writer.WriteOptions(nullptr);
    WriteElement(&writer, &a);
    WriteElement(&writer, &unknown);
    WriteElement(&writer, &b);
    ASSERT_FALSE(writer.Failed());
  }
  TPlatte target;
  try {
    target.ReadFromBuffer(image.data(), static_cast<int32_t>(image.size()), nullptr);
    ADD_FAILURE() << "read";
  } catch (const TLoadError& e) {
    EXPECT_EQ(e.Code, 10);
  }
  EXPECT_EQ(target.GetElementCount(), 1);
  EXPECT_EQ(target.GetSelectionCount(), 1);
  EXPECT_EQ(target.GetExtentOrigin(), (TPoint{1, 1}));  // the document was refreshed
}

// --- stored HPGL drawings -----------------------------------------------------------------

// A drawing store that keeps names; a drawing record is its name after an int32 length.
class NameStore : public THpglStore {
 public:
  // The number is given for saving, with 0 meaning not saved; the id is given while reading. They
  // are separate, because a paste reads into a store whose drawings may carry save numbers.
  struct Drawing {
    std::string name;
    int number = 0;
    int id = 0;
  };
  int GetCount() override { return static_cast<int>(drawings.size()); }
  THPGLFile* GetFile(int index) override { return File(drawings.at(static_cast<size_t>(index)).get()); }
  int GetSaveNumber(THPGLFile* file) override { return Of(file)->number; }
  void SetSaveNumber(THPGLFile* file, int number) override { Of(file)->number = number; }
  void ClearNumbers() override {
    for (auto& d : drawings) d->number = 0;
  }
  void ClearUsed() override {}
  void ClearPenMarks() override {}
  // Destroys the drawing, so handles to it held by engravings are no longer valid afterwards.
  void Delete(int index) override { drawings.erase(drawings.begin() + index); }
  // Ids restart at 1 for each read, and drawings already in the store lose theirs. Otherwise a
  // pasted engraving with number 1 could find an older drawing instead of the one that came with
  // it.
  void ClearIds() override {
    for (auto& d : drawings) d->id = 0;
    nextId = 1;
  }
  // Starts behind the 6-byte record head, at the name length. A short read adds nothing and uses
  // up no id. Ids count up in reading order, which is the order Write used, so the nth drawing
  // read gets the number its engravings stored.
  void ReadFile(TCodeRead* reader) override {
    uint8_t length[4];
    if (reader->ReadBytes(length, 4) != 4) return;
    auto d = std::make_unique<Drawing>();
    if (!reader->ReadBytesInto(d->name, record::GetInt32(length))) return;
    d->id = nextId++;
    log.push_back("read " + d->name);
    drawings.push_back(std::move(d));
  }
  // Writes in order of save number, not of storage, and stops at the first number nobody has.
  // Numbers must therefore run from 1 without a gap: with 1, 2 and 4 the last drawing would not be
  // written.
  void Write(TCodeWrite* writer) override {
    for (int number = 1;; ++number) {
      Drawing* found = nullptr;
      for (auto& d : drawings) {
        if (d->number == number) found = d.get();
      }
      if (!found) return;
      uint8_t head[10];
      record::PutInt16(head, RecordHpglFile);
      // The length counts the whole record, head included: a drawing named "b" gives 10 + 1 = 11.
      record::PutInt32(head + 2, 10 + static_cast<int32_t>(found->name.size()));
      record::PutInt32(head + 6, static_cast<int32_t>(found->name.size()));
      writer->WriteBytes(head, 10);
      writer->WriteBytes(reinterpret_cast<const uint8_t*>(found->name.data()),
                         static_cast<int32_t>(found->name.size()));
    }
  }
  // Must match what Write puts out, since the image size is built on it. Both agree as long as the
  // numbers are unique and without gaps.
  int64_t GetSaveSize() override {
    int64_t size = 0;
    for (auto& d : drawings) {
      if (d->number != 0) size += 10 + static_cast<int64_t>(d->name.size());
    }
    return size;
  }

  THPGLFile* Add(const std::string& name) {
    drawings.push_back(std::make_unique<Drawing>(Drawing{name}));
    return File(drawings.back().get());
  }
  // The handle is an opaque pointer to a Drawing, not a real THPGLFile, and has to go back through
  // Of before it is used.
  static THPGLFile* File(Drawing* d) { return reinterpret_cast<THPGLFile*>(d); }
  static Drawing* Of(THPGLFile* f) { return reinterpret_cast<Drawing*>(f); }
  THPGLFile* FindById(int id) override {
    for (auto& d : drawings) {
      if (d->id == id) return File(d.get());
    }
    return nullptr;
  }
  int IndexOf(THPGLFile* file) override {
    for (size_t i = 0; i < drawings.size(); ++i) {
      if (File(drawings[i].get()) == file) return static_cast<int>(i);
    }
    return -1;
  }

  // Held by pointer so that handles stay valid when the vector grows or is erased from.
  std::vector<std::unique_ptr<Drawing>> drawings;
  int nextId = 1;
  std::vector<std::string> log;
};

// An engraving that stores the save number of its drawing and finds it again by read id.
class TestEngraving : public TElement {
 public:
  explicit TestEngraving(THPGLFile* file) : TElement(etHPGLGravur, nullptr), File(file) { Unit = 0; }
  // Reads the fixed body in one go; if it is short, File stays null. The cast needs the owner's
  // store to be a NameStore, which DrawingsTest arranges.
  TestEngraving(TElementOwner* owner, TCodeRead* reader) : TElement(etHPGLGravur, owner) {
    uint8_t body[RecordOpeningSize + 4];
    if (reader->ReadBytes(body, sizeof body) != sizeof body) return;
    TakeRecordOpening(body);
    auto* store = static_cast<NameStore*>(owner->GetHpglStore());
    // The drawing records before it are already in the store.
    File = store->FindById(record::GetInt32(body + RecordOpeningSize));
    store->log.push_back(std::string("engraving ") + (File ? NameStore::Of(File)->name : "missing"));
  }
  // Stores the drawing's save number, so numbers must be assigned before elements are saved. Needs
  // an Owner and a File that is not null.
  void Save(TCodeWrite* writer) override {
    uint8_t body[RecordOpeningSize + 4] = {};
    PutRecordOpening(body);
    record::PutInt32(body + RecordOpeningSize, static_cast<NameStore*>(Owner->GetHpglStore())->GetSaveNumber(File));
    writer->WriteBytes(body, sizeof body);
  }
  int GetSaveSize() override { return RecordOpeningSize + 4; }
  THPGLFile* GetHpglFile() override { return File; }
  THPGLFile* File = nullptr;
};

// Both members are set up before the test body runs and outlive the documents made in it. A
// document created without these services would have no NameStore, and the casts here depend on
// one.
class DrawingsTest : public DocumentFilesTest {
 protected:
  static NameStore* Store(TPlatte& doc) { return static_cast<NameStore*>(doc.GetHpglStore()); }
  TestEngraving* Engrave(TPlatte& doc, THPGLFile* file) {
    auto* e = new TestEngraving(file);
    e->Owner = &doc;
    doc.AppendElement(e);
    return e;
  }

  ScopedLoader engravings_{etHPGLGravur, &LoadElement<TestEngraving>};

 private:
  TInstallDocumentServices services_{
      {.MakeHpglStore = [] { return std::make_unique<NameStore>(); }}};
};

TEST_F(DrawingsTest, SharedDrawingIsSavedOnceAndLoadsOnce) {
  TPlatte doc;
  Fill(doc, 0, 1, 4, true);
  NameStore* store = Store(doc);
  THPGLFile* unused = store->Add("unused");
  THPGLFile* shared = store->Add("shared");
  THPGLFile* single = store->Add("single");
  (void)unused;
  // First use decides the number: single gets 1, shared gets 2, and unused keeps 0 and is skipped,
  // although the store holds them in another order.
  Engrave(doc, single);
  Engrave(doc, shared);
  Engrave(doc, shared);
  doc.SaveDocument(dir / "a.vzk", nullptr);

  TPlatte loaded;
  loaded.LoadDocument(dir / "a.vzk", nullptr);
  // Drawings in the order the engravings first use them; the unused one is not saved.
  EXPECT_THAT(Store(loaded)->log, ElementsAre("read single", "read shared", "engraving single",
                                              "engraving shared", "engraving shared"));
  const std::vector<TElement*> list = Elements(loaded);
  // Outline, one part and three engravings, so the engravings are at indexes 2 to 4.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[3]->GetHpglFile(), list[4]->GetHpglFile());
  EXPECT_NE(list[2]->GetHpglFile(), list[3]->GetHpglFile());
  EXPECT_EQ(Store(loaded)->GetCount(), 2);
}

TEST_F(DrawingsTest, ImageOfASelectionCarriesOnlyItsDrawings) {
  TPlatte doc;
  Fill(doc, 0, 0, 0, true);
  NameStore* store = Store(doc);
  THPGLFile* a = store->Add("a");
  THPGLFile* b = store->Add("b");
  Engrave(doc, a);
  TElement* second = Engrave(doc, b);
  doc.SelectElement(second, false, true);
  const int32_t size = doc.GetImageSize();
  // Opening 9, drawing record 10 plus the one-letter name, then the engraving's record head 6 and
  // its body with the 4-byte save number.
  EXPECT_EQ(size, 9 + 10 + 1 + 6 + TElement::RecordOpeningSize + 4);
  const std::vector<uint8_t> image = doc.WriteImage(nullptr);
  EXPECT_EQ(static_cast<int32_t>(image.size()), size);

  TPlatte other;
  Fill(other, 0, 0, 0, true);
  other.ReadFromBuffer(image.data(), size, nullptr);
  // Drawing b is second in the store but becomes number 1 in this image, because numbers are given
  // anew for what is written.
  EXPECT_THAT(Store(other)->log, ElementsAre("read b", "engraving b"));
  EXPECT_EQ(other.GetSelectionCount(), 1);
}

TEST_F(DocumentFilesTest, DrawingRecordWithoutAStoreIsDamaged) {
  // Documents made without a drawing store cannot take drawing records.
  std::vector<uint8_t> image(9 + 6);
  {
    TCodeWrite writer(image.data(), 1, static_cast<int32_t>(image.size()));
    writer.WriteOptions(nullptr);
    uint8_t head[6];
    record::PutInt16(head, RecordHpglFile);
    // The length of 6 covers just the head, so the record itself is complete and ends where the
    // image ends.
    record::PutInt32(head + 2, 6);
    writer.WriteBytes(head, 6);
  }
  TPlatte doc;
  EXPECT_THROW(doc.ReadFromBuffer(image.data(), static_cast<int32_t>(image.size()), nullptr), TLoadError);
}

}  // namespace
}  // namespace docfiles
