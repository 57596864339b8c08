/*
 * Shows remarks as red read-only text in a small tool window that stays on top and sizes itself to
 * its text. The calls belong in the order ClearRemarks, AddRemarks once or more, FitRemarksWindow:
 * adding collects the largest text width and line height, and fitting turns them into the window
 * size.
 */
#include "designer/Dialogs/Tools/BemerkForm.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "designer/Sprachen/Sprachen.h"
#include "platform/qt/FieldKeys.h"

namespace {

const TTranslation& Texts() {
  static const TTranslation texts("BemerkForm", {{"BemerkForm", "Bemerkungen", "Bemerkungen"}});
  return texts;
}

// The base size is the starting size and also the lower limit for the text width and the window
// height.
constexpr int kBaseWidth = 145;
constexpr int kBaseHeight = 72;

}  // namespace

TBemerkForm::TBemerkForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("BemerkForm"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Memo = new QPlainTextEdit;
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setReadOnly(true);
  MoveFocusOnTab(Memo);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QFont font = Memo->font();
  // The memo's former family stays second in the list, as the fallback where the first is not
  // installed.
  font.setFamilies({QStringLiteral("MS Sans Serif"), font.family()});
  font.setPixelSize(11);
  Memo->setFont(font);
  QPalette palette = Memo->palette();
  palette.setColor(QPalette::Text, Qt::red);
  Memo->setPalette(palette);
  layout->addWidget(Memo);
  resize(kBaseWidth, kBaseHeight);
  BaseWidth = kBaseWidth;
  BaseHeight = kBaseHeight;
  TextWidth = BaseWidth;
  Translate();
  // The listener captures this, so the destructor has to remove it.
  languageListener_ = AddLanguageListener([this](int) { Translate(); });
}

TBemerkForm::~TBemerkForm() { RemoveLanguageListener(languageListener_); }

void TBemerkForm::Translate() { setWindowTitle(Texts().GetQText("BemerkForm")); }

void TBemerkForm::ClearRemarks() {
  TextWidth = BaseWidth;
  LineHeight = 0;
  Memo->clear();
}

void TBemerkForm::AddRemarks(const std::string& text) {
  QString all = QString::fromStdString(text);
  // Pairs go first, otherwise "\r\n" would become two breaks: "a\r\nb\rc" gives the three lines a,
  // b and c.
  all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QFontMetrics metrics(Memo->font());
  for (const QString& line : all.split(QLatin1Char('\n'))) {
    // Only the first MeasuredChars characters count, so a very long line wraps instead of widening
    // the window.
    TextWidth = std::max(TextWidth, metrics.horizontalAdvance(line.left(MeasuredChars)));
    LineHeight = std::max(LineHeight, metrics.height());
    Memo->appendPlainText(line);
  }
}

// Lines of the memo as it wraps them at a text width of `width` pixels.
int TBemerkForm::ShownLineCount(int width) const {
  width = std::max(1, width);
  int count = 0;
  for (QTextBlock block = Memo->document()->begin(); block.isValid(); block = block.next()) {
    QTextLayout layout(block.text(), Memo->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width decides how much text the line takes, so it must be set before the next
      // createLine.
      line.setLineWidth(width);
      ++lines;
    }
    layout.endLayout();
    // An empty paragraph still takes up one line.
    count += std::max(1, lines);
  }
  return count;
}

void TBemerkForm::FitRemarksWindow() {
  // The memo's frame, margins and scroll bar come on top, so that a measured line fits.
  const int chrome = 2 * Memo->frameWidth() + 2 * static_cast<int>(Memo->document()->documentMargin()) +
                     Memo->verticalScrollBar()->sizeHint().width();
  // Three lines of height 13 want 49 pixels and get BaseHeight, 72; beyond MaxHeight the text
  // scrolls.
  const int wanted = ShownLineCount(TextWidth) * LineHeight + 10;
  resize(TextWidth + chrome, std::clamp(wanted, BaseHeight, MaxHeight));
  // Moving the cursor to the start brings the first remark into view.
  QTextCursor cursor = Memo->textCursor();
  cursor.movePosition(QTextCursor::Start);
  Memo->setTextCursor(cursor);
}
