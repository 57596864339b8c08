#include "ordering/Dialogs/AddItemDlg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <optional>

#include "order/OtherItems/OtherItems.h"
#include "ordering/Dialogs/Captions.h"
#include "ordering/Dialogs/NumberFields.h"
#include "ordering/Main/MainFormParts.h"
#include "ordering/Prompts/ModalDialogs.h"
#include "platform/core/codepage.h"
#include "platform/qt/ModalResult.h"
#include "platform/qt/FitToContent.h"

const TTranslation& AddItemTexts() {
  static const TTranslation texts("AddItem", {
      {"AddItemDlg", "Waren auswählen", "Select items"},
      {"AddItemDlg.OKBtn", "&OK", "&OK"},
      {"AddItemDlg.CancelBtn", "&Abbrechen", "&Cancel"},
      {"BestNr", "Best. Nr.", "Order No."},
      {"Bezeichnung", "Bezeichnung", "Description"},
      // Parameter texts of the catalogue.
      {"Länge", "Länge", "Length"},
  });
  return texts;
}

using mainform::FromEngine;

namespace {

// A parameter's value: up to two decimals, "," or "." as the decimal separator in either
// language. A text the field does not take (more decimals, beyond the range, no number) stays
// as typed and is marked with the limits (NumberFields.h); OK waits until it is corrected.
class TValueField : public QDoubleSpinBox {
 public:
  TValueField() {
    setDecimals(2);
    setRange(-1e9, 1e9);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { Mark(); });
    connect(this, &QDoubleSpinBox::valueChanged, this, [this] { Mark(); });
  }
  bool Refused() const { return !Number(text()); }

 protected:
  QValidator::State validate(QString& input, int&) const override {
    return Number(input) ? QValidator::Acceptable : QValidator::Intermediate;
  }
  double valueFromText(const QString& text) const override {
    const auto v = Number(text);
    return v ? *v : value();
  }
  void fixup(QString& input) const override {
    if (!Refused()) input = textFromValue(value());
  }
  void focusOutEvent(QFocusEvent* event) override {
    if (!Refused()) return QDoubleSpinBox::focusOutEvent(event);
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
  }
  // Enter goes on to the dialog, whose OK waits, without putting the last value back first.
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Refused()) {
      event->ignore();
      return;
    }
    QDoubleSpinBox::keyPressEvent(event);
  }
  void hideEvent(QHideEvent* event) override {
    if (!Refused()) return QDoubleSpinBox::hideEvent(event);
    QWidget::hideEvent(event);
  }

 private:
  // The number of a text the field takes: an optional sign, digits, and up to two decimals
  // behind "," or "."; within the range.
  std::optional<double> Number(const QString& input) const {
    QString t = input.trimmed();
    const qsizetype separator = t.indexOf(QRegularExpression(QStringLiteral("[.,]")));
    if (separator >= 0 && t.size() - separator - 1 > decimals()) return std::nullopt;
    if (!QRegularExpression(QStringLiteral("^[+-]?\\d*([.,]\\d*)?$")).match(t).hasMatch()) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v < minimum() || v > maximum()) return std::nullopt;
    return v;
  }
  void Mark() {
    if (!Refused()) return MarkRefused(this, {});
    QLocale shown = locale();  // the separators of the window's language, no grouping
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    MarkRefused(this, RefusedNumberText(text().trimmed(), shown.toString(minimum(), 'f', decimals()),
                                        shown.toString(maximum(), 'f', decimals())));
  }
};

QDoubleSpinBox* ValueField(const char* name) {
  auto* field = Named(new TValueField, name);
  field->setMinimumWidth(120);
  return field;
}

// The first of the fields shown that refuses its text.
QDoubleSpinBox* RefusedField(std::initializer_list<QDoubleSpinBox*> fields) {
  for (QDoubleSpinBox* f : fields)
    if (!f->isHidden() && static_cast<TValueField*>(f)->Refused()) return f;
  return nullptr;
}

// A parameter's label: its text through the translation table; a text without an entry is
// shown as it stands.
QString ParameterLabel(const TParameter& parameter) {
  const std::string key = platform::Utf8From1252(parameter.Text);
  return QString::fromStdString(AddItemTexts().HasKey(key) ? AddItemTexts().GetText(key) : key);
}

}  // namespace

TAddItemDlg::TAddItemDlg(const TItems& catalogue, TModalDialogs& dialogs, QWidget* parent)
    : QDialog(parent), catalogue_(catalogue), dialogs_(dialogs) {
  setObjectName("AddItemDlg");
  GridItems = Named(new QTableWidget(0, 2), "GridItems");
  Label1 = Named(new QLabel, "Label1");
  Edit1 = ValueField("Edit1");
  Label2 = Named(new QLabel, "Label2");
  Edit2 = ValueField("Edit2");
  OKBtn = Named(new QPushButton, "OKBtn");
  CancelBtn = Named(new QPushButton, "CancelBtn");
  Label1->setBuddy(Edit1);
  Label2->setBuddy(Edit2);
  OKBtn->setDefault(true);

  GridItems->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridItems->setSelectionMode(QAbstractItemView::SingleSelection);
  GridItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridItems->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  GridItems->verticalHeader()->hide();
  // Rows follow the font: 16 pixels at the usual font, more with a larger one.
  GridItems->verticalHeader()->setDefaultSectionSize(std::max(16, fontMetrics().height() + 5));
  // The widths of the usual screen, scaled with its resolution; the names take the rest.
  const double scale = logicalDpiX() / 96.0;
  GridItems->setColumnWidth(0, static_cast<int>(118 * scale));
  GridItems->setColumnWidth(1, static_cast<int>(277 * scale));
  GridItems->horizontalHeader()->setStretchLastSection(true);
  GridItems->setMinimumSize(static_cast<int>(420 * scale), static_cast<int>(220 * scale));

  auto* fields = new QGridLayout;
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(Edit1, 0, 1);
  fields->addWidget(Label2, 1, 0);
  fields->addWidget(Edit2, 1, 1);
  fields->setColumnStretch(2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GridItems, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Edit1),
                     static_cast<QWidget*>(Label2), static_cast<QWidget*>(Edit2)})
    w->hide();

  connect(GridItems, &QTableWidget::currentCellChanged, this,
          [this](int row, int column) { GridItemsSelectCell(column, row); });
  connect(GridItems, &QTableWidget::cellDoubleClicked, this, [this] { GridItemsDblClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (OKBtnClick()) done(mrOK);
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });

  TranslateControls(*this, AddItemTexts());
}

std::optional<TGoodsChoice> TAddItemDlg::Choose(const TGoodsChoice* current) {
  if (current) {
    Item = current->Item;
    Values = current->Values;
  }
  if (dialogs_.ShowModal(*this) != mrOK || !Item) return std::nullopt;
  return TGoodsChoice{Item, Values};
}

void TAddItemDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TAddItemDlg::reject() { done(mrCancel); }

void TAddItemDlg::FormShow() {
  // The fields show numbers with the separators of the window's language.
  const QLocale locale(OrderSettings().ShownSeparators.decimal == ',' ? QLocale::German : QLocale::English);
  Edit1->setLocale(locale);
  Edit2->setLocale(locale);

  filling_ = true;
  {
    const QSignalBlocker block(GridItems);
    GridItems->clearContents();
    GridItems->setRowCount(static_cast<int>(catalogue_.size()));
    GridItems->setHorizontalHeaderLabels({AddItemTexts().GetQText("BestNr"), AddItemTexts().GetQText("Bezeichnung")});
  }
  int selected = 0;
  for (size_t i = 0; i < catalogue_.size(); ++i) {
    const TItem& item = *catalogue_[i];
    const QSignalBlocker block(GridItems);
    GridItems->setItem(static_cast<int>(i), 0, new QTableWidgetItem(FromEngine(item.OrderNumber)));
    GridItems->setItem(static_cast<int>(i), 1, new QTableWidgetItem(FromEngine(item.Name)));
    if (&item == Item) selected = static_cast<int>(i);
  }
  FitColumnsToEntries(GridItems);
  filling_ = false;

  // Nothing to choose: the fields stay hidden and OK cannot be given.
  OKBtn->setEnabled(!catalogue_.empty());
  if (catalogue_.empty()) {
    GridItemsSelectCell(0, -1);
    return;
  }
  {
    const QSignalBlocker block(GridItems);
    GridItems->setCurrentCell(selected, 0);
  }
  GridItemsSelectCell(0, selected);
  if (FirstNumber != -1) Edit1->setValue(Values[FirstNumber]);  // a missing value reads as 0
  if (SecondNumber != -1) Edit2->setValue(Values[SecondNumber]);
}

void TAddItemDlg::GridItemsSelectCell(int /*column*/, int row) {
  if (!filling_ && row >= 0 && static_cast<size_t>(row) < catalogue_.size())
    Item = catalogue_[static_cast<size_t>(row)].get();
  const size_t n = Item ? Item->Parameters.size() : 0;
  Label1->setVisible(n >= 1);
  Edit1->setVisible(n >= 1);
  Label2->setVisible(n >= 2);
  Edit2->setVisible(n >= 2);
  FirstNumber = -1;
  SecondNumber = -1;
  if (n >= 1) {
    Label1->setText(ParameterLabel(Item->Parameters[0]));
    FirstNumber = Item->Parameters[0].Number;
    Edit1->setValue(0);
  }
  if (n >= 2) {
    Label2->setText(ParameterLabel(Item->Parameters[1]));
    SecondNumber = Item->Parameters[1].Number;
    Edit2->setValue(0);
  }
}

bool TAddItemDlg::OKBtnClick() {
  // A value the field refuses is not taken: the dialog stays, the field has the focus.
  if (QDoubleSpinBox* refused = RefusedField({Edit1, Edit2})) {
    refused->setFocus();
    return false;
  }
  Values.clear();
  if (FirstNumber != -1) Values[FirstNumber] = Edit1->value();
  if (SecondNumber != -1) Values[SecondNumber] = Edit2->value();
  return true;
}

void TAddItemDlg::GridItemsDblClick() {
  if (!OKBtn->isEnabled()) return;
  if (OKBtnClick()) done(mrOK);
}
