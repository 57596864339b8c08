#include "panel/Preis/Preis.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "panel/Preis/PreisTexts.h"
#include "panel/elements/Border.h"
#include "panel/elements/Units.h"
#include "panel/files/ConfigFiles.h"
#include "platform/core/ini.h"
#include "platform/core/numformat.h"
#include "platform/core/rounding.h"

namespace {

constexpr const char* kNoPosition = "-------------";

// `text` cut to `width` characters and filled up with blanks to exactly that width.
std::string Column(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, std::min(text.size(), width));
  out.resize(width, ' ');
  return out;
}

// `text` in lines of at most `width` characters, each broken after the last " / " that fits
// (material and colour), else at the last blank that fits, else at the width; the blanks at
// a break are dropped. An empty text is one empty line.
std::vector<std::string> WrappedLines(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  while (text.size() > width) {
    const std::string_view head = text.substr(0, width + 1);
    std::size_t cut = head.rfind(" / ");
    if (cut != std::string_view::npos && cut > 0 && cut + 2 <= width) {
      cut += 2;  // the line ends with the slash
    } else {
      cut = head.find_last_of(' ');
      if (cut == std::string_view::npos || cut == 0) cut = width;
    }
    std::string_view line = text.substr(0, cut);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  lines.emplace_back(text);
  return lines;
}

// `text` right-aligned in `width` characters; a longer text is kept whole.
std::string RightAligned(const std::string& text, std::size_t width) {
  if (text.size() >= width) return text;
  return std::string(width - text.size(), ' ') + text;
}

// `text` centred in `width` characters; the odd blank goes after it.
std::string Centred(const std::string& text, std::size_t width) {
  if (text.size() >= width) return text;
  const std::size_t before = (width - text.size()) / 2;
  return std::string(before, ' ') + text + std::string(width - text.size() - before, ' ');
}

std::string Shown(const char* pattern, double value) {
  return platform::FormatFloat(pattern, value, ShownNumberSeparators());
}

double Cents(double price) {
  return static_cast<double>(platform::RoundHalfAway64(price * 100.0L)) / 100.0;
}

platform::IniFile OpenPriceFile(const char* iniName) {
  return platform::IniFile(ConfigFilePath(iniName));
}

}  // namespace

TPreis::TPreis(const TBorder& outline, std::vector<std::string>* lines, bool customerMaterial,
               const char* iniName)
    : TPreis(outline, lines, customerMaterial,
             ReadPriceList(OpenPriceFile(iniName), PriceLanguageSuffix())) {}

TPreis::TPreis(const TBorder& outline, std::vector<std::string>* lines, bool customerMaterial,
               TPriceList list)
    : lines_(lines), list_(std::move(list)), customerMaterial_(customerMaterial) {
  if (KeepsLines()) WriteHead();
  AddQuotationLine(PriceText("Other"), kNoPosition, PriceText("VorNach"), list_.VorNacharbeit);

  thickness_ = outline.Thickness;
  // Base price per panel, area price per dm², volume price per dm³ (all in thousandths).
  const double offset = list_.MaterialOffset;
  const double w = outline.Width * 0.001 + offset;
  const double h = outline.Height * 0.001 + offset;
  const double t = thickness_ * 0.001;
  const double material =
      list_.Factor * (outline.BasePrice * 0.001 + w * h * outline.AreaPrice * 0.001 * 0.0001 +
                      w * h * t * outline.VolumePrice * 0.001 * 0.000001);
  if (!customerMaterial_) {
    // Thickness, material and colour as the panel dialog names them, whole: a remark longer
    // than its column goes on in the lines below.
    const std::string text =
        KeepsLines() ? Shown("0.0", t) + " mm " + outline.QuoteMaterialName + " / " + outline.QuoteColorName
                     : std::string();
    AddQuotationLine(PriceText("Material"), kNoPosition, text, material);
  }
  infillLength_ = 0;
  infillArea_ = 0;
}

void TPreis::WriteHead() {
  lines_->push_back(PriceText("Firma") + list_.CompanyName);
  lines_->push_back(PriceText("Datum") + list_.Date);
  lines_->emplace_back();
  for (const std::string& line : list_.Header) lines_->push_back(line);
  if (!list_.Header.empty()) lines_->emplace_back();
  lines_->push_back(PriceText("TableHead"));
  lines_->push_back(kQuotationRule);
}

void TPreis::AddQuotationLine(const std::string& type, const std::string& position,
                              const std::string& remark, double price) {
  if (KeepsLines()) {
    const std::string amount = (price >= 0 ? Shown("0.00", price) : std::string("------")) +
                               " " + list_.Currency;
    // The remark is never cut: what its column does not hold goes on below, in lines of
    // the table's width without type, position and price.
    const std::vector<std::string> remarks = WrappedLines(remark, 36);
    lines_->push_back(Column(type, 12) + " | " + Column(position, 13) + " | " +
                      Column(remarks.front(), 36) + " |" + RightAligned(amount, 10));
    for (std::size_t i = 1; i < remarks.size(); ++i)
      lines_->push_back(std::string(12, ' ') + " | " + std::string(13, ' ') + " | " + Column(remarks[i], 36) +
                        " |" + std::string(10, ' '));
  }
  if (price > 0) total_ += Cents(price);
}

void TPreis::AddEngravingExtras() {
  if (infillLength_ == 0 && infillArea_ == 0) return;
  AddQuotationLine(PriceText("Other"), kNoPosition, PriceText("GravurAus"),
                   list_.AuslegenBasis + infillLength_ * 0.001 * list_.AuslegenStrecke +
                       infillArea_ * list_.AuslegenFlaeche);
  // Every colour the engravings use counts, whether or not this installation's colour table
  // knows its number (the document may come from another one). Negative numbers are no
  // colour: -1 "no fill", TPenAssign::NoColor a pen without engraving colour.
  const int n = static_cast<int>(std::count_if(usedColours_.begin(), usedColours_.end(),
                                               [](int32_t colour) { return colour >= 0; }));
  if (n >= 2) {
    AddQuotationLine(PriceText("Other"), kNoPosition,
                     PriceText("MultiColor1") + std::to_string(n) + PriceText("MultiColor2"),
                     list_.MehrFarbBasis + (n - 1) * list_.MehrFarb);
  }
}

void TPreis::Finish(int) {
  // The first cutter of the table is in the spindle already.
  usedCutters_.erase(0);
  const int n = static_cast<int>(usedCutters_.size());
  if (n > 0) {
    AddQuotationLine(PriceText("Other"), kNoPosition,
                     std::to_string(n) + PriceText("WerkWechsel"), n * list_.WerkzeugWechsel);
  }
  if (backSide_) {
    AddQuotationLine(PriceText("Other"), kNoPosition, PriceText("Rueckseite"),
                     list_.Rueckseite);
  }
  // The steps are needed by the discount scale too, with or without a quotation.
  BuildDiscountSteps();
  if (!KeepsLines()) return;
  lines_->push_back(std::string(80, '-'));
  lines_->push_back(Column(PriceText("Summe"), 67) +
                    RightAligned(Shown("#,##0.00 ", total_) + list_.Currency, 12));
  lines_->emplace_back();
  PrintDiscountTable();
  lines_->emplace_back();
  for (const std::string& line :
       customerMaterial_ ? list_.FooterCustomerMaterial : list_.Footer) {
    lines_->push_back(line);
  }
}

const TDiscountTable& TPreis::Discounts() const {
  return customerMaterial_ ? list_.DiscountsCustomerMaterial : list_.Discounts;
}

void TPreis::BuildDiscountSteps() {
  steps_.clear();
  int32_t last = 1;
  for (const TRabatt& entry : Discounts().Entries) {
    // Steps start above one piece and rise strictly; anything else is dropped.
    if (entry.Quantity <= last) continue;
    last = entry.Quantity;
    const double discount = entry.Discount;
    steps_.push_back({entry.Quantity, (100 - discount) * total_ * 0.01, discount});
  }
}

std::string TPreis::GetDiscountScale() {
  std::string scale = "1=0";
  for (const TStaffelPreis& step : steps_) {
    scale += "\n" + std::to_string(step.Quantity) + "=" +
             std::to_string(platform::RoundHalfAway64(step.Discount * 1000.0L));
  }
  if (Discounts().Request > 0) scale += "\n" + std::to_string(Discounts().Request) + "=*";
  return scale;
}

void TPreis::PrintDiscountTable() {
  if (!KeepsLines()) return;
  struct Row {
    std::string amount, price, discount;
  };
  const TDiscountTable& table = Discounts();
  const std::string pieces = PriceText("Pieces");
  std::vector<Row> rows;
  rows.push_back({PriceText("Amount"), PriceText("Price"), PriceText("Discount")});
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const TStaffelPreis& step = steps_[i];
    std::string amount;
    if (i + 1 < steps_.size()) {
      amount = std::to_string(step.Quantity) + "-" + std::to_string(steps_[i + 1].Quantity - 1);
    } else if (table.Request > 0) {
      amount = std::to_string(step.Quantity) + "-" + std::to_string(table.Request - 1);
    } else {
      // No upper bound: the last step holds for any larger quantity.
      amount = PriceText("From") + std::to_string(step.Quantity);
    }
    rows.push_back({amount + pieces, Shown("#,##0.00 ", step.Price) + list_.Currency,
                    Shown("0.0%", step.Discount)});
  }
  // The request column stands for any request quantity the file names; only a quantity
  // above 0 also bounds the last step (and goes into the discount scale).
  if (table.Request != 0) {
    rows.push_back({PriceText("From") + std::to_string(table.Request) + pieces,
                    PriceText("Request"), ""});
  }
  std::string amounts, rule, discounts, prices;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const std::size_t w =
        std::max({row.amount.size(), row.price.size(), row.discount.size()});
    if (i > 0) {
      amounts += " | ";
      rule += "-+-";
      discounts += " | ";
      prices += " | ";
    }
    amounts += Centred(row.amount, w);
    rule += std::string(w, '-');
    discounts += Centred(row.discount, w);
    prices += Centred(row.price, w);
  }
  lines_->push_back(amounts);
  lines_->push_back(rule);
  lines_->push_back(discounts);
  lines_->push_back(prices);
}
