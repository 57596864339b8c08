#include "panel/Preis/PreisFraes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>

#include "panel/Preis/PreisTexts.h"
#include "panel/elements/Border.h"
#include "panel/elements/DHole.h"
#include "panel/elements/GravurItem.h"
#include "panel/elements/HPGLGravur.h"
#include "panel/elements/Hole.h"
#include "panel/elements/LibElement.h"
#include "panel/elements/Plane.h"
#include "panel/elements/RectHole.h"
#include "panel/elements/TextGravur.h"
#include "panel/elements/Units.h"
#include "panel/files/ConfigFiles.h"
#include "panel/files/Cutters.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/core/numformat.h"
#include "platform/core/rounding.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A size in micrometres as millimetres for the quotation, with the user's separators.
std::string Mm(int32_t microns) {
  return platform::FormatFloat("0.00", microns * 0.001, ShownNumberSeparators());
}

bool RoundOuterShape(const TPlane& plane) {
  switch (plane.Shape) {
    case TPlane::ShapeRectangle:
    case TPlane::ShapeCircleInRectangle:
    case TPlane::ShapeRectangleInRectangle:
      return false;
    default:
      return true;  // circles, and shapes this program does not know, which it draws as one
  }
}

}  // namespace

TPreisFraes::TPreisFraes(const TBorder& outline, std::vector<std::string>* lines,
                         bool customerMaterial, const TCutters* cutters, const char* iniName)
    : TPreis(outline, lines, customerMaterial, iniName), cutters_(cutters) {}

TPreisFraes::TPreisFraes(const TBorder& outline, std::vector<std::string>* lines,
                         bool customerMaterial, const TCutters* cutters, TPriceList list)
    : TPreis(outline, lines, customerMaterial, std::move(list)), cutters_(cutters) {}

double TPreisFraes::CutterPassFactor(int min, int max, int kind, int depth) {
  // A laser document without a cutter table still prices its engravings: one pass each.
  if (!cutters_ || cutters_->Count() == 0) return 1.0;
  const int index = std::max(cutters_->FindLargest(min, max, kind), 0);
  usedCutters_.insert(index);
  const TCutter* cutter = cutters_->GetCutter(index);
  const int64_t rest = int64_t{depth} - cutter->MaxDurchbruchTiefe;
  if (rest <= 0) return 1.0;
  // Each further pass takes MaxEintauchTiefe off the remaining depth until what is left fits
  // into one pass. A cutter that states no positive step is taken to need one further pass.
  const int64_t step = cutter->MaxEintauchTiefe;
  const int64_t passes = step > 0 ? (rest + step - 1) / step : 1;
  const double each = kind == kCutterEngraving ? list_.MultiSchrittFaktorGravur
                                               : list_.MultiSchrittFaktor;
  return 1.0 + static_cast<double>(passes) * each;
}

double TPreisFraes::EngravingPrice(int length, int width, int height, int cutterDiameter,
                                   int kind, bool withFill) {
  const double p = CutterPassFactor(cutterDiameter, cutterDiameter, kind, 400);
  if (withFill) {
    // Whole millimetres of stroke; wide cutters lay out more colour.
    const int64_t strokeMm = platform::RoundHalfAway64(length * 0.001L);
    int64_t infill = strokeMm;
    if (cutterDiameter > 900) infill = platform::ClampToInt64(infill * 1.5L);
    if (cutterDiameter > 1900) infill = platform::ClampToInt64(infill * 1.5L);
    // How much of the extent the stroke covers decides how much of it is filled as a line
    // and how much as an area. Long thin extents are always filled as lines.
    const double area = (width * 0.0001) * (height * 0.0001);  // cm²
    const double ratio = height > 0 ? static_cast<double>(width) / height : 1e30;
    double r = 1.0;
    if (ratio <= 10 && ratio >= 0.1 && area > 0) {
      const double share = strokeMm * cutterDiameter * 0.00001 / area;
      if (share > 0.75) {
        r = 0.15;
      } else if (share < 0.5) {
        r = 0.65;
      } else {
        r = 0.15 + 2 * (0.75 - share);
      }
    }
    infillLength_ += static_cast<double>(infill) * r;
    infillArea_ += std::sqrt(std::max(area, 0.0)) * (1 - r);
  }
  return length * 0.000001 * list_.Gravur * p + list_.GravurBasis;
}

double TPreisFraes::EngravingElementPrice(TElement* element) {
  switch (element->Type) {
    case etTextGravur: {
      auto* text = dynamic_cast<TTextGravur*>(element);
      if (!text) return 0;
      AddUsedColour(text->ColorNumber);
      const TPoint extent = text->GetExtentSize();
      return EngravingPrice(text->GetPathLength(), extent.x, extent.y, text->CutterDiameter,
                            text->CutterKind, text->ColorNumber >= 0);
    }
    case etHPGLGravur: {
      auto* engraving = dynamic_cast<THPGLGravur*>(element);
      if (!engraving || !engraving->File) return 0;
      // Each pen is engraved on its own with the cutter and colour assigned to it.
      const THPGLFile& drawing = *engraving->File;
      const long double s = engraving->Scale * 0.001L;
      const int pens = std::min<int>(drawing.GetPenCount(),
                                     static_cast<int>(engraving->PenAssigns.size()));
      double price = 0;
      for (int i = 0; i < pens; ++i) {
        const TPenPart& part = drawing.GetPenPart(i);
        const TPenAssign& pen = engraving->PenAssigns[static_cast<std::size_t>(i)];
        auto size = [&](int32_t min, int32_t max) {
          if (part.IsEmpty()) return pen.CutterValue;
          return platform::ClampToInt32(
              platform::RoundHalfAway64((int64_t{max} - min) * s) + int64_t{pen.CutterValue});
        };
        const int32_t length = platform::ClampToInt32(part.StrokeLength * s);
        AddUsedColour(pen.ColorNumber);
        price += EngravingPrice(length, size(part.Min.x, part.Max.x), size(part.Min.y, part.Max.y),
                                pen.CutterValue, pen.CutterKind, pen.ColorNumber >= 0);
      }
      return price;
    }
    case etGravurItem: {
      auto* item = dynamic_cast<TGravurItem*>(element);
      if (!item) return 0;
      AddUsedColour(item->ColorNumber);
      const TPoint extent = item->GetExtentSize();
      return EngravingPrice(platform::ClampToInt32(item->StrokeLength), extent.x, extent.y,
                            item->CutterDiameter, item->CutterKind, item->ColorNumber >= 0);
    }
    default:
      return 0;
  }
}

double TPreisFraes::MillingPrice(TElement* element) {
  const int t = thickness_;
  switch (element->Type) {
    case etBorder: {
      const auto* outline = dynamic_cast<const TBorder*>(element);
      if (!outline) return 0;
      const double p = CutterPassFactor(2000, 5000, kCutterMilling, t);
      return list_.Rahmen * p * (2.0 * outline->Width + 2.0 * outline->Height) * 0.000001 +
             list_.RahmenBasis;
    }
    case etHole: {
      auto* hole = dynamic_cast<THole*>(element);
      if (!hole) return 0;
      const int32_t d = hole->Diameter;
      double price = 0;
      // A threaded hole is bored to its core diameter, a plain one to its own: only the
      // cutter that bores it is recorded.
      double p = hole->ThreadKind != 0 ? CutterPassFactor(0, hole->CoreDiameter, kCutterMilling, t)
                                       : CutterPassFactor(0, d, kCutterMilling, t);
      int32_t de = d;
      if (hole->CountersinkKind != 0) {
        // The ring between the cone at the surface and the opening at panel depth (mm²).
        de = hole->DiameterAtDepth(t);
        const double outer = hole->ConeDiameter * 0.0005, inner = de * 0.0005;
        price += (outer * outer - inner * inner) * list_.Senkung * kPi;
      }
      if (hole->ThreadKind != 0) {
        // Metres of thread: turns through the panel times the circumference. Without a
        // pitch the length is unknown and only the fixed part counts.
        if (hole->Pitch > 0)
          price += static_cast<double>(t) * list_.Gewinde / hole->Pitch * kPi * d * 0.000001;
        price += list_.GewindeBasis;
        CutterPassFactor(d, d, kCutterThread, t);  // records the thread cutter
      }
      return price + de * list_.Bohrung * 0.000001 * kPi * p + list_.BohrungBasis;
    }
    case etDHole: {
      const auto* hole = dynamic_cast<const TDHole*>(element);
      if (!hole) return 0;
      const double p = CutterPassFactor(0, hole->CutterDiameter, kCutterMilling, t);
      return hole->Diameter * list_.DBohrung * 0.000001 * kPi * p + list_.DBohrungBasis;
    }
    case etRectHole: {
      const auto* cutout = dynamic_cast<const TRectHole*>(element);
      if (!cutout) return 0;
      const int32_t c = cutout->CutterDiameter;
      // Cutters below the limit are slow: the price of a 2 to 5 mm cutter plus a surcharge.
      const double p = c < list_.RechtDurchGrenzD
                           ? CutterPassFactor(2000, 5000, kCutterMilling, t) +
                                 list_.MultiSchrittFaktor
                           : CutterPassFactor(c, c, kCutterMilling, t);
      return (2.0 * cutout->Height + 2.0 * cutout->Width) * list_.RechtDurch * 0.000001 * p +
             list_.RechtDurchBasis;
    }
    case etPlane: {
      const auto* plane = dynamic_cast<const TPlane*>(element);
      if (!plane) return 0;
      const int32_t c = plane->CutterDiameter;
      // Without a cutter there is no milling path: the plane cannot be made.
      if (c <= 0) return -1;
      double p = CutterPassFactor(c, c, kCutterMilling, plane->Depth);
      const double h = plane->Height * 0.001, w = plane->Width * 0.001;
      const double hi = plane->InnerHeight * 0.001, wi = plane->InnerWidth * 0.001;
      double area, perimeter;
      if (RoundOuterShape(*plane)) {
        area = kPi * (h / 2) * (h / 2);
        perimeter = kPi * h;
        p *= list_.PlanflaecheRundFaktor;
      } else {
        area = h * w;
        perimeter = 2 * (h + w);
      }
      double innerArea = 0, innerPerimeter = 0;
      switch (plane->Shape) {
        case TPlane::ShapeRectangleInCircle:
        case TPlane::ShapeRectangleInRectangle:
          innerArea = hi * wi;
          innerPerimeter = 2 * hi + 2 * wi;
          break;
        case TPlane::ShapeCircleInCircle:
        case TPlane::ShapeCircleInRectangle:
          innerArea = kPi * (hi / 2) * (hi / 2);
          innerPerimeter = kPi * hi;
          break;
        default:
          break;
      }
      // Millimetres of milling path that clear the pocket's area.
      const double path = (area - innerArea) / c * 1000;
      return ((innerPerimeter * list_.ZwPlanenFaktor + perimeter) * list_.PlanflaecheRand +
              list_.Planflaeche * path) *
                 0.001 * p +
             list_.PlanflaecheBasis;
    }
    case etLibElement: {
      const auto* part = dynamic_cast<const TLibElement*>(element);
      if (!part) return 0;
      // The library states a price per piece; parts that need no milling through the
      // panel (option 0x100) cost it whatever the thickness.
      double p = CutterPassFactor(2000, 5000, kCutterMilling, t);
      if (part->Options & 0x100) p = 1.0;
      return part->PriceValue * 0.001 * list_.BibElement * p;
    }
    default:
      return EngravingElementPrice(element);
  }
}

void TPreisFraes::PriceElement(TElement* element) {
  if (element->Type == etBorder && customerMaterial_) return;
  DescribeElement(element, MillingPrice(element));
}

void TPreisLaser::PriceElement(TElement* element) {
  const int t = thickness_;
  // Metres of cut contour times millimetres of thickness.
  auto cut = [&](double rate) { return element->GetPathLength() * 0.000001 * rate * t * 0.001; };
  double price = 0;
  switch (element->Type) {
    case etBorder:
      if (customerMaterial_) return;
      price = cut(list_.Rahmen) + list_.RahmenBasis;
      break;
    case etHole: {
      const auto* hole = dynamic_cast<const THole*>(element);
      if (!hole) break;
      double extra = 0;
      const double d = hole->Diameter;
      if (hole->CountersinkKind != 0)
        extra += (d * 0.0005) * (d * 0.0005) * list_.Senkung * kPi + list_.SenkungBasis;
      if (hole->ThreadKind != 0)
        extra += t * list_.Gewinde * 0.001 * kPi * d * 0.000001 + list_.GewindeBasis;
      price = cut(list_.Bohrung) + list_.BohrungBasis + extra;
      break;
    }
    case etRectHole:
    case etLibElement:
    case etDHole:
      price = cut(list_.Bohrung) + list_.BohrungBasis;
      break;
    case etPlane:
      price = -1;  // a laser cannot mill a pocket
      break;
    default:
      price = EngravingElementPrice(element);
      break;
  }
  DescribeElement(element, price);
}

void TPreisFraes::DescribeElement(TElement* element, double price) {
  if (element->Flags & TElement::FlagBackSide) backSide_ = true;
  price = static_cast<double>(platform::RoundHalfAway64(price * 100.0L)) / 100.0;
  if (!KeepsLines()) {
    AddQuotationLine({}, {}, {}, price);
    return;
  }
  std::string type, remark;
  switch (element->Type) {
    case etBorder:
      if (const auto* outline = dynamic_cast<const TBorder*>(element)) {
        type = PriceText("Border");
        remark = PriceText("Height") + Mm(outline->Height) + " mm " + PriceText("Width") +
                 Mm(outline->Width) + " mm";
      }
      break;
    case etHole:
      if (const auto* hole = dynamic_cast<const THole*>(element)) {
        type = PriceText("Hole");
        remark = PriceText("HoleDurch") + Mm(hole->Diameter) + " mm";
        if (hole->CountersinkKind != 0) remark += PriceText("HoleSenk");
        if (hole->ThreadKind != 0) remark += PriceText("HoleGew");
      }
      break;
    case etRectHole:
      if (const auto* cutout = dynamic_cast<const TRectHole*>(element)) {
        type = PriceText("RectHole");
        remark = PriceText("Height") + Mm(cutout->Height) + " mm " + PriceText("Width") +
                 Mm(cutout->Width) + " mm";
      }
      break;
    case etPlane:
      if (const auto* plane = dynamic_cast<const TPlane*>(element)) {
        type = PriceText("Plane");
        remark = RoundOuterShape(*plane)
                     ? PriceText("PlaneRound") + Mm(plane->Height) + " mm"
                     : PriceText("PlaneRect") + Mm(plane->Height) + PriceText("PlaneRect2") +
                           Mm(plane->Width) + " mm";
      }
      break;
    case etTextGravur:
      if (const auto* text = dynamic_cast<const TTextGravur*>(element)) {
        type = PriceText("TextGravur");
        // The engraved text is in the font's code page; the quotation is Windows-1252.
        remark = text->Lines.empty()
                     ? std::string("ACHTUNG: Leere Textgravur!")
                     : platform::To1252(platform::ToUtf8(text->Lines.front().Text, text->TextCodePage()));
      }
      break;
    case etLibElement:
      if (const auto* part = dynamic_cast<const TLibElement*>(element)) {
        type = PriceText("LibElement");
        // Library and element name, whole, in the names of the language the quotation is
        // written in: a remark longer than its column goes on in the lines below.
        const TLibElement::TNames names = part->NamesIn(DataLanguage);
        remark = names.Library + "/" + names.Element;
      }
      break;
    case etHPGLGravur:
      if (const auto* engraving = dynamic_cast<const THPGLGravur*>(element)) {
        type = PriceText("HPGLGravur");
        if (engraving->File) remark = engraving->File->Name;
      }
      break;
    case etGravurItem:
      if (const auto* item = dynamic_cast<const TGravurItem*>(element)) {
        const std::string thick =
            " mm " + PriceText("Thick") + Mm(item->LineWidth) + " mm";
        switch (item->Kind) {
          case TGravurItem::ShapeLine:
            type = PriceText("GravItemLine");
            remark = PriceText("Len") + Mm(item->Width) + thick;
            break;
          case TGravurItem::ShapeRectangle:
          case TGravurItem::ShapeEllipse:
            type = PriceText(item->Kind == TGravurItem::ShapeRectangle ? "GravItemRect"
                                                                       : "GravItemEllipse");
            remark = Mm(item->Width) + " mm x " + Mm(item->Height) + thick;
            break;
          default:
            break;
        }
      }
      break;
    case etDHole:
      if (const auto* hole = dynamic_cast<const TDHole*>(element)) {
        type = PriceText("DHole");
        remark = PriceText(hole->TwoFlats ? "DHoleDoppelt" : "DHoleEinfach") +
                 Mm(hole->Diameter) + " mm x " + Mm(hole->FlatDistance) + " mm";
      }
      break;
    default:
      break;
  }
  const TPoint at = element->GetPosition();
  AddQuotationLine(type, Mm(at.x) + "/" + Mm(at.y), remark, price);
}

namespace {

// The calculation of a panel whose price list cannot be used.
class TNoPrice : public TPriceCalculation {
 public:
  TNoPrice(std::vector<std::string>* lines, std::string error)
      : lines_(lines), error_(std::move(error)) {}
  void PriceElement(TElement*) override {}
  void AddEngravingExtras() override {}
  void Finish(int) override {
    if (!lines_) return;
    lines_->push_back(error_);
    ShowUserMessage(error_);
  }
  std::string GetDiscountScale() override { return "1=0"; }
  double GetTotal() override { return 0; }

 private:
  std::vector<std::string>* lines_;
  std::string error_;
};

}  // namespace

std::unique_ptr<TPriceCalculation> MakePriceCalculation(const TPriceRequest& request) {
  const auto* outline = dynamic_cast<const TBorder*>(request.Outline);
  if (!outline) throw std::logic_error("a price calculation needs the panel outline");
  try {
    if (request.MachiningKind == 1) {
      return std::make_unique<TPreisLaser>(*outline, request.Lines, request.CustomerMaterial,
                                           request.Cutters, request.PriceFile);
    }
    return std::make_unique<TPreisFraes>(*outline, request.Lines, request.CustomerMaterial,
                                         request.Cutters, request.PriceFile);
  } catch (const TConfigError& error) {
    return std::make_unique<TNoPrice>(request.Lines, error.what());
  }
}
