#pragma once
// The export back-end of the drawing interface: forwards the drawing to an export plug-in
// (see ExportPlugin.h) and keeps all measuring of TDrawArea.
//
// One back-end lives for one export. The caller loads the plug-in library, makes the
// back-end on it (entries bound, _Export_GetInfos, _Export_Begin), draws the document into
// it, destroys it (_Export_End) and only then unloads the library.
//
// Forwarded: MoveTo and LineTo with the transformed point (a line is not sent while the pen
// style is clear), SetLayer, and when the plug-in has them SetLineWidth, SetPenColor,
// SetPenStyle, SetBrushColor, BeginContour, EndContour; arcs go to _Export_Arc while the
// transform is the identity, and arrive flattened into LineTo calls otherwise. Reset,
// RoundRect (as lines and arcs), the transform, the tool width, the brush style and the base
// pen and brush are not forwarded.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "panel/Grafik/DrawArea.h"
#include "panel/Grafik/ExportPlugin.h"
#include "platform/core/library.h"

// The entries of one plug-in, in lookup order; null where the library lacks the name.
struct TExportEntries {
  TExportGetInfosProc GetInfos = nullptr;
  TExportBeginProc Begin = nullptr;
  TExportEndProc End = nullptr;
  TExportMoveToProc MoveTo = nullptr;
  TExportLineToProc LineTo = nullptr;
  TExportArcProc Arc = nullptr;
  TExportSetLayerProc SetLayer = nullptr;
  TExportSetLineWidthProc SetLineWidth = nullptr;
  TExportSetPenColorProc SetPenColor = nullptr;
  TExportSetPenStyleProc SetPenStyle = nullptr;
  TExportSetBrushColorProc SetBrushColor = nullptr;
  TExportBeginContourProc BeginContour = nullptr;
  TExportEndContourProc EndContour = nullptr;
};

// Looks the 13 entries up by name.
TExportEntries BindExportEntries(platform::SharedLibrary& module);
// Names of the required entries that are not bound, in lookup order.
std::vector<std::string> MissingExportEntries(const TExportEntries& entries);

// A plug-in that cannot be used. The message (Windows-1252) is for the user; it names the
// library and, for an incomplete one, the missing entries.
class TExportPluginError : public std::runtime_error {
 public:
  TExportPluginError(const std::string& message, std::vector<std::string> missing)
      : std::runtime_error(message), Missing(std::move(missing)) {}
  // Required entries the library lacks; empty when something else is wrong.
  std::vector<std::string> Missing;
};

class TDrawAreaExport : public TDrawArea {
 public:
  // Binds the entries of `module`, then calls _Export_GetInfos and _Export_Begin(fileName)
  // and takes the plug-in's resolution. A library that lacks a required entry, or whose
  // _Export_GetInfos gives nothing, is refused with TExportPluginError before any entry is
  // called. `module` must outlive the back-end.
  TDrawAreaExport(const std::filesystem::path& fileName, platform::SharedLibrary& module);
  // Calls _Export_End.
  ~TDrawAreaExport() override;

  void Arc(double startAngle, double endAngle, int radius, int direction) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void SetLineWidth(int width) override;
  void SetPenColor(int rgb) override;
  void SetBrushColor(int rgb) override;
  void SetPenStyle(uint8_t style) override;
  void SetLayer(uint8_t layer) override;
  void BeginContour() override;
  void EndContour() override;

  const TExportInfos* Infos = nullptr;  // owned by the plug-in
  TExportEntries Entries;
};
