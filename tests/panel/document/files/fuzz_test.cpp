// Damaged documents: thousands of random changes to a valid file and a valid image. Each one
// loads or is refused with TLoadError; the sanitizers watch for anything else.
#include <random>

#include "doc_fixture.h"

namespace docfiles {
namespace {

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : random_(seed) {}

  // One to three changes of the kinds a damaged disk or a broken transfer makes, some of them
  // in the unscrambled stream so that they reach the record and block structure.
  std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, size_t streamStart) {
    const int changes = Pick(1, 3);
    for (int c = 0; c < changes && !bytes.empty(); ++c) {
      switch (Pick(0, 5)) {
        case 0:  // flipped bytes
          for (int k = Pick(1, 4); k > 0; --k) bytes[Index(bytes)] ^= static_cast<uint8_t>(Pick(1, 255));
          break;
        case 1:  // cut short
          bytes.resize(Index(bytes));
          break;
        case 2:  // a stretch removed
        {
          const size_t at = Index(bytes);
          const size_t n = std::min<size_t>(bytes.size() - at, static_cast<size_t>(Pick(1, 300)));
          bytes.erase(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
          break;
        }
        case 3:  // bytes inserted
        {
          const size_t at = Index(bytes);
          std::vector<uint8_t> extra(static_cast<size_t>(Pick(1, 40)));
          for (auto& b : extra) b = static_cast<uint8_t>(Pick(0, 255));
          bytes.insert(bytes.begin() + static_cast<long>(at), extra.begin(), extra.end());
          break;
        }
        default:  // a plain int32 in the header or the unscrambled stream set to an edge value
        {
          if (bytes.size() < 4) break;
          static constexpr int32_t kEdges[] = {0, 1, -1, 6, 100, 51200, 51201, 65535, 70000,
                                               INT32_MAX, INT32_MIN};
          int32_t value = kEdges[Pick(0, std::size(kEdges) - 1)];
          if (Pick(0, 3) == 0) value = static_cast<int32_t>(random_());
          const size_t at = static_cast<size_t>(Pick(0, static_cast<int>(bytes.size() - 4)));
          if (at < streamStart) {
            record::PutInt32(bytes.data() + at, value);
          } else {
            // Scrambling positions count from the stream start.
            std::vector<uint8_t> stream(bytes.begin() + static_cast<long>(streamStart), bytes.end());
            platform::ScrambleBytes(stream.data(), stream.size());
            record::PutInt32(stream.data() + (at - streamStart), Pick(0, 1) ? value : static_cast<int16_t>(value));
            platform::ScrambleBytes(stream.data(), stream.size());
            std::copy(stream.begin(), stream.end(), bytes.begin() + static_cast<long>(streamStart));
          }
          break;
        }
      }
    }
    return bytes;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  size_t Index(const std::vector<uint8_t>& v) {
    return static_cast<size_t>(Pick(0, static_cast<int>(v.size()) - 1));
  }
  std::mt19937 random_;
};

struct Outcome {
  int loaded = 0;
  int refused = 0;
};

// Compressed records of a document, re-packed after damage inside the raw record stream, so
// that zlib accepts every block and the damage reaches the element loaders.
std::vector<uint8_t> Repacked(const std::vector<uint8_t>& header, const std::vector<uint8_t>& records) {
  std::ostringstream out;
  {
    TCodeWrite writer(out, -record::GetInt32(header.data() + 4), true);
    const TOptionsRecord options;
    writer.WriteOptions(&options);
    writer.WriteBytes(records.data(), static_cast<int32_t>(records.size()));
    writer.Finish();
  }
  const std::string s = out.str();
  std::vector<uint8_t> bytes(s.begin(), s.end());
  std::copy(header.begin(), header.begin() + 8, bytes.begin());  // keep the (possibly damaged) header
  return bytes;
}

TEST_F(DocumentFilesTest, DamagedFilesLoadOrAreRefused) {
  TPlatte doc;
  Fill(doc, 30, 40, 20, true);
  const auto file = dir / "base.vzk";
  doc.SaveDocument(file, nullptr);
  const std::vector<uint8_t> base = Bytes(file);
  const std::vector<uint8_t> records = ExpandBlocks(base, 9 + 669).stream;

  Mutator mutator(20260101);
  Outcome outcome;
  const auto target = dir / "damaged.vzk";
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> bytes;
    if (round % 2 == 0) {
      bytes = mutator.Mutate(base, 9 + 669);
    } else {
      // Damage inside the records, then packed into valid blocks.
      std::vector<uint8_t> damaged = mutator.Mutate(records, 0);
      platform::ScrambleBytes(damaged.data(), damaged.size());  // Mutate works on scrambled bytes
      bytes = Repacked(base, damaged);
    }
    WriteBytes(target, bytes);
    const int code = LoadCode(target);
    if (code == 0) {
      ++outcome.loaded;
    } else {
      ++outcome.refused;
      ASSERT_TRUE(code == 2 || code == 5 || code == 10) << "round " << round << " code " << code;
    }
  }
  // Both kinds of result occur, so the damage reaches past the header.
  EXPECT_GT(outcome.loaded, 100);
  EXPECT_GT(outcome.refused, 500);
}

TEST_F(DocumentFilesTest, DamagedFileOfSeveralBlocksLoadsOrIsRefused) {
  TPlatte doc;
  Fill(doc, 40, 1100, 77, false);
  const auto file = dir / "base.vzk";
  doc.SaveDocument(file, nullptr);
  const std::vector<uint8_t> base = Bytes(file);
  Mutator mutator(7);
  const auto target = dir / "damaged.vzk";
  for (int round = 0; round < 150; ++round) {
    WriteBytes(target, mutator.Mutate(base, 9 + 669));
    const int code = LoadCode(target);
    ASSERT_TRUE(code == 0 || code == 2 || code == 5 || code == 10) << "round " << round;
  }
}

TEST_F(DocumentFilesTest, DamagedImagesLoadOrAreRefused) {
  TPlatte doc;
  Fill(doc, 30, 40, 20, true);
  const std::vector<uint8_t> base = doc.WriteImage(nullptr);
  Mutator mutator(99);
  Outcome outcome;
  for (int round = 0; round < 2000; ++round) {
    const std::vector<uint8_t> image = mutator.Mutate(base, 9 + 669);
    const auto size = static_cast<int32_t>(image.size());
    // As a whole document read from the image, and as a paste.
    TPlatte loaded;
    try {
      TCodeRead reader(image.data(), size);
      loaded.LoadElements(&reader, nullptr);
      ++outcome.loaded;
    } catch (const TLoadError& e) {
      ASSERT_EQ(e.Code, 10) << "round " << round;
      ++outcome.refused;
    }
    TPlatte target;
    target.SetUndoLimit(1);
    try {
      target.ReadFromBuffer(image.data(), size, nullptr);
    } catch (const TLoadError& e) {
      // A changed magic is no panel (2) or one of another version (5): nothing is pasted.
      ASSERT_TRUE(e.Code == 10 || ((e.Code == 2 || e.Code == 5) && target.GetElementCount() == 0))
          << "round " << round << ": " << e.Code;
    }
    EXPECT_EQ(target.GetSelectionCount(), target.GetElementCount()) << "round " << round;
    // What a paste added is one step, which takes all of it out again.
    target.UndoLast();
    EXPECT_EQ(target.GetElementCount(), 0) << "round " << round;
  }
  EXPECT_GT(outcome.loaded, 100);
  EXPECT_GT(outcome.refused, 500);
}

}  // namespace
}  // namespace docfiles
