/*
 * Prints one job at a time through a QPrinter, either on a real printer or into a PDF file.
 * ChoosePrinter and SetLandscape set the printer up and must come before BeginJob, which opens the
 * painter and puts the canvas on top of it; EndJob takes both down again. After a failure error_
 * holds the name of the printer or output file, not a description of the cause.
 */
#include "ordering/Print/QtPrintTarget.h"

#include <QtCore/QFileInfo>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinterInfo>

#include "ordering/Prompts/Prompts.h"

TQtPrintTarget::TQtPrintTarget(TPrompts& prompts, QWidget* parent) : prompts_(prompts), parent_(parent) {}

TQtPrintTarget::~TQtPrintTarget() {
  if (painter_.isActive()) painter_.end();
}

bool TQtPrintTarget::ChoosePrinter(const TFileDialogRequest& pdfFile) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) {
    // Set on each choice, because an earlier choice may have left the printer on PDF output.
    printer_.setOutputFormat(QPrinter::NativeFormat);
    QPrintDialog dialog(&printer_, parent_);
    // Page ranges and the selection are not offered: the whole document is printed.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
  }
  const std::optional<std::filesystem::path> file = prompts_.SaveFileName(pdfFile);
  // Cancelling leaves before the printer is touched, so its earlier settings stand.
  if (!file) return false;
  printer_.setOutputFormat(QPrinter::PdfFormat);
  printer_.setOutputFileName(QString::fromStdString(file->string()));
  // A file has no unprintable margin: the printable area is the sheet.
  printer_.setFullPage(false);
  printer_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  return true;
}

void TQtPrintTarget::SetLandscape(bool landscape) {
  printer_.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool TQtPrintTarget::BeginJob(const std::string& title) {
  error_.clear();
  // A QPainter cannot begin while it is active, so a job left open is ended first.
  if (painter_.isActive()) painter_.end();
  printer_.setDocName(QString::fromStdString(title));
  if (!painter_.begin(&printer_)) {
    error_ = printer_.outputFormat() == QPrinter::PdfFormat ? printer_.outputFileName().toStdString()
                                                             : printer_.printerName().toStdString();
    return false;
  }
  canvas_ = std::make_unique<platform::QtCanvas>(&painter_);
  return true;
}

TPageMetrics TQtPrintTarget::Metrics() const {
  const QRect paper = printer_.paperRect(QPrinter::DevicePixel).toRect();
  const QRect page = printer_.pageRect(QPrinter::DevicePixel).toRect();
  TPageMetrics m;
  m.DpiX = printer_.logicalDpiX();
  m.DpiY = printer_.logicalDpiY();
  // Both rectangles are in device pixels: with the paper starting at 0 and the page at 100, the
  // offset is 100. Zero margins give 0.
  m.OffsetX = page.left() - paper.left();
  m.OffsetY = page.top() - paper.top();
  m.PaperWidth = paper.width();
  m.PaperHeight = paper.height();
  m.PrintableWidth = page.width();
  m.PrintableHeight = page.height();
  return m;
}

void TQtPrintTarget::Clip(int x, int y, int width, int height) {
  // A negative width or height becomes 0, which clips everything away.
  painter_.setClipRect(QRect(x, y, std::max(0, width), std::max(0, height)));
}

void TQtPrintTarget::NoClip() { painter_.setClipping(false); }

void TQtPrintTarget::NewPage() { printer_.newPage(); }

bool TQtPrintTarget::EndJob() {
  // The canvas draws through the painter's pointer, so it goes before the painter ends.
  canvas_.reset();
  const bool ended = painter_.end();
  if (!ended) {
    error_ = printer_.outputFileName().toStdString();
    return false;
  }
  // For a PDF the painter's success is not enough: the file must also exist and hold at least one
  // byte.
  if (printer_.outputFormat() == QPrinter::PdfFormat) {
    const QFileInfo written(printer_.outputFileName());
    if (!written.exists() || written.size() == 0) {
      error_ = printer_.outputFileName().toStdString();
      return false;
    }
  }
  return true;
}
