/*
 * Shows a price quotation as text and lets the user save, copy or print it. Recalculate gathers
 * Windows-1252 lines from the document's price calculation and ShowLines puts them into TextBox;
 * from then on the box holds the quotation, and Lines reads it back for saving and printing.
 * FormShow sets just the option boxes, so showing the window prices nothing by itself. For
 * printing, QuotePrintArea works out the margins and LayoutQuotePages the page breaks, both
 * without touching a device, and PrintBtnClick draws the result.
 */
#include "designer/Dialogs/Tools/FormPreisCalc.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QClipboard>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextCursor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>
#include <filesystem>

#include "designer/Modulpreis/Modulpreis.h"
#include "designer/Print/PrintFile.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/document/Platte.h"
#include "panel/files/OptionsRecord.h"
#include "platform/core/codepage.h"
#include "platform/core/safefile.h"
#include "platform/qt/FieldKeys.h"
#include "platform/qt/FitToContent.h"
#include "platform/qt/ModalResult.h"
#include "platform/qt/Named.h"
#include "platform/qt/WriteFailures.h"

namespace {

const TTranslation& Texts() {
  static const TTranslation texts("FormPreisCalc", {
      {"FormPreisCalc", "Preiskalkulation", "Price Calculation"},
      {"OKBtn", "&OK", "&OK"},
      {"SaveBtn", "&Speichern", "&Save"},
      {"CopyBtn", "&Kopieren", "&Copy"},
      {"PrintBtn", "&Drucken", "&Print"},
      {"CheckGravAus", "Gravuren mit &Farbe auslegen", "Dye &engravings"},
      {"CheckKdMat", "Kunden&material verwenden", "Use customers &material"},
      {"SaveFilter", "Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*",
       "Text files (*.txt)|*.txt|All files (*.*)|*.*"},
      {"SaveFailed", "Die Preiskalkulation kann nicht gespeichert werden:\n",
       "The price calculation cannot be saved:\n"},
      {"PriceFailed", "Der Preis kann nicht berechnet werden:\n", "The price cannot be calculated:\n"},
      {"NoPrinter", "Es ist kein Drucker eingerichtet.", "No printer is set up."},
      {"PrintFailed", "Die Preiskalkulation kann nicht gedruckt werden.", "The price calculation cannot be printed."},
      // The print job's title and the header of each printed page.
      {"PrintTitle", "Preisberechnung - ", "Price calculation - "},
      {"PrintHeader", "Preiskalkulation für: ", "Price calculation for: "},
      {"PrintPage", "Seite ", "Page "},
  });
  return texts;
}

// The quotation is laid out in 80 columns of a fixed-pitch font; the price stands in the
// last of them.
constexpr qsizetype kQuoteColumns = 80;


}  // namespace

// Margins are 20 mm left, 10 mm right and 15 mm at top and bottom, counted in tenths of a
// millimetre with 254 to the inch. Coordinates start at the printable area, so the unprintable
// offset is taken off: at 600 dpi with an offset of 100 dots, Left is 600 * 200 / 254 = 472, less
// 100, which gives 372. The max and min keep the area inside what the printer can reach when its
// own border is wider than the margin.
TQuotePrintArea QuotePrintArea(const platform::PrinterPage& p) {
  TQuotePrintArea a;
  a.Left = std::max(0, p.ResolutionX * 200 / 254 - p.OffsetX);
  a.Width = std::min(p.PhysicalWidth - p.OffsetX - a.Left - p.ResolutionX * 100 / 254, p.Width - a.Left);
  a.Top = std::max(0, p.ResolutionY * 150 / 254 - p.OffsetY);
  a.Bottom = std::min(p.PhysicalHeight - p.OffsetY - p.ResolutionY * 150 / 254, p.Height);
  return a;
}

// Each page starts with a header line and a rule, and the text begins half a line below the rule.
// With line height 100, Top 200 and Bottom 1000 the rule is at 320 and lines stand at 370 to 870;
// a seventh would end at 1070, so it opens page 2 with FirstLine 6. A line ending exactly on
// Bottom moves on as well. No lines give no pages.
std::vector<TQuotePage> LayoutQuotePages(int lineCount, int lineHeight, const TQuotePrintArea& area) {
  std::vector<TQuotePage> pages;
  // A height of 0 would put the lines on top of each other and never fill a page.
  const int h = std::max(1, lineHeight);
  int y = area.Bottom;
  for (int i = 0; i < lineCount; ++i) {
    // A page takes at least its first line, so that a tiny page cannot print headers only.
    const bool pageFull = pages.empty() || (y + h >= area.Bottom && !pages.back().LineY.empty());
    if (pageFull) {
      TQuotePage page;
      page.Number = static_cast<int>(pages.size()) + 1;
      page.RuleY = static_cast<int>(area.Top + 1.2 * h);
      page.FirstLine = i;
      y = static_cast<int>(page.RuleY + 0.5 * h);
      pages.push_back(std::move(page));
    }
    pages.back().LineY.push_back(y);
    y += h;
  }
  return pages;
}

TFormPreisCalc::TFormPreisCalc(TPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
  setObjectName(QStringLiteral("FormPreisCalc"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  TextBox = Named(new QPlainTextEdit, "TextBox");
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Courier New comes first and the system's fixed font is the fallback; the columns of the
  // quotation line up only in a fixed pitch.
  mono.setFamilies({QStringLiteral("Courier New"), mono.family()});
  mono.setStyleHint(QFont::Monospace);
  mono.setPixelSize(13);
  TextBox->setFont(mono);
  TextBox->setLineWrapMode(QPlainTextEdit::NoWrap);
  TextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FitWidthToColumns(TextBox, kQuoteColumns);
  MoveFocusOnTab(TextBox);
  layout->addWidget(TextBox, 1);

  auto* buttons = new QHBoxLayout;
  OKBtn = Named(new QPushButton, "OKBtn");
  OKBtn->setDefault(true);
  SaveBtn = Named(new QPushButton, "SaveBtn");
  CopyBtn = Named(new QPushButton, "CopyBtn");
  PrintBtn = Named(new QPushButton, "PrintBtn");
  // The two option boxes are there for the handlers but not shown.
  CheckGravAus = Named(new QCheckBox, "CheckGravAus");
  CheckKdMat = Named(new QCheckBox, "CheckKdMat");
  CheckGravAus->setVisible(false);
  CheckKdMat->setVisible(false);
  buttons->addWidget(CheckGravAus);
  buttons->addWidget(CheckKdMat);
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, SaveBtn, CopyBtn, PrintBtn}) {
    buttons->addWidget(b);
    // The filter sends scrolling keys from the buttons to the text, so a control added to this row
    // needs it too.
    b->installEventFilter(this);
  }
  CheckGravAus->installEventFilter(this);
  CheckKdMat->installEventFilter(this);
  TextBox->installEventFilter(this);
  layout->addLayout(buttons);

  // OK closes with Cancel as its result: the window changes nothing the caller must apply.
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
  connect(CopyBtn, &QPushButton::clicked, this, [this] { CopyBtnClick(); });
  connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(); });
  connect(CheckGravAus, &QCheckBox::clicked, this, [this] { CheckGravAusClick(); });
  connect(CheckKdMat, &QCheckBox::clicked, this, [this] { CheckKdMatClick(); });

  Translate();
  languageListener_ = AddLanguageListener([this](int) { Translate(); });
  resize(QSize(618, 572).expandedTo(minimumSizeHint()));
}

// Ends the callback that captured this window; it must not outlive the object.
TFormPreisCalc::~TFormPreisCalc() { RemoveLanguageListener(languageListener_); }

void TFormPreisCalc::Translate() {
  const TTranslation& t = Texts();
  setWindowTitle(t.GetQText("FormPreisCalc"));
  // The object names serve as text keys, so renaming a button means renaming its entry in Texts.
  for (QPushButton* b : {OKBtn, SaveBtn, CopyBtn, PrintBtn}) b->setText(t.GetQText(b->objectName().toStdString()));
  CheckGravAus->setText(t.GetQText("CheckGravAus"));
  CheckKdMat->setText(t.GetQText("CheckKdMat"));
}

void TFormPreisCalc::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TFormPreisCalc::FormShow() {
  // Busy makes OptionClicked ignore changes that come from loading the boxes, which would
  // otherwise count as the user's and start a calculation.
  Busy = true;
  if (Options) {
    CheckGravAus->setChecked(Options->GravurAus);
    CheckKdMat->setChecked(Options->KdMat);
  }
  Busy = false;
  OptionsChanged = false;
}

// Returns false only when the calculation threw. Without a document or options it shows the three
// heading lines with a price of 0 and returns true.
bool TFormPreisCalc::Recalculate() {
  TextBox->clear();
  std::vector<std::string> lines = {DataModulePreis().GetText1252("File"), platform::To1252(FileName), ""};
  bool priced = true;
  Price = 0;
  if (Document && Options) {
    try {
      Price = Document->CalcPrice(Options->GravurAus, Options->KdMat, &lines, nullptr);
    } catch (const std::exception& e) {
      // Drops whatever the failed calculation had already added and keeps the caption, the file
      // name and the blank line. Price is still 0, since the assignment was never reached.
      lines.resize(3);
      priced = false;
      prompts_.MessageBox(Texts().GetText("PriceFailed") + platform::Utf8From1252(e.what()),
                          Texts().GetText("FormPreisCalc"), TMessageIcon::Error, TMessageButtons::Ok);
    }
  }
  ShowLines(lines);
  return priced;
}

void TFormPreisCalc::ShowLines(const std::vector<std::string>& lines) {
  QStringList text;
  qsizetype columns = kQuoteColumns;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The file name made a trip through Windows-1252, which loses characters that code page lacks,
    // so the original UTF-8 name is shown in its place. The comparison makes sure that this line
    // really is the name.
    const bool fileName = i == kFileLine && !FileName.empty() && lines[i] == platform::To1252(FileName);
    text << QString::fromStdString(fileName ? FileName : platform::Utf8From1252(lines[i]));
    columns = std::max(columns, text.back().size());
  }
  // A line that a wide price made longer is shown whole too.
  FitWidthToColumns(TextBox, static_cast<int>(columns));
  TextBox->setPlainText(text.join(QLatin1Char('\n')));
}

// Gives UTF-8, unlike the Windows-1252 lines that ShowLines takes. An empty box gives one empty
// line and not an empty list, so a print job has at least one page.
std::vector<std::string> TFormPreisCalc::Lines() const {
  std::vector<std::string> lines;
  for (const QString& line : TextBox->toPlainText().split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
  return lines;
}

void TFormPreisCalc::CopyBtnClick() {
  QTextCursor cursor = TextBox->textCursor();
  if (!cursor.hasSelection()) {
    TextBox->selectAll();
    // The cursor is a copy and does not follow selectAll, so it has to be fetched again.
    cursor = TextBox->textCursor();
  }
  // The selection's paragraph separators become plain line breaks.
  QString text = cursor.selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  QGuiApplication::clipboard()->setText(text);
}

// False means that no file was written: either the user cancelled, which needs no message, or the
// write failed and was reported.
bool TFormPreisCalc::SaveBtnClick() {
  const TTranslation& t = Texts();
  TFileDialogRequest request;
  request.Filter = t.GetText("SaveFilter");
  request.DefaultExtension = "txt";
  request.AskBeforeOverwriting = true;
  const std::optional<std::filesystem::path> file = prompts_.SaveFileName(request);
  if (!file) return false;
  std::string text;  // UTF-8
  const std::vector<std::string> lines = Lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The line break stands between lines, so the file does not end with one.
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  // Windows-1252, as the quotation's lines are; a text with a character that code page lacks
  // (a file name in another script) goes out as UTF-8 behind a byte-order mark instead, so
  // that every character stays and an editor reads it as such.
  const std::string content =
      platform::Unrepresentable1252(text).empty() ? platform::To1252(text) : "\xEF\xBB\xBF" + text;
  platform::ReplaceFailure failure;
  if (platform::ReplaceFile(*file, content, failure) == platform::ReplaceResult::Written) return true;
  prompts_.MessageBox(t.GetText("SaveFailed") + file->string() + "\n" + SystemErrorText(failure.Error),
                      t.GetText("FormPreisCalc"), TMessageIcon::Error, TMessageButtons::Ok);
  return false;
}

// Writes straight into the caller's options and prices again; OptionsChanged tells that this
// happened. A box that already agrees with its option does nothing.
void TFormPreisCalc::OptionClicked(QCheckBox* box, bool TOptions::*flag) {
  if (Busy || !Options || box->isChecked() == Options->*flag) return;
  Options->*flag = box->isChecked();
  OptionsChanged = true;
  Recalculate();
}

void TFormPreisCalc::CheckGravAusClick() { OptionClicked(CheckGravAus, &TOptions::GravurAus); }
void TFormPreisCalc::CheckKdMatClick() { OptionClicked(CheckKdMat, &TOptions::KdMat); }

bool TFormPreisCalc::eventFilter(QObject* watched, QEvent* event) {
  // The quotation is read here, not edited: Return in the text is OK, as in the rest of the
  // window, instead of a new line.
  if (event->type() == QEvent::KeyPress && watched == TextBox) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OKBtn->click();
      return true;
    }
  }
  // Keys pressed on a button or an option box scroll the text, and the control keeps the
  // focus; Enter, Escape and Space still work the control.
  if (event->type() == QEvent::KeyPress && watched != TextBox) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End: {
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
        // The text box has this same filter, so the copy passes through here once more; with the
        // text as its target it misses the key cases and reaches the box, which scrolls. sendEvent
        // finishes before it returns, so the copy may live on the stack.
        QCoreApplication::sendEvent(TextBox, &copy);
        return true;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// True only when the job was ended successfully. A cancelled printer or file choice gives false
// without a message.
bool TFormPreisCalc::PrintBtnClick() {
  const TTranslation& t = Texts();
  const std::string title = t.GetText("FormPreisCalc");
  if (!PrintTarget || !PrinterMetrics) {
    prompts_.MessageBox(t.GetText("NoPrinter"), title, TMessageIcon::Error, TMessageButtons::Ok);
    return false;
  }
  // A file named for an earlier job is never written again unasked: the print dialog names it.
  PrintTarget->SetOutputFile({});
  if (ChoosePrinter && !ChoosePrinter(PrintDialogProposal(FileName))) return false;
  if (!NamePrintFile(prompts_, *PrintTarget, FileName)) return false;
  const std::string shortName = std::filesystem::path(FileName).filename().string();
  // The page is asked for after the printer has been chosen, so that the layout does not use
  // measurements from before the choice.
  const TQuotePrintArea area = QuotePrintArea(PrinterMetrics->GetPage());
  if (!PrintTarget->Begin(Texts().GetText("PrintTitle") + shortName)) {
    prompts_.MessageBox(t.GetText("PrintFailed"), title, TMessageIcon::Error, TMessageButtons::Ok);
    return false;
  }
  QPainter* painter = PrintTarget->GetPainter();
  const int dpiY = PrintTarget->GetResolutionY();
  // A monospaced font with a character cell of 10 points.
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  // 10 points at 72 to the inch: 600 dpi gives 83 pixels.
  font.setPixelSize(std::max(1, 10 * dpiY / 72));
  QFont bold = font;
  bold.setBold(true);
  QPen pen = painter->pen();
  // About a quarter of a millimetre, rounded down twice: 600 dpi gives 23 and then 5 dots. At 96
  // dpi it comes to 0, which Qt draws one pixel wide.
  pen.setWidth(dpiY * 10 / 254 / 4);
  painter->setPen(pen);
  const int h = QFontMetrics(font, painter->device()).height();
  // Text goes with its top at y, as the layout counts.
  auto textOut = [&](const QFont& f, int x, int y, const QString& text) {
    painter->setFont(f);
    painter->drawText(x, y + QFontMetrics(f, painter->device()).ascent(), text);
  };
  const std::vector<std::string> lines = Lines();
  bool printed = true;
  for (const TQuotePage& page : LayoutQuotePages(static_cast<int>(lines.size()), h, area)) {
    // The first page is already open after Begin; a new one is requested from the second on.
    if (page.Number > 1 && !PrintTarget->NewPage()) {
      printed = false;
      break;
    }
    painter = PrintTarget->GetPainter();
    textOut(bold, area.Left, area.Top, Texts().GetQText("PrintHeader") + QString::fromStdString(shortName));
    const QString number = Texts().GetQText("PrintPage") + QString::number(page.Number);
    // The page number ends at the right edge of the area, so its own width is subtracted from that
    // edge.
    textOut(bold, area.Left + area.Width - QFontMetrics(bold, painter->device()).horizontalAdvance(number), area.Top,
            number);
    painter->drawLine(area.Left, page.RuleY, area.Left + area.Width, page.RuleY);
    for (std::size_t k = 0; k < page.LineY.size(); ++k)
      textOut(font, area.Left, page.LineY[k], QString::fromStdString(lines[page.FirstLine + k]));
  }
  // A job that broke off between pages is aborted and not ended. That case and a failed End share
  // the message below.
  if (!printed) {
    PrintTarget->Abort();
  } else if (PrintTarget->End()) {
    return true;
  }
  prompts_.MessageBox(t.GetText("PrintFailed"), title, TMessageIcon::Error, TMessageButtons::Ok);
  return false;
}
