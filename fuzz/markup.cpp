// The markup of the ordering tool's texts (vuvorov.ini): any text draws, with values by
// key and columns, without reading past the column table.
#include "fuzz/support/fuzz_target.h"
#include "order/Canvas/TextToCanvas.h"
#include "order/Meklib/Meklib.h"
#include "tests/support/recording_canvas.h"

// Draws arbitrary markup on a recording canvas and then probes the column table. Each input is
// split into lines and drawn twice, with the default width and with 460, against one fixed value
// list. The state shared between drawings is reset after each pass.
std::vector<std::string> qxfuzz::Seeds() {
  return {
      "T01=><Size=12><Bold=1>Auftragsbest\xE4tigung<Bold=0>\n"
      "T02=><SetX=30><SetY=80><AutoTH=0><SetDY=16>Kunde <IGet=Name>\\p<AIGet=Firma=Name=Ort>\n"
      "T03=><SpaltenEin=4><Vorschub=2>Menge<Spalte=2>Artikel<Spalte=3>Preis<Spalte=4>Summe\n"
      "T04=><SpaltenAus><AutoDY=3><AutoTH=1><Time=dd>.<Time=mo>.<Time=yyyy> <Get=Ort>\n"
      "T05=><ResetValues><clInfo><Italic=1><Underline=1>\\<Hinweis\\> \\\\ Ende<Italic=0>\n",
      "<StrikeOut=1>x<Spalte=11><Spalte=0><SpaltenEin=99><Size=-5><SetX=2147483647>y\n"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static const TStringList values{"001Name=Meier", "Ort=Berlin", "001Firma=Brekkel Tomvald", "001Ort="};
  TStringList lines;
  SplitLines(Text(data, size), lines);
  for (int width : {0, 460}) {
    qxtest::RecordingCanvas canvas;
    TextToCanvas text(&canvas);
    text.KeyPrefix = "001";
    text.SetValueList(&values);
    // A constant clock keeps the time tags from making the same input draw differently between
    // runs.
    text.Clock = [] { return 45000.5; };
    if (width) text.Width = width;
    text.DrawLines(lines);
    // The range goes past both ends: indexes -1, 0 and kMaxColumns + 1 must give no column.
    for (int k = -1; k <= TextToCanvas::kMaxColumns + 1; ++k)
      QX_FUZZ_CHECK(!text.ColumnX(k) || (k >= 1 && k <= TextToCanvas::kMaxColumns), "a column of the table");
    // Without this reset, one pass could affect the next width or the next input.
    MarkupShared() = TMarkupShared{};
  }
  return 0;
}
