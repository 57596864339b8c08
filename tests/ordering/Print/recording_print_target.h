#pragma once
// A print target that records every page: texts with the clip in force, lines with the pen
// width, and where each page begins. It measures like RecordingCanvas (6 pixels a character,
// 7 in bold); its page is the one given, 254 pixels per inch landscape A4 by default.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ordering/Print/PrintTarget.h"
#include "tests/support/recording_canvas.h"

namespace qxtest {

class RecordingPrintTarget : public TPrintTarget {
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
    explicit PageCanvas(RecordingPrintTarget& owner) : owner_(owner) {}
    void LineTo(int x, int y) override {
      owner_.lines.push_back({Pos.x, Pos.y, x, y, Pen.Width, owner_.pages});
      RecordingCanvas::LineTo(x, y);
    }
    void TextOut(int x, int y, std::string_view text) override {
      owner_.texts.push_back({x, y, std::string(text), Font.Bold, owner_.pages, owner_.clip_});
      RecordingCanvas::TextOut(x, y, text);
    }

   private:
    RecordingPrintTarget& owner_;
  };

  bool ChoosePrinter(const TFileDialogRequest& pdfFile) override {
    pdfDialogs.push_back(pdfFile);
    return choose;
  }
  void SetLandscape(bool value) override { landscape = value; }
  bool BeginJob(const std::string& jobTitle) override {
    EXPECT_FALSE(running) << "a job runs already";
    title = jobTitle;
    if (!begins) return false;
    running = true;
    pages = 1;
    return true;
  }
  TPageMetrics Metrics() const override { return metrics; }
  platform::Canvas& Canvas() override {
    EXPECT_TRUE(running) << "drawn outside a job";
    return canvas;
  }
  void Clip(int x, int y, int width, int height) override { clip_ = ClipRect{x, y, width, height}; }
  void NoClip() override { clip_.reset(); }
  void NewPage() override { ++pages; }
  bool EndJob() override {
    EXPECT_TRUE(running);
    running = false;
    ++ended;
    return ends;
  }
  std::string ErrorText() const override { return "printer out of paper"; }

  // The texts of a page, in drawing order.
  std::vector<Text> OnPage(int page) const {
    std::vector<Text> found;
    for (const Text& t : texts)
      if (t.page == page) found.push_back(t);
    return found;
  }
  const Text* Find(const std::string& text) const {
    for (const Text& t : texts)
      if (t.text == text) return &t;
    return nullptr;
  }

  TPageMetrics metrics{254, 254, 0, 0, 2970, 2100, 2970, 2100};
  bool choose = true;
  bool begins = true;
  bool ends = true;
  bool landscape = false;
  bool running = false;
  int pages = 0;
  int ended = 0;
  std::string title;
  std::vector<TFileDialogRequest> pdfDialogs;
  std::vector<Line> lines;
  std::vector<Text> texts;
  PageCanvas canvas{*this};

 private:
  std::optional<ClipRect> clip_;
};

}  // namespace qxtest
