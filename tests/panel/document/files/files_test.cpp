// Document files: round trips through compressed blocks, the header checks, damaged and
// truncated files, progress and cancel, and saving that never destroys the old file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "doc_fixture.h"
#include "panel/elements/PanelOutline.h"
#include "tests/panel/support/fake_progress.h"

namespace docfiles {
namespace {

using ::testing::ElementsAre;

constexpr size_t kOptionsEnd = 9 + 669;

// An outline record of 397 bytes and parts of 100 bytes: the block boundaries at 51,200 and
// 102,400 both fall three bytes into a record head.
constexpr int kRemark = 40;
constexpr size_t kPayload = 77;
constexpr int kParts = 1100;

struct RoundTrip : DocumentFilesTest, ::testing::WithParamInterface<bool> {};

TEST_P(RoundTrip, ThroughAFileOfSeveralBlocks) {
  const bool compressible = GetParam();
  TPlatte doc;
  Fill(doc, kRemark, kParts, kPayload, compressible);
  const TOptionsRecord options = SomeOptions();
  const auto file = dir / "panel.vzk";
  EXPECT_EQ(doc.SaveDocument(file, &options), 0);

  // The file: header, options, then blocks of 51,200 raw bytes but the last.
  const std::vector<uint8_t> bytes = Bytes(file);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "QX31");
  EXPECT_EQ(record::GetInt32(bytes.data() + 4), -(kParts + 1));
  EXPECT_EQ(bytes[8], 1);
  EXPECT_EQ(std::memcmp(bytes.data() + 9, options.Bytes.data(), 669), 0);
  const Expanded blocks = ExpandBlocks(bytes, kOptionsEnd);
  const int streamSize = OutlineRecordSize(kRemark) + kParts * PartRecordSize(kPayload);
  ASSERT_EQ(blocks.raw, (std::vector<int32_t>{51200, 51200, streamSize - 102400}));
  for (size_t i = 0; i < blocks.raw.size(); ++i) {
    EXPECT_LE(blocks.stored[i], blocks.raw[i]);
    if (compressible) {
      EXPECT_LT(blocks.stored[i], blocks.raw[i] / 4);
    }
  }
  for (int boundary : {51200, 102400}) {
    const int intoHead = (boundary - OutlineRecordSize(kRemark)) % PartRecordSize(kPayload);
    EXPECT_GT(intoHead, 0);
    EXPECT_LT(intoHead, TCodeRead::RecordHeadSize);
  }
  ASSERT_EQ(blocks.stream.size(), static_cast<size_t>(streamSize));

  FakeProgress progress;
  TPlatte loaded;
  TOptionsRecord back;
  TElement* first = loaded.LoadDocument(file, &back);
  EXPECT_EQ(first, loaded.GetFirstElement());
  EXPECT_EQ(back.Bytes, options.Bytes);
  EXPECT_EQ(loaded.GetElementCount(), kParts + 1);
  EXPECT_EQ(loaded.GetDocumentVersion(), 31);
  EXPECT_EQ(loaded.GetSelectionCount(), 0);
  EXPECT_EQ(Stored(loaded), Stored(doc));
  // The raw stream of the file is exactly the document's records (the image has no options).
  const std::vector<uint8_t> image = Stored(doc);
  std::vector<uint8_t> records(image.begin() + 9, image.end());
  platform::ScrambleBytes(records.data(), records.size());
  EXPECT_EQ(blocks.stream, records);
  auto* outline = dynamic_cast<TBorder*>(loaded.GetFirstElement());
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->Remark, std::string(kRemark, 'r'));
  EXPECT_EQ(outline->GetMachiningKind(), 0);
  EXPECT_EQ(loaded.GetPanelThickness(), 2500);
}

INSTANTIATE_TEST_SUITE_P(Payloads, RoundTrip, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Compressible" : "Incompressible"; });

TEST_F(DocumentFilesTest, SaveWithoutOptionsWritesZeroOptions) {
  TPlatte doc;
  Fill(doc, 0, 3, 10, true);
  const auto file = dir / "a.vzk";
  doc.SaveDocument(file, nullptr);
  const std::vector<uint8_t> bytes = Bytes(file);
  ASSERT_GT(bytes.size(), kOptionsEnd);
  EXPECT_EQ(bytes[8], 1);  // a saved document always carries options
  EXPECT_TRUE(std::all_of(bytes.begin() + 9, bytes.begin() + kOptionsEnd, [](uint8_t b) { return b == 0; }));
}

TEST_F(DocumentFilesTest, EmptyDocumentIsWrittenPlainAndLoadsNothing) {
  TPlatte doc;
  const auto file = dir / "empty.vzk";
  doc.SaveDocument(file, nullptr);
  EXPECT_EQ(Bytes(file).size(), kOptionsEnd);
  EXPECT_EQ(record::GetInt32(Bytes(file).data() + 4), 0);
  TPlatte loaded;
  EXPECT_EQ(loaded.LoadDocument(file, nullptr), nullptr);
  EXPECT_EQ(loaded.GetElementCount(), 0);
}

TEST_F(DocumentFilesTest, HeaderDecidesWhatIsRead) {
  TPlatte doc;
  Fill(doc, 5, 4, 20, true);
  const auto file = dir / "good.vzk";
  doc.SaveDocument(file, nullptr);
  const std::vector<uint8_t> good = Bytes(file);

  struct Case {
    const char* magic;
    int code;
  };
  for (const Case& c : {Case{"QX10", 0}, Case{"QX20", 0}, Case{"QX21", 0}, Case{"QX23", 0},
                        Case{"QX26", 0}, Case{"QX31", 0}, Case{"QX25", 5}, Case{"QX32", 5},
                        Case{"QXab", 5}, Case{"QY31", 2}, Case{"qx31", 2}, Case{"PK\x03\x04", 2}}) {
    SCOPED_TRACE(c.magic);
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data(), c.magic, 4);
    WriteBytes(dir / "try.vzk", bytes);
    std::unique_ptr<TPlatte> loaded;
    EXPECT_EQ(LoadCode(dir / "try.vzk", &loaded), c.code);
    if (c.code == 0) {
      EXPECT_EQ(loaded->GetDocumentVersion(), 10 * (c.magic[2] - '0') + (c.magic[3] - '0'));
      EXPECT_EQ(loaded->GetElementCount(), 5);
    }
  }
  EXPECT_EQ(LoadCode(dir / "missing.vzk"), 1);
  EXPECT_EQ(LoadCode(dir.path()), 1);  // a folder
  WriteBytes(dir / "short.vzk", {'Q', 'X'});
  EXPECT_EQ(LoadCode(dir / "short.vzk"), 5);
  WriteBytes(dir / "short.vzk", {'Q', 'X', '3', '1', 1});
  EXPECT_EQ(LoadCode(dir / "short.vzk"), 10);
  WriteBytes(dir / "short.vzk", {});
  EXPECT_EQ(LoadCode(dir / "short.vzk"), 2);
}

TEST_F(DocumentFilesTest, TruncatedFilesAreDamaged) {
  TPlatte doc;
  Fill(doc, kRemark, kParts, kPayload, false);
  const auto file = dir / "big.vzk";
  doc.SaveDocument(file, nullptr);
  const std::vector<uint8_t> bytes = Bytes(file);
  // Inside the header, inside the options, inside a block head, inside the first, the second
  // and the last block, and one byte short.
  for (size_t cut : {size_t{8}, size_t{300}, kOptionsEnd + 5, kOptionsEnd + 8 + 20000,
                     kOptionsEnd + 2 * 8 + 51200 + 100, bytes.size() - 1000, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    WriteBytes(dir / "cut.vzk", std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    EXPECT_EQ(LoadCode(dir / "cut.vzk"), 10);
  }
}

TEST_F(DocumentFilesTest, CountBeyondTheRecordsIsDamaged) {
  TPlatte doc;
  Fill(doc, 0, 3, 10, true);
  const auto file = dir / "a.vzk";
  doc.SaveDocument(file, nullptr);
  std::vector<uint8_t> bytes = Bytes(file);
  for (int32_t count : {-5, INT32_MIN + 1, INT32_MIN}) {
    SCOPED_TRACE(count);
    record::PutInt32(bytes.data() + 4, count);
    WriteBytes(file, bytes);
    std::unique_ptr<TPlatte> loaded;
    EXPECT_EQ(LoadCode(file, &loaded), 10);
    EXPECT_EQ(loaded->GetElementCount(), 4);  // what was read stays; the window closes it
  }
}

// Writes a compressed file of the given elements, as the program would but in any order.
void WriteFile(const std::filesystem::path& file, const std::vector<TElement*>& elements) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  TCodeWrite writer(out, static_cast<int32_t>(elements.size()), true);
  writer.WriteOptions(nullptr);
  for (TElement* e : elements) WriteElement(&writer, e);
  writer.Finish();
}

TEST_F(DocumentFilesTest, FirstElementMustBeTheOutline) {
  TestPart part({1, 2}, "p");
  TBorder outline(nullptr);
  WriteFile(dir / "a.vzk", {&part, &outline});
  EXPECT_EQ(LoadCode(dir / "a.vzk"), 10);
  WriteFile(dir / "b.vzk", {&outline, &part});
  EXPECT_EQ(LoadCode(dir / "b.vzk"), 0);
}

// An element of any type code, written with an empty body.
class Bare : public TElement {
 public:
  explicit Bare(uint8_t type) : TElement(type, nullptr) {}
  int GetSaveSize() override { return 0; }
};

TEST_F(DocumentFilesTest, RecordsThatCannotBeBuiltAreDamagedNeverSkipped) {
  TBorder outline(nullptr);
  // An element type whose class is not registered (the engraving item's is taken away for
  // the test), a type outside the codes, and a stored HPGL drawing in a document without a
  // drawing store.
  {
    ScopedLoader none(etGravurItem, nullptr);
    for (int type : std::initializer_list<int>{etGravurItem, 0, 11, 100}) {
      SCOPED_TRACE(type);
      Bare bare(static_cast<uint8_t>(type));
      WriteFile(dir / "a.vzk", {&outline, &bare});
      EXPECT_EQ(LoadCode(dir / "a.vzk"), 10);
    }
  }
  // The same type loads once its class is registered.
  ScopedLoader item(etGravurItem,
                    [](TElementOwner* owner, TCodeRead*) -> std::unique_ptr<TElement> {
                      auto e = std::make_unique<TestPart>(TPoint{}, "");
                      e->Owner = owner;
                      return e;
                    });
  Bare bare(etGravurItem);
  WriteFile(dir / "a.vzk", {&outline, &bare});
  EXPECT_EQ(LoadCode(dir / "a.vzk"), 0);
  EXPECT_THROW(RegisterElementLoader(100, nullptr), std::invalid_argument);
  EXPECT_THROW(RegisterElementLoader(0, nullptr), std::invalid_argument);
}

TEST_F(DocumentFilesTest, LoadingReportsProgressAndHonoursCancel) {
  TPlatte doc;
  Fill(doc, 0, 199, 10, true);
  const auto file = dir / "a.vzk";
  doc.SaveDocument(file, nullptr);

  {
    FakeProgress progress;
    ProgressStart("Lade Datei:a.vzk");
    TPlatte loaded;
    loaded.LoadDocument(file, nullptr);
    ProgressEnd();
    // Every second percent of the 200 elements, from 0 to 98.
    ASSERT_EQ(progress.positions.size(), 50u);
    EXPECT_EQ(progress.positions.front(), 0);
    EXPECT_EQ(progress.positions.back(), 98);
    EXPECT_EQ(progress.labels[21], "42%");
  }
  {
    FakeProgress progress;
    ProgressStart("Lade Datei:a.vzk");
    progress.pressCancel = [](int32_t position) { return position >= 30; };
    TPlatte loaded;
    try {
      loaded.LoadDocument(file, nullptr);
      ADD_FAILURE() << "not cancelled";
    } catch (const TLoadError& e) {
      EXPECT_EQ(e.Code, 99);
    }
    ProgressEnd();
    // Cancel came at element 60 (30 %): the 60 elements before stay, that one is dropped.
    EXPECT_EQ(loaded.GetElementCount(), 60);
  }
}

TEST_F(DocumentFilesTest, LoadedOutlineSetsTheMachiningKind) {
  TCutters* milling = reinterpret_cast<TCutters*>(0x10);
  TDocumentServices services;
  services.CutterTable = [&](uint8_t kind) { return kind == 0 ? milling : nullptr; };
  TInstallDocumentServices install(services);
  TPlatte doc;
  Fill(doc, 0, 1, 10, true);
  doc.SaveDocument(dir / "a.vzk", nullptr);
  TPlatte loaded;
  loaded.LoadDocument(dir / "a.vzk", nullptr);
  EXPECT_EQ(loaded.GetCutters(), milling);
}

TEST_F(DocumentFilesTest, LoadedDocumentSpansEveryElement) {
  TPlatte doc;
  Fill(doc, 0, 0, 0, true);
  // Parts beyond three sides of the outline (160 x 90 mm), the last one farthest right; the
  // outline alone reaches the top.
  for (TPoint at : {TPoint{90000, -4000}, TPoint{5000, 5000}, TPoint{-7000, 30000}, TPoint{200000, 60000}}) {
    doc.AppendElement(new TestPart(at, "p"));
  }
  doc.SaveDocument(dir / "a.vzk", nullptr);
  TPlatte loaded;
  loaded.LoadDocument(dir / "a.vzk", nullptr);
  EXPECT_EQ(loaded.GetExtentOrigin(), (TPoint{-7000, -4000}));
  EXPECT_EQ(loaded.GetExtentSize(), (TPoint{207000, 94000}));
  EXPECT_EQ(loaded.GetExtentOrigin(), doc.GetExtentOrigin());
  EXPECT_EQ(loaded.GetExtentSize(), doc.GetExtentSize());
}

TEST_F(DocumentFilesTest, SaveThatFailsMidwayKeepsTheOldFile) {
  TPlatte doc;
  Fill(doc, kRemark, kParts, kPayload, false);  // about 110 kB that do not compress
  const auto file = dir / "panel.vzk";
  TPlatte old;
  Fill(old, 3, 2, 5, true);
  old.SaveDocument(file, nullptr);
  const std::vector<uint8_t> before = Bytes(file);

  // The child may write 20,000 bytes per file; the writes beyond fail with EFBIG.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{20000, 20000};
    setrlimit(RLIMIT_FSIZE, &limit);
    int status = 1;
    try {
      doc.SaveDocument(file, nullptr);
    } catch (const TSaveError& e) {
      status = 100 + e.Code;
    } catch (...) {
      status = 2;
    }
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 110);  // TSaveError 10
  EXPECT_EQ(Bytes(file), before);
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
  // Without the limit the same save replaces the file.
  doc.SaveDocument(file, nullptr);
  EXPECT_NE(Bytes(file), before);
  EXPECT_EQ(LoadCode(file), 0);
}

TEST_F(DocumentFilesTest, SaveErrorCodes) {
  TPlatte doc;
  Fill(doc, 0, 1, 5, true);
  try {
    doc.SaveDocument(dir / "no such folder" / "a.vzk", nullptr);
    ADD_FAILURE() << "saved";
  } catch (const TSaveError& e) {
    EXPECT_EQ(e.Code, 1);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));

  // A target that cannot be replaced (a folder with content) stays as it is.
  dir.Write("busy.vzk/inside", "x");
  try {
    doc.SaveDocument(dir / "busy.vzk", nullptr);
    ADD_FAILURE() << "saved";
  } catch (const TSaveError& e) {
    EXPECT_EQ(e.Code, 10);
  }
  EXPECT_EQ(qxtest::ReadAll(dir / "busy.vzk" / "inside"), "x");
}

}  // namespace
}  // namespace docfiles
