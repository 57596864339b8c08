#pragma once
// A printer as the ordering tool prints on it: the user's choice of printer, one job of
// pages, and the canvas of the current page. The program installs the Qt printer (a PDF file
// where no printer is installed); tests install a recording fake.
//
// Lengths are printer pixels. The canvas's origin is the corner of the printable area, which
// lies OffsetX / OffsetY pixels inside the paper's corner (the margin the printer cannot
// reach).
#include <string>

#include "platform/core/canvas.h"
#include "platform/qt/MessageBoxes.h"

struct TPageMetrics {
  int DpiX = 0;             // pixels per inch
  int DpiY = 0;
  int OffsetX = 0;          // the printable area's corner on the paper
  int OffsetY = 0;
  int PaperWidth = 0;       // the whole sheet
  int PaperHeight = 0;
  int PrintableWidth = 0;   // the area the printer reaches
  int PrintableHeight = 0;
};

class TPrintTarget {
 public:
  virtual ~TPrintTarget() = default;
  // The user chooses the printer; where none is installed, the PDF file to write, through
  // `pdfFile`. False when the user cancelled.
  virtual bool ChoosePrinter(const TFileDialogRequest& pdfFile) = 0;
  // The orientation of the next job.
  virtual void SetLandscape(bool landscape) = 0;
  // Starts a job under that title (UTF-8) with its first page. False when it cannot start;
  // ErrorText says why.
  virtual bool BeginJob(const std::string& title) = 0;
  // The page's measures; valid while a job runs.
  virtual TPageMetrics Metrics() const = 0;
  // The current page; valid while a job runs.
  virtual platform::Canvas& Canvas() = 0;
  // Confines what is drawn to the rectangle until NoClip.
  virtual void Clip(int x, int y, int width, int height) = 0;
  virtual void NoClip() = 0;
  virtual void NewPage() = 0;
  // Ends the job. False when its output could not be completed; ErrorText says why.
  virtual bool EndJob() = 0;
  virtual std::string ErrorText() const = 0;  // UTF-8
};
