#pragma once
// The progress window of long operations (loading a document, importing an HPGL plot): a
// bar, the percentage and a Cancel button, shown beside the main window without modality.
// It is the engines' progress display (panel/files/Progress.h).
#include <QtWidgets/QDialog>

#include <optional>

#include "panel/files/Progress.h"
#include "platform/qt/ShownBoxes.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TProgressDlg : public QDialog, public TProgressDisplay {
 public:
  explicit TProgressDlg(QWidget* parent = nullptr);
  ~TProgressDlg() override;

  // TProgressDisplay.
  void Show(const std::string& caption) override;  // UTF-8
  void SetProgress(int32_t percent, const std::string& label) override;
  void ProcessMessages() override;
  bool Cancelled() override { return cancelled_; }
  void Close() override;

  void CancelBtnClick() { cancelled_ = true; }

  QProgressBar* ProgressBar = nullptr;
  QLabel* LabelProgress = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void reject() override { CancelBtnClick(); }

 private:
  void Translate();
  bool cancelled_ = false;
  // The operation lets events run while the window shows: the main window's close waits
  // for its end like for a box.
  std::optional<platform::ShownBox> shown_;
  int languageListener_ = 0;
};
