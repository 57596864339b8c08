#pragma once
// Shared by the engraving dialog tests: an installation of our own with the shipped engraving
// colours and fonts, plus a big font "Gross" (double-byte codes) that does not choose its
// cutter automatically; the colour table and the font list installed for the run.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "dialog_fixture.h"
#include "panel/files/GravurColors.h"
#include "panel/shxfont/FontInfos.h"
#include "tests/panel/shxfont/shx_fixture.h"
#include "tests/support/temp_dir.h"

namespace dialogtest {

class EngravingTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    namespace fs = std::filesystem;
    const fs::path shipped = QX_SHIPPED_DATA_DIR;
    const fs::path install = dir_.path();
    fs::copy_file(shipped / "Gravur.ini", install / "Gravur.ini");
    fs::copy(shipped / "Font", install / "Font", fs::copy_options::recursive);
    {
      std::ofstream big(install / "Font" / "gross.shx", std::ios::binary);
      big << shxtest::BigFile({shxtest::Header(8, "Gross"), shxtest::Make(0xB0A1, {8, 0x14, 0})});
    }
    {
      std::ifstream in(shipped / "Schrift.ini", std::ios::binary);
      std::ofstream out(install / "Schrift.ini", std::ios::binary);
      out << in.rdbuf() << "\r\n[Gross]\r\nNameGB=Big\r\nDefault=0\r\nAutoFraesA=0\r\nAutoFraesB=0\r\n";
    }
    GlobalOptions.ConfPath = install / "";
    GlobalOptions.FontPath = install / "Font" / "";
    colours_ = std::make_unique<TGravurColors>();
    fonts_ = std::make_unique<TFontInfos>();
    installColours_.emplace(colours_.get());
    installFonts_.emplace(fonts_.get());
  }
  void TearDown() override {
    installFonts_.reset();
    installColours_.reset();
    DialogTest::TearDown();
  }

  // Cutters of every kind: one milling cutter, two engraving cutters and a thread cutter.
  static void InsertEngravingCutters(TCutters& cutters) {
    cutters.Insert(Cutter("Fraeser 1", 1000));
    cutters.Insert(Cutter("Stichel 0,2", 200, kCutterEngraving));
    cutters.Insert(Cutter("Stichel 0,4", 400, kCutterEngraving));
    cutters.Insert(Cutter("Gewinde", 3000, kCutterThread));
  }

  qxtest::TempDir dir_;
  std::unique_ptr<TGravurColors> colours_;
  std::unique_ptr<TFontInfos> fonts_;
  std::optional<TInstallGravurColors> installColours_;
  std::optional<TInstallFontInfos> installFonts_;
};

}  // namespace dialogtest
