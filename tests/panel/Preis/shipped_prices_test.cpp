// The price lists shipped in data/: every key the calculation reads is there, and they price
// a panel with one element of every kind, milled and laser cut, in both data languages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "panel/document/Platte.h"
#include "panel/elements/DHole.h"
#include "panel/elements/Group.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/elements/GravurItem.h"
#include "panel/elements/HPGLGravur.h"
#include "panel/elements/Hole.h"
#include "panel/elements/LibElement.h"
#include "panel/elements/Plane.h"
#include "panel/elements/RectHole.h"
#include "panel/elements/TextGravur.h"
#include "panel/files/Cutters.h"
#include "panel/files/PanelServices.h"
#include "panel/files/GravurColors.h"
#include "panel/files/LibElementIO.h"
#include "panel/shxfont/FontInfos.h"
#include "platform/core/ini.h"
#include "tests/panel/Preis/price_fixture.h"
#include "tests/panel/support/fake_messages.h"

namespace {

using testing::HasSubstr;

const std::filesystem::path kData = QX_SHIPPED_DATA_DIR;

// The shipped installation as the program sets it up, in the data language of the case.
class ShippedPrices : public ::testing::TestWithParam<int> {
 protected:
  ShippedPrices() {
    GlobalOptions.ConfPath = kData;
    GlobalOptions.FontPath = kData / "Font" / "";
    DataLanguage = GetParam();
    messages_.separators =
        GetParam() == 1 ? platform::kEnglishSeparators : platform::kGermanSeparators;
    milling_ = std::make_unique<TCutters>("Werkzeug.ini", false);
    laser_ = std::make_unique<TCutters>("WerkzeugL.ini", false);
    fonts_ = std::make_unique<TFontInfos>();
    colours_ = std::make_unique<TGravurColors>();
    installFonts_ = std::make_unique<TInstallFontInfos>(fonts_.get());
    installColours_ = std::make_unique<TInstallGravurColors>(colours_.get());
    library_ = std::make_unique<TLibElementIO>(kData / "QXLib");
    installLibrary_ = std::make_unique<TInstallLibElementIO>(library_.get());
    TDocumentServices services;
    services.CutterTable = [this](uint8_t kind) {
      return kind == 0 ? milling_.get() : laser_.get();
    };
    services.MakePriceCalculation = MakePriceCalculation;
    services.MakeHpglStore = [] { return std::make_unique<THPGLFiles>(); };
    installServices_ = std::make_unique<TInstallDocumentServices>(services);
  }

  // A 200 x 100 mm panel in the first material of the kind's material file (aluminium, or
  // acrylic glass for the laser) with one element of every kind, the last inside a group.
  void Fill(TPlatte& doc, uint8_t kind) {
    auto* outline = new TBorder(&doc);
    outline->Width = 200000;
    outline->Height = 100000;
    outline->Thickness = 2000;
    outline->MachiningKind = kind;
    outline->MaterialNumber = kind == 0 ? 1 : 11;
    outline->UpdateMaterial();
    outline->QuoteMaterialName = kind == 0 ? "Aluminium" : "Acrylglas";
    outline->QuoteColorName = outline->ColorName;
    doc.AppendElement(outline);
    doc.SetMachiningKind(kind);

    auto add = [&](TElement* e, TPoint at) {
      e->Position = at;
      e->Unit = UnitMillimetre;
      e->SelectCutter(doc.GetCutters());
      e->Recalc();
      doc.AppendElement(e);
    };
    auto* hole = new THole(&doc);
    hole->Diameter = 4000;
    add(hole, {10000, 10000});
    auto* countersunk = new THole(&doc);
    countersunk->Diameter = 3000;
    countersunk->CountersinkKind = 1;
    add(countersunk, {20000, 10000});
    auto* threaded = new THole(&doc);
    threaded->Diameter = 4000;
    threaded->ThreadKind = 1;
    add(threaded, {30000, 10000});
    auto* dhole = new TDHole(&doc);
    add(dhole, {40000, 10000});
    auto* cutout = new TRectHole(&doc);
    cutout->Width = 40000;
    cutout->Height = 20000;
    add(cutout, {80000, 50000});
    auto* plane = new TPlane(&doc);
    plane->Shape = TPlane::ShapeRectangle;
    plane->Width = 30000;
    plane->Height = 20000;
    add(plane, {150000, 50000});
    // The first part of the default library.
    auto* part = new TLibElement(&doc);
    part->Position = {120000, 20000};
    part->Unit = UnitMillimetre;
    part->ReloadFromLibrary();
    doc.AppendElement(part);
    // A plotted drawing of two pens, and an engraved rectangle.
    const std::string plot = "IN;SP1;PU0,0;PD4000,0,4000,400;SP2;PU0,800;PD4000,800;";
    auto* store = dynamic_cast<THPGLFiles*>(doc.GetHpglStore());
    ASSERT_NE(store, nullptr);
    THPGLFile* drawing =
        store->Add(std::make_unique<THPGLFile>("logo.plt", plot.data(), plot.size()));
    auto* engraving = new THPGLGravur(&doc);
    engraving->File = drawing;
    engraving->PenAssigns = drawing->PenAssigns;
    engraving->PenAssigns.resize(static_cast<std::size_t>(drawing->GetPenCount()));
    add(engraving, {150000, 85000});
    auto* item = new TGravurItem(&doc);
    item->Kind = TGravurItem::ShapeRectangle;
    item->Width = 30000;
    item->Height = 10000;
    add(item, {100000, 20000});
    // Two texts in different fill colours of the colour table.
    for (int i = 0; i < 2; ++i) {
      auto* text = new TTextGravur(&doc);
      text->SetLines({i == 0 ? "FRONT" : "Power"});
      text->ColorNumber = colours_->Get(i)->Nummer;
      add(text, {60000, 80000 - i * 10000});
    }
    auto* group = new TGroup(&doc);
    auto* inner = new THole(&doc);
    inner->Diameter = 6000;
    inner->Position = {100000, 90000};
    inner->Recalc();
    group->AddChild(inner);
    group->Recalc();
    doc.AppendElement(group);
  }

  TScopedSettings settings_;
  FakeMessages messages_;
  std::unique_ptr<TCutters> milling_, laser_;
  std::unique_ptr<TFontInfos> fonts_;
  std::unique_ptr<TGravurColors> colours_;
  std::unique_ptr<TInstallFontInfos> installFonts_;
  std::unique_ptr<TInstallGravurColors> installColours_;
  std::unique_ptr<TLibElementIO> library_;
  std::unique_ptr<TInstallLibElementIO> installLibrary_;
  std::unique_ptr<TInstallDocumentServices> installServices_;
};

TEST_P(ShippedPrices, EveryKeyIsThere) {
  const std::string suffix = GetParam() == 1 ? "GB" : "";
  for (const char* name : {"Preise.ini", "PreiseL.ini"}) {
    SCOPED_TRACE(name);
    platform::IniFile ini(kData / name);
    ASSERT_TRUE(ini.Exists());
    auto expect = [&](const std::string& section, std::vector<std::string> keys) {
      for (const auto& key : keys) EXPECT_TRUE(ini.ValueExists(section, key)) << section << " " << key;
    };
    expect("Firma", {"Name", "Datum" + suffix, "Waehrung"});
    expect("Preise",
           {"PreisFaktor", "VorNacharbeit", "MaterialOffset", "AuslegenBasis", "AuslegenStrecke",
            "AuslegenFlaeche", "MehrFarbBasis", "MehrFarb", "WerkzeugWechsel", "Rueckseite",
            "Rahmen", "Bohrung", "D-Bohrung", "Senkung", "Gewinde", "RechtDurch", "Planflaeche",
            "PlanflaecheRand", "BibElement", "Gravur", "RahmenBasis", "BohrungBasis",
            "D-BohrungBasis", "SenkungBasis", "GewindeBasis", "RechtDurchBasis",
            "PlanflaecheBasis", "GravurBasis", "ZwPlanenFaktor", "PlanflaecheRundFaktor"});
    expect("Parameter", {"RechtDurchGrenzD", "MultiSchrittFaktor", "MultiSchrittFaktorGravur"});
    const TPriceList list = ReadPriceList(ini, suffix);
    for (const char* section : {"Rabatt", "RabattKDMat"}) {
      expect(section, {"Anfrage"});
      const TDiscountTable& table =
          section == std::string("Rabatt") ? list.Discounts : list.DiscountsCustomerMaterial;
      for (std::size_t n = 1; n <= table.Entries.size(); ++n)
        expect(section, {"Menge" + std::to_string(n), "Rabatt" + std::to_string(n)});
    }
    for (const char* section : {"KopfText", "FussText", "FussTextKdMat"})
      EXPECT_FALSE(ini.ReadSection(section + suffix).empty()) << section << suffix;
    // The ordering tool shows this behind every amount.
    EXPECT_EQ(ini.ReadString("Firma", "Waehrung"), "\x80");
  }
}

TEST_P(ShippedPrices, APanelOfEveryKindIsPriced) {
  const bool english = GetParam() == 1;
  for (uint8_t kind : {0, 1}) {
    SCOPED_TRACE(int{kind});
    TPlatte doc;
    Fill(doc, kind);
    std::vector<std::string> lines;
    std::string scale;
    const double total = doc.CalcPrice(true, false, &lines, &scale);
    if (getenv("QX_SHOW_QUOTATION"))
      for (const auto& l : lines) std::printf("%s\n", platform::Utf8From1252(l).c_str());
    EXPECT_GT(total, 10);
    EXPECT_LT(total, 200);
    EXPECT_EQ(scale, "1=0\n5=5000\n10=10000\n25=15000\n50=20000\n100=*");
    const auto body = pricetest::Body(lines);
    // Outline, four holes (one in the group), D-hole, cut-out and plane: each its line with
    // a price; a laser cannot make the plane.
    for (const char* type : {"Material", "Rahmen", "Bohrung", "D-Bohrung", "Rect. Durch.",
                             "Planfl", "Text-Gravur", "Bib.-Element", "HPGL-Gravur",
                             "Grav.-Recht."}) {
      const std::string line = pricetest::LineOf(lines, type);
      ASSERT_FALSE(line.empty()) << type;
      EXPECT_EQ(line.size(), 79u);
      if (kind == 1 && std::string(type) == "Planfl") {
        EXPECT_THAT(line, testing::EndsWith("------ \x80"));
      } else {
        EXPECT_THAT(line, testing::Not(testing::EndsWith(" 0,00 \x80"))) << line;
        EXPECT_THAT(line, testing::Not(testing::EndsWith(" 0.00 \x80"))) << line;
        EXPECT_THAT(line, testing::Not(HasSubstr("------ \x80"))) << line;
      }
    }
    int holes = 0;
    for (const std::string& line : body) holes += line.rfind("Bohrung ", 0) == 0;
    EXPECT_EQ(holes, 4);
    // The texts are filled with two colours.
    EXPECT_THAT(body, testing::Contains(HasSubstr("| Gravuren mit Farbe auslegen ")));
    EXPECT_THAT(body, testing::Contains(HasSubstr("| Mehrfarbzuschlag (2 Farben) ")));
    EXPECT_THAT(lines[1], HasSubstr(english ? "2025-03-01" : "01.03.2025"));
    EXPECT_EQ(lines[3], english ? (kind ? "Quotation for laser-cut front panels"
                                        : "Quotation for milled front panels")
                                : platform::To1252(kind ? "Angebot für lasergeschnittene Frontplatten"
                                                        : "Angebot für gefräste Frontplatten"));
    EXPECT_EQ(lines.back(), english ? "The prices apply to orders placed with the ordering program."
                                    : platform::To1252("Die Preise gelten für Bestellungen über das Bestellprogramm."));
    // The same panel without a quotation costs the same.
    EXPECT_DOUBLE_EQ(doc.CalcPrice(true, false, nullptr, nullptr), total);
    // Customer material: no material and no outline; its own discounts.
    std::string kdScale;
    EXPECT_LT(doc.CalcPrice(true, true, nullptr, &kdScale), total);
    EXPECT_EQ(kdScale, "1=0\n10=5000\n50=10000\n200=*");
  }
}

// A part costs the same from the picture library as from the vector library: laser cut, its
// price is the base price plus its cut contour, for the XLR socket a 24 mm circle and two of
// 3.2 mm, 95.5 mm, at any angle. The picture's strokes are polygons of 10 µm units, the
// vector drawing's arcs: their lengths differ by less than a thousandth.
TEST_P(ShippedPrices, APartCostsTheSameFromThePictureAndTheVectorLibrary) {
  struct Priced {
    int32_t path = 0;
    std::string price;  // the quotation line's last column
  };
  const auto priced = [](const char* library, int32_t angle) {
    TPlatte doc;
    auto* outline = new TBorder(&doc);
    outline->Width = 80000;
    outline->Height = 50000;
    outline->Thickness = 2000;
    outline->MachiningKind = 1;
    outline->MaterialNumber = 11;
    outline->UpdateMaterial();
    doc.AppendElement(outline);
    doc.SetMachiningKind(1);
    auto* part = new TLibElement(&doc);
    part->Position = {40000, 25000};
    part->Unit = UnitMillimetre;
    part->LibraryKey = library;
    part->ElementKey = "XLR";
    part->SetAngle(angle);
    part->Recalc();
    doc.AppendElement(part);
    EXPECT_FALSE(part->Error) << library;
    Priced result;
    result.path = part->GetPathLength();
    std::vector<std::string> lines;
    doc.CalcPrice(true, false, &lines, nullptr);
    const std::string line = pricetest::LineOf(lines, "Bib.-Element");
    EXPECT_NE(line.rfind('|'), std::string::npos) << line;
    result.price = line.substr(std::min(line.size(), line.rfind('|')));
    return result;
  };
  for (int32_t angle : {0, 90000, 30000}) {
    SCOPED_TRACE(angle);
    const Priced picture = priced("Bauteile", angle);
    const Priced vector = priced("BauteileVektor", angle);
    EXPECT_NEAR(vector.path, 95504, 95);
    EXPECT_NEAR(picture.path, vector.path, 95);
    EXPECT_EQ(picture.price, vector.price);
    EXPECT_EQ(picture.price, GetParam() == 1 ? "|    0.87 \x80" : "|    0,87 \x80");
  }
}

// A part inserted while the program spoke the other language is named in the quotation's
// language, library and part whole, as the installation's library names them.
TEST_P(ShippedPrices, APartIsNamedInTheLanguageOfTheQuotation) {
  const int language = GetParam();
  TPlatte doc;
  auto* outline = new TBorder(&doc);
  outline->Width = 80000;
  outline->Height = 50000;
  outline->Thickness = 2000;
  outline->UpdateMaterial();
  doc.AppendElement(outline);
  struct Case {
    const char* library;
    const char* part;
    const char* names[2];
  } cases[] = {
      {"BauteileVektor", "XLR",
       {"Frontplatten-Bauteile (Vektor)/XLR-Einbaubuchse (D-Form)", "Panel parts (vector)/XLR panel socket (D size)"}},
      {"Bauteile", "LED3", {"Frontplatten-Bauteile (Bild)/LED-Fassung 3 mm", "Panel parts (picture)/LED holder 3 mm"}},
  };
  for (const Case& c : cases) {
    DataLanguage = 1 - language;  // inserted in the other language
    auto* part = new TLibElement(&doc);
    part->Position = {40000, 25000};
    part->Unit = UnitMillimetre;
    part->LibraryKey = c.library;
    part->ElementKey = c.part;
    part->Recalc();
    doc.AppendElement(part);
    ASSERT_FALSE(part->Error) << c.library;
    EXPECT_EQ(platform::Utf8From1252(part->LibraryName + "/" + part->ElementName), c.names[1 - language]);
    DataLanguage = language;  // the switch
    std::vector<std::string> lines;
    doc.CalcPrice(true, false, &lines, nullptr);
    EXPECT_EQ(platform::Utf8From1252(pricetest::RemarkOf(lines, "Bib.-Element")), c.names[language]) << c.part;
    doc.RemoveElement(part);
    delete part;
  }
  // A part the installation's library does not know keeps the names it was loaded with.
  auto* foreign = new TLibElement(&doc);
  foreign->LibraryKey = "Fremd";
  foreign->ElementKey = "Teil";
  foreign->LibraryName = "Fremde Teile";
  foreign->ElementName = "Buchse";
  foreign->Recalc();
  doc.AppendElement(foreign);
  std::vector<std::string> lines;
  doc.CalcPrice(true, false, &lines, nullptr);
  EXPECT_EQ(pricetest::RemarkOf(lines, "Bib.-Element"), "Fremde Teile/Buchse");
}

INSTANTIATE_TEST_SUITE_P(DataLanguages, ShippedPrices, testing::Values(0, 1));

}  // namespace
