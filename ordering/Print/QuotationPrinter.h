#pragma once
// The printer of the quotation: the printer's page and print job (platform/qt/PrintTarget.h)
// together with the user's choice of printer before each print. The program installs the
// QPrinter one; tests install fakes.
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/PrintTarget.h"

class QWidget;
class TPrompts;

class TQuotationPrinter {
 public:
  virtual ~TQuotationPrinter() = default;
  virtual platform::PrinterMetrics& Metrics() = 0;
  virtual platform::PrintTarget& Target() = 0;
  // The user chooses the printer, or, where none is installed, names the PDF file through
  // `pdfFile`. False when the user cancelled.
  virtual bool Choose(const TFileDialogRequest& pdfFile) = 0;
};

// The system's printer, or PDF files where none is installed.
class TQtQuotationPrinter : public TQuotationPrinter {
 public:
  TQtQuotationPrinter(TPrompts& prompts, QWidget* parent);
  platform::PrinterMetrics& Metrics() override { return printer_; }
  platform::PrintTarget& Target() override { return printer_; }
  bool Choose(const TFileDialogRequest& pdfFile) override;

 private:
  TPrompts& prompts_;
  QWidget* parent_;
  platform::QtPrinter printer_;
};
