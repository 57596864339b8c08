#pragma once
// The price window: the quotation of one panel as monospaced text, which the user can save as
// a text file, copy and print with a page header, and two option boxes (engravings laid out
// with colour, customer's material) that price the panel again.
//
// The document window's price command fills it (Document, Options, FileName, then
// Recalculate), shows it modally, reads Price back and marks its document modified when
// OptionsChanged is set.
#include <QtWidgets/QDialog>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/PrintTarget.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TPlatte;
class TPrompts;
struct TOptions;

// Where the lines of a printed quotation go, in printer pixels; divisions truncate.
struct TQuotePrintArea {
  int Left = 0;    // 20 mm from the paper's left edge
  int Width = 0;   // to 10 mm before the right edge, at most to the printable width
  int Top = 0;     // 15 mm from the top
  int Bottom = 0;  // 15 mm above the paper's bottom edge, at most the printable height
};

// The margins on a page of the printer (pixels of the printable area, as the print target
// draws).
TQuotePrintArea QuotePrintArea(const platform::PrinterPage& page);

// One printed page of a quotation: its header's rule and where each line goes.
struct TQuotePage {
  int Number = 0;   // from 1
  int RuleY = 0;    // the rule under the header, from Left to Left + Width
  int FirstLine = 0;  // index of the page's first line
  std::vector<int> LineY;  // one per line of the page, in order
};

// Splits `lineCount` lines of height `lineHeight` over pages between area.Top and
// area.Bottom: each page starts with its header at Top, the rule 1.2 line heights below, the
// first line half a line height under the rule. A page holds at least one line.
std::vector<TQuotePage> LayoutQuotePages(int lineCount, int lineHeight, const TQuotePrintArea& area);

class TFormPreisCalc : public QDialog {
 public:
  explicit TFormPreisCalc(TPrompts& prompts, QWidget* parent = nullptr);
  ~TFormPreisCalc() override;

  // Set by the caller before each show.
  TPlatte* Document = nullptr;
  TOptions* Options = nullptr;  // the document window's options; the two price flags are used
  std::string FileName;         // UTF-8
  double Price = 0;             // read back by the caller
  bool OptionsChanged = false;  // false at every show
  bool Busy = false;            // while FormShow sets the option boxes
  // The printer of Print, set by the program; null: Print tells the user that there is none.
  platform::PrintTarget* PrintTarget = nullptr;
  platform::PrinterMetrics* PrinterMetrics = nullptr;
  // The print dialog; false when the user cancelled. Where the printer writes a PDF file, it
  // proposes the given file (the document's name with ".pdf") and a file the user names there
  // is the job's output file. Not set: printing goes on at once.
  std::function<bool(const std::filesystem::path& proposedPdf)> ChoosePrinter;

  // The text anew: the head ("Pricing for the file:", FileName, an empty line) and the
  // quotation of Document with the two flags of Options. False, after telling the user, when
  // the panel could not be priced (the text then holds the head only and Price is 0).
  bool Recalculate();

  // The text's lines, UTF-8.
  std::vector<std::string> Lines() const;
  // Shows quotation lines (Windows-1252) as the text; the head's file line (kFileLine), when it
  // is FileName's copy in the code page, shows FileName as the system holds it.
  void ShowLines(const std::vector<std::string>& lines);
  static constexpr std::size_t kFileLine = 1;

  // Handlers.
  void FormShow();
  void CopyBtnClick();
  // True when the quotation was saved; false when the user cancelled or the file could not
  // be written (the user was told).
  bool SaveBtnClick();
  void CheckGravAusClick();
  void CheckKdMatClick();
  // True when the quotation was printed.
  bool PrintBtnClick();

  QPlainTextEdit* TextBox = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* CopyBtn = nullptr;
  QPushButton* PrintBtn = nullptr;
  QCheckBox* CheckGravAus = nullptr;
  QCheckBox* CheckKdMat = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Translate();
  void OptionClicked(QCheckBox* box, bool TOptions::*flag);

  TPrompts& prompts_;
  int languageListener_ = 0;
};
