/*
 * Puts the order engine's global surroundings under a test's control and helps it build and read
 * raw bytes. OrderTest swaps in the settings first, then sets up the error recorder, the host and
 * the catalogue, and tears them down in reverse, because members follow their declaration order.
 * The catalogue is published by address before the constructor body fills it, so a test finds it
 * complete. Bytes appends values one after another, and Get16 and Get32 read them back at a byte
 * offset.
 */
#pragma once
// What the order tests share: a host standing in for the main window, engine settings
// reset around every test, a small goods catalogue, and a builder of raw file bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "order/Meklib/OrderServices.h"
#include "order/OtherItems/OtherItems.h"
#include "platform/core/ini.h"
#include "platform/core/record.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/support/temp_dir.h"

namespace qxtest {

class FakeOrderHost : public TOrderHost {
 public:
  int32_t CurrentTaxRate() const override { return taxRate; }
  std::string OrderText() const override { return orderText; }
  // The path is recorded before the preset answer goes back, so a test can check both that the
  // question came and what followed. Unless a test sets the answer, the host refuses.
  bool ConfirmOverwriteUnreadProject(const std::filesystem::path& path) override {
    asked.push_back(path);
    return answer;
  }
  bool ConfirmReplaceChangedProject(const std::filesystem::path& path) override {
    askedChanged.push_back(path);
    return answerChanged;
  }
  void ReportNamesNotStorable(const std::filesystem::path& file, const std::vector<std::string>& names) override {
    notStorable.push_back({file, names});
  }

  int32_t taxRate = 16000;
  std::string orderText;
  bool answer = false;
  std::vector<std::filesystem::path> asked;
  bool answerChanged = false;
  std::vector<std::filesystem::path> askedChanged;
  std::vector<std::pair<std::filesystem::path, std::vector<std::string>>> notStorable;

 private:
  // Declared last, so the fields above exist before the host is installed and still exist while it
  // is being taken out.
  TInstallOrderHost install_{this};
};

// Goods catalogue in waren.ini form: a priced knob, a bolt priced by length, and two
// entries sharing one article number.
inline const char kWaren[] =
    "[Knopf]\r\n"
    "VuvorovNr=ZK-DK15-6\r\n"
    "StaffelMengen=10\r\n"
    "Preis=2.5,2\r\n"
    "Rabatt=0,5\r\n"
    "[Bolzen]\r\n"
    "Parameter001=L\xE4nge\r\n"
    "P1Kurz=L\r\n"
    "Preis=P1*0.12\r\n"
    "VuvorovNr=B-1\r\n"
    "[Doppelt alt]\r\n"
    "VuvorovNr=D-1\r\n"
    "Preis=1\r\n"
    "[Doppelt neu]\r\n"
    "VuvorovNr=D-1\r\n"
    "Preis=2\r\n";

class OrderTest : public ::testing::Test {
 protected:
  static TOrderSettings EnglishShown() {
    TOrderSettings s;
    s.ShownSeparators = platform::kEnglishSeparators;
    s.ShownLanguage = 1;
    return s;
  }

  OrderTest() { catalogue = LoadCatalogue(platform::IniFile::FromText(kWaren), "DE01", "DE"); }
  // Returns the first article of that name, or null. The catalogue keeps ownership, so a line
  // holding the pointer must not be used after the fixture is gone.
  const TItem* Article(std::string_view name) const {
    for (const auto& item : catalogue)
      if (item->Name == name) return item.get();
    return nullptr;
  }

  platform::ScopedValue<TOrderSettings> settings{OrderSettings(), EnglishShown()};
  RecordingErrorDisplay errors;
  FakeOrderHost host;
  TempDir dir;
  TItems catalogue;
  TInstallCatalogue publishedCatalogue{&catalogue};
};

// Little-endian bytes for hand-made files.
class Bytes {
 public:
  Bytes& I16(int16_t v) {
    uint8_t b[2];
    platform::record::PutInt16(b, v);
    s_.append(reinterpret_cast<const char*>(b), 2);
    return *this;
  }
  Bytes& I32(int32_t v) {
    uint8_t b[4];
    platform::record::PutInt32(b, v);
    s_.append(reinterpret_cast<const char*>(b), 4);
    return *this;
  }
  Bytes& Text(std::string_view t) {
    s_.append(t);
    return *this;
  }
  Bytes& Zeros(size_t n) {
    s_.append(n, '\0');
    return *this;
  }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

// The caller must leave two readable bytes at the offset; the length of the string is not checked.
inline int16_t Get16(const std::string& s, size_t at) {
  return platform::record::GetInt16(reinterpret_cast<const uint8_t*>(s.data() + at));
}
inline int32_t Get32(const std::string& s, size_t at) {
  return platform::record::GetInt32(reinterpret_cast<const uint8_t*>(s.data() + at));
}

}  // namespace qxtest
