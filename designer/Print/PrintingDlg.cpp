/*
 * Builds and runs the print settings dialog and the small progress window. In the settings, every
 * change of scale, tiling or printer ends in UpdateLayout, which reads the printer afresh,
 * computes Layout and PreviewScale and asks for a repaint; PaintBoxPaint then draws from those two
 * values alone. The copy count lives in the printer, and the field only mirrors it. Both windows
 * take their texts by object name through Caption, at construction and again at each language
 * change, so object names must match the keys of the text tables.
 */
#include "designer/Print/PrintingDlg.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <string>

#include "designer/Dialogs/Common/ButtonRow.h"
#include "designer/Dialogs/Common/Calculator.h"
#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Prompts/Help.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "platform/core/rounding.h"
#include "platform/qt/ModalResult.h"
#include "platform/qt/Named.h"
#include "platform/qt/PrintTarget.h"
#include "platform/qt/QtCanvas.h"

using platform::RoundHalfAway;

namespace {

// Most keys are object names for Caption; ZeroExtent and PageTooSmall are messages that Refuse
// looks up. Renaming a control without its key leaves it without text.
const TTranslation& Texts() {
  static const TTranslation texts("PrintingDlg", {
      {"PrintingDlg", "Drucken", "Printing"},
      {"LabelPrinterCaption", "Drucker:", "Printer:"},
      {"LabelScale", "&Skalierung:", "&Scale:"},
      {"LabelPercent", "%", "%"},
      {"FitBtn", "Seite ein&passen", "Shrink to &Fit"},
      {"Scale1Btn", "1:&1", "1:&1"},
      {"Scale05Btn", "1:0,&5", "1:0.&5"},
      {"Scale2Btn", "1:&2", "1:&2"},
      {"CheckWireMode", "Nur &Umrisse drucken", "Print in &Wiremode"},
      {"CheckOrg", "&Bezugspunkte drucken", "Print &Reference Points"},
      {"CheckKacheln", "Ausdruck &Kacheln", "&Tile Printing"},
      {"LabelCopies", "&Exemplare:", "Copi&es:"},
      {"LabelPageCountCaption", "Benötigte Seiten:", "Requiered Pages:"},
      {"PrinterSelectBtn", "&Drucker Einrichten...", "&Printer Properties..."},
      {"OKBtn", "&OK", "&OK"},
      {"CancelBtn", "&Abbrechen", "&Cancel"},
      {"HelpBtn", "&Hilfe", "&Help"},
      {"ZeroExtent", "Die Frontplatte hat keine Ausdehnung und kann nicht auf die Seite eingepasst werden.",
       "The panel has no extent and cannot be fitted to the page."},
      {"PageTooSmall",
       "Die Seite des Druckers ist nicht größer als die Überlappung der Kacheln (5 mm). Der Ausdruck wird "
       "nicht gekachelt.",
       "The printer's page is not larger than the overlap of the tiles (5 mm). The print is not tiled."},
  });
  return texts;
}

// A table of its own, because both windows have a CancelBtn and each title is found under the
// form's own name.
const TTranslation& AtTexts() {
  static const TTranslation texts("AtPrintingDlg", {
      {"AtPrintingDlg", "Beim drucken", "Printing..."},
      {"LabelFileCaption", "Drucke die Datei:", "Printing File:"},
      {"LabelPageCaption", "Seite", "Page"},
      {"LabelOfCaption", "von", "of"},
      {"CancelBtn", "&Abbrechen", "&Cancel"},
  });
  return texts;
}

// Every child whose object name is a key of `t` gets that text.
void Caption(QWidget& form, const TTranslation& t) {
  // Widgets without a key are skipped, which protects labels that show values, such as
  // LabelPrinter and LabelPageCount, from being overwritten when the language changes.
  for (QWidget* w : form.findChildren<QWidget*>()) {
    const std::string name = w->objectName().toStdString();
    if (!t.HasKey(name)) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t.GetQText(name));
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t.GetQText(name));
  }
  // The title has no key check as the children have, so the form's object name must be set and be
  // in the table before this runs.
  form.setWindowTitle(t.GetQText(form.objectName().toStdString()));
}

// The preview of the pages: the dialog paints it.
class TPaintBox : public QWidget {
 public:
  explicit TPaintBox(TPrintingDlg& dialog) : dialog_(dialog) {
    setObjectName(QStringLiteral("PaintBox"));
    // UpdateLayout derives the preview scale from this size, so the preview fits whatever is set
    // here.
    setFixedSize(160, 160);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    platform::QtCanvas canvas(&painter);
    dialog_.PaintBoxPaint(canvas);
  }

 private:
  TPrintingDlg& dialog_;
};

// Colours hold red in the lowest byte and blue in the highest, the reverse of the usual web
// notation: 0x0000FF is red.
constexpr int32_t kBlack = 0x000000;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kSilver = 0xC0C0C0;
constexpr int32_t kWhite = 0xFFFFFF;

}  // namespace

// Prompts and printer are kept as references and must outlive the dialog.
TPrintingDlg::TPrintingDlg(TPrompts& prompts, platform::PrinterMetrics& printer, QWidget* parent)
    : QDialog(parent), prompts_(prompts), printer_(printer) {
  setObjectName(QStringLiteral("PrintingDlg"));
  auto* layout = new QVBoxLayout(this);

  auto* printerRow = new QHBoxLayout;
  printerRow->addWidget(Named(new QLabel, "LabelPrinterCaption"));
  LabelPrinter = Named(new QLabel, "LabelPrinter");
  printerRow->addWidget(LabelPrinter, 1);
  PrinterSelectBtn = Named(new QPushButton, "PrinterSelectBtn");
  printerRow->addWidget(PrinterSelectBtn);
  layout->addLayout(printerRow);

  auto* scaleRow = new QHBoxLayout;
  auto* scaleLabel = Named(new QLabel, "LabelScale");
  EditScale = new TNumberEdit("EditScale");
  EditScale->SetFormat(1, 1);
  EditScale->setRange(1, 10000);
  EditScale->SetNumber(100);
  scaleLabel->setBuddy(EditScale);
  CalcSBtn = Named(new QToolButton, "CalcSBtn");
  CalcSBtn->setText(QStringLiteral("\u2211"));
  CalcSBtn->setAutoRaise(true);
  CalcSBtn->setFocusPolicy(Qt::NoFocus);  // Tab goes from field to field
  RxCalculator = new TCalculatorDlg(prompts, this);
  RxCalculator->setObjectName(QStringLiteral("RxCalculator"));
  scaleRow->addWidget(scaleLabel);
  scaleRow->addWidget(EditScale);
  scaleRow->addWidget(CalcSBtn);
  scaleRow->addWidget(Named(new QLabel, "LabelPercent"));
  scaleRow->addSpacing(8);
  FitBtn = Named(new QPushButton, "FitBtn");
  Scale1Btn = Named(new QPushButton, "Scale1Btn");
  Scale05Btn = Named(new QPushButton, "Scale05Btn");
  Scale2Btn = Named(new QPushButton, "Scale2Btn");
  // Push buttons in a QDialog are auto-default, so without this Enter could press a scale button
  // and change the scale.
  for (QPushButton* b : {FitBtn, Scale1Btn, Scale05Btn, Scale2Btn}) {
    b->setAutoDefault(false);
    scaleRow->addWidget(b);
  }
  scaleRow->addStretch(1);
  layout->addLayout(scaleRow);

  auto* body = new QHBoxLayout;
  auto* options = new QGridLayout;
  CheckWireMode = Named(new QCheckBox, "CheckWireMode");
  CheckOrg = Named(new QCheckBox, "CheckOrg");
  CheckKacheln = Named(new QCheckBox, "CheckKacheln");
  options->addWidget(CheckWireMode, 0, 0, 1, 2);
  options->addWidget(CheckOrg, 1, 0, 1, 2);
  options->addWidget(CheckKacheln, 2, 0, 1, 2);
  auto* copiesLabel = Named(new QLabel, "LabelCopies");
  EditCopies = new TIntegerEdit("EditCopies");
  EditCopies->setRange(1, 10000);
  EditCopies->setValue(1);
  copiesLabel->setBuddy(EditCopies);
  options->addWidget(copiesLabel, 3, 0);
  options->addWidget(EditCopies, 3, 1, Qt::AlignLeft);
  options->addWidget(Named(new QLabel, "LabelPageCountCaption"), 4, 0);
  LabelPageCount = Named(new QLabel, "LabelPageCount");
  options->addWidget(LabelPageCount, 4, 1);
  options->setRowStretch(5, 1);
  body->addLayout(options, 1);

  auto* preview = Named(new QFrame, "Panel1");
  preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  preview->setAutoFillBackground(true);
  QPalette white = preview->palette();
  white.setColor(QPalette::Window, Qt::white);
  preview->setPalette(white);
  auto* previewLayout = new QVBoxLayout(preview);
  previewLayout->setContentsMargins(2, 2, 2, 2);
  PaintBox = new TPaintBox(*this);
  previewLayout->addWidget(PaintBox);
  body->addWidget(preview, 0, Qt::AlignTop);
  layout->addLayout(body);

  layout->addLayout(MakeButtonRow(OKBtn, CancelBtn, &HelpBtn));
  // The dialog always takes the size its layout asks for, so it adapts when translated texts get
  // longer or shorter, and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Connected only after all controls exist and have their first values. UpdateLayout touches the
  // labels, the copies field and the paint box, so an earlier signal would reach null pointers.
  connect(EditScale, &QDoubleSpinBox::valueChanged, this, [this] { UpdateLayout(); });
  connect(CalcSBtn, &QToolButton::clicked, this, [this] { CalcSBtnClick(); });
  // Uses clicked, which setChecked does not emit, so only the user's own action starts a new
  // layout here.
  connect(CheckKacheln, &QCheckBox::clicked, this, [this] { UpdateLayout(); });
  connect(EditCopies, &QSpinBox::valueChanged, this, [this] { EditCopiesChange(); });
  connect(FitBtn, &QPushButton::clicked, this, [this] { FitBtnClick(); });
  connect(Scale1Btn, &QPushButton::clicked, this, [this] { Scale1BtnClick(); });
  connect(Scale05Btn, &QPushButton::clicked, this, [this] { Scale05BtnClick(); });
  connect(Scale2Btn, &QPushButton::clicked, this, [this] { Scale2BtnClick(); });
  connect(PrinterSelectBtn, &QPushButton::clicked, this, [this] { PrinterSelectBtnClick(); });
  // The dialog closes only when OKBtnClick accepts the fields; otherwise it stays open for a
  // correction.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (OKBtnClick()) done(mrOK);
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

  Translate();
  languageListener_ = AddLanguageListener([this](int) { Translate(); });
}

// The listener captures this, so it has to be removed before the dialog is gone, or the next
// language change would call into a destroyed object.
TPrintingDlg::~TPrintingDlg() { RemoveLanguageListener(languageListener_); }

void TPrintingDlg::Translate() {
  Caption(*this, Texts());
  // Numbers with the separators of the current language.
  EditScale->Reformat();
}

double TPrintingDlg::Scale() const { return EditScale->Number(); }
bool TPrintingDlg::WireMode() const { return CheckWireMode->isChecked(); }
bool TPrintingDlg::RefPoints() const { return CheckOrg->isChecked(); }

void TPrintingDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. They are passed over so that the layout and its possible message come up only when
  // the program shows the dialog.
  if (!event->spontaneous()) FormShow();
}

// Escape and the window's close button arrive here too, because QDialog's reject calls done.
void TPrintingDlg::done(int result) {
  GiveUpRefusedTexts(this);  // the next showing fills its fields afresh
  QDialog::done(result);
}

void TPrintingDlg::FormShow() { UpdateLayout(); }

bool TPrintingDlg::OKBtnClick() {
  // A scale or count the field refused is not printed with another number.
  if (const QAbstractSpinBox* refused = BringRefusedFieldForward(this)) {
    prompts_.MessageBox(RefusalText(refused), Texts().GetText("PrintingDlg"), TMessageIcon::Warning,
                        TMessageButtons::Ok);
    return false;
  }
  return true;
}

void TPrintingDlg::Refuse(const char* key) {
  prompts_.MessageBox(Texts().GetText(key), Texts().GetText("PrintingDlg"), TMessageIcon::Warning,
                      TMessageButtons::Ok);
}

// The printer's values are read first, then the layout is computed, then the controls follow it. A
// refusal is reported last, when box, page count and preview already agree, since events can be
// handled while the message is open.
void TPrintingDlg::UpdateLayout() {
  LabelPrinter->setText(QString::fromStdString(printer_.GetPrinterName()));
  {
    // Without the blocker, setting the field would run EditCopiesChange and write the count
    // straight back to the printer.
    const QSignalBlocker block(EditCopies);
    EditCopies->setValue(printer_.GetCopies());
  }
  Layout = ComputePageLayout(PanelWidth, PanelHeight, Scale(), CheckKacheln->isChecked(), printer_.GetPage());
  if (Layout.Refusal == TLayoutRefusal::PageTooSmall) {
    // The box shows what the layout is: untiled.
    const QSignalBlocker block(CheckKacheln);
    CheckKacheln->setChecked(false);
  }
  LabelPageCount->setText(QString::number(Layout.PageCount));
  // The leading :: is needed: inside the class, the member PreviewScale hides the function of the
  // same name.
  PreviewScale = ::PreviewScale(Layout, PaintBox->width(), PaintBox->height());
  PaintBox->update();
  if (Layout.Refusal == TLayoutRefusal::PageTooSmall) Refuse("PageTooSmall");
}

// Fits against the printer's current page, not the stored Layout. With a panel of no extent the
// scale stays as it was; otherwise the new number reaches UpdateLayout through valueChanged.
void TPrintingDlg::FitBtnClick() {
  const TFitScale fit = FitScale(PanelWidth, PanelHeight, printer_.GetPage());
  if (fit.Refusal == TLayoutRefusal::ZeroExtent) {
    Refuse("ZeroExtent");
    return;
  }
  EditScale->SetNumber(fit.Percent);
}

void TPrintingDlg::Scale1BtnClick() { EditScale->SetNumber(100); }
// The captions read panel to print: 1:0.5 prints at half size, 50 percent, and 1:2 at double size,
// 200 percent.
void TPrintingDlg::Scale05BtnClick() { EditScale->SetNumber(100 / 2.0); }
void TPrintingDlg::Scale2BtnClick() { EditScale->SetNumber(200); }

// The calculator starts with the field's number, and the field changes only if Execute returns
// true.
void TPrintingDlg::CalcSBtnClick() {
  RxCalculator->Value = EditScale->Number();
  if (RxCalculator->Execute()) EditScale->SetNumber(RxCalculator->Value);
}

// The count goes to the printer at once, not on OK, because UpdateLayout reads it back from there.
void TPrintingDlg::EditCopiesChange() { printer_.SetCopies(EditCopies->value()); }

// The setup may have changed the printer, its page or the copies, so everything shown is refreshed
// whatever its outcome.
void TPrintingDlg::PrinterSelectBtnClick() {
  prompts_.PrinterSetup(printer_, PdfProposal);
  UpdateLayout();
}

void TPrintingDlg::HelpBtnClick() { ShowHelpFile(prompts_); }

void TPrintingDlg::PaintBoxPaint(platform::Canvas& canvas) {
  const int w = PaintBox->width();
  const int h = PaintBox->height();
  canvas.SetBrush({kWhite, platform::bsSolid});
  canvas.FillRect(0, 0, w, h);
  const double ps = PreviewScale;
  const TPageLayout& l = Layout;
  // Half of the space left beside the pages centres them. One page 210000 wide at 0.0005 pixels
  // per micrometre takes 105 of 160 pixels; the remaining 55 give a margin of 27.
  const int mx = RoundHalfAway(w - l.PageWidth * ps * l.TileColumns) / 2;
  const int my = RoundHalfAway(h - l.PageHeight * ps * l.TileRows) / 2;

  // The print.
  canvas.SetBrush({kSilver, platform::bsSolid});
  canvas.SetPen({kBlack, 1, platform::psSolid});
  // The sums are taken in double, so large micrometre values at a high scale cannot overflow an
  // integer.
  canvas.Rectangle(RoundHalfAway(l.OffsetX * ps) + mx, RoundHalfAway(l.OffsetY * ps) + my,
                   RoundHalfAway((static_cast<double>(l.OffsetX) + l.PrintWidth) * ps) + mx + 1,
                   RoundHalfAway((static_cast<double>(l.OffsetY) + l.PrintHeight) * ps) + my + 1);

  // The pages, each labelled with the number of the page it is printed on. The preview's
  // top row shows the top of the panel, which is printed last.
  canvas.SetPen({kRed, 1, platform::psSolid});
  // The clear brush leaves the grey print visible inside the page frames drawn over it.
  canvas.SetBrush({kWhite, platform::bsClear});
  // Starts from the canvas's own font, so only size and colour differ.
  platform::CanvasFont font = canvas.GetFont();
  font.PixelHeight = 10;
  font.Color = kRed;
  canvas.SetFont(font);
  for (int i = 0; i < l.TileRows; ++i) {
    for (int j = 0; j < l.TileColumns; ++j) {
      // Each edge is rounded from its full position instead of adding up rounded widths, so
      // neighbouring pages meet without gaps. With pages of 63 pixels and a margin of 17, page 0
      // is given the right edge 17 + 63 + 1 = 81, and page 1 starts at 80.
      const int x1 = RoundHalfAway(j * static_cast<double>(l.PageWidth) * ps + mx);
      const int y1 = RoundHalfAway(i * static_cast<double>(l.PageHeight) * ps + my);
      canvas.Rectangle(x1, y1, RoundHalfAway((j + 1) * static_cast<double>(l.PageWidth) * ps + mx) + 1,
                       RoundHalfAway((i + 1) * static_cast<double>(l.PageHeight) * ps + my) + 1);
      // Rows are drawn from the top but numbered from the bottom: of three rows, the top one (i =
      // 0) asks for row 2 and the lowest (i = 2) for row 0.
      canvas.TextOut(x1 + 3, y1 + 3, std::to_string(TilePageNumber(l, j, l.TileRows - 1 - i)));
    }
  }
}

// Cancel and Escape only set Cancelled; the window stays open, and the printing code has to look
// at the flag. The class never clears it, so it must be set to false before the next print.
TAtPrintingDlg::TAtPrintingDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("AtPrintingDlg"));
  // Not modal, so showing it does not block the caller while pages are drawn.
  setModal(false);
  auto* layout = new QGridLayout(this);
  QFont bold = font();
  bold.setBold(true);
  bold.setPixelSize(13);
  auto label = [&](const char* name) {
    auto* l = Named(new QLabel, name);
    l->setFont(bold);
    return l;
  };
  LabelFileName = label("LabelFileName");
  LabelSeite = label("LabelSeite");
  LabelSeiten = label("LabelSeiten");
  layout->addWidget(label("LabelFileCaption"), 0, 0);
  layout->addWidget(LabelFileName, 0, 1, 1, 3);
  layout->addWidget(label("LabelPageCaption"), 1, 0);
  auto* pages = new QHBoxLayout;
  pages->addWidget(LabelSeite);
  pages->addWidget(label("LabelOfCaption"));
  pages->addWidget(LabelSeiten);
  pages->addStretch(1);
  layout->addLayout(pages, 1, 1, 1, 3);
  CancelBtn = Named(new QPushButton, "CancelBtn");
  layout->addWidget(CancelBtn, 2, 0, 1, 4, Qt::AlignHCenter);
  // The window cannot become smaller than its contents, so a long file name widens it.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  Translate();
  languageListener_ = AddLanguageListener([this](int) { Translate(); });
}

TAtPrintingDlg::~TAtPrintingDlg() { RemoveLanguageListener(languageListener_); }

// The file name and the two page numbers have no key in this table, so a language change during a
// print leaves them alone.
void TAtPrintingDlg::Translate() { Caption(*this, AtTexts()); }
