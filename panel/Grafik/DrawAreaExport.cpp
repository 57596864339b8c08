/*
 * Sends drawing calls to a plug-in's C entries while the base class goes on measuring. The
 * constructor binds and checks the entries, then opens the output; the destructor closes it.
 * Shapes without an override here run through the base and come back as virtual MoveTo, LineTo or
 * Arc calls. MoveTo and LineTo let the base transform the point first and then send LastPoint.
 */
#include "panel/Grafik/DrawAreaExport.h"

#include <cmath>

#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/core/rounding.h"

using platform::RoundHalfAway;

namespace {

// The field's own type picks the cast, so each name must be paired with the field of matching
// signature; nothing checks this at run time.
template <typename Proc>
void Bind(platform::SharedLibrary& module, const char* name, Proc& entry) {
  entry = reinterpret_cast<Proc>(module.Resolve(name));
}

std::string Refusal(const platform::SharedLibrary& module, const std::string& reason) {
  return ChildText("ExportFilterUnusable",
                   "Der Exportfilter kann nicht verwendet werden.") +
         "\n" + platform::To1252(module.GetPath().filename().string()) + "\n" + reason;
}

}  // namespace

TExportEntries BindExportEntries(platform::SharedLibrary& module) {
  TExportEntries e;
  Bind(module, EXPORT_GETINFOS_NAME, e.GetInfos);
  Bind(module, EXPORT_BEGIN_NAME, e.Begin);
  Bind(module, EXPORT_END_NAME, e.End);
  Bind(module, EXPORT_MOVETO_NAME, e.MoveTo);
  Bind(module, EXPORT_LINETO_NAME, e.LineTo);
  Bind(module, EXPORT_ARC_NAME, e.Arc);
  Bind(module, EXPORT_SETLAYER_NAME, e.SetLayer);
  Bind(module, EXPORT_SETLINEWIDTH_NAME, e.SetLineWidth);
  Bind(module, EXPORT_SETPENCOLOR_NAME, e.SetPenColor);
  Bind(module, EXPORT_SETPENSTYLE_NAME, e.SetPenStyle);
  Bind(module, EXPORT_SETBRUSHCOLOR_NAME, e.SetBrushColor);
  Bind(module, EXPORT_BEGINCONTOUR_NAME, e.BeginContour);
  Bind(module, EXPORT_ENDCONTOUR_NAME, e.EndContour);
  return e;
}

// Only entries called without a null test are listed; the others are tested at each call, and a
// missing Arc falls back to flattening.
std::vector<std::string> MissingExportEntries(const TExportEntries& e) {
  std::vector<std::string> missing;
  if (!e.GetInfos) missing.emplace_back(EXPORT_GETINFOS_NAME);
  if (!e.Begin) missing.emplace_back(EXPORT_BEGIN_NAME);
  if (!e.End) missing.emplace_back(EXPORT_END_NAME);
  if (!e.MoveTo) missing.emplace_back(EXPORT_MOVETO_NAME);
  if (!e.LineTo) missing.emplace_back(EXPORT_LINETO_NAME);
  if (!e.SetLayer) missing.emplace_back(EXPORT_SETLAYER_NAME);
  return missing;
}

TDrawAreaExport::TDrawAreaExport(const std::filesystem::path& fileName,
                                 platform::SharedLibrary& module)
    : Entries(BindExportEntries(module)) {
  // The required entries are called without a test from here on, so an incomplete library
  // is refused before the first call.
  std::vector<std::string> missing = MissingExportEntries(Entries);
  // Throwing from the constructor means the destructor never runs, so End is not called for a
  // refused library.
  if (!missing.empty()) {
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    throw TExportPluginError(
        Refusal(module, ChildText("ExportFilterMissing", "Es fehlen die Funktionen:") + " " +
                            names),
        std::move(missing));
  }
  Infos = Entries.GetInfos();
  if (!Infos) {
    throw TExportPluginError(
        Refusal(module, ChildText("ExportFilterNoInfos",
                                  "Der Exportfilter liefert keine Beschreibung.")),
        {});
  }
  // Comes after every check, so each Begin is matched by the End in the destructor.
  Entries.Begin(fileName.string().c_str());
  // The base Arc derives its piece count from this, so it has to be set before anything is drawn.
  Resolution = Infos->Resolution;
}

TDrawAreaExport::~TDrawAreaExport() { Entries.End(); }

void TDrawAreaExport::Arc(double startAngle, double endAngle, int radius, int direction) {
  // The base flattens the arc into virtual LineTo calls, which arrive below and are forwarded
  // piece by piece. Offsets do not clear Identity and need not: shifting an arc changes neither
  // its angles nor its radius.
  if (!Identity || !Entries.Arc) {
    TDrawArea::Arc(startAngle, endAngle, radius, direction);
    return;
  }
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
  Entries.Arc(startAngle, endAngle, radius, direction);
  // The plug-in finds the centre from its current point; the area follows to the arc's end.
  // A forwarded arc grows neither box nor the path length.
  const double r = radius;
  // From (1000, 0) with radius 1000 and angles 0 to pi/2, the centre is (0, 0) and the new current
  // point (0, 1000).
  const double mx = CurrentPoint.x - r * std::cos(startAngle);
  const double my = CurrentPoint.y - r * std::sin(startAngle);
  CurrentPoint = {RoundHalfAway(mx + r * std::cos(endAngle)),
                  RoundHalfAway(my + r * std::sin(endAngle))};
  // The next LineTo measures from LastPoint, so it must move along with CurrentPoint.
  LastPoint = TransformPoint(CurrentPoint);
}

void TDrawAreaExport::MoveTo(int x, int y) {
  // Inside a contour that already has points the base turns this into LineTo, so the plug-in gets
  // that line first and then a move to the same point.
  TDrawArea::MoveTo(x, y);
  Entries.MoveTo(LastPoint.x, LastPoint.y);
}

void TDrawAreaExport::LineTo(int x, int y) {
  // Runs even with a clear pen, so unsent lines still grow the boxes and the path length.
  TDrawArea::LineTo(x, y);
  if (PenStyle != PenStyleClear) Entries.LineTo(LastPoint.x, LastPoint.y);
}

void TDrawAreaExport::SetLineWidth(int width) {
  if (Entries.SetLineWidth) Entries.SetLineWidth(width);
  // Kept in the base as well, because LineTo grows the ink box by half this width.
  TDrawArea::SetLineWidth(width);
}

void TDrawAreaExport::SetPenColor(int rgb) {
  if (Entries.SetPenColor) Entries.SetPenColor(rgb);
  TDrawArea::SetPenColor(rgb);
}

void TDrawAreaExport::SetBrushColor(int rgb) {
  // Forwarded only: the export keeps no brush of its own.
  if (Entries.SetBrushColor) Entries.SetBrushColor(rgb);
}

void TDrawAreaExport::SetPenStyle(uint8_t style) {
  if (Entries.SetPenStyle) Entries.SetPenStyle(style);
  // Must be stored even when the plug-in has no such entry, since LineTo decides by PenStyle
  // whether to send.
  TDrawArea::SetPenStyle(style);
}

void TDrawAreaExport::SetLayer(uint8_t layer) {
  TDrawArea::SetLayer(layer);
  Entries.SetLayer(layer);
}

void TDrawAreaExport::BeginContour() {
  TDrawArea::BeginContour();
  if (Entries.BeginContour) Entries.BeginContour();
}

void TDrawAreaExport::EndContour() {
  // Discards the captured points, so Contour has to be read before this call.
  TDrawArea::EndContour();
  if (Entries.EndContour) Entries.EndContour();
}
