#include "order/IOUnit/Auftrag.h"

#include <algorithm>
#include <functional>
#include <system_error>

#include "order/IOUnit/MaterialNames.h"
#include "order/Meklib/OrderServices.h"
#include "order/IOUnit/OrderStream.h"
#include "platform/core/codepage.h"
#include "platform/core/datetime.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/rounding.h"

namespace {

constexpr char kSeparators[] = "\\/";

size_t LastSeparator(const std::string& path) { return path.find_last_of(kSeparators); }

}  // namespace

// ---- TAuftrag ---------------------------------------------------------------------------

TAuftrag::TAuftrag(const std::string& projectPath) { Init(projectPath, true); }

TAuftrag::TAuftrag(const std::string& path, bool readAsProject) { Init(path, readAsProject); }

void TAuftrag::Init(const std::string& path, bool readAsProject) {
  ProductionId = OrderSettings().DefaultProductionId;
  OrderDate = platform::Today();
  DeliveryDate = OrderDate + 7;
  TaxRate = OrderHost() ? OrderHost()->CurrentTaxRate() : 0;
  SetProjectPath(path);
  SetDisplayName(path);
  Modified = false;
  IsNew = true;

  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::path(path), ec)) return;
  IsNew = false;
  if (!readAsProject) return;
  // Before the reading: a change made while the file is read makes the next save ask.
  projectStamp_ = platform::TakeContentStamp(path);
  try {
    if (!ReadProjectFile(path)) {
      unreadProject_ = path;
      LogErrorNaming(ShownText("Die Datei ist keine Projektdatei: ", "The file is not a project file: "), path);
    }
  } catch (const TOrderFileError& e) {
    unreadProject_ = path;
    LogErrorNaming(ShownText("Die Projektdatei kann nicht gelesen werden: ", "The project file cannot be read: "),
                   path, std::string("\n") + e.what());
  }
}

TAuftrag::~TAuftrag() = default;

void TAuftrag::SetProjectPath(const std::string& path) {
  ProjectPath = path;
  const size_t sep = LastSeparator(path);
  std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  BaseName = name;
  Folder = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

void TAuftrag::SetDisplayName(const std::string& path) {
  // The last "." wherever it stands, so a path without extension in a folder whose name
  // holds a "." is cut inside that folder name.
  std::string stem = path;
  const size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  OrderFilePath = stem + ".vzp";
  DisplayName = LastSeparator(stem) == std::string::npos ? stem : ShortName(stem);
}

void TAuftrag::SaveFiles(int index) {
  if (index >= 0) {
    // An index that names no line adds nothing; the commit then finds the count short.
    if (static_cast<size_t>(index) < Lines.size())
      Reorder.push_back(Lines[static_cast<size_t>(index)].get());
    return;
  }
  bool complete = Reorder.size() == Lines.size();
  std::vector<size_t> from;
  if (complete) {
    // Every line exactly once: a line named twice would be owned twice.
    from.reserve(Reorder.size());
    std::vector<bool> taken(Lines.size(), false);
    for (TAuftragZeile* line : Reorder) {
      auto it = std::find_if(Lines.begin(), Lines.end(),
                             [line](const auto& owned) { return owned.get() == line; });
      const auto i = static_cast<size_t>(it - Lines.begin());
      if (it == Lines.end() || taken[i]) {
        complete = false;
        break;
      }
      taken[i] = true;
      from.push_back(i);
    }
  }
  // The collected entries are dropped either way: kept, they would spoil the next
  // reordering and could outlive lines removed meanwhile.
  Reorder.clear();
  if (!complete) {
    LogError(ShownText("Fehler in SaveFiles...", "Error in SaveFiles..."));
    return;
  }
  std::vector<std::unique_ptr<TAuftragZeile>> ordered;
  ordered.reserve(Lines.size());
  for (size_t i : from) ordered.push_back(std::move(Lines[i]));
  Lines = std::move(ordered);
}

TAuftragZeile& TAuftrag::Line(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= Lines.size()) throw EListError(i);
  return *Lines[static_cast<size_t>(i)];
}

std::string TAuftrag::GetLinePath(int i) const { return Line(i).PathText(); }

TFile& TAuftrag::AddPanelFile(const std::string& path) {
  auto line = std::make_unique<TFile>();
  line->Path = path;
  line->State = kStateNewPanel;
  line->Quantity = 1;
  line->Factor = 100000;
  TFile& added = *line;
  Lines.push_back(std::move(line));
  StoreFileStamp(static_cast<int>(Lines.size()) - 1);
  Modified = true;
  return added;
}

TOtherItem& TAuftrag::AddGoodsLine(const TItem* article) {
  auto line = std::make_unique<TOtherItem>();
  line->Item = article;
  line->Update();
  TOtherItem& added = *line;
  Lines.push_back(std::move(line));
  return added;
}

void TAuftrag::ReadFileStamp(int i, uint32_t& timeLow, uint32_t& timeHigh, int32_t& size) const {
  const std::string path = Line(i).PathText();
  timeLow = 0;
  timeHigh = 0;
  size = -1;
  if (path.empty()) return;
  if (auto stamp = platform::GetFileStamp(std::filesystem::path(path))) {
    timeLow = static_cast<uint32_t>(stamp->writeTime & 0xFFFFFFFFu);
    timeHigh = static_cast<uint32_t>(stamp->writeTime >> 32);
    // The low half of the size, as the file system's size query reports it.
    size = static_cast<int32_t>(static_cast<uint32_t>(stamp->size & 0xFFFFFFFFu));
  }
}

void TAuftrag::StoreFileStamp(int i) {
  auto* panel = dynamic_cast<TFile*>(&Line(i));
  if (!panel) return;
  ReadFileStamp(i, panel->StampTimeLow, panel->StampTimeHigh, panel->StampSize);
}

bool TAuftrag::PanelFileChanged(int i) const {
  const auto* panel = dynamic_cast<const TFile*>(&Line(i));
  if (!panel) return false;
  uint32_t low = 0, high = 0;
  int32_t size = 0;
  ReadFileStamp(i, low, high, size);
  return low != panel->StampTimeLow || high != panel->StampTimeHigh || size != panel->StampSize;
}

bool TAuftrag::PanelFileMissing(int i) const {
  const auto* panel = dynamic_cast<const TFile*>(&Line(i));
  if (!panel) return false;
  const std::string path = panel->PathText();
  return path.empty() || !platform::GetFileStamp(std::filesystem::path(path));
}

void TAuftrag::RemoveLine(int i) {
  Line(i);  // range check
  Lines.erase(Lines.begin() + i);
}

void TAuftrag::RemoveLines(const std::vector<int>& indices) {
  std::vector<bool> drop(Lines.size(), false);
  for (int i : indices) {
    Line(i);  // range check
    drop[static_cast<size_t>(i)] = true;
  }
  size_t kept = 0;
  for (size_t i = 0; i < Lines.size(); ++i)
    if (!drop[i]) Lines[kept++] = std::move(Lines[i]);
  Lines.resize(kept);
}

int32_t TAuftrag::CalcSum() {
  // Summed in 64 bits and clamped: amounts read from a file may be anything.
  int64_t sum = 0;
  for (const auto& line : Lines) {
    // Lines without data and defect lines add nothing; a defect line whatever else its state
    // says (it may be waiting for data as well), as the rows show it "xx.xx".
    if (line->State == kStateNoData || (line->State & kStateDefect)) continue;
    // Left to right in extended precision, then to double, as the amounts always were.
    const long double product = static_cast<long double>(line->Price) * 0.01L * line->Factor *
                                0.00001L * line->Quantity * 100.0L;
    sum += RoundHalfAway(static_cast<double>(product));
  }
  Sum = platform::ClampToInt32(static_cast<long double>(sum));
  return Sum;
}

void TAuftrag::CalcTotals() {
  CalcSum();
  Surcharge = RoundHalfAway(SurchargeFactor * 0.00001L * Sum);
  Subtotal = platform::ClampToInt32(static_cast<long double>(int64_t{Sum} + Surcharge + ShippingCost));
  Tax = RoundHalfAway(Subtotal * (TaxRate * 0.00001L));
  Total = platform::ClampToInt32(static_cast<long double>(int64_t{Subtotal} + Tax));
}

// ---- TProject ---------------------------------------------------------------------------

std::string CleanExtractName(const std::string& storedPath) {
  std::string name = FileNameOfPath(storedPath);
  // A drive prefix ("C:name") is a folder part as well.
  const size_t colon = name.rfind(':');
  if (colon != std::string::npos) name.erase(0, colon + 1);
  if (name == "." || name == "..") return {};
  return name;
}

TProject::TProject(const std::string& orderPath, bool useOriginalNames)
    : TAuftrag(orderPath, false), OrderPath(orderPath), UseOriginalNames(useOriginalNames) {
  // An order path without a folder extracts into a folder beside the current one.
  const size_t sep = orderPath.find_last_of("\\/");
  std::string folder = sep == std::string::npos ? std::string() : orderPath.substr(0, sep + 1);
  TargetFolder = folder + DisplayName + static_cast<char>(std::filesystem::path::preferred_separator);
}

TProject::~TProject() = default;

namespace {

// Runs `read` on the order file at `path` and reports what refuses it; true when it was read.
// A path that is no file is left alone.
bool ReadReported(const std::string& path, const std::function<bool()>& read) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec)) return false;
  try {
    if (read()) return true;
    LogErrorNaming(ShownText("Die Datei ist keine Auftragsdatei: ", "The file is not an order file: "), path);
  } catch (const std::exception& e) {
    LogError(e.what());
  }
  return false;
}

}  // namespace

bool TProject::ExtractAll() { return ReadReported(OrderPath, [this] { return ReadOrderFile(OrderPath); }); }

bool TProject::CheckOrderFile() const { return ReadReported(OrderPath, [this] { return ReadsAsOrderFile(); }); }

std::filesystem::path ExtractFolderFor(const std::filesystem::path& orderFile) {
  return orderFile.parent_path() / ("VZK_" + orderFile.filename().string());
}

std::filesystem::path ExtractProjectFor(const std::filesystem::path& orderFile) {
  std::string name = orderFile.filename().string();
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return orderFile.parent_path() / (name + ".vzp");
}

void TAuftrag::NameMaterialsInLanguage() {
  const platform::IniFile ini = OpenMaterialIni();
  const TMaterialNameTable table(ini, OrderSettings().LanguageIndex);
  for (const auto& line : Lines) {
    if (line->Kind != kLinePanel || (line->State & (kStateNoData | kStateDefect)) != 0) continue;
    auto& panel = static_cast<TFile&>(*line);
    if (panel.Flags & kFlagCustomerMaterial) continue;
    if (const auto names = table.Find(panel.MaterialNumber, panel.ColourNumber))
      panel.Material = names->ShortName + " / " + names->ColourName;
  }
}
