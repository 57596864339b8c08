#pragma once
// Drawing surfaces of the element dialogs.
//
// TPaintBox is a plain white widget whose paint event hands the engine canvas (QtCanvas on
// the widget's painter) to OnPaint; a dialog draws its pictures there (the hole dialog's side
// view). An exception from OnPaint is caught at the event boundary, drawn over as "?" and
// never leaves the paint event.
//
// TPreviewBox paints a preview document: a private TPlatte that the dialog owns (it holds
// the dialog's working element). The box gives the document its own size in pixels
// (TPlatte::SetWindowSize, which fits the view) at every resize and paint, and paints it with
// markers and the full drawing, the marker size following the scale. After changing the
// element the dialog calls TPlatte::Changed (the extent and view follow) and update().
#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "panel/document/Platte.h"

namespace platform {
class Canvas;
}

// A new element of class E owned by `preview` (no template), recalculated and appended: the
// working copy of a dialog with a preview.
template <class E>
E* MakeWorkingElement(TPlatte& preview) {
  auto element = std::make_unique<E>(&preview);
  element->Recalc();
  E* working = element.get();
  preview.AppendElement(element.release());
  return working;
}

class TPaintBox : public QWidget {
 public:
  explicit TPaintBox(const char* name, QWidget* parent = nullptr);

  // Draws the picture; the canvas is cleared to Background before. Not set: the box stays
  // in Background.
  std::function<void(platform::Canvas& canvas)> OnPaint;
  int32_t Background = 0xFFFFFF;  // Windows RGB

  // Draws the picture onto any canvas of the box's size (what paintEvent does; tests draw
  // onto a recording canvas with it).
  void PaintTo(platform::Canvas& canvas);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TPreviewBox : public TPaintBox {
 public:
  // Paints `document` (not owned; it must outlive the box, or be set to null first).
  explicit TPreviewBox(const char* name, TPlatte* document = nullptr, QWidget* parent = nullptr);

  void SetDocument(TPlatte* document);
  TPlatte* Document() const { return document_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();
  TPlatte* document_ = nullptr;
};
