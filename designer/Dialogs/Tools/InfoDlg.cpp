/*
 * Builds a frameless window of pictures, translated labels and clickable addresses. Labels carry
 * object names that double as keys of the Texts() table; Translate() walks the labels and looks
 * those names up, once in the constructor and again at each language change. The link labels have
 * no key, so they keep the address as their text, and a click carries that text from eventFilter()
 * through URLClick() to the desktop.
 */
#include "designer/Dialogs/Tools/InfoDlg.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "designer/Pictures/Pictures.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "platform/qt/ModalResult.h"

namespace {

const TTranslation& Texts() {
  // Each entry is key, German, English. A key that equals a label's object name reaches that label
  // through Translate(); URLClick() puts the two LinkFailed parts around the address. The table is
  // built at the first call and kept.
  static const TTranslation texts("InfoDlg", {
      {"InfoDlg", "Info über Varnoth", "About Varnoth"},
      {"LabelProduct", "Varnoth 2.0", "Varnoth 2.0"},
      {"LabelYears", "© 1998–2003 Brekkel Tomvald", "© 1998–2003 Brekkel Tomvald"},
      {"LabelEurope", "Europa und Entwicklung", "Europe and development"},
      {"LabelAddressEurope", "Brekkel Tomvald GmbH\nAm Plattenhang 12\n12345 Mustertal\nDeutschland",
       "Brekkel Tomvald GmbH\nAm Plattenhang 12\n12345 Mustertal\nGermany"},
      {"LabelPhoneEurope", "Telefon: +49 1234 5678-0\nTelefax: +49 1234 5678-99",
       "Phone: +49 1234 5678-0\nFax: +49 1234 5678-99"},
      {"LabelAmerica", "Nordamerika", "North America"},
      {"LabelAddressAmerica", "Brekkel Tomvald Inc.\n100 Panel Street\nSpringfield, XY 00000\nUSA",
       "Brekkel Tomvald Inc.\n100 Panel Street\nSpringfield, XY 00000\nUSA"},
      {"LabelPhoneAmerica", "Telefon: +1 555 0100\nTelefax: +1 555 0199", "Phone: +1 555 0100\nFax: +1 555 0199"},
      {"OKBtn", "&OK", "&OK"},
      {"LinkFailed1", "Die Adresse '", "The address '"},
      {"LinkFailed2", "' kann nicht geöffnet werden.", "' cannot be opened."},
  });
  return texts;
}

// The addresses are the same in both languages.
constexpr const char* kWebEurope = "www.brekkel-tomvald.example";
constexpr const char* kMailEurope = "info@brekkel-tomvald.example";
constexpr const char* kWebAmerica = "www.brekkel-tomvald-us.example";
constexpr const char* kMailAmerica = "sales@brekkel-tomvald-us.example";

// The label has no parent yet; it gets one when its layout is attached to the dialog, which then
// owns it.
QLabel* Named(const char* name, const QString& text = QString()) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QFrame* Rule() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  return line;
}

}  // namespace

TInfoDlg::TInfoDlg(TPrompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), prompts_(prompts) {
  setObjectName(QStringLiteral("InfoDlg"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 14);
  // The window cannot shrink below what its contents need, also after a change to a language with
  // longer texts.
  layout->setSizeConstraint(QLayout::SetMinimumSize);

  auto* head = new QHBoxLayout;
  auto* product = Named("ImageProduct");
  product->setPixmap(InfoPicture(1));
  auto* titles = new QVBoxLayout;
  LabelProduct = Named("LabelProduct");
  QFont bold = LabelProduct->font();
  bold.setBold(true);
  // Relative to the label's own font: 10 points become 16.
  bold.setPointSizeF(bold.pointSizeF() * 1.6);
  LabelProduct->setFont(bold);
  titles->addWidget(LabelProduct);
  titles->addWidget(Named("LabelYears"));
  auto* maker = Named("ImageMaker");
  maker->setPixmap(InfoPicture(2));
  head->addWidget(product);
  head->addLayout(titles, 1);
  head->addWidget(maker);
  layout->addLayout(head);
  layout->addWidget(Rule());

  auto link = [this](const char* name, const char* target) {
    QLabel* label = Named(name, QString::fromLatin1(target));
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    label->installEventFilter(this);
    return label;
  };
  // Both contact blocks in one grid, so that their columns line up.
  auto* contacts = new QGridLayout;
  contacts->setColumnStretch(0, 1);
  contacts->setColumnStretch(1, 1);
  int row = 0;
  // Adds one block from the current row on and leaves row at the next free one. The first block
  // takes rows 0 to 4: heading 0, address 1 to 3 on the left, phone 1, web 2 and mail 3 on the
  // right, rule 4. The second starts at row 5.
  auto block = [&](const char* heading, const char* address, const char* phone, QLabel* web, QLabel* mail) {
    QLabel* h = Named(heading);
    QFont f = h->font();
    f.setBold(true);
    h->setFont(f);
    contacts->addWidget(h, row++, 0, 1, 2);
    contacts->addWidget(Named(address), row, 0, 3, 1, Qt::AlignTop);
    contacts->addWidget(Named(phone), row++, 1, Qt::AlignTop);
    contacts->addWidget(web, row++, 1);
    contacts->addWidget(mail, row++, 1);
    contacts->addWidget(Rule(), row++, 0, 1, 2);
  };
  LabelWebEurope = link("LabelWebEurope", kWebEurope);
  LabelMailEurope = link("LabelMailEurope", kMailEurope);
  LabelWebAmerica = link("LabelWebAmerica", kWebAmerica);
  LabelMailAmerica = link("LabelMailAmerica", kMailAmerica);
  block("LabelEurope", "LabelAddressEurope", "LabelPhoneEurope", LabelWebEurope, LabelMailEurope);
  block("LabelAmerica", "LabelAddressAmerica", "LabelPhoneAmerica", LabelWebAmerica, LabelMailAmerica);
  layout->addLayout(contacts);

  auto* buttons = new QHBoxLayout;
  OKBtn = new QPushButton;
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOK); });
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  // Must follow the attaching of the layouts, since findChildren() sees labels that are already
  // children of the dialog, and the creation of OKBtn. It comes before resize() because the size
  // hint depends on the texts.
  Translate();
  languageListener_ = AddLanguageListener([this](int) { Translate(); });
  resize(QSize(401, 424).expandedTo(sizeHint()));
}

// The listener holds this, so it must go before the dialog does.
TInfoDlg::~TInfoDlg() { RemoveLanguageListener(languageListener_); }

void TInfoDlg::Translate() {
  const TTranslation& t = Texts();
  setWindowTitle(t.GetQText("InfoDlg"));
  for (QLabel* label : findChildren<QLabel*>()) {
    const std::string name = label->objectName().toStdString();
    // Labels without an entry are left alone: setText() would remove a picture, and a link would
    // lose its target.
    if (t.HasKey(name)) label->setText(t.GetQText(name));
  }
  OKBtn->setText(t.GetQText("OKBtn"));
}

bool TInfoDlg::URLClick(QLabel* link) {
  std::string target = link->text().toStdString();
  if (target.find('@') != std::string::npos) target = "mailto:" + target;
  if (prompts_.OpenWithShell(target)) return true;
  const TTranslation& t = Texts();
  prompts_.MessageBox(t.GetText("LinkFailed1") + target + t.GetText("LinkFailed2"), t.GetText("InfoDlg"),
                      TMessageIcon::Warning, TMessageButtons::Ok);
  return false;
}

bool TInfoDlg::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested first, since the cast is valid for mouse events alone. Anything else goes
  // on to the base class.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (auto* label = qobject_cast<QLabel*>(watched)) {
      URLClick(label);
      // The click counts as handled even when the address could not be opened; URLClick() has told
      // the user by then.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TInfoDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // The box has no window frame of its own: a frame of two pixels around it.
  QPainter p(this);
  p.setPen(QPen(palette().color(QPalette::WindowText), 2));
  // The pen is centred on the line, so the rectangle lies one pixel inside: at a width of 401 it
  // runs from 1 to 400 and the pen covers 0 to 2 and 399 to 401, just within the window.
  p.drawRect(rect().adjusted(1, 1, -1, -1));
}
