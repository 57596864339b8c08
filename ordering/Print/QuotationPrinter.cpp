#include "ordering/Print/QuotationPrinter.h"

#include <QtPrintSupport/QPrinter>

#include "ordering/Prompts/Prompts.h"

TQtQuotationPrinter::TQtQuotationPrinter(TPrompts& prompts, QWidget* parent)
    : prompts_(prompts), parent_(parent) {}

bool TQtQuotationPrinter::Choose(const TFileDialogRequest& pdfFile) {
  if (!printer_.WritesFile()) return platform::ShowPrinterDialog(parent_, printer_);
  const std::optional<std::filesystem::path> file = prompts_.SaveFileName(pdfFile);
  if (!file) return false;
  printer_.SetOutputFile(*file);
  // A file has no margin the printer cannot reach: the printable area is the sheet.
  printer_.GetQPrinter().setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  return true;
}
