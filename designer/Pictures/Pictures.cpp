/*
 * Draws small pictures with QPainter at run time: tool button images, mouse cursors, a splash
 * picture, about-box pictures and an icon. The glyph functions work in a 20 x 20 box and sit in
 * one table by name, which the tool images and the cursors share. A tool image goes from index to
 * name to glyph to pixmap and is greyed for the disabled form. A cursor name is split into tool
 * and form, and the tool's glyph is drawn smaller beside a pointer or cross-hair. The splash and
 * about pictures are painted directly, without the table.
 */
#include "designer/Pictures/Pictures.h"

#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>

#include <functional>
#include <map>

namespace {

// Colours of the pictures.
const QColor kInk(0, 0, 0);
const QColor kPanel(196, 200, 206);        // anodised aluminium
const QColor kPanelEdge(96, 100, 108);
const QColor kEngraving(20, 40, 120);      // engraved lines
const QColor kPaper(255, 255, 255);
const QColor kFolder(236, 196, 72);
const QColor kFolderFront(250, 222, 120);

using Glyph = std::function<void(QPainter&)>;

// Background for glyphs that show machining in a panel. Edges on half pixels let the one-pixel pen
// fill whole pixels: 1.5 to 18.5 covers pixels 1 to 18 and leaves one free on each side of the
// box. Pen and brush stay changed, so a caller sets its own before it draws further shapes with
// them.
void PanelSquare(QPainter& p) {
  p.setPen(QPen(kPanelEdge, 1));
  p.setBrush(kPanel);
  p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 2, 2);
}

// A sheet with grey text lines, drawn opaque so that it hides what lies under it. The grey pen
// stays set afterwards.
void Page(QPainter& p, QRectF r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(r);
  p.setPen(QPen(QColor(120, 120, 120), 1));
  // The lines start 3 below the top edge and stop short of the bottom one. For a sheet from 1.5 to
  // 13.5 they lie at 4.5, 7, 9.5 and 12.
  for (double y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// The tip at (2.5, 1.5) lies in pixel (2, 1), which MakeToolCursor uses as the hot spot of the
// pointer forms. Moving the tip means moving that hot spot too.
void Pointer(QPainter& p) {
  const QPointF arrow[] = {{2.5, 1.5}, {2.5, 15.5}, {6, 12}, {8.5, 17.5}, {10.5, 16.5},
                           {8, 11}, {12.5, 11}};
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawPolygon(arrow, 7);
}

// The glyphs in a 20 x 20 box, by image name.
const std::map<std::string, Glyph>& Glyphs() {
  // Built on the first call and kept for the run. A glyph sets the pen and brush it relies on and
  // turns antialiasing on itself, but puts nothing back, so a caller that goes on drawing has to
  // save the painter around it. The keys are the tool image names, with two differences: "Preis"
  // occurs only with a country suffix, and "Copy" serves the cursors alone.
  static const std::map<std::string, Glyph> glyphs = {
      {"FileNew", [](QPainter& p) {
         const QPointF page[] = {{4.5, 1.5}, {12.5, 1.5}, {16.5, 5.5}, {16.5, 18.5}, {4.5, 18.5}};
         p.setPen(QPen(kInk, 1));
         p.setBrush(kPaper);
         p.drawPolygon(page, 5);
         // The fold is an open polyline, so it adds two edges to the page's cut corner without
         // being filled.
         const QPointF fold[] = {{12.5, 1.5}, {12.5, 5.5}, {16.5, 5.5}};
         p.drawPolyline(fold, 3);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(255, 200, 0));
         p.drawEllipse(QPointF(5, 5), 3, 3);
       }},
      {"FileOpen", [](QPainter& p) {
         const QPointF back[] = {{1.5, 4.5}, {7.5, 4.5}, {9.5, 6.5}, {17.5, 6.5}, {17.5, 16.5}, {1.5, 16.5}};
         p.setPen(QPen(QColor(140, 100, 20), 1));
         p.setBrush(kFolder);
         p.drawPolygon(back, 6);
         // The front flap is drawn after the back and slants to the right, which makes the folder
         // look open.
         const QPointF front[] = {{4.5, 9.5}, {19.5, 9.5}, {16.5, 16.5}, {1.5, 16.5}};
         p.setBrush(kFolderFront);
         p.drawPolygon(front, 4);
       }},
      {"FileSave", [](QPainter& p) {
         p.setPen(QPen(QColor(10, 20, 70), 1));
         p.setBrush(QColor(40, 70, 160));
         p.drawRect(QRectF(2.5, 2.5, 15, 15));
         p.setBrush(kPaper);
         p.drawRect(QRectF(5.5, 2.5, 9, 6));
         p.setBrush(QColor(190, 190, 190));
         p.drawRect(QRectF(6.5, 12.5, 7, 5));
         p.fillRect(QRectF(8, 13.5, 2, 3), QColor(40, 70, 160));
       }},
      {"FilePrint", [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.setBrush(kPaper);
         p.drawRect(QRectF(5.5, 1.5, 9, 7));
         p.setBrush(QColor(170, 170, 175));
         p.drawRoundedRect(QRectF(1.5, 7.5, 17, 8), 1.5, 1.5);
         // The order makes the layers: the body hides the lower edge of the first sheet, and this
         // second sheet lies over the body, as if it came out at the front.
         p.setBrush(kPaper);
         p.drawRect(QRectF(5.5, 13.5, 9, 5));
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0, 170, 0));
         p.drawEllipse(QPointF(15.5, 10), 1.2, 1.2);
       }},
      {"EditCut", [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(QPen(QColor(90, 90, 100), 1.6));
         p.drawLine(QPointF(6.5, 12.5), QPointF(13, 2));
         p.drawLine(QPointF(13.5, 12.5), QPointF(7, 2));
         p.setPen(QPen(kInk, 1.4));
         // Without a brush the finger rings stay see-through. Their tops at 12.5 (centre 15.5,
         // radius 3) meet the lower ends of the blades.
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QPointF(5.5, 15.5), 3, 3);
         p.drawEllipse(QPointF(14.5, 15.5), 3, 3);
       }},
      {"EditCopy", [](QPainter& p) {
         Page(p, QRectF(1.5, 1.5, 10, 12));
         // The second sheet is drawn last and covers the lower right part of the first.
         Page(p, QRectF(7.5, 6.5, 10, 12));
       }},
      {"EditPaste", [](QPainter& p) {
         p.setPen(QPen(QColor(90, 60, 20), 1));
         p.setBrush(QColor(170, 120, 50));
         p.drawRoundedRect(QRectF(2.5, 3.5, 12, 15), 1, 1);
         p.setBrush(QColor(200, 200, 200));
         p.drawRect(QRectF(5.5, 1.5, 6, 3));
         Page(p, QRectF(8.5, 8.5, 10, 10));
       }},
      {"Exit", [](QPainter& p) {
         p.setPen(QPen(QColor(80, 50, 20), 1));
         p.setBrush(QColor(150, 100, 50));
         p.drawRect(QRectF(2.5, 1.5, 10, 17));
         p.setBrush(QColor(60, 40, 20));
         const QPointF open[] = {{2.5, 1.5}, {8.5, 4.5}, {8.5, 18.5}, {2.5, 18.5}};
         p.drawPolygon(open, 4);
         // Antialiasing starts only here, so the upright edges of the door stay crisp while the
         // slanted arrow head is smoothed.
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(QPen(QColor(200, 0, 0), 2));
         p.drawLine(QPointF(10, 10), QPointF(17.5, 10));
         const QPointF head[] = {{14, 6.5}, {18.5, 10}, {14, 13.5}};
         p.drawPolyline(head, 3);
       }},
      {"Arrow", [](QPainter& p) { Pointer(p); }},
      {"Zoom", [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing);
         // The handle comes first, because its round cap reaches into the lens and the lens drawn
         // afterwards covers it. The lens edge on the diagonal is near 11.9 (8 + 5.5 x 0.707),
         // just where the handle starts at 12.
         p.setPen(QPen(QColor(120, 70, 20), 3, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(12, 12), QPointF(17.5, 17.5));
         p.setPen(QPen(kInk, 1.5));
         p.setBrush(QColor(190, 225, 255));
         p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
       }},
      {"Org", [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(QPen(QColor(0, 0, 220), 1.5));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QPointF(10, 10), 5.5, 5.5);
         p.drawLine(QPointF(10, 1), QPointF(10, 19));
         p.drawLine(QPointF(1, 10), QPointF(19, 10));
       }},
      {"Hole", [](QPainter& p) {
         PanelSquare(p);
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         p.drawEllipse(QPointF(10, 10), 5.5, 5.5);
       }},
      {"RectHole", [](QPainter& p) {
         PanelSquare(p);
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         p.drawRoundedRect(QRectF(4, 6, 12, 8), 1.5, 1.5);
       }},
      {"DHole", [](QPainter& p) {
         PanelSquare(p);
         p.setRenderHint(QPainter::Antialiasing);
         QPainterPath circle;
         circle.addEllipse(QPointF(10, 10), 6, 6);
         QPainterPath flats;
         flats.addRect(QRectF(4, 3, 12, 14));
         p.fillPath(circle.intersected(flats), kInk);
       }},
      {"Plane", [](QPainter& p) {
         PanelSquare(p);
         QLinearGradient shade(QPointF(4, 4), QPointF(16, 16));
         shade.setColorAt(0, QColor(110, 114, 122));
         shade.setColorAt(1, QColor(170, 174, 182));
         p.setPen(QPen(QColor(70, 72, 80), 1));
         p.setBrush(shade);
         p.drawRoundedRect(QRectF(4.5, 5.5, 11, 9), 2, 2);
       }},
      {"LibElement", [](QPainter& p) {
         const QColor books[] = {QColor(180, 40, 40), QColor(40, 120, 60), QColor(40, 70, 160)};
         p.setPen(QPen(kInk, 1));
         // Three books 5 apart that stand on one line: the middle one starts 2 lower and is 2
         // shorter, so 5.5 + 13 and 3.5 + 15 both end at 18.5.
         for (int i = 0; i < 3; ++i) {
           p.setBrush(books[i]);
           p.drawRect(QRectF(2.5 + i * 5, 3.5 + (i == 1 ? 2 : 0), 4, 15 - (i == 1 ? 2 : 0)));
         }
         p.setPen(QPen(QColor(255, 255, 255), 1));
         for (int i = 0; i < 3; ++i) p.drawLine(QPointF(3.5 + i * 5, 8.5), QPointF(5.5 + i * 5, 8.5));
       }},
      {"TextGrav", [](QPainter& p) {
         p.setPen(QPen(kEngraving, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
         const QPointF a[] = {{4, 18}, {10, 2}, {16, 18}};
         p.drawPolyline(a, 3);
         // The crossbar fits between the legs: at height 12 they are at 6.25 and 13.75, and the
         // bar runs from 6.5 to 13.5.
         p.drawLine(QPointF(6.5, 12), QPointF(13.5, 12));
       }},
      {"HPGLGrav", [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing);
         QPainterPath wave;
         wave.moveTo(1.5, 16);
         wave.cubicTo(5, 9, 8, 22, 12, 15);
         p.setPen(QPen(QColor(200, 0, 0), 1.5));
         p.setBrush(Qt::NoBrush);
         p.drawPath(wave);
         // The pen's point at (11.5, 14.5) sits at the end of the curve (12, 15), so the pen seems
         // to have just drawn it.
         const QPointF pen[] = {{11.5, 14.5}, {12.5, 10}, {17.5, 2.5}, {19, 4}, {14.5, 12}};
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(240, 200, 60));
         p.drawPolygon(pen, 5);
       }},
      {"Macro", [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(255, 250, 210));
         p.drawRect(QRectF(1.5, 3.5, 17, 13));
         // Mitre joins and square caps keep the corners of the letter sharp at this size; the
         // polyline itself is not filled.
         p.setPen(QPen(QColor(120, 0, 120), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
         const QPointF m[] = {{5, 14}, {5, 6}, {10, 11}, {15, 6}, {15, 14}};
         p.drawPolyline(m, 5);
       }},
      {"Special", [](QPainter& p) {
         PanelSquare(p);
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         for (const QPointF c : {QPointF(5, 5), QPointF(15, 5), QPointF(5, 15), QPointF(15, 15)})
           p.drawEllipse(c, 1.8, 1.8);
         p.drawRect(QRectF(7, 8, 6, 4));
       }},
      {"PreisDE", [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing);
         QRadialGradient gold(QPointF(8, 7), 10);
         gold.setColorAt(0, QColor(255, 236, 140));
         gold.setColorAt(1, QColor(210, 160, 30));
         p.setPen(QPen(QColor(140, 100, 10), 1));
         p.setBrush(gold);
         p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
         p.setPen(QPen(QColor(90, 60, 0), 1.5));
         p.setBrush(Qt::NoBrush);
         // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
         // From 45 degrees over 270 the arc ends at 315, so it is open to the right.
         p.drawArc(QRectF(6.5, 5, 9, 10), 45 * 16, 270 * 16);
         p.drawLine(QPointF(5, 8.5), QPointF(11.5, 8.5));
         p.drawLine(QPointF(5, 11.5), QPointF(11.5, 11.5));
       }},
      {"PreisUS", [](QPainter& p) {
         p.setPen(QPen(QColor(20, 90, 30), 1));
         p.setBrush(QColor(170, 215, 160));
         p.drawRect(QRectF(0.5, 4.5, 19, 11));
         p.setRenderHint(QPainter::Antialiasing);
         // Three Bezier pieces form the S; each begins where the one before it ended, so changing
         // an end point moves two pieces.
         QPainterPath s;
         s.moveTo(12.5, 7.5);
         s.cubicTo(11, 6, 7, 6.5, 7.5, 8.5);
         s.cubicTo(8, 10.5, 12.5, 9.5, 12.5, 11.5);
         s.cubicTo(12.5, 13.5, 8.5, 14, 7, 12.5);
         p.setPen(QPen(QColor(10, 60, 20), 1.4));
         p.setBrush(Qt::NoBrush);
         p.drawPath(s);
         p.drawLine(QPointF(10, 5.5), QPointF(10, 14.5));
       }},
      {"GravLinie", [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(QPen(kEngraving, 2, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(3, 16), QPointF(16, 3));
       }},
      {"GravRect", [](QPainter& p) {
         p.setPen(QPen(kEngraving, 2));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(3, 5, 13, 9));
       }},
      {"GravEllipse", [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(QPen(kEngraving, 2));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(2, 5, 15, 10));
       }},
      {"Copy", [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.setBrush(kPaper);
         p.drawRect(QRectF(4.5, 4.5, 11, 11));
         p.setPen(QPen(kInk, 2));
         // The two strokes cross at (10, 10), the middle of the square, and form a plus sign.
         p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
         p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
       }},
  };
  return glyphs;
}

// The size is given in pixels rather than points, so text keeps its proportion to the picture
// whatever the screen resolution. If the named family is not installed, Qt substitutes another one
// and widths may differ.
QFont PixelFont(int pixels, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// A new QImage holds undefined pixels, so the fill is what makes the background transparent.
QImage Transparent(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A name without a glyph gives a fully transparent picture of the normal size, not a null pixmap.
// The inner block ends the painter before the image is turned into a pixmap.
QPixmap DrawGlyph(const std::string& name) {
  QImage image = Transparent(kToolImageSize, kToolImageSize);
  const auto it = Glyphs().find(name);
  if (it != Glyphs().end()) {
    QPainter p(&image);
    it->second(p);
  }
  return QPixmap::fromImage(image);
}

// The disabled form: the picture in greys, lightened, as a disabled button shows it.
QPixmap Greyed(const QPixmap& pixmap) {
  // The conversion leaves the premultiplied format. There a half-transparent white is stored as
  // about 128 per channel and would count as mid grey, and a grey above the alpha value would not
  // be a valid pixel.
  QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int alpha = qAlpha(line[x]);
      if (alpha == 0) continue;
      // Squeezes the grey values into a light, low-contrast band: black (0) becomes 128 and white
      // (255) becomes 191. The alpha stays, so soft edges remain soft.
      const int v = 128 + qGray(line[x]) / 4;
      line[x] = qRgba(v, v, v, alpha);
    }
  }
  return QPixmap::fromImage(image);
}

// The glyph a cursor shows beside its pointer or cross-hair.
const char* CursorGlyph(const std::string& tool) {
  // Keys are cursor names without their form suffix, values are keys of the glyph table.
  // MakeToolCursor looks the value up with at(), which throws for an unknown key, so each value
  // must exist there. A tool not listed, such as "SELECT", gives a null pointer and a cursor
  // without a symbol.
  static const std::map<std::string, const char*> glyphs = {
      {"COPY", "Copy"},   {"ZOOM", "Zoom"},       {"ORIGIN", "Org"},      {"HOLE", "Hole"},
      {"RECTHOLE", "RectHole"}, {"DHOLE", "DHole"}, {"PLANE", "Plane"},   {"LIB", "LibElement"},
      {"TEXT", "TextGrav"}, {"HPGL", "HPGLGrav"}, {"LINE", "GravLinie"}, {"ELLIPSE", "GravEllipse"},
      {"RECT", "GravRect"}, {"MACRO", "Macro"},
  };
  const auto it = glyphs.find(tool);
  return it == glyphs.end() ? nullptr : it->second;
}

}  // namespace

// The position in the list is the image index, so the order is fixed, and "Preis" has to stay at
// kPriceImageIndex. With fewer than kToolImageCount names the rest would be null pointers, from
// which ToolImage cannot build a string.
const std::array<const char*, kToolImageCount>& ToolImageNames() {
  static const std::array<const char*, kToolImageCount> names = {
      "FileNew", "FileOpen", "FileSave", "FilePrint", "EditCut",   "EditCopy",
      "EditPaste", "Exit",   "Arrow",   "Zoom",      "Org",       "Hole",
      "RectHole", "DHole",   "Plane",   "LibElement", "TextGrav", "HPGLGrav",
      "Macro",   "Special",  "Preis",   "GravLinie", "GravRect",  "GravEllipse"};
  return names;
}

// The comparison is exact, so "de" does not count. A country added here also needs a glyph named
// "Preis" plus its code; without one DrawGlyph leaves the picture blank.
bool HasPriceImage(const std::string& siteCountry) {
  return siteCountry == "DE" || siteCountry == "US";
}

QPixmap ToolImage(int index, bool disabled, const std::string& siteCountry) {
  // Index 24 is refused as well and gives a null pixmap: that image is not in the name list but
  // composed by GravItemImage.
  if (index < 0 || index >= kToolImageCount) return {};
  std::string name = ToolImageNames()[static_cast<size_t>(index)];
  if (index == kPriceImageIndex) {
    if (!HasPriceImage(siteCountry)) return QPixmap::fromImage(Transparent(kToolImageSize, kToolImageSize));
    // "Preis" alone is no glyph; with the country "US" the name becomes "PreisUS", which the table
    // holds.
    name += siteCountry;
  }
  const QPixmap image = DrawGlyph(name);
  return disabled ? Greyed(image) : image;
}

// The flag only leaves out the triangle and greys nothing, so for the disabled form the caller has
// to pass a picture that is already greyed. The result is always 20 x 20, and a larger picture
// would be cut off.
QPixmap GravItemImage(const QPixmap& image, bool disabled) {
  QImage composed = Transparent(kToolImageSize, kToolImageSize);
  QPainter p(&composed);
  p.drawPixmap(0, 0, image);
  if (!disabled) {
    const QPointF triangle[] = {{15, 19}, {19, 19}, {19, 15}};
    p.setPen(QPen(kInk, 1));
    p.setBrush(kInk);
    p.drawPolygon(triangle, 3);
  }
  p.end();
  return QPixmap::fromImage(composed);
}

// The numbers have gaps (12 to 19 are not used) and follow no fixed pairing: "COPY_WIRE" comes
// before "COPY_NORMAL", while for the other pairs the normal form comes first. "SELECT" has a wire
// form only. Look a cursor up by its number, not by its position.
const std::array<TCursorName, 29>& CursorNames() {
  static const std::array<TCursorName, 29> names = {{
      {5, "COPY_WIRE"},       {6, "COPY_NORMAL"},     {7, "SELECT_WIRE"},   {8, "ZOOM_NORMAL"},
      {9, "ZOOM_WIRE"},       {10, "ORIGIN_NORMAL"},  {11, "ORIGIN_WIRE"},  {20, "HOLE_NORMAL"},
      {21, "HOLE_WIRE"},      {22, "RECTHOLE_NORMAL"}, {23, "RECTHOLE_WIRE"}, {24, "DHOLE_NORMAL"},
      {25, "DHOLE_WIRE"},     {26, "PLANE_NORMAL"},   {27, "PLANE_WIRE"},   {28, "LIB_NORMAL"},
      {29, "LIB_WIRE"},       {30, "TEXT_NORMAL"},    {31, "TEXT_WIRE"},    {32, "HPGL_NORMAL"},
      {33, "HPGL_WIRE"},      {34, "LINE_NORMAL"},    {35, "LINE_WIRE"},    {36, "ELLIPSE_NORMAL"},
      {37, "ELLIPSE_WIRE"},   {38, "RECT_NORMAL"},    {39, "RECT_WIRE"},    {40, "MACRO_NORMAL"},
      {41, "MACRO_WIRE"},
  }};
  return names;
}

// Splits the name at its last underscore: "RECTHOLE_WIRE" gives the tool "RECTHOLE" and the
// cross-hair. A name without an underscore is taken whole as the tool, and any ending other than
// "WIRE" gives the pointer.
QCursor MakeToolCursor(const std::string& name) {
  const size_t cut = name.rfind('_');
  const std::string tool = name.substr(0, cut);
  const bool wire = cut != std::string::npos && name.substr(cut + 1) == "WIRE";
  QImage image = Transparent(32, 32);
  QPainter p(&image);
  QPoint hotSpot;
  if (wire) {
    // A cross-hair, black on a white border so that it shows on every background, with a
    // gap at the point it marks.
    hotSpot = QPoint(15, 15);
    // White goes first and three wide, then black one wide on top, which leaves a white pixel on
    // both sides. Flat caps end the strokes exactly at 13 and 18, so the gap around 15.5 stays
    // open.
    for (const auto& [colour, width] : {std::pair{kPaper, 3}, std::pair{kInk, 1}}) {
      p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(15.5, 1), QPointF(15.5, 13));
      p.drawLine(QPointF(15.5, 18), QPointF(15.5, 30));
      p.drawLine(QPointF(1, 15.5), QPointF(13, 15.5));
      p.drawLine(QPointF(18, 15.5), QPointF(30, 15.5));
    }
  } else {
    // The pixel that holds the tip of the arrow drawn by Pointer.
    hotSpot = QPoint(2, 1);
    Pointer(p);
  }
  if (const char* glyph = CursorGlyph(tool)) {
    p.save();
    // Scaled by 0.65 the 20-pixel box is 13 wide. It covers 18 to 31 beside the cross-hair and 13
    // to 26 beside the pointer, and so stays inside the 32 x 32 image.
    p.translate(wire ? 18 : 13, wire ? 18 : 13);
    p.scale(0.65, 0.65);
    Glyphs().at(glyph)(p);
    p.restore();
  }
  p.end();
  return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

QPixmap SplashPicture() {
  // This image is not cleared first; the gradient fill over its whole rectangle below gives each
  // pixel its first value.
  QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 300);
  sky.setColorAt(0, QColor(24, 38, 74));
  sky.setColorAt(1, QColor(6, 10, 26));
  p.fillRect(image.rect(), sky);

  // A front panel of brushed aluminium with its machining.
  const QRectF panel(40, 120, 320, 130);
  QLinearGradient metal(panel.topLeft(), panel.bottomLeft());
  metal.setColorAt(0, QColor(226, 230, 236));
  metal.setColorAt(0.5, QColor(184, 190, 198));
  metal.setColorAt(1, QColor(150, 156, 166));
  p.setPen(QPen(QColor(70, 74, 84), 1.5));
  p.setBrush(metal);
  p.drawRoundedRect(panel, 8, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 22, 28));
  // The four fixing holes sit 14 in from both edges at each corner of the panel.
  for (const QPointF c : {QPointF(54, 134), QPointF(346, 134), QPointF(54, 236), QPointF(346, 236)})
    p.drawEllipse(c, 4, 4);
  p.drawRoundedRect(QRectF(70, 145, 120, 60), 4, 4);  // the display cut-out
  p.setBrush(QColor(60, 140, 90));
  p.drawRoundedRect(QRectF(76, 151, 108, 48), 2, 2);
  p.setBrush(QColor(20, 22, 28));
  // Holes at x 230, 270 and 310. The loop for the scale arcs below uses the same centres, so both
  // have to change together.
  for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(230 + i * 40, 168), 12, 12);
  QPainterPath dHole;
  dHole.addEllipse(QPointF(230, 220), 9, 9);
  QPainterPath flats;
  flats.addRect(QRectF(223, 205, 14, 30));
  // The circle spans x 221 to 239 and the rectangle 223 to 237, so the intersection loses 2 on the
  // left and right and gets two upright flats.
  p.fillPath(dHole.intersected(flats), QColor(20, 22, 28));
  p.setPen(QPen(QColor(30, 50, 130), 1.6));
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) {
    const QPointF c(230 + i * 40, 168);
    // From -45 degrees over 270 the arc ends at 225, which leaves the opening at the bottom, like
    // the scale of a knob. Its radius of 17 keeps it 5 outside the hole.
    p.drawArc(QRectF(c.x() - 17, c.y() - 17, 34, 34), -45 * 16, 270 * 16);
  }
  p.drawLine(QPointF(70, 222), QPointF(190, 222));
  p.drawLine(QPointF(70, 230), QPointF(150, 230));

  // The product's name.
  p.setFont(PixelFont(54, true));
  p.setPen(QColor(236, 240, 248));
  // The text boxes span the full width, so centring works for any text length. Their heights keep
  // them off the panel, which fills 120 to 250.
  p.drawText(QRectF(0, 18, 400, 64), Qt::AlignCenter, QStringLiteral("Varnoth"));
  p.setFont(PixelFont(14, false));
  p.setPen(QColor(170, 190, 230));
  p.drawText(QRectF(0, 80, 400, 24), Qt::AlignCenter, QStringLiteral("2.0  \u00b7  Brekkel Tomvald"));
  p.setPen(QColor(120, 130, 160));
  p.drawText(QRectF(0, 268, 400, 24), Qt::AlignCenter, QStringLiteral("Quellix"));
  p.end();
  return QPixmap::fromImage(image);
}

// Only 1 selects the panel; any other number gives the ring.
QPixmap InfoPicture(int which) {
  QImage image = Transparent(72, 72);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  if (which == 1) {
    // A small front panel.
    QLinearGradient metal(0, 10, 0, 62);
    metal.setColorAt(0, QColor(226, 230, 236));
    metal.setColorAt(1, QColor(150, 156, 166));
    p.setPen(QPen(QColor(70, 74, 84), 1.5));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(4, 14, 64, 44), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 22, 28));
    p.drawRoundedRect(QRectF(10, 22, 26, 16), 2, 2);
    p.drawEllipse(QPointF(50, 30), 7, 7);
    p.drawEllipse(QPointF(50, 49), 3, 3);
    p.setPen(QPen(QColor(30, 50, 130), 1.5));
    p.drawLine(QPointF(10, 46), QPointF(36, 46));
    p.drawLine(QPointF(10, 51), QPointF(28, 51));
  } else {
    // The maker's mark: its initials in a ring.
    p.setPen(QPen(QColor(24, 38, 74), 4));
    p.setBrush(QColor(236, 240, 248));
    // Radius 31 plus half of the pen's width of 4 reaches 33 from the centre, so the ring ends 3
    // inside the 72 x 72 image.
    p.drawEllipse(QPointF(36, 36), 31, 31);
    p.setFont(PixelFont(28, true));
    p.setPen(QColor(24, 38, 74));
    p.drawText(QRectF(0, 0, 72, 72), Qt::AlignCenter, QStringLiteral("BT"));
  }
  p.end();
  return QPixmap::fromImage(image);
}

QIcon ProgramIcon() {
  QIcon icon;
  const QPixmap picture = InfoPicture(1);
  // The sizes come from one 72-pixel picture and are only ever scaled down, smoothly; the largest
  // goes in as drawn. Qt then picks a suitable one for each place.
  for (const int size : {16, 24, 32, 48, 72})
    icon.addPixmap(size == 72 ? picture : picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  return icon;
}
