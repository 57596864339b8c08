#pragma once
// The print settings of a panel ("Drucken" / "Printing"): printer and copies, the scale with
// fitting and the fixed scales, outlines only, reference points, tiling over several pages
// with an overlap, the page count and a preview of the print on its pages; and the small
// window shown while the pages are printed, with Cancel.
//
// The print command sets PanelWidth and PanelHeight and shows the settings modally; the
// layout is computed anew at every show from the printer's current page, so it never depends
// on anything but the printer interface. Scale, copies and the check boxes keep their state
// between uses.
#include <QtWidgets/QDialog>

#include <cstdint>
#include <filesystem>

#include "designer/Print/PageLayout.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TIntegerEdit;
class QToolButton;
class TCalculatorDlg;
class TNumberEdit;
class TPrompts;

namespace platform {
class Canvas;
class PrinterMetrics;
}  // namespace platform

class TPrintingDlg : public QDialog {
 public:
  TPrintingDlg(TPrompts& prompts, platform::PrinterMetrics& printer, QWidget* parent = nullptr);
  ~TPrintingDlg() override;

  // Set by the print command before each show (µm).
  int32_t PanelWidth = 0;
  int32_t PanelHeight = 0;
  // The PDF file the printer dialog proposes where the printer writes a file: the document's
  // name with ".pdf" (empty: none).
  std::filesystem::path PdfProposal;
  // The layout of the last UpdateLayout, and the preview's pixels per micrometre.
  TPageLayout Layout;
  double PreviewScale = 0;

  double Scale() const;  // EditScale, percent
  bool WireMode() const;
  bool RefPoints() const;

  // Handlers.
  void FormShow();
  // False while a number field refuses its text: the user is told which and what it takes.
  bool OKBtnClick();
  void UpdateLayout();
  void FitBtnClick();
  void Scale1BtnClick();
  void Scale05BtnClick();
  void Scale2BtnClick();
  void EditCopiesChange();
  void PrinterSelectBtnClick();
  void CalcSBtnClick();
  void HelpBtnClick();
  // The preview in the paint box's pixels: the print, then the pages with their numbers.
  void PaintBoxPaint(platform::Canvas& canvas);

  // Controls, named as their object names.
  QLabel* LabelPrinter = nullptr;
  TNumberEdit* EditScale = nullptr;
  QToolButton* CalcSBtn = nullptr;
  QPushButton* FitBtn = nullptr;
  QPushButton* Scale1Btn = nullptr;
  QPushButton* Scale05Btn = nullptr;
  QPushButton* Scale2Btn = nullptr;
  QCheckBox* CheckWireMode = nullptr;
  QCheckBox* CheckOrg = nullptr;
  QCheckBox* CheckKacheln = nullptr;
  TIntegerEdit* EditCopies = nullptr;
  QLabel* LabelPageCount = nullptr;
  QWidget* PaintBox = nullptr;
  QPushButton* PrinterSelectBtn = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  TCalculatorDlg* RxCalculator = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void Translate();
  void Refuse(const char* key);

  TPrompts& prompts_;
  platform::PrinterMetrics& printer_;
  int languageListener_ = 0;
};

// Shown beside the main window while a print runs: the file, page x of n, Cancel.
class TAtPrintingDlg : public QDialog {
 public:
  explicit TAtPrintingDlg(QWidget* parent = nullptr);
  ~TAtPrintingDlg() override;

  bool Cancelled = false;
  void CancelBtnClick() { Cancelled = true; }

  QLabel* LabelFileName = nullptr;
  QLabel* LabelSeite = nullptr;
  QLabel* LabelSeiten = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  // Escape and the window's close ask to cancel, as the button does.
  void reject() override { CancelBtnClick(); }

 private:
  void Translate();
  int languageListener_ = 0;
};
