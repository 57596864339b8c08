/*
 * Paints the start picture in a black frame and lets a double click dismiss it. The constructor
 * fixes size and place, ShowNow brings the window up, and the mouse event runs through
 * ImageDblClick, which shows the Diagnostic line and then hides the splash.
 */
#include "designer/Main/SplashForm.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>

#include "designer/Pictures/Pictures.h"
#include "designer/Prompts/Prompts.h"

namespace {
constexpr int kBorder = 2;
}

TSplashForm::TSplashForm(TPrompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      prompts_(prompts),
      picture_(SplashPicture()) {
  setObjectName(QStringLiteral("SplashForm"));
  setFixedSize(picture_.width() + 2 * kBorder, picture_.height() + 2 * kBorder);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void TSplashForm::ShowNow() {
  show();
  raise();
  // repaint() paints without waiting for an event loop; processEvents() then handles what is
  // already queued for the new window.
  repaint();
  QCoreApplication::processEvents();
}

void TSplashForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.drawPixmap(kBorder, kBorder, picture_);
}

std::string TSplashForm::Diagnostic() const {
  return std::to_string(x()) + ":" + std::to_string(y()) + ":" + std::to_string(width()) + ":" +
         std::to_string(height()) + ":" + (isVisible() ? "1" : "0") + ":" +
         (windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? "1" : "0");
}

void TSplashForm::ImageDblClick() {
  // Built before hide(), so the line still describes the visible window: a 404 x 304 splash at
  // 100,50 gives 100:50:404:304:1:1.
  prompts_.MessageBox(Diagnostic(), QCoreApplication::applicationName().toStdString(), TMessageIcon::None,
                      TMessageButtons::Ok);
  hide();
}

void TSplashForm::mouseDoubleClickEvent(QMouseEvent*) { ImageDblClick(); }
