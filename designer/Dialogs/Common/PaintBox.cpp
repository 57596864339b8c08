/*
 * Paints a picture on a cleared background and, for a document preview, picks a background on
 * which the engravings stay visible. A paint event builds a canvas on the widget's painter, and
 * PaintTo asks the virtual BackgroundColour for the fill before it runs OnPaint. A preview
 * installs its own OnPaint, which matches the document's window size to the box and then paints
 * the document. Its background is worked out again at each paint, so a changed engraving colour
 * counts from the next repaint.
 */
#include "designer/Dialogs/Common/PaintBox.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>

#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/elements/GravurItem.h"
#include "panel/elements/HPGLGravur.h"
#include "panel/elements/TextGravur.h"
#include "platform/qt/QtCanvas.h"

namespace {

// How far apart two Windows RGB colours are: the largest difference of a channel (0..255).
int Distance(int32_t a, int32_t b) {
  int widest = 0;
  for (int shift : {0, 8, 16})
    widest = std::max(widest, std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)));
  return widest;
}

// The nearest of `drawn` to `background`, 255 for none.
int NearestDistance(int32_t background, const std::vector<int32_t>& drawn) {
  // 255 is the largest distance possible, so an empty list passes any threshold and the panel
  // colour is kept.
  int nearest = 255;
  for (int32_t colour : drawn) nearest = std::min(nearest, Distance(background, colour));
  return nearest;
}

// Appends in document order and keeps duplicates; the caller removes them. Each pen assignment of
// a drawing counts, whether or not the drawing uses that pen.
void CollectEngravingColours(TElement* element, std::vector<int32_t>& colours) {
  if (auto* text = dynamic_cast<TTextGravur*>(element)) {
    colours.push_back(text->FillColor);
  } else if (auto* item = dynamic_cast<TGravurItem*>(element)) {
    colours.push_back(item->FillColor);
  } else if (auto* drawing = dynamic_cast<THPGLGravur*>(element)) {
    // A pen without an engraving colour draws black.
    for (const TPenAssign& pen : drawing->PenAssigns)
      colours.push_back(pen.ColorNumber != TPenAssign::NoColor ? pen.Color : 0);
  }
  element->ForEachChild([&colours](TElement* child) { CollectEngravingColours(child, colours); });
}

}  // namespace

int32_t PanelColourOf(const TPlatte* document) {
  // Only the first element is looked at; in an empty document the cast of null gives null and the
  // fresh colour is returned.
  const auto* outline = document ? dynamic_cast<const TBorder*>(document->GetFirstElement()) : nullptr;
  static const int32_t fresh = TBorder(nullptr).Color;
  return outline ? outline->Color : fresh;
}

std::vector<int32_t> EngravingColours(TPlatte& document) {
  std::vector<int32_t> colours;
  for (TElement* e = document.GetFirstElement(); e; e = e->Next) CollectEngravingColours(e, colours);
  // std::unique drops only neighbouring equals, hence the sort first.
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  return colours;
}

int32_t PreviewBackground(int32_t panel, const std::vector<int32_t>& drawn) {
  // Colours this far apart in a channel tell apart on any screen.
  constexpr int kShows = 48;
  if (NearestDistance(panel, drawn) >= kShows) return panel;
  int32_t best = panel;
  int bestDistance = NearestDistance(panel, drawn);
  // White engraving on a white panel: the distances are 63, 127 and 191, so 0x404040 wins. With
  // black and white both drawn they are 63, 127 and 64, so 0x808080 wins. On a tie the earlier
  // candidate stays, the panel first.
  for (int32_t grey : {0xC0C0C0, 0x808080, 0x404040}) {
    const int distance = NearestDistance(grey, drawn);
    if (distance > bestDistance) {
      best = grey;
      bestDistance = distance;
    }
  }
  return best;
}

TPaintBox::TPaintBox(const char* name, QWidget* parent) : QWidget(parent) {
  setObjectName(QString::fromLatin1(name));
  // Qt no longer erases the widget before painting, so PaintTo has to fill the whole area.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::PaintTo(platform::Canvas& canvas) {
  canvas.SetBrush({BackgroundColour(), platform::bsSolid});
  canvas.FillRect(0, 0, width(), height());
  if (OnPaint) OnPaint(canvas);
}

void TPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  try {
    // Lives inside the try block, so the canvas is gone before the handler draws with the same
    // painter.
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

void TPreviewBox::DrawOnPanel(int32_t panel) {
  onPanel_ = true;
  panel_ = panel;
  update();
}

int32_t TPreviewBox::BackgroundColour() {
  // Without DrawOnPanel the public Background applies, as in the base class.
  if (!onPanel_) return Background;
  return document_ ? PreviewBackground(panel_, EngravingColours(*document_)) : panel_;
}

void TPreviewBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Fit();
}

void TPreviewBox::Fit() {
  if (!document_) return;
  // An unchanged size is skipped, so an ordinary repaint does not fit the view again.
  if (document_->GetWindowWidth() != width() || document_->GetWindowHeight() != height())
    document_->SetWindowSize(width(), height());
}
