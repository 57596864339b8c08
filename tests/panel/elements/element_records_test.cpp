/*
 * Checks the framing around an element's body, using an element whose body is plain text.
 * WriteElement and WriteElementState each put down a six-byte head, a 16-bit type and a 32-bit
 * size, and the element then writes its own body or snapshot. Nine bytes of options open the image
 * and are written and read before the first record.
 */
#include "panel/elements/ElementFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/elements/Element.h"
#include "panel/files/CodeStream.h"
#include "platform/core/record.h"

namespace record = platform::record;

namespace {

// An element whose body is its text; its edit snapshot is the text reversed.
class TextElement : public TElement {
 public:
  explicit TextElement(std::string text) : TElement(etHole, nullptr), Text(std::move(text)) {}
  void Save(TCodeWrite* w) override {
    w->WriteBytes(reinterpret_cast<const uint8_t*>(Text.data()), static_cast<int32_t>(Text.size()));
  }
  void SaveState(TCodeWrite* w) override {
    const std::string r(Text.rbegin(), Text.rend());
    w->WriteBytes(reinterpret_cast<const uint8_t*>(r.data()), static_cast<int32_t>(r.size()));
  }
  int GetSaveSize() override { return static_cast<int>(Text.size()); }
  int GetStateSize() override { return static_cast<int>(Text.size()) + 1000; }  // told apart
  std::string Text;
};

std::string ReadString(TCodeRead& r, int32_t n) {
  std::string s(static_cast<size_t>(n), '\0');
  // Shrinks to the count actually read, so a short read fails the comparison by its length.
  s.resize(static_cast<size_t>(r.ReadBytes(reinterpret_cast<uint8_t*>(s.data()), n)));
  return s;
}

TEST(ElementRecords, RecordsAndSnapshots) {
  TextElement a("first body");
  TextElement b("xyz");
  std::vector<uint8_t> image(8 + 1 + 6 + 10 + 6 + 3);
  TCodeWrite w(image.data(), 2, static_cast<int32_t>(image.size()));
  w.WriteOptions(nullptr);
  WriteElement(&w, &a);
  WriteElementState(&w, &b);
  EXPECT_FALSE(w.Failed());

  TCodeRead r(image.data(), static_cast<int32_t>(image.size()));
  r.ReadOptions(nullptr);
  uint8_t head[6];
  ASSERT_EQ(r.ReadBytes(head, 6), 6);
  EXPECT_EQ(record::GetInt16(head), etHole);
  EXPECT_EQ(record::GetInt32(head + 2), 10);
  EXPECT_EQ(ReadString(r, 10), "first body");
  ASSERT_EQ(r.ReadBytes(head, 6), 6);
  // The head carries what GetStateSize reports, 3 + 1000, and not a count of the three bytes that
  // follow.
  EXPECT_EQ(record::GetInt32(head + 2), 1003);  // the state size
  EXPECT_EQ(ReadString(r, 3), "zyx");

  // A record that does not fit leaves the writer failed, without the body.
  std::vector<uint8_t> small(8 + 1 + 6 + 5);
  TCodeWrite ws(small.data(), 1, static_cast<int32_t>(small.size()));
  ws.WriteOptions(nullptr);
  WriteElement(&ws, &a);
  EXPECT_TRUE(ws.Failed());
  EXPECT_EQ(ws.GetImagePosition(), 8 + 1 + 6);
}

}  // namespace
