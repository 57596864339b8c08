#pragma once
// Pages that record what the quotation draws, and a print job that paints a picture.
//
// The pages record: texts with the clip in force, lines with the
// pen width, and the page of each. It measures like RecordingCanvas (6 pixels a character, 7
// in bold).
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ordering/Print/Quotation.h"
#include "platform/qt/PrintTarget.h"
#include "tests/support/recording_canvas.h"

namespace qxtest {

class RecordingSurface : public TPageSurface {
 public:
  struct Line {
    int x1, y1, x2, y2, width, page;
  };
  struct ClipRect {
    int x, y, width, height;
  };
  struct Text {
    int x, y;
    std::string text;
    bool bold;
    int page;
    std::optional<ClipRect> clip;
  };

  class PageCanvas : public RecordingCanvas {
   public:
    explicit PageCanvas(RecordingSurface& owner) : owner_(owner) {}
    void LineTo(int x, int y) override {
      owner_.lines.push_back({Pos.x, Pos.y, x, y, Pen.Width, owner_.pages});
      RecordingCanvas::LineTo(x, y);
    }
    void TextOut(int x, int y, std::string_view text) override {
      owner_.texts.push_back({x, y, std::string(text), Font.Bold, owner_.pages, owner_.clip_});
      RecordingCanvas::TextOut(x, y, text);
    }

   private:
    RecordingSurface& owner_;
  };

  platform::Canvas& Canvas() override { return canvas; }
  void Clip(int x, int y, int width, int height) override { clip_ = ClipRect{x, y, width, height}; }
  void NoClip() override { clip_.reset(); }
  void NewPage() override { ++pages; }

  const Text* Find(const std::string& text) const {
    for (const Text& t : texts)
      if (t.text == text) return &t;
    return nullptr;
  }

  int pages = 1;
  std::vector<Line> lines;
  std::vector<Text> texts;
  PageCanvas canvas{*this};

 private:
  std::optional<ClipRect> clip_;
};

// A print job at 254 pixels per inch that paints a picture of its page, failing where it
// is told to.
class ImageJob : public platform::PrintTarget {
 public:
  ImageJob() { image.fill(Qt::white); }
  bool WritesFile() const override { return false; }
  void SetOutputFile(const std::filesystem::path&) override {}
  std::filesystem::path GetOutputFile() const override { return {}; }
  bool Begin(const std::string& jobTitle) override {
    title = jobTitle;
    if (!begins) return false;
    painter = std::make_unique<QPainter>(&image);
    pages = 1;
    return true;
  }
  bool NewPage() override {
    ++pages;
    return newPages;
  }
  void Abort() override {
    painter.reset();
    ++aborted;
  }
  bool End() override {
    painter.reset();
    ++ended;
    return ends;
  }
  bool IsPrinting() const override { return painter != nullptr; }
  int GetResolutionX() const override { return 254; }
  int GetResolutionY() const override { return 254; }
  QPainter* GetPainter() override { return painter.get(); }

  QImage image{2970, 2100, QImage::Format_RGB32};
  std::unique_ptr<QPainter> painter;
  std::string title;
  bool begins = true, newPages = true, ends = true;
  int pages = 0, ended = 0, aborted = 0;
};

// Landscape A4 at 254 pixels per inch without a printer margin: 2970 by 2100 pixels.
inline constexpr platform::PrinterPage kA4At254{254, 254, 2970, 2100, 2970, 2100, 0, 0};

}  // namespace qxtest
