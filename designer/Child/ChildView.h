#pragma once
// The scrolled view of a document window: its scroll bars span the zoomed picture (up to
// 30000 pixels a side) while only the visible area is ever painted. It hands its paint, mouse,
// wheel and key events to the window in paint-box pixels.
#include <QtWidgets/QAbstractScrollArea>

class QImage;
class TMDIChild;

class TDocumentView : public QAbstractScrollArea {
 public:
  explicit TDocumentView(TMDIChild& window);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QPoint PaintBoxPixel(QPointF viewportPoint) const;
  // Runs a handler of the window; an exception is reported, never passed to Qt.
  template <typename F>
  void Guard(F&& handler);

  TMDIChild& window_;
};

// The two images of the origin marker: the image (21 x 21, OR-ed onto the picture) and the
// mask (19 x 19, AND-ed after it).
void MakeOriginMarker(QImage& image, QImage& mask);
