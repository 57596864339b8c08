/*
 * Runs print jobs on one QPrinter, which either drives an installed printer or writes a PDF. A job
 * exists exactly while Painter is set: Begin creates it, and End or Abort destroys it. PDF jobs
 * write to a temporary neighbour of the output file, which End renames into place. The printer
 * dialog works on the same QPrinter, so it is shown only between jobs, and its file choice is then
 * copied into the target.
 */
#include "platform/qt/PrintTarget.h"

#include <unistd.h>

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <algorithm>
#include <system_error>

#include "platform/qt/ShownBoxes.h"

namespace platform {

namespace {

constexpr int kPdfResolution = 600;

// Qt reads the bytes of the path as UTF-8.
QString ToQString(const std::filesystem::path& file) { return QString::fromStdString(file.string()); }

}  // namespace

QtPrinter::QtPrinter() : Printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  if (QPrinterInfo::availablePrinterNames().isEmpty()) {
    UsePdf();
    return;
  }
  Printer->setOutputFormat(QPrinter::NativeFormat);
  // Without a system default the first installed printer is chosen; the list is known not to be
  // empty at this point.
  if (QPrinterInfo::defaultPrinter().isNull())
    Printer->setPrinterName(QPrinterInfo::availablePrinterNames().front());
}

QtPrinter::QtPrinter(const std::filesystem::path& file)
    : Printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  UsePdf();
  OutputFile = file;
}

// A job still running is discarded here, while printer and painter both exist, so a PDF job leaves
// no temporary file behind.
QtPrinter::~QtPrinter() {
  if (IsPrinting()) Abort();
}

void QtPrinter::UsePdf() {
  Printer->setOutputFormat(QPrinter::PdfFormat);
  Printer->setResolution(kPdfResolution);
}

std::string QtPrinter::GetPrinterName() const {
  if (Printer->outputFormat() == QPrinter::PdfFormat) return "PDF";
  return Printer->printerName().toStdString();
}

int QtPrinter::GetCopies() const { return Printer->copyCount(); }

void QtPrinter::SetCopies(int copies) { Printer->setCopyCount(std::max(copies, 1)); }

bool QtPrinter::IsLandscape() const {
  return Printer->pageLayout().orientation() == QPageLayout::Landscape;
}

void QtPrinter::SetLandscape(bool landscape) {
  Printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PrinterPage QtPrinter::GetPage() const {
  // toAlignedRect rounds outwards to whole pixels, so a left edge at 100.4 becomes 100.
  const QRect paper = Printer->paperRect(QPrinter::DevicePixel).toAlignedRect();
  const QRect page = Printer->pageRect(QPrinter::DevicePixel).toAlignedRect();
  PrinterPage result;
  result.ResolutionX = Printer->logicalDpiX();
  result.ResolutionY = Printer->logicalDpiY();
  result.Width = page.width();
  result.Height = page.height();
  result.PhysicalWidth = paper.width();
  result.PhysicalHeight = paper.height();
  // The margin is the distance between the two rectangles' corners: a printable area starting at
  // 100 on a sheet starting at 0 gives 100.
  result.OffsetX = page.left() - paper.left();
  result.OffsetY = page.top() - paper.top();
  return result;
}

bool QtPrinter::WritesFile() const { return Printer->outputFormat() == QPrinter::PdfFormat; }

void QtPrinter::SetOutputFile(const std::filesystem::path& file) { OutputFile = file; }

std::filesystem::path QtPrinter::GetOutputFile() const { return OutputFile; }

bool QtPrinter::Begin(const std::string& title) {
  if (IsPrinting()) return false;
  Printer->setDocName(QString::fromStdString(title));
  if (WritesFile()) {
    if (OutputFile.empty()) return false;
    // The job writes beside the file and replaces it only when it ends, so an aborted or
    // failed job leaves a file of that name as it was.
    PartialFile = OutputFile;
    // The process id keeps jobs of different processes apart: "out.pdf" in process 1234 is written
    // as "out.pdf.part1234". Staying in the same directory lets End rename the file without
    // copying it.
    PartialFile += ".part" + std::to_string(getpid());
    Printer->setOutputFileName(ToQString(PartialFile));
  }
  auto painter = std::make_unique<QPainter>();
  // Starting the painter opens the output, so the document name and file name have to be set
  // before this.
  if (!painter->begin(Printer.get())) {
    DropPartialFile();
    return false;
  }
  // Stored only after a successful start, so a failed Begin leaves IsPrinting false.
  Painter = std::move(painter);
  return true;
}

bool QtPrinter::NewPage() { return IsPrinting() && Printer->newPage(); }

void QtPrinter::Abort() {
  if (!IsPrinting()) return;
  // The abort must come before the painter ends, because ending it would complete the job. The
  // temporary file is removed last, once nothing writes to it.
  Printer->abort();
  Painter->end();
  Painter.reset();
  DropPartialFile();
}

bool QtPrinter::End() {
  if (!IsPrinting()) return false;
  // Ending the painter finishes the output, so the rename has to wait for it.
  bool ok = Painter->end();
  Painter.reset();
  if (WritesFile()) {
    std::error_code ec;
    // The rename replaces an older file of that name in one step. If it fails, the older file
    // stays and End returns false.
    if (ok) std::filesystem::rename(PartialFile, OutputFile, ec);
    ok = ok && !ec;
    DropPartialFile();
  }
  return ok;
}

// Does nothing when no temporary file is set, as in a job sent to a printer. After a successful
// rename there is nothing to remove, and only the stored names are cleared. Errors from the
// removal are ignored.
void QtPrinter::DropPartialFile() {
  if (PartialFile.empty()) return;
  std::error_code ec;
  std::filesystem::remove(PartialFile, ec);
  PartialFile.clear();
  Printer->setOutputFileName(QString());
}

bool QtPrinter::IsPrinting() const { return Painter != nullptr; }

int QtPrinter::GetResolutionX() const { return Printer->logicalDpiX(); }

int QtPrinter::GetResolutionY() const { return Printer->logicalDpiY(); }

QPainter* QtPrinter::GetPainter() { return Painter.get(); }

bool ShowPrinterDialog(QWidget* parent, QtPrinter& printer, const std::filesystem::path& proposedFile) {
  if (printer.IsPrinting()) return false;
  // The name is only a proposal at this stage: if the user cancels, the target's own OutputFile is
  // unchanged.
  if (printer.WritesFile() && !proposedFile.empty()) printer.GetQPrinter().setOutputFileName(ToQString(proposedFile));
  QPrintDialog dialog(&printer.GetQPrinter(), parent);
  const ShownBox shown;
  if (dialog.exec() != QDialog::Accepted) return false;
  AdoptPrinterDialogChoice(printer);
  return true;
}

void AdoptPrinterDialogChoice(QtPrinter& printer) {
  // Printing to a file chosen in the dialog names the file of the job.
  const QString file = printer.GetQPrinter().outputFileName();
  // WritesFile is asked after the dialog, which may have switched between printer and file. An
  // empty name keeps the file set earlier.
  if (printer.WritesFile() && !file.isEmpty()) printer.SetOutputFile(file.toStdString());
}

}  // namespace platform
