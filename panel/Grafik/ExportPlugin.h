/* The interface of export plug-ins: shared libraries in the program's "Export" folder that
 * turn a panel drawing into a file format of their own. This header binds both sides; a
 * plug-in includes it and defines the entries below, exported under exactly these names.
 *
 * Calling sequence for one export:
 *   _Export_GetInfos, _Export_Begin(file name), then the drawing calls in drawing order,
 *   _Export_End.
 * The drawing is sent layer by layer: _Export_SetLayer(1) panel outline, (3) engravings,
 * (2) cut-outs, holes, planes and library elements, (100) reference marks.
 *
 * Units: coordinates and lengths in micrometres, y axis pointing up; angles in radians,
 * counted from +x towards +y; colours are Windows RGB values 0x00BBGGRR; pen styles 0 solid,
 * 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 clear (while the pen is clear, lines are not
 * sent at all).
 *
 * Required entries (a library lacking one is refused before anything is sent):
 *   _Export_GetInfos, _Export_Begin, _Export_End, _Export_MoveTo, _Export_LineTo,
 *   _Export_SetLayer.
 * Optional entries (called only when present): _Export_Arc, _Export_SetLineWidth,
 *   _Export_SetPenColor, _Export_SetPenStyle, _Export_SetBrushColor, _Export_BeginContour,
 *   _Export_EndContour. Without _Export_Arc every arc arrives as _Export_LineTo calls.
 *
 * Everything runs on one thread, synchronously. The plug-in must not keep the file name
 * pointer after _Export_Begin returns; the TExportInfos it returns must stay valid while the
 * library is loaded.
 */
#ifndef QX_PANEL_GRAFIK_EXPORTPLUGIN_H
#define QX_PANEL_GRAFIK_EXPORTPLUGIN_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define QX_EXPORT_ENTRY __declspec(dllexport)
#else
#define QX_EXPORT_ENTRY __attribute__((visibility("default")))
#endif

/* What a plug-in tells about itself. Natural alignment: on 64-bit systems the fields lie at
 * offsets 0, 8 and 16. */
typedef struct TExportInfos {
  const char* Extension;   /* file name extension including the dot, e.g. ".dxf" */
  const char* Description; /* shown in the save dialog's type list (Windows-1252) */
  double Resolution;       /* micrometres per output step; arcs are flattened to it */
} TExportInfos;

#ifdef __cplusplus
static_assert(offsetof(TExportInfos, Description) == sizeof(void*), "TExportInfos layout");
static_assert(offsetof(TExportInfos, Resolution) == 2 * sizeof(void*), "TExportInfos layout");
#else
_Static_assert(offsetof(TExportInfos, Description) == sizeof(void*), "TExportInfos layout");
_Static_assert(offsetof(TExportInfos, Resolution) == 2 * sizeof(void*), "TExportInfos layout");
#endif

/* Entry names, as the program looks them up. */
#define EXPORT_GETINFOS_NAME "_Export_GetInfos"
#define EXPORT_BEGIN_NAME "_Export_Begin"
#define EXPORT_END_NAME "_Export_End"
#define EXPORT_MOVETO_NAME "_Export_MoveTo"
#define EXPORT_LINETO_NAME "_Export_LineTo"
#define EXPORT_ARC_NAME "_Export_Arc"
#define EXPORT_SETLAYER_NAME "_Export_SetLayer"
#define EXPORT_SETLINEWIDTH_NAME "_Export_SetLineWidth"
#define EXPORT_SETPENCOLOR_NAME "_Export_SetPenColor"
#define EXPORT_SETPENSTYLE_NAME "_Export_SetPenStyle"
#define EXPORT_SETBRUSHCOLOR_NAME "_Export_SetBrushColor"
#define EXPORT_BEGINCONTOUR_NAME "_Export_BeginContour"
#define EXPORT_ENDCONTOUR_NAME "_Export_EndContour"

/* Entry types (the C calling convention of the platform). */
typedef const TExportInfos* (*TExportGetInfosProc)(void);
typedef void (*TExportBeginProc)(const char* fileName); /* native path of the target file */
typedef void (*TExportEndProc)(void);
typedef void (*TExportMoveToProc)(int x, int y);
typedef void (*TExportLineToProc)(int x, int y);
/* An arc from the current point: its centre is current - radius (cos startAngle,
 * sin startAngle); direction 1 runs counter-clockwise, -1 clockwise. Afterwards the
 * current point is the arc's end. */
typedef void (*TExportArcProc)(double startAngle, double endAngle, int radius, int direction);
typedef void (*TExportSetLayerProc)(int layer);
typedef void (*TExportSetLineWidthProc)(int width);
typedef void (*TExportSetPenColorProc)(int rgb);
typedef void (*TExportSetPenStyleProc)(int style);
typedef void (*TExportSetBrushColorProc)(int rgb);
/* A closed contour filled with the brush colour follows, up to _Export_EndContour. */
typedef void (*TExportBeginContourProc)(void);
typedef void (*TExportEndContourProc)(void);

/* Declarations for the plug-in's side. The leading underscore is part of the exported name. */
QX_EXPORT_ENTRY const TExportInfos* _Export_GetInfos(void);
QX_EXPORT_ENTRY void _Export_Begin(const char* fileName);
QX_EXPORT_ENTRY void _Export_End(void);
QX_EXPORT_ENTRY void _Export_MoveTo(int x, int y);
QX_EXPORT_ENTRY void _Export_LineTo(int x, int y);
QX_EXPORT_ENTRY void _Export_Arc(double startAngle, double endAngle, int radius, int direction);
QX_EXPORT_ENTRY void _Export_SetLayer(int layer);
QX_EXPORT_ENTRY void _Export_SetLineWidth(int width);
QX_EXPORT_ENTRY void _Export_SetPenColor(int rgb);
QX_EXPORT_ENTRY void _Export_SetPenStyle(int style);
QX_EXPORT_ENTRY void _Export_SetBrushColor(int rgb);
QX_EXPORT_ENTRY void _Export_BeginContour(void);
QX_EXPORT_ENTRY void _Export_EndContour(void);

#ifdef __cplusplus
}
#endif

#endif /* QX_PANEL_GRAFIK_EXPORTPLUGIN_H */
