// The system-hole sets of the default installation: for every size in whole units that the
// panel dialog makes of 19-inch and of cassette front panels, the set has a section, and the
// command inserts from it the fixing holes of the rack standards, measured on the panel.
#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSpinBox>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "designer/Dialogs/Elements/EditBorderDlg.h"
#include "designer/Dialogs/Tools/InsertSpezialDlg.h"
#include "dialog_fixture.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/Hole.h"
#include "panel/files/SystemHoleSets.h"

namespace {

const std::filesystem::path kShipped = QX_SHIPPED_DATA_DIR;

// The standards' dimensions in millimetres.
constexpr double kUnit = 44.45;             // height unit (HU, HE)
constexpr double kPitch = 5.08;             // width pitch (HP, TE)
constexpr double kRailSpacing = 465.1;      // hole centres of a 19-inch rack's two mounting rails
constexpr double kPatternInset = 6.35;      // lowest rail hole above a unit's lower boundary; the
                                            // highest lies as far below its upper boundary
constexpr double kStripSpacing3HU = 122.5;  // panel screws of a 3 HU subrack, top to bottom
constexpr double kStripPitches = 1.5;       // panel screws of a plug-in unit from its pitch boundary
constexpr double kRackHole = 6.4;           // clearance for M6
constexpr double kCassetteHole = 2.7;       // clearance for M2.5

// x, y, diameter in micrometres.
using THoleAt = std::tuple<int32_t, int32_t, int32_t>;

THoleAt At(double x, double y, double diameter) {
  auto um = [](double mm) { return static_cast<int32_t>(std::llround(mm * 1000)); };
  return {um(x), um(y), um(diameter)};
}

// Holes of one diameter at every pair of `xs` and `ys`, in the order Insert gives them.
std::vector<THoleAt> HolesAt(const std::vector<double>& xs, const std::vector<double>& ys, double diameter) {
  std::vector<THoleAt> holes;
  for (double x : xs) {
    for (double y : ys) holes.push_back(At(x, y, diameter));
  }
  std::sort(holes.begin(), holes.end());
  return holes;
}

// A panel of `he` units lies centred in them; it is fixed at the lowest and the highest hole
// of the rails' pattern, on both rails.
std::vector<THoleAt> RackPanelHoles(int he, double width, double height) {
  const double bottom = (height - he * kUnit) / 2;  // the units' lower boundary
  const double left = (width - kRailSpacing) / 2;
  return HolesAt({left, left + kRailSpacing}, {bottom + kPatternInset, bottom + he * kUnit - kPatternInset},
                 kRackHole);
}

// A plug-in unit's panel lies centred in its units and pitches. The subrack's rails hold the
// screws as far inside the units' boundaries as in a 3 HU subrack, whatever its height; they
// sit on the 1.5 HP line at the left, and from 8 HP at the right as well.
std::vector<THoleAt> CassettePanelHoles(int he, int te, double width, double height) {
  const double inset = (3 * kUnit - kStripSpacing3HU) / 2;
  const double bottom = (height - he * kUnit) / 2;
  const double left = (width - te * kPitch) / 2;
  std::vector<double> xs = {left + kStripPitches * kPitch};
  if (te >= 8) xs.push_back(left + (te - kStripPitches) * kPitch);
  return HolesAt(xs, {bottom + inset, bottom + he * kUnit - inset}, kCassetteHole);
}

struct TPanelCase {
  int he = 0, te = 0;            // te 0: a full 19-inch panel
  int32_t width = 0, height = 0;  // micrometres, as the panel dialog makes them
};

class ShippedSystemHolesTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    GlobalOptions.SpecialPath = kShipped / "System";
    GlobalOptions.ConfPath = kShipped;
    DataLanguage = 0;
  }

  // The size the panel dialog gives a panel of `he` units, and for partial panels `te` pitches.
  TPanelCase DialogSize(int he, int te) {
    if (!border_) {
      border_ = std::make_unique<TEditBorderDlg>(prompts_);
      TBorder outline(nullptr);
      outline.Width = 100000;
      outline.Height = 100000;
      outline.MaterialNumber = 1;
      border_->HandIn(outline, false, false);
      border_->FormShow();
    }
    border_->ComboSystem->setCurrentIndex(te == 0 ? 1 : 0);
    border_->ComboSystemChange();
    border_->EditHE->setValue(0);
    border_->EditHE->setValue(he);
    if (te != 0) {
      border_->EditTE->setValue(0);
      border_->EditTE->setValue(te);
    }
    return {he, te, border_->PanelWidth, border_->PanelHeight};
  }

  // Inserts the set named `name` into a new panel of the case's size, as the command does,
  // and measures what it inserted.
  std::vector<THoleAt> Insert(const std::string& name, const TPanelCase& c) {
    TPlatte doc;
    doc.SetUndoLimit(5);
    auto* outline = new TBorder(&doc);
    outline->Width = c.width;
    outline->Height = c.height;
    outline->Recalc();
    doc.AppendElement(outline);
    TInsertSpezialDlg dialog(prompts_);
    prompts_.modal = [&](QDialog&) {
      dialog.FormShow();
      const auto items = dialog.ListSystem->findItems(QString::fromStdString(name), Qt::MatchExactly);
      EXPECT_EQ(items.size(), 1) << name;
      if (!items.isEmpty()) dialog.ListSystem->setCurrentItem(items[0]);
      return mrOK;
    };
    prompts_.boxes.clear();
    EXPECT_TRUE(InsertSystemHoles(doc, dialog, prompts_));
    EXPECT_TRUE(prompts_.boxes.empty()) << "a section of the panel's size, no question";
    EXPECT_EQ(outline->Width, c.width);
    EXPECT_EQ(outline->Height, c.height);
    std::vector<THoleAt> holes;
    for (TElement* e = outline->Next; e; e = e->Next) {
      auto* hole = dynamic_cast<THole*>(e);
      if (!hole) {
        ADD_FAILURE() << "not a hole";
        continue;
      }
      EXPECT_NE(hole->Flags & TElement::FlagFromDefinition, 0);
      EXPECT_EQ(hole->ThreadKind, 0);
      EXPECT_EQ(hole->CountersinkKind, 0);
      holes.emplace_back(hole->GetPosition().x, hole->GetPosition().y, hole->Diameter);
    }
    std::sort(holes.begin(), holes.end());
    return holes;
  }

  // Every case has a section of its size, in this order, and no other size is in the set.
  void ExpectSizes(const std::string& file, const std::vector<TPanelCase>& cases) {
    std::vector<std::pair<int32_t, int32_t>> sizes, expected;
    for (const TSystemHoleSize& size : TSystemHoleSet(kShipped / "System" / file).Sizes())
      sizes.emplace_back(size.Width, size.Height);
    for (const TPanelCase& c : cases) expected.emplace_back(c.width, c.height);
    EXPECT_EQ(sizes, expected) << file;
  }

  std::unique_ptr<TEditBorderDlg> border_;
};

TEST_F(ShippedSystemHolesTest, TheInstallationListsBothSetsInTheDataLanguage) {
  TInsertSpezialDlg dialog(prompts_);
  for (const auto& [language, names] : std::vector<std::pair<int, std::vector<std::string>>>{
           {0, {"19-Zoll-Frontplatten", "Kassetten-Frontplatten"}},
           {1, {"19 inch front panels", "Cassette front panels"}}}) {
    DataLanguage = language;
    dialog.FormShow();
    std::vector<std::string> listed;
    for (int i = 0; i < dialog.ListSystem->count(); ++i) listed.push_back(dialog.ListSystem->item(i)->text().toStdString());
    EXPECT_EQ(listed, names);
  }
}

TEST_F(ShippedSystemHolesTest, FullPanelsOfOneToSixUnitsGetTheRailHoles) {
  std::vector<TPanelCase> cases;
  for (int he = 1; he <= 6; ++he) cases.push_back(DialogSize(he, 0));
  EXPECT_EQ(cases[0].height, 43600);
  EXPECT_EQ(cases[0].width, 483000);
  ExpectSizes("19Zoll.ini", cases);
  for (const TPanelCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.he) + " HU");
    EXPECT_EQ(Insert("19-Zoll-Frontplatten", c), RackPanelHoles(c.he, c.width / 1000.0, c.height / 1000.0));
  }
}

TEST_F(ShippedSystemHolesTest, CassettePanelsOfThreeAndSixUnitsGetTheStripHoles) {
  std::vector<TPanelCase> cases;
  for (int he : {3, 6}) {
    for (int te : {4, 8, 10, 12, 14, 16, 20, 21, 28, 42}) cases.push_back(DialogSize(he, te));
  }
  EXPECT_EQ(cases[0].height, 128400);
  EXPECT_EQ(cases[0].width, 19980);
  ExpectSizes("Kassetten.ini", cases);
  for (const TPanelCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.he) + " HU " + std::to_string(c.te) + " HP");
    EXPECT_EQ(Insert("Kassetten-Frontplatten", c), CassettePanelHoles(c.he, c.te, c.width / 1000.0, c.height / 1000.0));
  }
}

}  // namespace
