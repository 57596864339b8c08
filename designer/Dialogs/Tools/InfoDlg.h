#pragma once
// The about box: the product's name and version, the years and the maker, two pictures and
// the maker's addresses for Europe and for North America. The web and mail addresses are
// links: a click opens them with the desktop's programs.
#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
class TPrompts;

class TInfoDlg : public QDialog {
 public:
  explicit TInfoDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TInfoDlg() override;

  // The label's text is the target; one with "@" is a mail address ("mailto:" put in
  // front). False when the desktop could not open it (the user is told).
  bool URLClick(QLabel* link);

  QLabel* LabelProduct = nullptr;
  QLabel* LabelWebEurope = nullptr;
  QLabel* LabelMailEurope = nullptr;
  QLabel* LabelWebAmerica = nullptr;
  QLabel* LabelMailAmerica = nullptr;
  QPushButton* OKBtn = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Translate();

  TPrompts& prompts_;
  int languageListener_ = 0;
};
