/*
 * Shows a long operation's progress in a small window that leaves the main window usable. The
 * running operation calls Show, then SetProgress and ProcessMessages as it advances, asks
 * Cancelled between steps and ends with Close. The Cancel button stops nothing by itself: it sets
 * a flag, and the click is delivered while ProcessMessages lets events run. The same window serves
 * one operation after another.
 */
#include "designer/Dialogs/Tools/ProgressDlg.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "designer/Sprachen/Sprachen.h"
#include "platform/core/codepage.h"

namespace {

const TTranslation& Texts() {
  static const TTranslation texts("ProgressDlg", {{"CancelBtn", "&Abbrechen", "&Cancel"}});
  return texts;
}

}  // namespace

TProgressDlg::TProgressDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ProgressDlg"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  ProgressBar = new QProgressBar;
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setTextVisible(false);
  ProgressBar->setMinimumWidth(260);
  LabelProgress = new QLabel(QStringLiteral("100%"));
  LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
  LabelProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Measured while the label holds "100%", so the bar keeps its length when the text grows from
  // one digit to three.
  LabelProgress->setMinimumWidth(LabelProgress->sizeHint().width());
  row->addWidget(ProgressBar, 1);
  row->addWidget(LabelProgress);
  layout->addLayout(row);
  CancelBtn = new QPushButton;
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  layout->addWidget(CancelBtn, 0, Qt::AlignHCenter);
  Translate();
  // The listener captures this window, so the destructor must remove it by the number kept here.
  languageListener_ = AddLanguageListener([this](int) { Translate(); });
}

TProgressDlg::~TProgressDlg() { RemoveLanguageListener(languageListener_); }

void TProgressDlg::Translate() { CancelBtn->setText(Texts().GetQText("CancelBtn")); }

void TProgressDlg::Show(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
  // A cancel from the previous operation would otherwise end the new one at its first check.
  cancelled_ = false;
  // A second Show before Close keeps the ShownBox already held, so the single reset in Close ends
  // it.
  if (!shown_) shown_.emplace();
  show();
  raise();
}

void TProgressDlg::SetProgress(int32_t percent, const std::string& label) {
  ProgressBar->setValue(percent);
  LabelProgress->setText(QString::fromStdString(label));
}

void TProgressDlg::ProcessMessages() { QCoreApplication::processEvents(); }

void TProgressDlg::Close() {
  shown_.reset();
  hide();
}
