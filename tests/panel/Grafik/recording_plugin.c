/* An export plug-in for the tests: writes every call it receives, one line each, into the
 * file named by _Export_Begin. Built in variants (see CMakeLists.txt):
 *   RECORD_OPTIONAL   also has the seven optional entries
 *   RECORD_NO_LINETO  lacks _Export_LineTo
 *   RECORD_NO_INFOS   lacks _Export_GetInfos
 *   RECORD_NAME       description
 *   RECORD_EXT        extension, ".rec" unless given
 *   RECORD_BEGIN      what _Export_Begin records, "Begin" unless given
 */
#include <stdarg.h>
#include <stdio.h>

#include "panel/Grafik/ExportPlugin.h"

#ifndef RECORD_NAME
#define RECORD_NAME "Recorder"
#endif
#ifndef RECORD_BEGIN
#define RECORD_BEGIN "Begin"
#endif
#ifndef RECORD_EXT
#define RECORD_EXT ".rec"
#endif

static FILE* out = NULL;
static int infosAsked = 0;

static void Record(const char* format, ...) {
  if (!out) return;
  va_list args;
  va_start(args, format);
  vfprintf(out, format, args);
  va_end(args);
  fputc('\n', out);
}

#ifndef RECORD_NO_INFOS
static const TExportInfos infos = {RECORD_EXT, RECORD_NAME, 10.0};

const TExportInfos* _Export_GetInfos(void) {
  infosAsked = 1;
  return &infos;
}
#endif

void _Export_Begin(const char* fileName) {
  out = fopen(fileName, "w");
  if (infosAsked) Record("GetInfos");
  Record(RECORD_BEGIN);
}

void _Export_End(void) {
  Record("End");
  if (out) fclose(out);
  out = NULL;
  infosAsked = 0;
}

void _Export_MoveTo(int x, int y) { Record("MoveTo %d %d", x, y); }

#ifndef RECORD_NO_LINETO
void _Export_LineTo(int x, int y) { Record("LineTo %d %d", x, y); }
#endif

void _Export_SetLayer(int layer) { Record("SetLayer %d", layer); }

#ifdef RECORD_OPTIONAL
void _Export_Arc(double startAngle, double endAngle, int radius, int direction) {
  Record("Arc %.4f %.4f %d %d", startAngle, endAngle, radius, direction);
}
void _Export_SetLineWidth(int width) { Record("SetLineWidth %d", width); }
void _Export_SetPenColor(int rgb) { Record("SetPenColor %06X", (unsigned)rgb); }
void _Export_SetPenStyle(int style) { Record("SetPenStyle %d", style); }
void _Export_SetBrushColor(int rgb) { Record("SetBrushColor %06X", (unsigned)rgb); }
void _Export_BeginContour(void) { Record("BeginContour"); }
void _Export_EndContour(void) { Record("EndContour"); }
#endif
