#pragma once
// A form as a user sees it: shown offscreen, every visible caption that does not wrap must
// fit its control, and with QX_SCREENSHOT_DIR set the picture is written there as a PNG.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <string>

namespace qxtest {

// What `widget` shows, one pixel per pixel of the widget's own coordinates whatever the
// screen's scale (a scaled screen grabs at its device pixels), so that probes can take
// points from the widget's geometry.
inline QImage WidgetPicture(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget.render(&image);
  return image;
}

inline QImage FormPicture(QWidget& form, const std::string& name) {
  form.show();
  QCoreApplication::processEvents();
  for (const QLabel* label : form.findChildren<QLabel*>()) {
    if (!label->isVisible() || label->wordWrap()) continue;
    EXPECT_LE(label->sizeHint().width(), label->width()) << name << ": " << label->objectName().toStdString();
  }
  for (const QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
    if (!button->isVisible()) continue;
    EXPECT_LE(button->sizeHint().width(), button->width()) << name << ": " << button->objectName().toStdString();
  }
  const QImage image = WidgetPicture(form);
  if (const char* dir = std::getenv("QX_SCREENSHOT_DIR"))
    image.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
  return image;
}

}  // namespace qxtest
