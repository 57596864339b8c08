#include "designer/Dialogs/Common/PaintBox.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>

#include <exception>

#include "panel/document/Platte.h"
#include "platform/qt/QtCanvas.h"

TPaintBox::TPaintBox(const char* name, QWidget* parent) : QWidget(parent) {
  setObjectName(QString::fromLatin1(name));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::PaintTo(platform::Canvas& canvas) {
  canvas.SetBrush({Background, platform::bsSolid});
  canvas.FillRect(0, 0, width(), height());
  if (OnPaint) OnPaint(canvas);
}

void TPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  try {
    platform::QtCanvas canvas(&painter);
    PaintTo(canvas);
  } catch (const std::exception&) {
    // A picture that cannot be drawn must not take the dialog down with it.
    painter.setPen(Qt::red);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
  }
}

TPreviewBox::TPreviewBox(const char* name, TPlatte* document, QWidget* parent) : TPaintBox(name, parent) {
  SetDocument(document);
}

void TPreviewBox::SetDocument(TPlatte* document) {
  document_ = document;
  if (!document_) {
    OnPaint = nullptr;
    return;
  }
  OnPaint = [this](platform::Canvas& canvas) {
    if (!document_) return;
    Fit();
    document_->Paint(&canvas, true, true, false);
  };
  Fit();
}

void TPreviewBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Fit();
}

void TPreviewBox::Fit() {
  if (!document_) return;
  if (document_->GetWindowWidth() != width() || document_->GetWindowHeight() != height())
    document_->SetWindowSize(width(), height());
}
