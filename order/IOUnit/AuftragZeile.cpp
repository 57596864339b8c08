/*
 * Reads order lines from chunk bodies, writes them back and works out their prices and display
 * texts. A line is either a panel document or a catalogue article; the byte layout of WriteRecord
 * has to match both the reading constructor and RecordSize. Calculated price and factor are set
 * first and reach Price and Factor through TakeCalculated, which obeys a flag. For panels,
 * TakePanelData brings in new figures and Update then derives names and prices from them; for
 * goods, Update simply reprices from the linked article.
 */
#include "order/IOUnit/AuftragZeile.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <utility>

#include "order/IOUnit/FileInfo.h"
#include "order/IOUnit/MaterialNames.h"
#include "order/Meklib/OrderServices.h"
#include "order/IOUnit/OrderStream.h"
#include "order/Meklib/Meklib.h"
#include "order/OtherItems/OtherItems.h"
#include "platform/core/codepage.h"
#include "platform/core/ini.h"
#include "platform/core/numformat.h"

namespace {

// Fixed parts of the chunk bodies; the texts follow them.
constexpr int kPanelFixedSize = 612;
// The 20-byte number, five 32-bit fields, three 16-bit counts, two more 32-bit fields and 40
// filler bytes: 20 + 20 + 6 + 8 + 40 = 94. A changed field in WriteRecord needs this sum changed
// too.
constexpr int kGoodsFixedSize = 94;
// A 16-bit number, a 32-bit value and 8 filler bytes.
constexpr int kParameterEntrySize = 14;
constexpr size_t kDiscountField = 512;
constexpr size_t kArticleNumberField = 20;
// The parameter count is stored in 16 bits.
constexpr size_t kMaxParameters = 32767;

std::string Shown(std::string_view pattern, double value) {
  return platform::FormatFloat(pattern, value, OrderSettings().ShownSeparators);
}

// The cast keeps the length only up to 32767, so callers pass texts that CutText has already
// shortened.
int16_t Length16(std::string_view text) { return static_cast<int16_t>(text.size()); }

}  // namespace

std::string FileNameOfPath(const std::string& path) {
  // Both separators count on every platform, because an order may hold paths written elsewhere:
  // "C:\a\b.x" gives "b.x". A path that ends in a separator gives an empty name.
  size_t p = path.find_last_of("\\/");
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string MapLegacyOrderNumber(const std::string& number) {
  // Article numbers of the catalogue before the accessories were renumbered.
  static const std::array<std::pair<const char*, const char*>, 4> kLegacy{{
      {"DK15", "ZK-DK15-6"},
      {"DK23", "ZK-DK23-6"},
      {"KA15", "ZK-KA15"},
      {"FPG", "ZK-FG"},
  }};
  // No current number is itself a legacy key, so mapping a number twice gives the same result as
  // mapping it once.
  for (const auto& [legacy, current] : kLegacy)
    if (number == legacy) return current;
  return number;
}

// ---- TAuftragZeile ----------------------------------------------------------------------

TAuftragZeile::TAuftragZeile(uint8_t kind) : Kind(kind) {}
TAuftragZeile::~TAuftragZeile() = default;

// These defaults serve lines that lack the property: empty texts, and -1 for a missing figure.
// Goods lines keep them for sizes, weight and material.
int TAuftragZeile::RecordSize() const { return 0; }
void TAuftragZeile::WriteAttachment(std::ostream&) const {}
void TAuftragZeile::Reprice() {}
std::string TAuftragZeile::DisplayName() const { return {}; }
std::string TAuftragZeile::PathText() const { return DisplayName(); }
std::string TAuftragZeile::DetailText() const { return {}; }
std::string TAuftragZeile::HeightText() const { return {}; }
std::string TAuftragZeile::WidthText() const { return {}; }
std::string TAuftragZeile::ThicknessText() const { return {}; }
int TAuftragZeile::Weight() const { return -1; }
int TAuftragZeile::Height() const { return -1; }
int TAuftragZeile::Width() const { return -1; }
int TAuftragZeile::Thickness() const { return -1; }
std::string TAuftragZeile::MaterialText() const { return {}; }
bool TAuftragZeile::IsCustomerMaterial() const { return false; }
bool TAuftragZeile::IsLayout() const { return false; }
std::string TAuftragZeile::PriceText() const { return Shown("#,##0.00", Price); }
std::string TAuftragZeile::ExtraText() const { return {}; }

void TAuftragZeile::TakeCalculated() {
  // Without the flag, Price and Factor stay as they were set and only the calculated pair moves.
  // With it, a Price of 5000 and a CalcPrice of 4500 end as 4500 in both.
  if (Flags & kFlagTakeCalculated) {
    Price = CalcPrice;
    Factor = CalcFactor;
  }
}

// ---- TFile ------------------------------------------------------------------------------

TFile::TFile() : TAuftragZeile(kLinePanel) {}
TFile::~TFile() = default;

TFile::TFile(TByteReader& in) : TAuftragZeile(kLinePanel) {
  // The lengths stand among the fixed fields, but the texts come after them, so each length is
  // held until its text is reached. The order of reads is the file format and mirrors WriteRecord.
  const int16_t pathLength = in.Int16();
  ThicknessUm = in.Int32();
  HeightUm = in.Int32();
  WidthUm = in.Int32();
  MaterialNumber = in.Int32();
  ColourNumber = in.Int32();
  const int16_t materialLength = in.Int16();
  Quantity = in.Int32();
  Price = in.Int32();
  Factor = in.Int32();
  State = in.Int32();
  StampTimeLow = in.UInt32();
  StampTimeHigh = in.UInt32();
  StampSize = in.Int32();
  const int32_t remarkLength = in.Int32();
  Flags = in.Int32();
  CalcPrice = in.Int32();
  CalcFactor = in.Int32();
  WeightFigure = in.Int32();
  // Filler that WriteRecord writes as zeros; skipping it keeps the discount field at its place.
  in.Skip(28);
  DiscountText = ReadCountedText(in, static_cast<int32_t>(kDiscountField));
  Path = platform::NameOfStoredText(ReadCountedText(in, pathLength));
  Material = ReadCountedText(in, materialLength);
  Remark = ReadCountedText(in, remarkLength);

  // A stored factor of 0 would make the price vanish once it is taken over, so it is read as no
  // discount.
  if (CalcFactor == 0) CalcFactor = 100000;
  CustomerMaterial = (Flags & kFlagCustomerMaterial) ? 1 : 0;
  InFill = (Flags & kFlagInFill) ? 1 : 0;
  Discounts = std::make_unique<TRabattStaffel>(DiscountText);
}

// Changes the calculated price but not Price, and leaves Material and the two flag mirrors,
// CustomerMaterial and InFill, as they were. Update brings these in line afterwards.
void TFile::TakePanelData(const TFileInfo& info) {
  MaterialNumber = info.MaterialNumber;
  ColourNumber = info.ColourNumber;
  HeightUm = info.HeightUm;
  WidthUm = info.WidthUm;
  ThicknessUm = info.ThicknessUm;
  CalcPrice = info.Price;
  // Only the two panel bits come from the record; the others, such as kFlagTakeCalculated, stay
  // with the line. Flags 9 with a record value of 2 become 10: bit 1 is cleared, bit 2 set, bit 8
  // kept.
  Flags = (Flags & ~(kFlagInFill | kFlagCustomerMaterial)) |
          (info.Flags & (kFlagInFill | kFlagCustomerMaterial));
  WeightFigure = info.Weight;
  DiscountText = info.DiscountText;
  Remark = info.Remark;
  Discounts = std::make_unique<TRabattStaffel>(DiscountText);
}

std::string TFile::StoredPath() const { return platform::EngineTextOfName(Path); }

// Path and material must be cut here exactly as in WriteRecord, or the announced size would differ
// from the bytes written. The remark is not cut, since its length is stored in 32 bits.
int TFile::RecordSize() const {
  return kPanelFixedSize + static_cast<int>(CutText(StoredPath(), kMaxShortText).size()) +
         static_cast<int>(CutText(Material, kMaxShortText).size()) +
         static_cast<int>(Remark.size());
}

void TFile::WriteRecord(std::ostream& out) const {
  const std::string stored = StoredPath();
  const std::string_view path = CutText(stored, kMaxShortText);
  const std::string_view material = CutText(Material, kMaxShortText);
  PutInt16(out, Length16(path));
  PutInt32(out, ThicknessUm);
  PutInt32(out, HeightUm);
  PutInt32(out, WidthUm);
  PutInt32(out, MaterialNumber);
  PutInt32(out, ColourNumber);
  PutInt16(out, Length16(material));
  PutInt32(out, Quantity);
  PutInt32(out, Price);
  PutInt32(out, Factor);
  PutInt32(out, State);
  PutUInt32(out, StampTimeLow);
  PutUInt32(out, StampTimeHigh);
  PutInt32(out, StampSize);
  PutInt32(out, static_cast<int32_t>(Remark.size()));
  PutInt32(out, Flags);
  PutInt32(out, CalcPrice);
  PutInt32(out, CalcFactor);
  PutInt32(out, WeightFigure);
  PutZeros(out, 28);
  PutFixedText(out, DiscountText, kDiscountField);
  PutBytes(out, path);
  PutBytes(out, material);
  PutBytes(out, Remark);
}

void TFile::WriteAttachment(std::ostream& out) const {
  std::error_code ec;
  const std::filesystem::path file(Path);
  std::ifstream in;
  uint64_t size = 0;
  // A folder at the path is no document. Either way the order goes out without this
  // panel's bytes, so the user is told.
  if (!std::filesystem::is_regular_file(file, ec)) {
    LogErrorNaming(ShownText("Kann VZK-Datei nicht finden:", "Cannot find VZK-File:"), Path);
  } else {
    // The size query clears or sets ec, so the file is opened only when its size is known.
    size = std::filesystem::file_size(file, ec);
    if (!ec) in.open(file, std::ios::binary);
    if (!in.is_open())
      LogErrorNaming(ShownText("Kann VZK-Datei nicht lesen:", "Cannot read VZK-File:"), Path);
  }
  if (!in.is_open()) {
    // A length of -1 stands for a missing document, which keeps it apart from an empty one with
    // length 0.
    PutInt32(out, -1);
    return;
  }
  // The length goes out as a signed 32-bit number. The check comes before it is written, so a
  // refused document leaves no length behind.
  if (size > static_cast<uint64_t>(INT32_MAX))
    throw std::runtime_error(ShownText("Die Frontplattendatei ist zu gro\xDF f\xFCr eine Auftragsdatei: ",
                                       "The panel document is too large for an order file: ") +
                             platform::EngineTextOfName(Path));
  PutInt32(out, static_cast<int32_t>(size));
  // Exactly the announced number of bytes: a document that shrinks meanwhile would leave
  // the reader inside the next chunk.
  char buffer[4096];
  uint64_t left = size;
  while (left > 0) {
    // The last block is shortened to what is left: 10000 bytes go as 4096, 4096 and 1808. A
    // document that grows meanwhile is thus copied only up to the announced size.
    const auto want = static_cast<std::streamsize>(std::min<uint64_t>(left, sizeof buffer));
    in.read(buffer, want);
    const std::streamsize got = in.gcount();
    // A short read is still written and counted; the next pass then gets nothing and ends here.
    if (got <= 0)
      throw std::runtime_error(ShownText("Die Frontplattendatei konnte nicht vollst\xE4ndig gelesen werden: ",
                                         "The panel document could not be read whole: ") +
                               platform::EngineTextOfName(Path));
    out.write(buffer, got);
    left -= static_cast<uint64_t>(got);
  }
}

void TFile::Update() {
  const platform::IniFile ini = OpenMaterialIni();
  if (auto names = FindMaterialNames(ini, MaterialNumber, ColourNumber, OrderSettings().LanguageIndex))
    Material = names->ShortName + " / " + names->ColourName;
  else
    Material = "unknown";
  CustomerMaterial = (Flags & kFlagCustomerMaterial) ? 1 : 0;
  InFill = (Flags & kFlagInFill) ? 1 : 0;
  // Replaces the name found above, because a panel of the customer's own material is not listed
  // under a catalogue material.
  if (CustomerMaterial) Material = "Kundenmaterial";
  // Fills missing calculated figures from the current ones before TakeCalculated runs; otherwise a
  // zero would overwrite a valid price or factor.
  if (CalcPrice == 0) CalcPrice = Price;
  if (CalcFactor == 0) CalcFactor = Factor;
  TakeCalculated();
}

void TFile::Reprice() {
  // Quantity affects only the factor of a panel; its price per piece stays. Without a discount
  // scale the former factor is kept.
  if (Discounts) CalcFactor = Discounts->Factor(Quantity);
  TakeCalculated();
}

std::string TFile::DisplayName() const { return FileNameOfPath(Path); }
std::string TFile::PathText() const { return Path; }
std::string TFile::DetailText() const { return "##invalid!##"; }

std::string TFile::HeightText() const {
  // Defect is tested before missing data, so a document with both bits shows as defect. Otherwise
  // micrometres become millimetres: 12500 gives 12.5.
  if (State & kStateDefect) return "xx.x";
  if (State & kStateNoData) return "??.?";
  return Shown("0.0", HeightUm / 1000.0);
}

std::string TFile::WidthText() const {
  if (State & kStateDefect) return "xx.x";
  if (State & kStateNoData) return "??.?";
  return Shown("0.00", WidthUm / 1000.0);
}

std::string TFile::ThicknessText() const {
  if (State & kStateDefect) return "xx.x";
  if (State & kStateNoData) return "??.?";
  return Shown("0.0", ThicknessUm / 1000.0);
}

namespace {
// The number a panel line shows for a value it has not got.
int PanelNumber(int32_t state, int value) {
  // The same precedence as in the texts: state 3 gives -10000. Both markers differ from the -1 of
  // lines that have no such figure.
  if (state & kStateDefect) return -10000;
  if (state & kStateNoData) return -20000;
  return value;
}
}  // namespace

int TFile::Weight() const { return PanelNumber(State, WeightFigure); }
int TFile::Height() const { return PanelNumber(State, HeightUm); }
int TFile::Width() const { return PanelNumber(State, WidthUm); }
int TFile::Thickness() const { return PanelNumber(State, ThicknessUm); }

std::string TFile::MaterialText() const {
  if (State & kStateDefect) return std::string(14, 'x');
  if (State & kStateNoData) return std::string(14, '?');
  return Material;
}

bool TFile::IsCustomerMaterial() const { return CustomerMaterial != 0; }
bool TFile::IsLayout() const { return InFill != 0; }

// ---- TOtherItem -------------------------------------------------------------------------

TOtherItem::TOtherItem() : TAuftragZeile(kLineGoods) {}
TOtherItem::~TOtherItem() = default;

TOtherItem::TOtherItem(TByteReader& in) : TAuftragZeile(kLineGoods) {
  const std::string number = ReadCountedText(in, static_cast<int32_t>(kArticleNumberField));
  Quantity = in.Int32();
  Price = in.Int32();
  Factor = in.Int32();
  State = in.Int32();
  Flags = in.Int32();
  const int16_t remarkLength = in.Int16();
  const int16_t nameLength = in.Int16();
  const int16_t parameterCount = in.Int16();
  CalcPrice = in.Int32();
  CalcFactor = in.Int32();
  in.Skip(40);
  Remark = ReadCountedText(in, remarkLength);
  // Read only to move past it, so that the parameters start at the right byte.
  ReadCountedText(in, nameLength);  // the name comes from the catalogue
  for (int i = 0; i < parameterCount; ++i) {
    const int16_t parameter = in.Int16();
    const int32_t value = in.Int32();
    in.Skip(8);
    // Values are stored in thousandths: 2500 becomes 2.5. A parameter number that occurs twice
    // keeps its last value.
    Parameters[parameter] = value * 0.001;
  }
  if (CalcFactor == 0) CalcFactor = 100000;

  // Mapped before the search, since the catalogue is compared with the current number. Without a
  // match Item stays null and OrderNumber still preserves the article for the next write.
  OrderNumber = MapLegacyOrderNumber(number);
  if (const TItems* catalogue = Catalogue()) {
    for (const auto& item : *catalogue)
      if (item && item->OrderNumber == OrderNumber) Item = item.get();
  }
}

std::string TOtherItem::StoredNumber() const { return Item ? Item->OrderNumber : OrderNumber; }

std::string TOtherItem::StoredName() const {
  return Item ? std::string(CutText(Item->Name, kMaxShortText)) : std::string();
}

// Reprice may add parameters and so enlarge the record; the size holds only for the parameters
// present when it is taken.
int TOtherItem::RecordSize() const {
  return kGoodsFixedSize + static_cast<int>(StoredName().size()) +
         static_cast<int>(CutText(Remark, kMaxShortText).size()) +
         kParameterEntrySize * static_cast<int>(std::min(Parameters.size(), kMaxParameters));
}

void TOtherItem::WriteRecord(std::ostream& out) const {
  const std::string name = StoredName();
  const std::string_view remark = CutText(Remark, kMaxShortText);
  const size_t count = std::min(Parameters.size(), kMaxParameters);
  PutFixedText(out, StoredNumber(), kArticleNumberField);
  PutInt32(out, Quantity);
  PutInt32(out, Price);
  PutInt32(out, Factor);
  PutInt32(out, State);
  PutInt32(out, Flags);
  PutInt16(out, Length16(remark));
  PutInt16(out, Length16(name));
  PutInt16(out, static_cast<int16_t>(count));
  PutInt32(out, CalcPrice);
  PutInt32(out, CalcFactor);
  PutZeros(out, 40);
  PutBytes(out, remark);
  PutBytes(out, name);
  size_t written = 0;
  for (const auto& [number, value] : Parameters) {
    // Stops after exactly the announced count, even if the map holds more entries.
    if (written++ == count) break;
    PutInt16(out, static_cast<int16_t>(number));
    PutInt32(out, RoundHalfAway(static_cast<long double>(value) * 1000.0L));
    PutZeros(out, 8);
  }
}

void TOtherItem::Update() { Reprice(); }

void TOtherItem::Reprice() {
  int32_t price = 0;
  int32_t factor = 100000;
  // Results are collected in locals, so an exception from the formula leaves the line untouched.
  // Without an article the calculated price is 0 and the factor 100000.
  if (Item) {
    // The evaluation may add parameters the formula names; they are kept with the line.
    price = RoundHalfAway(static_cast<long double>(Item->Price(Quantity, Parameters)) * 100.0L);
    factor = Item->Factor(Quantity);
  }
  CalcPrice = price;
  CalcFactor = factor;
  TakeCalculated();
}

std::string TOtherItem::DisplayName() const { return Item ? Item->Name : std::string(); }

std::string TOtherItem::DetailText() const {
  std::string text;
  // Joins entries as "name=value" with "; " between them; two parameters unknown to the article
  // might read "P7=2.50; P9=1.00".
  for (const auto& [number, value] : Parameters) {
    if (!text.empty()) text += "; ";
    const TParameter* parameter = Item ? Item->FindParameter(number) : nullptr;
    // A parameter the article does not define is named by its formula name.
    text += parameter ? parameter->ShortText : "P" + std::to_string(number);
    text += "=";
    text += Shown("0.00", value);
  }
  return text;
}
