// The document window's view: grid, origin marker, zoom, status texts and its picture.
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QMdiSubWindow>

#include <cmath>

#include <cstdlib>

#include "tests/designer/child/child_fixture.h"
#include "tests/support/form_picture.h"

namespace {

using childtest::ChildTest;

// Drops the alpha byte, so that the results compare with plain 24-bit colours.
QRgb At(const QImage& image, QPoint p) { return image.pixel(p) & 0xFFFFFF; }

class ChildViewTest : public ChildTest {};

TEST_F(ChildViewTest, GridNodesAreYellowMarksCrossesOnlyWhenRowsAreFarApart) {
  TMDIChild* doc = Doc();
  const QPoint scroll = doc->ScrollPosition();
  // Taken before the grid is switched on. The grid is XORed into the picture, so its colour
  // depends on what lies below and can only be judged against this copy.
  const QImage plain = doc->RenderView();
  TOptions& o = doc->DocOptions();
  o.ShowGrid = true;
  o.GridX = o.GridY = 10000;
  o.MinGridPixels = 5;
  doc->Redraw();
  QImage grid = doc->RenderView();
  // At 250 units per pixel, rows 10 mm apart are 40 pixels apart, enough for crosses.
  const double rowPixels = 10000 / doc->PanelDoc().GetScale();
  ASSERT_GT(rowPixels, 25) << "a 100 mm panel in 400 pixels";
  // The node at (30 mm, 40 mm) is the plain picture XOR yellow, with its cross.
  const QPoint node = Px(doc, 30000, 40000) - scroll;
  EXPECT_EQ(At(grid, node), At(plain, node) ^ 0xFFFF00u);
  // The arms of the cross are one pixel long: the neighbours are changed, the second pixel is
  // plain again.
  EXPECT_EQ(At(grid, node + QPoint(1, 0)), At(plain, node + QPoint(1, 0)) ^ 0xFFFF00u);
  EXPECT_EQ(At(grid, node + QPoint(0, -1)), At(plain, node + QPoint(0, -1)) ^ 0xFFFF00u);
  EXPECT_EQ(At(grid, node + QPoint(2, 0)), At(plain, node + QPoint(2, 0)));
  // A spacing small against the minimum pixel distance marks a multiple of it, without
  // crosses: 1 mm is too close, so every node is 2 mm or more apart and only dots are drawn.
  o.GridX = o.GridY = 1000;
  o.MinGridPixels = 8;
  doc->Redraw();
  grid = doc->RenderView();
  // The spacing grows to the first multiple of 1 mm that exceeds 8 pixels. At 240 units per pixel
  // 8 * 240 / 1000 is 1.92, cut to 1, plus 1 makes 2 mm; at 260 it is 2.08 and makes 3 mm.
  const double step = 1000 * (std::trunc(8 * doc->PanelDoc().GetScale() / 1000) + 1);
  ASSERT_LE(step / doc->PanelDoc().GetScale(), 25);
  // The tenth multiple lies well inside the panel in both directions.
  const QPoint dot = Px(doc, static_cast<int>(step) * 10, static_cast<int>(step) * 10) - scroll;
  EXPECT_EQ(At(grid, dot), At(plain, dot) ^ 0xFFFF00u);
  EXPECT_EQ(At(grid, dot + QPoint(1, 0)), At(plain, dot + QPoint(1, 0))) << "no cross";
  const QPoint between = Px(doc, static_cast<int>(step) * 10 + 1000, static_cast<int>(step) * 10) - scroll;
  EXPECT_EQ(At(grid, between), At(plain, between)) << "the 1 mm node in between is not drawn";
}

TEST_F(ChildViewTest, AZeroOrNegativeGridDrawsNothingAndFarRowsBecomeSilverLines) {
  TMDIChild* doc = Doc();
  const QImage plain = doc->RenderView();
  TOptions& o = doc->DocOptions();
  o.ShowGrid = true;
  // Just the x spacing is bad while y stays at 1 mm: one unusable value must be enough to drop the
  // whole grid.
  for (int spacing : {0, -1000}) {
    o.GridX = spacing;
    o.GridY = 1000;
    doc->Redraw();
    EXPECT_EQ(doc->RenderView(), plain) << spacing;
  }
  // Zoomed in so that rows are more than 1000 pixels apart: a row is a silver line.
  o.GridX = o.GridY = 20000;
  o.MinGridPixels = 0;
  // Six doublings enlarge 64 times: rows 20 mm apart go from about 80 pixels to about 5000. Px is
  // asked again in each round because the zoom moves the point.
  for (int i = 0; i < 6; ++i) doc->ZoomAt(Px(doc, 40000, 40000).x(), Px(doc, 40000, 40000).y(), 2);
  ASSERT_GT(20000 / doc->PanelDoc().GetScale(), 1000);
  // The first plain picture has another scale, so a new one is taken at this zoom to compare with.
  o.ShowGrid = false;
  doc->Redraw();
  const QImage zoomedPlain = doc->RenderView();
  o.ShowGrid = true;
  doc->Redraw();
  const QImage zoomed = doc->RenderView();
  const QPoint row = Px(doc, 40000, 40000) - doc->ScrollPosition();
  ASSERT_TRUE(zoomed.rect().contains(row));
  // Both edges and a point between them are checked, since the line has to cross the whole view.
  for (int x : {0, 50, zoomed.width() - 1})
    EXPECT_EQ(At(zoomed, {x, row.y()}), At(zoomedPlain, {x, row.y()}) ^ 0xC0C0C0u) << x;
  // A point off the row and off the column must be left alone.
  EXPECT_EQ(At(zoomed, row + QPoint(17, -20)), At(zoomedPlain, row + QPoint(17, -20)));
}

TEST_F(ChildViewTest, TheOriginMarkerSitsOnTheOrigin) {
  TMDIChild* doc = Doc();
  doc->DocOptions().OriginX = 20000;
  doc->DocOptions().OriginY = 30000;
  doc->Redraw();
  const QImage image = doc->RenderView();
  const QPoint o = Px(doc, 20000, 30000) - doc->ScrollPosition();
  // The mask's blue cross leaves only blue where it lies; its white parts keep the picture.
  EXPECT_EQ(At(image, o) & 0xFFFF00u, 0u);
  EXPECT_EQ(At(image, o + QPoint(-9, 0)) & 0xFFFF00u, 0u);
  EXPECT_EQ(At(image, o + QPoint(0, 9)) & 0xFFFF00u, 0u);
  // The lambda runs at once. It moves the origin far to the right and returns the same view
  // without the marker at the tested place.
  const QImage plainOrigin = [&] {
    doc->DocOptions().OriginX = 90000;
    doc->Redraw();
    return doc->RenderView();
  }();
  // This point lies beyond the marker and must look the same with and without it.
  EXPECT_EQ(At(image, o + QPoint(30, 30)), At(plainOrigin, o + QPoint(30, 30)));
}

TEST_F(ChildViewTest, CrosshairAndChoiceHighlightAreDrawnOverThePicture) {
  TMDIChild* doc = Doc();
  Hole(doc, 30000, 30000);
  Hole(doc, 30000, 30000);
  doc->PanelDoc().ClearSelection();
  const QPoint scroll = doc->ScrollPosition();
  const QImage plain = doc->RenderView();
  const QPoint mouse = Px(doc, 70000, 60000);
  // Without the option no lines; with it a full-width and a full-height line.
  doc->PaintBoxMouseMove({}, mouse);
  EXPECT_EQ(doc->RenderView(), plain);
  doc->DocOptions().CrossCursors = true;
  doc->Redraw();
  doc->PaintBoxMouseMove({}, mouse);
  QImage cross = doc->RenderView();
  // The two points lie near the edges, away from where the lines cross, so each one tests a single
  // line over its full length.
  const QPoint onRow(3, mouse.y() - scroll.y()), onColumn(mouse.x() - scroll.x(), cross.height() - 2);
  // The lines invert the picture. The mask is needed because ~ also sets the top byte, which At()
  // cleared.
  EXPECT_EQ(At(cross, onRow), ~At(plain, onRow) & 0xFFFFFFu);
  EXPECT_EQ(At(cross, onColumn), ~At(plain, onColumn) & 0xFFFFFFu);
  EXPECT_EQ(doc->CursorNumber(), 7) << "SELECT_WIRE";
  doc->DocOptions().CrossCursors = false;
  // Two hits: the candidate is outlined in red one pixel beyond its extent.
  doc->PaintBoxMouseDown(Qt::LeftButton, {}, Px(doc, 30000, 30000));
  ASSERT_TRUE(doc->ChoiceActive());
  TElement* candidate = doc->PanelDoc().GetHitList()[0];
  // The lower left corner of the candidate in panel units; in the picture one pixel further out is
  // one to the left and one down.
  const TPoint low{candidate->GetPosition().x - candidate->GetExtentOffset().x,
                   candidate->GetPosition().y - candidate->GetExtentOffset().y};
  const QImage chosen = doc->RenderView();
  EXPECT_EQ(At(chosen, Px(doc, low.x, low.y) - scroll + QPoint(-1, 1)), 0xFF0000u);
}

TEST_F(ChildViewTest, ZoomIsCappedKeepingTheAspectAndZoomingOutFitsAgain) {
  TMDIChild* doc = Doc();
  auto* border = dynamic_cast<TBorder*>(doc->PanelDoc().GetFirstElement());
  // Twice as wide as high, so that a range which ignored the aspect would show.
  border->Width = 200000;
  border->Recalc();
  doc->PanelDoc().Changed();
  // Twelve doublings would enlarge 4096 times, far more than the cap allows.
  for (int i = 0; i < 12; ++i) doc->ZoomAt(Px(doc, 100000, 50000).x(), Px(doc, 100000, 50000).y(), 2);
  const TScrollRanges r = doc->Ranges();
  EXPECT_EQ(r.H, 30000);
  const TPoint extent = doc->PanelDoc().GetExtentSize();
  // The cap sets the longer side and the other follows: an extent of 2 to 1 would give 15000 for
  // V. One pixel is left for rounding.
  EXPECT_NEAR(r.V, 30000.0 * extent.y / extent.x, 1.0);
  // The zoom point stays in the middle of the view.
  const TPoint middle = doc->PanelDoc().ScreenToDoc(doc->ScrollPosition().x() + doc->ClientSize().width() / 2,
                                                    doc->ScrollPosition().y() + doc->ClientSize().height() / 2);
  // Two pixels of tolerance allow for the rounding of the scroll position and of half the client
  // size.
  EXPECT_NEAR(middle.x, 100000, 2 * doc->PanelDoc().GetScale());
  // As many steps out as in. Once the panel fits, further steps must leave the ranges at zero.
  for (int i = 0; i < 12; ++i) doc->ZoomAt(0, 0, 0.5);
  EXPECT_EQ(doc->Ranges(), (TScrollRanges{}));
  // The view command shows the whole panel; a zoom drag of no size changes nothing.
  doc->ZoomAt(Px(doc, 100000, 50000).x(), Px(doc, 100000, 50000).y(), 4);
  Form().RunDocumentCommand(TDocCommand::ShowAll);
  EXPECT_EQ(doc->Ranges(), (TScrollRanges{}));
  doc->ZoomToRect(50, 50, 50, 50);
  EXPECT_EQ(doc->Ranges(), (TScrollRanges{}));
}

TEST_F(ChildViewTest, StatusShowsThePositionFromTheOriginAndTheToolText) {
  TMDIChild* doc = Doc();
  doc->DocOptions().OriginX = 10000;
  doc->DocOptions().Snap = true;
  doc->DocOptions().GridX = doc->DocOptions().GridY = 500;
  doc->PaintBoxMouseMove({}, Px(doc, 22600, 3100));
  // With the origin at x 10000 the mouse is at 12600 and 3100; snapping to the 500 grid gives
  // 12500 and 3000.
  EXPECT_EQ(Form().StatusText(0), PositionText(0, 12500, 3000));
  doc->DocOptions().Unit = 1;
  // The position text is written on a mouse move, so the mouse is moved again to show the new
  // unit.
  doc->PaintBoxMouseMove({}, Px(doc, 22600, 3100));
  EXPECT_EQ(Form().StatusText(0), PositionText(1, 12500, 3000));
  Form().Action("HoleBtn")->trigger();
  EXPECT_EQ(Form().StatusText(3), " Bohrung einfügen: Bezugspunkt bestimmen ('M': manuelle Koordinateneingabe)");
}

TEST_F(ChildViewTest, APrintingWindowPaintsNothingAndAPictureShowsThePanel) {
  TMDIChild* doc = Doc();
  Hole(doc, 50000, 50000);
  doc->DocOptions().ShowGrid = true;
  doc->DocOptions().GridX = doc->DocOptions().GridY = 10000;
  doc->Redraw();
  QImage picture = qxtest::WidgetPicture(Form());
  // The picture is only saved when the variable is set; the checks run either way.
  if (const char* dir = std::getenv("QX_SCREENSHOT_DIR")) picture.save(QString(dir) + "/document_window.png");
  // From the whole picture to the visible part, and from there to the main window, whose picture
  // is examined.
  const QPoint hole = doc->mapTo(&Form(), Px(doc, 50000, 50000) - doc->ScrollPosition());
  EXPECT_NE(At(picture, hole), 0xFFFFFFu) << "the hole is drawn";
  // Selected, in English, with a rubber band being dragged.
  SwitchLanguage(kLanguageEnglish);
  doc->PaintBoxMouseDown(Qt::LeftButton, {}, Px(doc, 50000, 50000));
  doc->PaintBoxMouseUp(Qt::LeftButton, {}, Px(doc, 50000, 50000));
  // With Shift a press beside the elements keeps the selection.
  doc->PaintBoxMouseDown(Qt::LeftButton, Qt::ShiftModifier, Px(doc, 10000, 90000));
  // The button is still down, so the move draws the rubber band and the picture below catches it.
  // The release follows after the picture.
  doc->PaintBoxMouseMove({}, Px(doc, 30000, 70000));
  EXPECT_EQ(Form().StatusText(3), "Thru-Hole selected");
  picture = qxtest::WidgetPicture(Form());
  if (const char* dir = std::getenv("QX_SCREENSHOT_DIR")) picture.save(QString(dir) + "/document_window_en.png");
  doc->PaintBoxMouseUp(Qt::LeftButton, {}, Px(doc, 30000, 70000));
  // Zoomed in on the hole: scroll bars, and the hole in the middle.
  doc->ZoomAt(Px(doc, 50000, 50000).x(), Px(doc, 50000, 50000).y(), 16);
  QCoreApplication::processEvents();
  picture = qxtest::WidgetPicture(Form());
  if (const char* dir = std::getenv("QX_SCREENSHOT_DIR")) picture.save(QString(dir) + "/document_window_zoomed.png");
  const QPoint middle = doc->mapTo(&Form(), QPoint(doc->ClientSize().width() / 2, doc->ClientSize().height() / 2));
  EXPECT_EQ(At(picture, middle), At(picture, middle + QPoint(4, 4))) << "the hole fills the middle";
  EXPECT_NE(At(picture, middle), At(picture, middle + QPoint(150, 150))) << "the panel around it";
  EXPECT_TRUE(doc->findChild<QAbstractScrollArea*>()->horizontalScrollBar()->isVisible());
  QWidget* viewport = doc->findChild<QAbstractScrollArea*>()->viewport();
  auto render = [&] {
    QImage image(doc->ClientSize(), QImage::Format_RGB32);
    // The picture doesn't use this colour at the tested corner, so finding it there means that
    // nothing was painted over it.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    // Empty flags keep Qt from filling in the widget's background, which would cover the magenta
    // even if the window itself painted nothing.
    viewport->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
  };
  doc->SetPrinting(true);
  EXPECT_EQ(At(render(), {5, 5}), 0xFF00FFu) << "nothing painted while printing";
  doc->SetPrinting(false);
  // The counter-check: with printing off the same call paints, so the earlier result came from the
  // printing state and not from the way of rendering.
  EXPECT_NE(At(render(), {5, 5}), 0xFF00FFu);
}

}  // namespace
