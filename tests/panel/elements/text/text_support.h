#pragma once
// Shared pieces of the text engraving tests: an installation of our own (a font folder with
// a small font of known geometry, Schrift.ini and Gravur.ini) installed as the run's font list
// and colour table for the scope of a test, with the user's messages recorded.
//
// The font "txt" (file txt.shx, the default) is 10 shape units above the baseline, so one
// unit is height div 10 micrometres. Each of its letters A, B, C, H, I is the same glyph: a
// stroke from the baseline up 10 units and one to the right 6 units (16 units of strokes), an
// advance of 8 units. The space advances 8 units. At height 3500 a unit is 350 µm: "AB" inks
// x 0..4900 and y 0..3500 from its origin.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panel/Grafik/DrawArea.h"
#include "panel/files/CodeStream.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/ElementFactory.h"
#include "panel/elements/TextGravur.h"
#include "panel/files/GravurColors.h"
#include "panel/files/PanelServices.h"
#include "panel/shxfont/FontInfos.h"
#include "tests/panel/elements/holes/hole_support.h"
#include "tests/panel/files/conf_folder.h"
#include "tests/panel/shxfont/shx_fixture.h"
#include "tests/panel/support/fake_messages.h"

namespace texttest {

constexpr int kUnits = 10;         // shape units above the baseline
constexpr int kGlyphWidth = 6;     // units of ink
constexpr int kAdvance = 8;        // units from one letter to the next
constexpr int kGlyphStrokes = 16;  // units of strokes per letter

// A font of the glyph above under the internal name `name`, `units` shape units above the
// baseline (fewer units draw the same glyph larger).
inline std::string FontFile(const std::string& name, int units = kUnits) {
  const std::vector<int> glyph = {2, 8, 0, 0, 1, 0xA4, 0x60, 2, 0xAC, 0x20, 0};
  std::vector<shxtest::Shape> shapes = {shxtest::Header(units, name),
                                        shxtest::Make(32, {2, 0x80, 0})};
  for (int c : {'A', 'B', 'C', 'H', 'I'}) shapes.push_back(shxtest::Make(c, glyph));
  return shxtest::NormalFile(shapes);
}

// Fonts in <temp>/Font: "txt" (default, automatic milling with B = 9 mm) and "Zweit" (no
// automatic milling). Colours: "Weiß" numbered 3, "Schwarz" numbered 0.
class TextTest : public ConfFolderTest {
 protected:
  void SetUp() override {
    ConfFolderTest::SetUp();
    GlobalOptions.FontPath = dir.path() / "Font" / "";
    dir.Write("Font/txt.shx", FontFile("txt"));
    dir.Write("Font/zweit.shx", FontFile("Zweit"));
    dir.Write("Schrift.ini",
              "[txt]\r\nDefault=1\r\nAutoFraesA=0\r\nAutoFraesB=9000\r\n[Zweit]\r\nAutoFraesB=100\r\n");
    dir.Write("Gravur.ini",
              "[Wei\xDF]\r\nNummer=3\r\nFarbe=16777215\r\n[Schwarz]\r\nNummer=0\r\nFarbe=0\r\n");
    InstallFonts();
    colors = std::make_unique<TGravurColors>();
    colorsInstalled_.emplace(colors.get());
  }

  // Builds the font list from the font folder as it is now and makes it the run's list.
  void InstallFonts() {
    fontsInstalled_.reset();
    fonts = std::make_unique<TFontInfos>();
    fontsInstalled_.emplace(fonts.get());
  }
  // Makes the font folder empty and builds the list again: no font is installed.
  void RemoveFonts() {
    std::filesystem::remove_all(GlobalOptions.FontPath);
    std::filesystem::create_directories(GlobalOptions.FontPath);
    InstallFonts();
  }

  // A text of `lines` at height 3500 in font "txt", cutter 200, at `position`.
  static std::unique_ptr<TTextGravur> Text(std::vector<std::string> lines,
                                           TPoint position = {0, 0}) {
    auto t = std::make_unique<TTextGravur>(nullptr);
    t->SetLines(lines);
    t->Position = position;
    t->Unit = UnitMillimetre;
    t->Recalc();
    return t;
  }

  FakeMessages messages;
  std::unique_ptr<TFontInfos> fonts;
  std::unique_ptr<TGravurColors> colors;

 private:
  std::optional<TInstallFontInfos> fontsInstalled_;
  std::optional<TInstallGravurColors> colorsInstalled_;
};

// Records every stroke an element draws, in output coordinates.
class StrokeArea : public TDrawArea {
 public:
  struct Stroke {
    TPoint from, to;
    friend bool operator==(const Stroke&, const Stroke&) = default;
  };
  void LineTo(int x, int y) override {
    const TPoint from = LastPoint;
    TDrawArea::LineTo(x, y);
    Strokes.push_back({from, LastPoint});
  }
  std::vector<Stroke> Strokes;
};

// Appends a rectangular panel outline of width x height (micrometres) to the document.
inline void AddOutline(TPlatte& doc, int32_t width, int32_t height) {
  auto* outline = new TBorder(&doc);
  outline->Unit = UnitMillimetre;
  outline->Width = width;
  outline->Height = height;
  outline->Recalc();
  doc.AppendElement(outline);
}

using holetest::FirstBody;
using holetest::Image;
using holetest::RawImage;

// The elements of a memory image, read back.
inline std::vector<std::unique_ptr<TElement>> ReadBack(const std::vector<uint8_t>& image) {
  TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
  reader.ReadOptions(nullptr);
  std::vector<std::unique_ptr<TElement>> elements;
  while (auto e = ReadElement(&reader, nullptr)) elements.push_back(std::move(e));
  return elements;
}

}  // namespace texttest
