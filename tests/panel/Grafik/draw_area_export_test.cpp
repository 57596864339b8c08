/*
 * Drives the export drawing area with recording plug-ins and compares the text file they write,
 * one line per call, with the expected list. A test copies a built library into a temporary Export
 * folder, loads it, draws through an area on it, and reads the recording back. The area stands in
 * an inner scope because its destruction sends the closing "End", so the recording is complete
 * only afterwards and the library must still be loaded at that moment. Refused plug-ins are
 * checked by the exception and by the absence of an output file.
 */
#include "panel/Grafik/DrawAreaExport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <sstream>

#include "backend_elements.h"
#include "panel/Grafik/ExportPlugins.h"
#include "panel/document/Platte.h"
#include "platform/qt/QtLibrary.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

const std::string kSuffix = platform::kSharedLibrarySuffix;

// An installation folder with an Export folder holding copies of the test plug-ins.
class ExportFolderTest : public ::testing::Test {
 protected:
  // Copies a built library under a name the test chooses, so one binary can stand for several
  // plug-ins; a second copy under the same name replaces the first.
  std::filesystem::path Install(const char* built, const std::string& name) {
    std::filesystem::create_directories(dir_.path() / "Export");
    const auto target = dir_.path() / "Export" / (name + kSuffix);
    std::filesystem::copy_file(built, target, std::filesystem::copy_options::overwrite_existing);
    return target;
  }

  // Uses EXPECT because ASSERT cannot return from a function with a result; a failed load is
  // reported with the loader's text.
  std::unique_ptr<platform::SharedLibrary> Load(const std::filesystem::path& file) {
    std::string error;
    auto library = loader_.Load(file, &error);
    EXPECT_TRUE(library) << error;
    return library;
  }

  Lines Recorded() const {
    std::istringstream in(qxtest::ReadAll(Output()));
    Lines lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::filesystem::path Output() const { return dir_.path() / "panel.rec"; }

  // Members are destroyed in reverse order, so the folder outlives the loader; libraries held by a
  // test body are gone before both.
  qxtest::TempDir dir_;
  platform::QtLibraryLoader loader_;
};

TEST_F(ExportFolderTest, ListsTheLibrariesThatDescribeThemselves) {
  // The expected order puts "b_recorder" before "C_broken", which a plain byte comparison would
  // reverse, since capitals sort before small letters.
  Install(RECORD_FULL, "b_recorder");
  Install(RECORD_NO_INFOS, "a_silent");
  Install(RECORD_NO_LINETO, "C_broken");
  dir_.Write("Export/d_damaged" + kSuffix, "not a library");
  dir_.Write("Export/readme.txt", "text");

  const auto plugins = ListExportPlugins(ExportFolder(dir_.path()), loader_);
  ASSERT_EQ(plugins.size(), 2u);
  EXPECT_EQ(plugins[0].Path.filename(), "b_recorder" + kSuffix);
  EXPECT_EQ(plugins[0].Description, "Recorder");
  EXPECT_EQ(plugins[0].Extension, ".rec");
  EXPECT_DOUBLE_EQ(plugins[0].Resolution, 10.0);
  EXPECT_EQ(ExportFilterEntry(plugins[0]), "Recorder(*.rec)|*.rec");
  // Listed although it cannot draw: it is refused when chosen, with a message saying why.
  EXPECT_EQ(plugins[1].Path.filename(), "C_broken" + kSuffix);

  // A folder that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(ListExportPlugins(dir_.path() / "missing", loader_).empty());
}

TEST_F(ExportFolderTest, ExportFolderIsFoundWithoutRegardToCase) {
  EXPECT_EQ(ExportFolder(dir_.path()), dir_.path() / "Export");  // absent: the usual name
  std::filesystem::create_directories(dir_.path() / "EXPORT");
  // Paths compare by their text, so the result must carry the spelling found on disk even where
  // the file system ignores case.
  EXPECT_EQ(ExportFolder(dir_.path()), dir_.path() / "EXPORT");
}

TEST_F(ExportFolderTest, DocumentReachesThePluginLayerByLayer) {
  TPlatte doc;
  doc.AppendElement(new backendtest::Outline({20000, 10000}, 2000));
  // Appended before the stroke but expected after it: the recording follows the layers, not the
  // order of insertion.
  doc.AppendElement(new backendtest::Hole({5000, 5000}, 1500, backendtest::kRed));
  doc.AppendElement(new backendtest::Stroke({12000, 3000}, {4000, 0}, 300, 200,
                                            backendtest::kBlue));
  {
    auto library = Load(Install(RECORD_FULL, "recorder"));
    {
      TDrawAreaExport area(Output(), *library);
      EXPECT_DOUBLE_EQ(area.Resolution, 10.0);
      doc.Draw(&area, false, true, true);
    }
  }
  // The elements also call Reset and SetToolWidth, which leave no line here. The hole's path
  // starts at 5000 + 1500 = 6500, and the stroke's relative line arrives as the absolute end 12000
  // + 4000 = 16000.
  EXPECT_THAT(Recorded(),
              ElementsAre("GetInfos", "Begin",
                          // outline
                          "SetLayer 1", "SetLineWidth 0", "SetPenColor 000000", "MoveTo 0 0",
                          "LineTo 20000 0", "LineTo 20000 10000", "LineTo 0 10000",
                          "LineTo 0 0",
                          // engravings
                          "SetLayer 3", "SetLineWidth 300", "SetPenColor FF0000",
                          "MoveTo 12000 3000", "LineTo 16000 3000",
                          // holes, an arc under the identity transform
                          "SetLayer 2", "SetLineWidth 0", "SetPenColor 0000FF",
                          "SetBrushColor 0000FF", "BeginContour", "MoveTo 6500 5000",
                          "Arc 0.0000 6.2832 1500 1", "EndContour",
                          // reference marks (none asked for)
                          "SetLayer 100", "End"));
}

TEST_F(ExportFolderTest, PluginWithoutLineToIsRefusedBeforeAnyCall) {
  auto library = Load(Install(RECORD_NO_LINETO, "broken"));
  try {
    // The check happens in the constructor, so no area exists after a refusal.
    TDrawAreaExport area(Output(), *library);
    FAIL() << "an incomplete plug-in was accepted";
  } catch (const TExportPluginError& e) {
    EXPECT_THAT(e.Missing, ElementsAre("_Export_LineTo"));
    EXPECT_THAT(e.what(), HasSubstr("_Export_LineTo"));
    EXPECT_THAT(e.what(), HasSubstr("broken" + kSuffix));
  }
  // Not even _Export_Begin ran: no output file.
  EXPECT_FALSE(std::filesystem::exists(Output()));
}

TEST_F(ExportFolderTest, PluginWithoutDescriptionIsRefused) {
  // The library itself loads; it is the missing description that stops the area.
  auto library = Load(Install(RECORD_NO_INFOS, "silent"));
  try {
    TDrawAreaExport area(Output(), *library);
    FAIL() << "a plug-in without _Export_GetInfos was accepted";
  } catch (const TExportPluginError& e) {
    EXPECT_THAT(e.Missing, ElementsAre("_Export_GetInfos"));
  }
  EXPECT_FALSE(std::filesystem::exists(Output()));
}

TEST_F(ExportFolderTest, RequiredEntriesAloneStillReceiveEveryLine) {
  auto library = Load(Install(RECORD_REQUIRED, "plain"));
  {
    TDrawAreaExport area(Output(), *library);
    area.SetLayer(2);
    area.SetLineWidth(400);  // not forwarded, but kept for the ink box
    area.SetPenColor(backendtest::kRed);
    area.BeginContour();
    area.MoveTo(300, 0);
    // No _Export_Arc: the arc arrives as lines, flattened at the plug-in's resolution.
    area.Arc(0, 2 * std::numbers::pi, 300, 1);
    area.EndContour();
    EXPECT_EQ(area.LineWidth, 400);
    // The rightmost point is x = 300, and the ink box adds half the line width, 400 / 2 = 200.
    EXPECT_EQ(area.InkExtent.maxX, 300 + 200);
  }
  const Lines lines = Recorded();
  // Must stop the test here, since the iterators and the subtraction below need at least five
  // lines.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              ElementsAre("GetInfos", "Begin", "SetLayer 2", "MoveTo 300 0"));
  // At least 42 pieces for a whole circle, every one a line, ending where it began.
  const size_t pieces = lines.size() - 5;
  // Five lines are not pieces: the four checked above and the final "End". The radius is 300 / 10
  // = 30 resolution steps, small enough for the minimum division of the circle; the extra room
  // allows for the separate exact end point.
  EXPECT_GE(pieces, 42u);
  EXPECT_LE(pieces, 44u);
  for (size_t i = 4; i < lines.size() - 1; ++i) {
    // rfind with position 0 tests only the start of the line.
    EXPECT_EQ(lines[i].rfind("LineTo ", 0), 0u) << lines[i];
  }
  EXPECT_EQ(lines[lines.size() - 2], "LineTo 300 0");
  EXPECT_EQ(lines.back(), "End");
}

TEST_F(ExportFolderTest, ArcsAreForwardedOnlyUnderTheIdentity) {
  auto library = Load(Install(RECORD_FULL, "recorder"));
  {
    TDrawAreaExport area(Output(), *library);
    area.ResetExtents();
    // Offsets keep the identity: the arc goes out whole, with the caller's angles and radius.
    area.SetOffsets(100, 0, 0, 50);
    area.MoveTo(2000, 0);
    area.Arc(0, std::numbers::pi / 2, 2000, 1);
    // From (2000, 0) at angle 0 with radius 2000 the centre is (0, 0), so a quarter turn ends at
    // (0, 2000). The offsets show only in the transformed point: 0 + 100 and 2000 + 50.
    EXPECT_EQ(area.CurrentPoint, (TPoint{0, 2000}));
    EXPECT_EQ(area.LastPoint, (TPoint{100, 2050}));
    EXPECT_TRUE(area.Extent.IsEmpty());  // a forwarded arc measures nothing
    EXPECT_DOUBLE_EQ(area.PathLength, 0);

    // A turned drawing: the plug-in sees lines.
    area.SetRotation(90000);
    area.MoveTo(2000, 0);
    area.Arc(0, std::numbers::pi / 2, 2000, 1);
    EXPECT_FALSE(area.Extent.IsEmpty());
  }
  const Lines lines = Recorded();
  EXPECT_EQ(lines[2], "MoveTo 2100 50");
  EXPECT_EQ(lines[3], "Arc 0.0000 1.5708 2000 1");
  // The first offset applies before the turn and the second after it: (2000, 0) becomes (2100, 0),
  // turns to (0, 2100), then moves to (0, 2150).
  EXPECT_EQ(lines[4], "MoveTo 0 2150");
  EXPECT_EQ(lines[5].rfind("LineTo ", 0), 0u);
  // The second arc had the same angles and radius, so a count of one proves it was not forwarded.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Arc 0.0000 1.5708 2000 1"), 1);
}

TEST_F(ExportFolderTest, ClearPenMovesWithoutDrawingAndBrushIsForwardedOnly) {
  auto library = Load(Install(RECORD_FULL, "recorder"));
  {
    TDrawAreaExport area(Output(), *library);
    area.SetBrushColor(backendtest::kGreen);
    EXPECT_NE(area.BrushColor, backendtest::kGreen);  // not stored
    area.SetPenStyle(PenStyleClear);
    area.MoveTo(0, 0);
    area.LineTo(500, 0);
    EXPECT_EQ(area.CurrentPoint, (TPoint{500, 0}));
    // The invisible line is still measured, although the plug-in receives no LineTo for it.
    EXPECT_EQ(area.Extent, (TDrawExtent{500, 0, 0, 0}));
    area.SetPenStyle(PenStyleSolid);
    area.LineTo(500, 500);
    // Not forwarded at all.
    area.Reset();
    area.SetToolWidth(100);
    area.SetBrushStyle(BrushStyleClear);
    area.SetBasePenStyle(2);
    area.SetBaseBrushColor(0);
  }
  EXPECT_THAT(Recorded(), ElementsAre("GetInfos", "Begin", "SetBrushColor 00FF00",
                                      "SetPenStyle 5", "MoveTo 0 0", "SetPenStyle 0",
                                      "LineTo 500 500", "End"));
}

}  // namespace
