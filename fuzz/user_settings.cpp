// The design program's values in the user's settings store: the default options record (in
// each form the store may hold it, with the migration from the old key) and the recent-file
// entries, and their use: grid snapping, the grid selector, grid scaling, the status texts and
// the recent-file menu. The input is a set of values, each "@@ <name>" then its bytes:
// "Options", "Options1.0" (binary), "OptionsText", "DocPath" (text), "UndoLevels",
// "Language" (integer), anything else a recent-file entry of that name.
#include <cstdlib>

#include "designer/Child/ViewRules.h"
#include "designer/Main/MainRules.h"
#include "designer/Settings/Settings.h"
#include "exchange/RegistryKeys.h"
#include "fuzz/support/fuzz_target.h"
#include "panel/files/OptionsRecord.h"
#include "platform/qt/Registry.h"

namespace {

// Returns the packed record as a string of its own, because the record itself is gone when the
// function returns.
std::string OptionsBytes(const TOptions& o) {
  TOptionsRecord record;
  PackOptions(o, record);
  return std::string(record.View());
}

// Each call fills a new object, so a second load cannot look right merely because values of the
// first are still there.
TMainSettings Loaded() {
  TMainSettings s;
  s.LoadUserSettings();
  return s;
}

}  // namespace

std::vector<std::string> qxfuzz::Seeds() {
  TOptions grid = BuiltInDefaultOptions();
  // Values at and beyond the edges: a zero and a negative spacing, both ends of the 32-bit range
  // and a unit of 7. The smallest number is written as a difference because 2147483648 does not
  // fit an int.
  grid.GridX = 0;
  grid.GridY = -5;
  grid.GridOffsetX = 2147483647;
  grid.OriginY = -2147483647 - 1;
  grid.Unit = 7;
  return {JoinFiles({{"Options", OptionsBytes(BuiltInDefaultOptions())},
                     {"UndoLevels", "100"},
                     {"Language", "1"},
                     {"File1", "/home/anna/Frontplatten/front.vzk"},
                     {"File2", "relative.vzk"}}),
          JoinFiles({{"Options", OptionsBytes(grid)}, {"File5", "/x/y.vzk"}, {"File3", ""}}),
          JoinFiles({{"OptionsText", "1"}, {"DocPath", "From1.0"}, {"Options1.0", OptionsBytes(grid)}}),
          JoinFiles({{"Options", "short"}})};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  // Runs once, before the store's path is asked for below, so that the store lies in the private
  // folder. setenv copies its text, so the temporary path may vanish after the call.
  static const bool environment = [] {
    std::filesystem::create_directories(PrivateDir() / "registry");
    setenv(platform::kRegistryDirVariable, (PrivateDir() / "registry").c_str(), 1);
    return true;
  }();
  (void)environment;

  platform::RegistryData d;
  // "Options" and "OptionsText" go to the same value, as binary and as text. An integer that is
  // not a number becomes 0, and one too large for 32 bits keeps its low bits: 4294967297 becomes
  // 1.
  for (const NamedFile& value : SplitFiles(Text(data, size))) {
    if (value.name == "Options")
      d.WriteBinary(kRegistryKey, "Options", value.bytes);
    else if (value.name == "Options1.0")
      d.WriteBinary(kRegistryKeyOld, "Options", value.bytes);
    else if (value.name == "OptionsText")
      d.WriteText(kRegistryKey, "Options", value.bytes);
    else if (value.name == "DocPath")
      d.WriteText(kRegistryKey, "DocPath", value.bytes);
    else if (value.name == "UndoLevels" || value.name == "Language")
      d.WriteInteger(kRegistryKey, value.name, static_cast<int32_t>(std::strtoll(value.bytes.c_str(), nullptr, 10)));
    else
      d.WriteText(kRecentFileListKey, value.name, value.bytes);
  }
  const std::filesystem::path store = platform::RegistryFile(platform::RegistryRoot::CurrentUser);
  // The data starts empty for each input and WriteFile truncates, so nothing of the input before
  // is left in the store.
  WriteFile(store, d.Serialize());

  TMainSettings s = Loaded();
  QX_FUZZ_CHECK(s.RecentFiles.size() <= static_cast<size_t>(kMaxRecentFiles), "at most five recent files");
  for (const std::string& file : s.RecentFiles) QX_FUZZ_CHECK(!file.empty(), "no empty recent file");
  // Reads the same store again. Should the first load have changed it, the outcome must still be
  // equal.
  const TMainSettings again = Loaded();
  QX_FUZZ_CHECK(again.DefaultOptions == s.DefaultOptions && again.RecentFiles == s.RecentFiles,
                "a second start reads the same");

  const TOptions& o = s.DefaultOptions;
  // Besides the origin and an ordinary point, one at both ends of the 32-bit range, where rounding
  // to the grid could overflow.
  for (const TPoint p : {TPoint{0, 0}, TPoint{-2147483647 - 1, 2147483647}, TPoint{12345, -678}}) {
    const TPoint snapped = SnapToGrid(p, o);
    // One spacing of zero or less switches off snapping on both axes: with 0 and 10, y must not
    // move either.
    if (o.GridX <= 0 || o.GridY <= 0) QX_FUZZ_CHECK(snapped.x == p.x && snapped.y == p.y, "no grid, no move");
    (void)PositionText(o.Unit, snapped.x, snapped.y);
    (void)DistanceText(o.Unit, snapped.x - p.x, snapped.y - p.y);
  }
  (void)GridComboEntry(&o);
  for (const double factor : {0.5, 2.0}) {
    const int32_t scaled = ScaledGridSpacing(o.GridX, factor);
    // A scaled spacing must fit the limit or be left unchanged, which also covers a stored spacing
    // that is already beyond it.
    QX_FUZZ_CHECK(scaled <= kMaxGridSpacing || scaled == o.GridX, "no spacing grows beyond the largest");
  }
  const std::vector<std::string> captions = s.RecentMenuCaptions("/home/anna/Frontplatten");
  QX_FUZZ_CHECK(captions.size() == s.RecentFiles.size(), "a menu entry per recent file");
  // The list may already be full, so the limit is checked again: the new entry has to push another
  // out.
  s.AddRecentFile("/home/anna/neu.vzk");
  QX_FUZZ_CHECK(s.RecentFiles.size() <= static_cast<size_t>(kMaxRecentFiles) && s.RecentFiles.front() == "/home/anna/neu.vzk",
                "the new file leads the list");
  return 0;
}
