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
#include <vector>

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

// The colour of the panel of `document` (its outline's fill colour); where it has none (no
// document, or one without an outline), the colour a new panel has.
int32_t PanelColourOf(const TPlatte* document);

// The in-fill colours the engravings of `document` are drawn in (inside groups too).
std::vector<int32_t> EngravingColours(TPlatte& document);

// The colour a preview is drawn on: `panel`, where every colour of `drawn` shows on it; else
// the grey that sets all of them off best (a white engraving on a white panel is drawn on a
// dark grey), so that what will be engraved can be seen.
int32_t PreviewBackground(int32_t panel, const std::vector<int32_t>& drawn);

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
  // The colour the box is cleared to before each picture.
  virtual int32_t BackgroundColour() { return Background; }
};

class TPreviewBox : public TPaintBox {
 public:
  // Paints `document` (not owned; it must outlive the box, or be set to null first).
  explicit TPreviewBox(const char* name, TPlatte* document = nullptr, QWidget* parent = nullptr);

  void SetDocument(TPlatte* document);
  TPlatte* Document() const { return document_; }

  // From now on the preview is drawn on the panel colour `panel` (Windows RGB), or where an
  // engraving's colour would not show on it, on a grey that shows it (PreviewBackground).
  void DrawOnPanel(int32_t panel);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  int32_t BackgroundColour() override;

 private:
  void Fit();
  TPlatte* document_ = nullptr;
  bool onPanel_ = false;
  int32_t panel_ = 0;
};
