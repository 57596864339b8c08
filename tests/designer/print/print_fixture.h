#pragma once
// Shared by the print tests: a printer that records its jobs, the print and export forms
// installed on it, scripted prompts and a panel document.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/Print/PrintingDlg.h"
#include "designer/Print/PanelOutput.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "platform/qt/PrintTarget.h"
#include "platform/qt/QtLibrary.h"
#include "tests/designer/main/main_fixture.h"

namespace printtest {

inline platform::PrinterPage PageOf(int resolution, int width, int height) {
  platform::PrinterPage page;
  page.ResolutionX = page.ResolutionY = resolution;
  page.Width = page.PhysicalWidth = width;
  page.Height = page.PhysicalHeight = height;
  return page;
}

// 600 dpi, 4960 x 7016 printable pixels: pages of 209973 x 297011 µm.
inline platform::PrinterPage A4At600() { return PageOf(600, 4960, 7016); }

// A printer whose page the test sets; its jobs are recorded as lines ("Begin <title>",
// "NewPage", "End", "Abort") and drawn on an image of the page.
class RecordingPrinter : public platform::PrinterMetrics, public platform::PrintTarget {
 public:
  std::string Name = "Recorder";
  int Copies = 1;
  bool Landscape = false;
  platform::PrinterPage Page = A4At600();
  bool Files = false;      // writes files the user names
  bool BeginFails = false;
  std::filesystem::path OutputFile;
  std::vector<std::string> Calls;
  // Runs when the painter of a page is asked for, with the page's index from 0.
  std::function<void(int page)> OnPage;

  std::string GetPrinterName() const override { return Name; }
  int GetCopies() const override { return Copies; }
  void SetCopies(int copies) override { Copies = std::max(copies, 1); }
  bool IsLandscape() const override { return Landscape; }
  void SetLandscape(bool landscape) override { Landscape = landscape; }
  platform::PrinterPage GetPage() const override { return Page; }

  bool WritesFile() const override { return Files; }
  void SetOutputFile(const std::filesystem::path& file) override { OutputFile = file; }
  std::filesystem::path GetOutputFile() const override { return OutputFile; }
  bool Begin(const std::string& title) override {
    if (BeginFails || painter_) return false;
    Calls.push_back("Begin " + title);
    image_ = QImage(Page.Width, Page.Height, QImage::Format_RGB32);
    image_.fill(Qt::white);
    painter_ = std::make_unique<QPainter>(&image_);
    page_ = 0;
    return true;
  }
  bool NewPage() override {
    Calls.push_back("NewPage");
    ++page_;
    image_.fill(Qt::white);
    return painter_ != nullptr;
  }
  void Abort() override { Finish("Abort"); }
  bool End() override { return Finish("End"); }
  bool IsPrinting() const override { return painter_ != nullptr; }
  int GetResolutionX() const override { return Page.ResolutionX; }
  int GetResolutionY() const override { return Page.ResolutionY; }
  QPainter* GetPainter() override {
    if (OnPage) OnPage(page_);
    return painter_.get();
  }

 private:
  bool Finish(const char* call) {
    Calls.push_back(call);
    const bool running = painter_ != nullptr;
    painter_.reset();
    return running;
  }
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  int page_ = 0;
};

// Appends a rectangular outline of `width` x `height` µm.
inline void AddOutline(TPlatte& doc, int32_t width, int32_t height) {
  auto* outline = new TBorder(&doc);
  outline->Width = width;
  outline->Height = height;
  outline->Recalc();
  doc.AppendElement(outline);
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override { SwitchLanguage(kLanguageGerman); }
  void TearDown() override { SwitchLanguage(kLanguageGerman); }

  TPanelOutput Output() { return OutputOf(doc_); }
  TPanelOutput OutputOf(TPlatte& doc) {
    return {prompts_, doc, "/Dokumente/Platte 1.vzk", [this](bool printing) { printing_ = printing; },
            [this] { return viewSize_; }};
  }

  // The settings dialog's user: shows it as ShowModal would, lets `fill` set it, then OK.
  void AcceptSettings(const std::function<void(TPrintingDlg&)>& fill = {}) {
    prompts_.modal = [this, fill](QDialog& dialog) {
      EXPECT_EQ(&dialog, &settings_);
      if (fill) fill(settings_);
      settings_.FormShow();
      return static_cast<int>(mrOK);
    };
  }

  TScopedSettings keepSettings_;
  TEngineLanguage engineLanguage_;  // numbers shown in the user's language
  TInstallUserLanguage installLanguage_{&engineLanguage_};
  designertest::ScriptedPrompts prompts_;
  RecordingPrinter printer_;
  TPrintingDlg settings_{prompts_, printer_};
  TAtPrintingDlg progress_;
  TExportDialog exportDialog_;
  platform::QtLibraryLoader loader_;
  TInstallOutputForms forms_{TOutputForms{&settings_, &progress_, &printer_, &exportDialog_, &loader_}};
  TPlatte doc_;
  bool printing_ = false;  // the window's flag
  QSize viewSize_{300, 200};
};

}  // namespace printtest
