/*
 * Shows a dialog whose text is painted directly on its surface above a row of up to three buttons.
 * The lines come from a section of an ini file or from the caller's list. They first pass through
 * a filter that carries out the lines setting captions, title and button visibility, and keeps the
 * rest as text. Each change of text is followed by a trial paint that sizes the window, then by a
 * repaint request. Trial and real paint share one routine and the font kept between runs, so the
 * measured size fits what is drawn.
 */
#include "ordering/Dialogs/Bigwarning.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "order/Meklib/OrderServices.h"
#include "platform/qt/ModalResult.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/qt/QtCanvas.h"

namespace {

// Client size in pixels: the markup of the warning sections is laid out for it.
constexpr int kWidth = 450;
constexpr int kHeight = 273;

QString FromEngineText(std::string_view text) {
  return QString::fromStdString(platform::Utf8From1252(text));
}

// A text shorter than the word compares unequal, since substr cuts the count to what is there.
bool StartsWith(std::string_view text, std::string_view word) {
  return text.substr(0, word.size()) == word;
}

bool English() { return OrderSettings().LanguageIndex == 1; }

}  // namespace

TBigWarn::TBigWarn(QWidget* parent)
    : QDialog(parent), renderer_(nullptr) {
  setObjectName("BigWarn");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setFixedSize(kWidth, kHeight);
  setWindowTitle(English() ? QStringLiteral("Information regarding customer's material")
                           : QStringLiteral("Information zu eigenem Material"));

  const QString close = English() ? QStringLiteral("&Close") : QStringLiteral("&Schließen");
  Button3 = new QPushButton(close, this);
  Button3->setObjectName("Button3");
  Button3->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("Button2"), this);
  Button2->setObjectName("Button2");
  // Hidden until a "VisibleBtn" line names its digit; by default Button3 is the one button shown.
  Button2->setVisible(false);
  Button1 = new QPushButton(close, this);
  Button1->setObjectName("Button1");
  Button1->setVisible(false);
  for (QPushButton* b : {Button3, Button2, Button1}) b->setMinimumWidth(120);

  auto* buttons = buttonRow_ = new QHBoxLayout;
  buttons->addWidget(Button3);
  buttons->addStretch(1);
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addStretch(1);  // the text is painted above the buttons
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });

  renderer_.Width = kWidth;
  font_.Color = SystemTextColors().WindowText;
}

TBigWarn::~TBigWarn() = default;

// Without the file the list is empty, so showing a section then clears the text and leaves
// captions and title as they were.
TStringList TBigWarn::SectionLines(std::string_view section) const {
  const auto file = platform::FindFileNoCase(OrderSettings().ConfPath, "vuvorov.ini");
  if (!file) return {};
  return platform::IniFile(*file).ReadSectionValues(section);
}

void TBigWarn::ShowSection(std::string_view section) {
  textLines_ = SectionLines(section);
  ApplyControlLines(textLines_);
  FitToText();
  update();
}

void TBigWarn::ShowList(const TStringList& list) {
  textLines_ = list;
  ApplyControlLines(textLines_);
  FitToText();
  update();
}

void TBigWarn::AppendSection(std::string_view section) {
  TStringList buffer = SectionLines(section);
  ApplyControlLines(buffer);
  textLines_.insert(textLines_.end(), buffer.begin(), buffer.end());
  FitToText();
  update();
}

// Changes the caller's list: its control lines are gone afterwards. The "xx=>" prefix goes only on
// the copies kept here.
void TBigWarn::AppendList(TStringList& list) {
  ApplyControlLines(list);
  for (const std::string& line : list) textLines_.push_back("xx=>" + line);
  FitToText();
  update();
}

// Matches by prefix, so a text line beginning with "Title" is also consumed. Settings stay in
// force until a later control line replaces them.
void TBigWarn::ApplyControlLines(TStringList& list) {
  // One pass that keeps the other lines in order, however many control lines there are.
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& line = list[i];
    const std::string value = GetField(line, 2, '=');
    bool control = true;
    if (StartsWith(line, "Button1")) {
      Button1->setText(FromEngineText(value));
    } else if (StartsWith(line, "Button2")) {
      Button2->setText(FromEngineText(value));
    } else if (StartsWith(line, "Button3")) {
      Button3->setText(FromEngineText(value));
    } else if (StartsWith(line, "Title")) {
      setWindowTitle(FromEngineText(value));
    } else if (StartsWith(line, "VisibleBtn")) {
      // The value is searched for digits: "VisibleBtn=13" shows Button1 and Button3 and hides
      // Button2.
      Button1->setVisible(value.find('1') != std::string::npos);
      Button2->setVisible(value.find('2') != std::string::npos);
      Button3->setVisible(value.find('3') != std::string::npos);
    } else {
      control = false;
    }
    if (!control) {
      // Closes the gaps: of Title, A, VisibleBtn, B, the text A moves to 0 and B to 1, and the
      // resize leaves two. The test avoids moving a string onto itself.
      if (kept != i) list[kept] = std::move(list[i]);
      ++kept;
    }
  }
  list.resize(kept);
}

void TBigWarn::FitToText() {
  // The text is measured as the next paint draws it: from the font the last paint ended with.
  const platform::CanvasFont font = font_;
  platform::DrawLikeWidget(*this, QSize(kWidth, kHeight), [this](platform::Canvas& canvas) { FormPaint(canvas); });
  // The trial run left its closing font in font_; without restoring it the real paint would start
  // from another font than the one measured.
  font_ = font;
  const platform::CanvasSize drawn = renderer_.DrawnExtent();
  // Below the text the buttons, as far from it as the margin is from the edges.
  const QMargins margins = layout()->contentsMargins();
  const int buttons = buttonRow_->sizeHint().height() + margins.top() + margins.bottom();
  // With a button row 25 high and margins of 8, buttons is 41: text ending at 300 gives height
  // 341, text ending at 100 keeps 273.
  setFixedSize(std::max({kWidth, drawn.cx + margins.right(), layout()->minimumSize().width()}),
               std::max(kHeight, drawn.cy + buttons));
}

void TBigWarn::FormPaint(platform::Canvas& canvas) {
  canvas.SetFont(font_);
  canvas.SetBrush({0, platform::bsClear});  // text on the dialog's own background
  renderer_.SetCanvas(&canvas);
  renderer_.ResetValues();
  renderer_.DrawLines(textLines_);
  renderer_.ResetValues();
  renderer_.SetCanvas(nullptr);
  font_ = canvas.GetFont();
}

// Exceptions must not leave a Qt event handler, so a failed drawing is logged and the dialog stays
// open.
void TBigWarn::paintEvent(QPaintEvent*) {
  try {
    QPainter painter(this);
    platform::QtCanvas canvas(&painter);
    FormPaint(canvas);
  } catch (const std::exception& e) {
    LogError(e.what());
  }
}

void TBigWarn::Button1Click() { done(mrCancel); }
void TBigWarn::Button2Click() { done(mrIgnore); }
void TBigWarn::Button3Click() { done(mrOK); }
// QDialog sends Escape and the close box here, so both answer like Button1, even while that button
// is hidden.
void TBigWarn::reject() { done(mrCancel); }
