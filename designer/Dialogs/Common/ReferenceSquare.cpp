/*
 * Draws a rectangular outline in the palette's text colour, measured from the widget's current
 * size at each paint event, so it follows resizing and palette changes.
 */
#include "designer/Dialogs/Common/ReferenceSquare.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>

TReferenceSquare::TReferenceSquare(const char* name, QWidget* parent) : QWidget(parent) {
  setObjectName(QString::fromLatin1(name));
}

void TReferenceSquare::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPen pen(palette().color(QPalette::WindowText));
  pen.setCosmetic(true);  // one device pixel wide at any ratio
  pen.setWidth(0);
  painter.setPen(pen);
  painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
