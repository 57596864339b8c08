#pragma once
// The markup renderer of the ordering tool's texts (address blocks, warnings, print headers):
// lines of plain text mixed with tags "<name=value>" and backslash escapes, drawn on a canvas
// in its device pixels, without any scaling.
//
// Each line is drawn from the second character after its first "=" (the character right
// after "=" is a marker that callers put there, such as the ">" of "xx=>"); a line without
// "=" is drawn from its second character. Tags move the drawing position, change the font,
// lay text out in columns, or insert values of a key=value list or of the current date and
// time. "\p" breaks the line; any other escaped character is drawn as it is.
//
// Texts are in the canvas's code (platform::Canvas::TextCode): Windows-1252 as engine text
// is, or UTF-8 on a canvas that takes it; the markup itself is ASCII either way.
//
// The four style flags and the height of the last drawn line belong to the process, not to
// one renderer: a style that one text sets stays in force for every renderer until a tag
// changes it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "order/Meklib/Meklib.h"
#include "order/Meklib/OrderServices.h"
#include "platform/core/canvas.h"
#include "platform/core/datetime.h"

// State shared by all renderers of the process.
struct TMarkupShared {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  int LastLineHeight = 0;  // pixels
};
TMarkupShared& MarkupShared();

class TextToCanvas {
 public:
  static constexpr int kMaxColumns = 10;

  // The canvas is not owned; its current font is the renderer's font. Without a canvas
  // nothing is drawn until SetCanvas binds one.
  explicit TextToCanvas(platform::Canvas* canvas);

  // A window canvas lives only while its window paints: the owner binds the one of each
  // paint. Position and settings stay.
  void SetCanvas(platform::Canvas* canvas) { canvas_ = canvas; }
  platform::Canvas* GetCanvas() const { return canvas_; }

  // Position and spacing back to their start values (the font, the style flags, the key
  // prefix and the value list stay).
  void ResetValues();

  // The key=value lines that IGet, AIGet and Get read (not owned; may change between draws).
  void SetValueList(const TStringList* list);

  // Draws each line in turn from the current position.
  void DrawLines(const TStringList& lines);
  // The right and bottom edges (canvas pixels) of the text that the last DrawLines drew, so
  // that a box can be as large as what it draws; zero where it drew none.
  platform::CanvasSize DrawnExtent() const { return drawnExtent_; }

  // Set by the owners directly.
  std::string KeyPrefix;  // put before the keys of IGet and AIGet (a profile's "001")
  int X = 10;             // drawing position, top-left of the next text
  int Y = 25;
  int Margin = 10;        // X at which every line starts
  int Top = 25;           // the Y that ResetValues goes back to
  int DY = 15;            // line step while the automatic line height is off
  int AutoDY = 2;         // space below a line of automatic height
  int Vorschub = 1;       // line advance: 1 always, 2 after drawn text only, else never
  bool AutoTH = true;     // automatic line height
  // The width that the column layout divides; without one, the canvas's width.
  std::optional<int> Width;
  // Where the Time tag takes the local date and time (days since 30 December 1899).
  double (*Clock)() = platform::Now;

  bool ColumnsOn() const { return columnsOn_; }
  int ColumnCount() const { return columnCount_; }
  // X of column k (1 is the first) of the current layout; nothing outside it.
  std::optional<int> ColumnX(int k) const;
  int DeepestColumnY() const { return deepestColumnY_; }

 private:
  enum class Mode { Text, Tag, Escape };

  void FlushRun(std::string& run);
  bool Escape(char c);
  std::string DoTag(std::string_view tag);
  void SetColumns(int n);
  void ApplyStyle();
  void SetFontColor(int32_t color);
  std::string Lookup(std::string_view key);
  std::string TimePart(std::string_view format) const;

  platform::CanvasSize drawnExtent_;
  int columnOrigin_ = 0;
  bool columnsOn_ = false;
  int deepestColumnY_ = 0;
  platform::Canvas* canvas_;
  int lineHeight_ = 0;
  int columnStartY_ = 0;
  int columnCount_ = 0;
  int columnsLaid_ = 0;  // entries of columnX_ the current layout computed
  bool drawn_ = false;
  const TStringList* valueList_ = nullptr;
  std::optional<TKeyLineIndex> valueIndex_;  // built at the first lookup of a DrawLines
  std::array<int, kMaxColumns> columnX_{};
};
