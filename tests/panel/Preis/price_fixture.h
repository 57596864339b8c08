#pragma once
// What the price tests share: an outline, price lists from text, a cutter table built in
// place, the quotation separators pinned, and a temporary configuration folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "panel/Preis/PreisFraes.h"
#include "panel/elements/Border.h"
#include "panel/elements/Units.h"
#include "panel/files/Cutters.h"
#include "platform/core/codepage.h"
#include "tests/panel/files/conf_folder.h"
#include "tests/panel/support/fake_messages.h"

namespace pricetest {

// A price list from INI text written in UTF-8.
inline TPriceList List(const std::string& utf8, const char* suffix = "") {
  return ReadPriceList(std::string_view(platform::To1252(utf8)), suffix);
}

// A cutter as the price reads it.
struct CutterSpec {
  int art;
  int diameter;
  int plunge = 2000;      // MaxEintauchTiefe
  int singlePass = 3000;  // MaxDurchbruchTiefe
  int threadMin = 0, threadMax = 0;
};

inline std::unique_ptr<TCutters> Table(const std::vector<CutterSpec>& specs) {
  auto table = std::make_unique<TCutters>();
  for (const CutterSpec& s : specs) {
    auto c = std::make_unique<TCutter>();
    c->Art = s.art;
    c->Durchmesser = s.diameter;
    c->MaxEintauchTiefe = s.plunge;
    c->MaxDurchbruchTiefe = s.singlePass;
    c->SpezialParameter1 = s.threadMin;
    c->SpezialParameter2 = s.threadMax;
    c->MaxGewSteigung = s.threadMax > 0 ? 3000 : 0;
    c->SectionName = c->Names[0] = c->Names[1] = "F" + std::to_string(s.diameter);
    table->Insert(std::move(c));
  }
  return table;
}

// Lines after the quotation head (the lines up to and including the rule below the table
// head), so that tests look at the priced lines only.
inline std::vector<std::string> Body(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("-------------+", 0) == 0)
      return std::vector<std::string>(lines.begin() + i + 1, lines.end());
  }
  return lines;
}

// The quotation line of `type` (the first whose type column starts with it), or "".
inline std::string LineOf(const std::vector<std::string>& lines, const std::string& type) {
  for (const std::string& line : Body(lines))
    if (line.rfind(type, 0) == 0) return line;
  return {};
}

// The whole remark of the quotation line of `type`: its remark column and those of the lines
// that carry it on below (empty type column), joined with a blank, trailing blanks dropped.
inline std::string RemarkOf(const std::vector<std::string>& lines, const std::string& type) {
  const std::vector<std::string> body = Body(lines);
  const auto remark = [](const std::string& line) {
    std::string column = line.size() > 31 ? line.substr(31, 36) : std::string();
    while (!column.empty() && column.back() == ' ') column.pop_back();
    return column;
  };
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i].rfind(type, 0) != 0) continue;
    std::string whole = remark(body[i]);
    for (std::size_t k = i + 1; k < body.size() && body[k].rfind(std::string(12, ' ') + " | ", 0) == 0; ++k)
      whole += " " + remark(body[k]);
    return whole;
  }
  return {};
}

// Quotations formatted with German separators and texts, in a configuration folder of the
// test's own; what the user would be shown is recorded in `messages`.
class PriceTest : public ConfFolderTest {
 protected:
  void SetUp() override {
    ConfFolderTest::SetUp();
    outline.Width = 100000;
    outline.Height = 50000;
    outline.Thickness = 2000;
    outline.Unit = UnitMillimetre;
  }

  // UTF-8 text as the quotation holds it (Windows-1252).
  static std::string W(const std::string& utf8) { return platform::To1252(utf8); }

  FakeMessages messages;
  TBorder outline{nullptr};
  std::vector<std::string> lines;
};

}  // namespace pricetest
