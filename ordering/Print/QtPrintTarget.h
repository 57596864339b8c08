#pragma once
// The print target on QPrinter: the printer dialog where a printer is installed, else a PDF
// file chosen through the prompts; pages drawn through the QPainter canvas.
#include <QtPrintSupport/QPrinter>
#include <QtGui/QPainter>
#include <memory>

#include "ordering/Print/PrintTarget.h"
#include "platform/qt/QtCanvas.h"

class QWidget;
class TPrompts;

class TQtPrintTarget : public TPrintTarget {
 public:
  TQtPrintTarget(TPrompts& prompts, QWidget* parent = nullptr);
  ~TQtPrintTarget() override;

  bool ChoosePrinter(const TFileDialogRequest& pdfFile) override;
  void SetLandscape(bool landscape) override;
  bool BeginJob(const std::string& title) override;
  TPageMetrics Metrics() const override;
  platform::Canvas& Canvas() override { return *canvas_; }
  void Clip(int x, int y, int width, int height) override;
  void NoClip() override;
  void NewPage() override;
  bool EndJob() override;
  std::string ErrorText() const override { return error_; }

  QPrinter& Printer() { return printer_; }

 private:
  TPrompts& prompts_;
  QWidget* parent_;
  QPrinter printer_{QPrinter::HighResolution};
  QPainter painter_;
  std::unique_ptr<platform::QtCanvas> canvas_;
  std::string error_;
};
