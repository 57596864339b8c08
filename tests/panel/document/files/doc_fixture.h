#pragma once
// Documents for the file and image tests: a real outline (TBorder) followed by parts of a
// test-only element class registered with the element factory, since the other element
// classes are not part of these tests.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/ElementFactory.h"
#include "panel/files/CodeStream.h"
#include "panel/files/OptionsRecord.h"
#include "platform/core/record.h"
#include "platform/core/scramble.h"
#include "tests/panel/files/conf_folder.h"

namespace record = platform::record;

namespace docfiles {

// A part whose body is the record opening, an int32 length and that many payload bytes.
class TestPart : public TElement {
 public:
  static constexpr uint8_t kType = etHole;
  static constexpr int kFixed = RecordOpeningSize + 4;

  TestPart(TPoint position, std::string payload) : TElement(kType, nullptr), Payload(std::move(payload)) {
    Position = position;
    Unit = UnitMillimetre;
  }
  TestPart(TElementOwner* owner, TCodeRead* reader) : TElement(kType, owner) { Load(reader); }

  void Save(TCodeWrite* writer) override {
    uint8_t head[kFixed] = {};
    PutRecordOpening(head);
    record::PutInt32(head + RecordOpeningSize, static_cast<int32_t>(Payload.size()));
    writer->WriteBytes(head, kFixed);
    writer->WriteBytes(reinterpret_cast<const uint8_t*>(Payload.data()),
                       static_cast<int32_t>(Payload.size()));
  }
  void Load(TCodeRead* reader) override {
    uint8_t head[kFixed];
    if (reader->ReadBytes(head, kFixed) != kFixed) return;
    TakeRecordOpening(head);
    Payload.clear();
    reader->ReadBytesInto(Payload, record::GetInt32(head + RecordOpeningSize));
  }
  int GetSaveSize() override { return kFixed + static_cast<int>(Payload.size()); }

  std::string Payload;
};

// Installs a loader for the scope of a test.
class ScopedLoader {
 public:
  ScopedLoader(int32_t type, TElementLoader loader) : type_(type), saved_(RegisterElementLoader(type, loader)) {}
  ~ScopedLoader() { RegisterElementLoader(type_, saved_); }

 private:
  int32_t type_;
  TElementLoader saved_;
};

inline TOptionsRecord SomeOptions() {
  TOptions o = BuiltInDefaultOptions();
  o.GridX = 1270;
  o.OriginX = -5000;
  o.OriginY = 777;
  o.Unit = 1;
  o.PriceKey = 2001;
  TOptionsRecord r;
  PackOptions(o, r);
  return r;
}

// Payload of part `i`: a pattern that compresses well, or bytes that do not compress.
inline std::string Payload(int i, size_t length, bool compressible) {
  std::string s(length, '\0');
  uint32_t x = 2654435761u * static_cast<uint32_t>(i + 1);
  for (size_t k = 0; k < length; ++k) {
    x = x * 1664525u + 1013904223u;
    s[k] = compressible ? static_cast<char>('a' + (i + k) % 7) : static_cast<char>(x >> 24);
  }
  return s;
}

class DocumentFilesTest : public ConfFolderTest {
 protected:
  // Record of an outline with a remark of `remarkLength` bytes.
  static int OutlineRecordSize(int remarkLength) {
    return TCodeRead::RecordHeadSize + TBorder::FixedRecordSize + remarkLength;
  }
  static int PartRecordSize(size_t payload) {
    return TCodeRead::RecordHeadSize + TestPart::kFixed + static_cast<int>(payload);
  }

  // An outline with a remark, then `parts` parts with payloads of `payload` bytes.
  static void Fill(TPlatte& doc, int remarkLength, int parts, size_t payload, bool compressible) {
    auto* outline = new TBorder(&doc);
    outline->Unit = UnitMillimetre;
    outline->Width = 160000;
    outline->Height = 90000;
    outline->Thickness = 2500;
    outline->MaterialName = "Aluminium";
    outline->Remark = std::string(static_cast<size_t>(remarkLength), 'r');
    outline->Recalc();
    doc.AppendElement(outline);
    for (int i = 0; i < parts; ++i) {
      auto* part = new TestPart({(i * 1000) % 150000, (i * 37) % 80000}, Payload(i, payload, compressible));
      part->Flags = i & 0x1C1;
      doc.AppendElement(part);
    }
  }

  // Everything the document stores, as the bytes of a whole-document image.
  static std::vector<uint8_t> Stored(TPlatte& doc) {
    doc.ClearSelection();
    return doc.WriteImage(nullptr);
  }

  static std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    const std::string s = qxtest::ReadAll(file);
    return {s.begin(), s.end()};
  }
  static void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Loads `file` into a fresh document; the code of the TLoadError, or 0 when it loaded.
  static int LoadCode(const std::filesystem::path& file, std::unique_ptr<TPlatte>* loaded = nullptr) {
    auto doc = std::make_unique<TPlatte>();
    int code = 0;
    try {
      TOptionsRecord options;
      doc->LoadDocument(file, &options);
    } catch (const TLoadError& e) {
      code = e.Code;
    }
    if (loaded) *loaded = std::move(doc);
    return code;
  }

  ScopedLoader parts_{TestPart::kType, &LoadElement<TestPart>};
};

// The blocks of a compressed stream starting at `from`: their raw sizes and the record
// stream they hold.
struct Expanded {
  std::vector<int32_t> stored;
  std::vector<int32_t> raw;
  std::vector<uint8_t> stream;
};

Expanded ExpandBlocks(const std::vector<uint8_t>& file, size_t from);

}  // namespace docfiles
