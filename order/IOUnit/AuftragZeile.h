#pragma once
// Order lines: one panel document (TFile) or one article of the goods catalogue
// (TOtherItem). The order list, the order file and the totals reach a line only through
// the virtual operations of TAuftragZeile.
//
// Money in cents, factors in 1/100000 (100000 = no discount), lengths in micrometres,
// weights in hundredths of a gram. Texts are Windows-1252 except the document path, which
// is a native path (UTF-8 on Linux).
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "order/IOUnit/RabattStaffel.h"
#include "order/OtherItems/PriceFormula.h"

class TByteReader;
class TItem;
struct TFileInfo;

// Kinds of line; also the chunk type of the line in the order file.
inline constexpr uint8_t kLinePanel = 1;
inline constexpr uint8_t kLineGoods = 3;

// State bits.
inline constexpr int32_t kStateNoData = 1;     // sizes, material and weight unknown
inline constexpr int32_t kStateDefect = 2;     // the design program could not open the document
inline constexpr int32_t kStateNeedsData = 4;  // data must be (re)requested
inline constexpr int32_t kStateNewPanel = kStateNoData | kStateNeedsData;

// Flag bits.
inline constexpr int32_t kFlagInFill = 1;            // engravings filled with colour
inline constexpr int32_t kFlagCustomerMaterial = 2;  // the customer supplies the material
inline constexpr int32_t kFlagTakeCalculated = 8;    // price and factor follow the calculated ones

class TAuftragZeile {
 public:
  explicit TAuftragZeile(uint8_t kind);
  virtual ~TAuftragZeile();
  TAuftragZeile(const TAuftragZeile&) = delete;
  TAuftragZeile& operator=(const TAuftragZeile&) = delete;

  // The chunk body of the line in the order file; exactly RecordSize() bytes.
  virtual void WriteRecord(std::ostream& out) const = 0;
  virtual int RecordSize() const;
  // What follows the chunk in an order file (panel lines: the document's bytes). Raises
  // std::runtime_error when the document cannot be copied whole.
  virtual void WriteAttachment(std::ostream& out) const;
  // Refreshes what the line derives (names, prices) after its data changed.
  virtual void Update() = 0;
  // Recomputes the calculated price and factor after a change of quantity.
  virtual void Reprice();

  // The line's name and path: for a panel line its document's file name and path (native,
  // UTF-8 here), for a goods line the article's name (Windows-1252). LineNameUtf8 and
  // LinePathUtf8 (OrderRows.h) give both ready to be shown.
  virtual std::string DisplayName() const;
  virtual std::string PathText() const;
  virtual std::string DetailText() const;
  virtual std::string HeightText() const;
  virtual std::string WidthText() const;
  virtual std::string ThicknessText() const;
  virtual int Weight() const;
  virtual int Height() const;
  virtual int Width() const;
  virtual int Thickness() const;
  virtual std::string MaterialText() const;
  virtual bool IsCustomerMaterial() const;
  virtual bool IsLayout() const;
  // The price figure as it stands (cents, not divided) with "#,##0.00".
  virtual std::string PriceText() const;
  virtual std::string ExtraText() const;

  uint8_t Kind;
  int32_t Price = 0;          // one piece, counts for the totals
  int32_t CalcPrice = 0;      // one piece as computed
  int32_t Factor = 100000;    // discount factor that counts for the totals
  int32_t CalcFactor = 100000;
  int32_t Quantity = 1;
  int32_t State = 0;          // kState* bits
  int32_t Flags = kFlagTakeCalculated;  // kFlag* bits
  std::string Remark;
  std::string DiscountText;   // the panel's quantity discounts; empty for goods

 protected:
  // With kFlagTakeCalculated: price := calculated price, factor := calculated factor.
  void TakeCalculated();
};

class TFile : public TAuftragZeile {
 public:
  TFile();
  // Reads one panel-line chunk body; raises TOrderFileError when it is damaged.
  explicit TFile(TByteReader& in);
  ~TFile() override;

  // Copies a record that the design program filled. State, quantity, price and factor
  // stay; the caller stores the document stamp.
  void TakePanelData(const TFileInfo& info);

  void WriteRecord(std::ostream& out) const override;
  int RecordSize() const override;
  void WriteAttachment(std::ostream& out) const override;
  void Update() override;
  void Reprice() override;
  std::string DisplayName() const override;
  std::string PathText() const override;
  std::string DetailText() const override;
  std::string HeightText() const override;
  std::string WidthText() const override;
  std::string ThicknessText() const override;
  int Weight() const override;
  int Height() const override;
  int Width() const override;
  int Thickness() const override;
  std::string MaterialText() const override;
  bool IsCustomerMaterial() const override;
  bool IsLayout() const override;

  // The panel document: a native path (UTF-8 here). The order and project files hold it
  // in the code page (StoredPath); a path read from them is taken back by NameOfStoredText.
  std::string Path;
  int32_t ThicknessUm = 0;
  int32_t HeightUm = 0;
  int32_t WidthUm = 0;
  int32_t MaterialNumber = 0;  // "Nummer" of a Material.ini section
  int32_t ColourNumber = 0;
  std::string Material;        // material and colour as the list shows them
  uint32_t StampTimeLow = 0;   // document's last-write time when its data was taken
  uint32_t StampTimeHigh = 0;
  int32_t StampSize = 0;       // document's size in bytes at that moment
  int32_t WeightFigure = 0;    // one panel, hundredths of a gram
  uint8_t CustomerMaterial = 0;
  uint8_t InFill = 0;
  std::unique_ptr<TRabattStaffel> Discounts;  // absent until a discount text is known

  // The path as the files store it: Windows-1252 (what the code page lacks becomes "?";
  // writers refuse such a path before they write, TAuftrag::NamesNotStorable).
  std::string StoredPath() const;
};

class TOtherItem : public TAuftragZeile {
 public:
  TOtherItem();
  // Reads one goods-line chunk body and links the article of the published catalogue;
  // raises TOrderFileError when the body is damaged.
  explicit TOtherItem(TByteReader& in);
  ~TOtherItem() override;

  void WriteRecord(std::ostream& out) const override;
  int RecordSize() const override;
  // Prices the line: formula price and step factor of the article for the quantity. Raises
  // what the formula evaluator raises, leaving the line's prices as they were.
  void Update() override;
  void Reprice() override;
  std::string DisplayName() const override;
  std::string DetailText() const override;

  TParameterValues Parameters;   // parameter number -> value
  const TItem* Item = nullptr;   // the catalogue article; not owned, may be null
  std::string OrderNumber;       // article number read from a file

 private:
  // The article number and name a write stores: the article's, or without an article the
  // number read from the file and no name.
  std::string StoredNumber() const;
  std::string StoredName() const;
};

// Replaces one of the maker's retired article numbers by its current number; every other
// text is returned unchanged. Compared exactly, case included.
std::string MapLegacyOrderNumber(const std::string& number);

// The file name of a path: the part after its last folder separator ("\" or "/"), the
// whole text when it has none.
std::string FileNameOfPath(const std::string& path);
