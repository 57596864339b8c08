#include "ordering/OrderList/OrderListModel.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolTip>
#include <algorithm>
#include <functional>
#include <memory>

#include "ordering/Dialogs/NumberFields.h"

namespace {

// Rows dragged within the list; never understood outside it.
const char kRowsMimeType[] = "application/x-vuvorov-order-rows";

// The quantity editor: 0 to the maximum. Nothing typed is dropped: a text that is no
// quantity (beyond the maximum, a minus sign, a letter) stays as typed, marked, and its
// tooltip names the limits. The line does not take it: it has the quantity it had before the
// refused number was typed, so "99999" typed after "1" leaves 1, not the 9999 on the way.
// Enter and the focus going elsewhere leave such a text in the field; another row ends the
// edit with the line's quantity.
class TQuantitySpinBox : public QSpinBox {
 public:
  explicit TQuantitySpinBox(QWidget* parent) : QSpinBox(parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // Typing changes the line's text; the arrows change the value (and the text, silently).
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { TextChanged(); });
    connect(this, &QSpinBox::valueChanged, this, [this] { TextChanged(); });
  }

  // The edit begins at the line's quantity.
  void Start(int quantity) {
    {
      const QSignalBlocker block(this);
      setValue(quantity);
    }
    taken_ = runStart_ = quantity;
    accepted_ = text();
    MarkRefused(this, {});
  }
  bool Refused() const {
    const auto v = WholeNumberOf(text());
    return !v || *v < minimum() || *v > maximum();
  }
  // The quantity the line takes now.
  int Taken() const { return taken_; }

  std::function<void()> Changed;  // the quantity taken may have changed

 protected:
  QValidator::State validate(QString& input, int&) const override {
    const auto v = WholeNumberOf(input);
    return v && *v >= minimum() && *v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
  }
  void fixup(QString& input) const override {
    if (!Refused()) input = textFromValue(value());
  }
  // Qt's spin field puts its last value back into a text it does not take when it loses the
  // focus: a refused text stays as typed instead.
  void focusOutEvent(QFocusEvent* event) override {
    if (!Refused()) return QSpinBox::focusOutEvent(event);
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
  }

 private:
  void TextChanged() {
    const QString t = text();
    if (Refused()) {
      // Digits added to an accepted number go back to before that number was typed; a text
      // that replaced it leaves the quantity taken as it is.
      if (t.startsWith(accepted_)) taken_ = runStart_;
      MarkRefused(this, RefusedWholeNumberText(t.trimmed(), minimum(), maximum()));
    } else {
      if (!t.startsWith(accepted_)) runStart_ = taken_;
      accepted_ = t;
      taken_ = static_cast<int>(*WholeNumberOf(t));
      MarkRefused(this, {});
    }
    if (Changed) Changed();
  }

  int taken_ = 0;     // the quantity the line has from this editor
  int runStart_ = 0;  // the quantity before the accepted number now shown was begun
  QString accepted_;  // the text of the last accepted quantity
};

bool RightAligned(int column) {
  switch (column) {
    case TColMenge: case TColPreis: case TColRabatt: case TColSum: case TColGewicht:
    case TColBreite: case TColHoehe: case TColDicke:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- TOrderListModel ---------------------------------------------------------------------

TOrderListModel::TOrderListModel(const TOrderRows& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows) {}

void TOrderListModel::SetCaptions(const QStringList& captions) {
  captions_ = captions;
  emit headerDataChanged(Qt::Horizontal, 0, kOrderColumnCount - 1);
}

void TOrderListModel::Reset() {
  beginResetModel();
  shownRows_ = rows_.Count();
  endResetModel();
}

void TOrderListModel::TextsChanged(int firstRow, int lastRow) {
  if (shownRows_ != rows_.Count()) {
    Reset();
    return;
  }
  if (lastRow < 0 || lastRow >= shownRows_) lastRow = shownRows_ - 1;
  if (firstRow > lastRow) return;
  emit dataChanged(index(firstRow, 0), index(lastRow, kOrderColumnCount - 1));
}

int TOrderListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int TOrderListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kOrderColumnCount;
}

QVariant TOrderListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.Count()) return {};
  const std::string& cell = rows_.Row(index.row()).Cells[static_cast<size_t>(index.column())];
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(cell);
    case Qt::EditRole:
      return index.column() == TColMenge ? QVariant(QString::fromStdString(cell).toInt())
                                         : QVariant(QString::fromStdString(cell));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(RightAligned(index.column()) ? Qt::AlignRight | Qt::AlignVCenter
                                                              : Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant TOrderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section >= 0 && section < captions_.size() ? captions_[section] : QString();
}

Qt::ItemFlags TOrderListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
  if (index.column() == TColMenge) f |= Qt::ItemIsEditable;
  return f;
}

bool TOrderListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.column() != TColMenge) return false;
  if (QuantityEdited) QuantityEdited(index.row(), value.toString());
  return true;
}

void TOrderListModel::sort(int column, Qt::SortOrder order) {
  if (SortRequested) SortRequested(column, order);
}

QStringList TOrderListModel::mimeTypes() const { return {QString::fromLatin1(kRowsMimeType)}; }

QMimeData* TOrderListModel::mimeData(const QModelIndexList& indexes) const {
  auto* data = new QMimeData;
  QByteArray rows;
  for (const QModelIndex& i : indexes)
    if (i.column() == 0) rows += QByteArray::number(i.row()) + ' ';
  data->setData(QString::fromLatin1(kRowsMimeType), rows);
  return data;
}

// ---- TQuantityDelegate -------------------------------------------------------------------

void TQuantityDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // The cell's background and selection, the number, and the spin buttons at its right.
  const QString text = item.text;
  item.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
  const QRect cell = option.rect.adjusted(0, 1, -1, -1);
  const int buttonWidth = std::min(16, std::max(cell.height(), 10));
  const QRect buttons(cell.right() - buttonWidth + 1, cell.top(), buttonWidth, cell.height());
  const QRect up(buttons.left(), buttons.top(), buttonWidth, buttons.height() / 2);
  const QRect down(buttons.left(), up.bottom() + 1, buttonWidth, buttons.bottom() - up.bottom());
  painter->save();
  painter->fillRect(buttons, option.palette.button());
  painter->setPen(option.palette.color(QPalette::Mid));
  painter->drawRect(buttons.adjusted(0, 0, -1, -1));
  painter->drawLine(up.bottomLeft(), up.bottomRight());
  QStyleOption arrow;
  arrow.initFrom(widget);
  arrow.state |= QStyle::State_Enabled;
  arrow.palette.setColor(QPalette::ButtonText, option.palette.color(QPalette::ButtonText));
  arrow.rect = up.adjusted(3, 1, -3, -1);
  style->drawPrimitive(QStyle::PE_IndicatorArrowUp, &arrow, painter, widget);
  arrow.rect = down.adjusted(3, 1, -3, -1);
  style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
  const bool selected = option.state & QStyle::State_Selected;
  painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter->drawText(cell.adjusted(2, 0, -buttonWidth - 3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
  painter->restore();
}

QWidget* TQuantityDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const {
  auto* spin = new TQuantitySpinBox(parent);
  spin->setObjectName(QStringLiteral("TColMengeEditor"));
  // 0 is a quantity the order asks about before it is sent.
  spin->setRange(0, kMaxQuantity);
  spin->setFrame(false);
  spin->setAlignment(Qt::AlignRight);
  spin->setProperty("qxStarted", false);
  // Every change counts at once, as the totals follow the quantity while it is edited.
  spin->Changed = [this, spin, last = std::make_shared<int>(-1)] {
    if (*last == spin->Taken()) return;
    *last = spin->Taken();
    emit const_cast<TQuantityDelegate*>(this)->commitData(spin);
  };
  return spin;
}

void TQuantityDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* spin = static_cast<TQuantitySpinBox*>(editor);
  const int value = index.data(Qt::EditRole).toInt();
  // The list refills while the quantity is typed: a refused text stays, and so does a
  // quantity the editor gave.
  if (spin->property("qxStarted").toBool() && (spin->Refused() || spin->Taken() == value)) return;
  spin->setProperty("qxStarted", true);
  spin->Start(value);
}

void TQuantityDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
  // The quantity the editor gives the line, never a text it refuses.
  auto* spin = static_cast<TQuantitySpinBox*>(editor);
  model->setData(index, QString::number(spin->Taken()), Qt::EditRole);
}

bool TQuantityDelegate::eventFilter(QObject* object, QEvent* event) {
  // A refused text stays in the field, marked, when Enter is pressed or the focus goes away.
  if (auto* spin = dynamic_cast<TQuantitySpinBox*>(object); spin && spin->Refused()) {
    if (event->type() == QEvent::FocusOut) return true;
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

void TQuantityDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
  editor->setGeometry(option.rect);
}

// ---- TBandHeader -------------------------------------------------------------------------

TBandHeader::TBandHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setSectionsMovable(true);
  setHighlightSections(false);
}

void TBandHeader::SetBands(const QString& orderData, const QString& technicalData) {
  orderData_ = orderData;
  technicalData_ = technicalData;
  viewport()->update();
}

QString TBandHeader::Band(int logicalIndex) const {
  return logicalIndex < kFirstTechnicalColumn ? orderData_ : technicalData_;
}

QSize TBandHeader::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  size.setHeight(size.height() * 2);
  return size;
}

void TBandHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const int half = rect.height() / 2;
  QHeaderView::paintSection(painter, rect.adjusted(0, half, 0, 0), logicalIndex);

  // The band's box spans the neighbouring shown sections of the same band; each section
  // paints its own part of it.
  const QString band = Band(logicalIndex);
  int first = visualIndex(logicalIndex);
  int last = first;
  auto sameBand = [&](int visual) {
    const int logical = this->logicalIndex(visual);
    return logical >= 0 && (isSectionHidden(logical) || Band(logical) == band);
  };
  while (first > 0 && sameBand(first - 1)) --first;
  while (last + 1 < count() && sameBand(last + 1)) ++last;
  int left = rect.left(), right = rect.right();
  for (int v = first; v <= last; ++v) {
    const int logical = this->logicalIndex(v);
    if (isSectionHidden(logical)) continue;
    left = std::min(left, sectionViewportPosition(logical));
    right = std::max(right, sectionViewportPosition(logical) + sectionSize(logical) - 1);
  }
  // The part of the band in view, so its caption stays readable while the list scrolls.
  left = std::max(left, 0);
  right = std::min(right, viewport()->width() - 1);
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.rect = QRect(QPoint(left, rect.top()), QPoint(right, rect.top() + half - 1));
  option.section = logicalIndex;
  option.text = band;
  option.textAlignment = Qt::AlignCenter;
  option.position = QStyleOptionHeader::Middle;
  option.sortIndicator = QStyleOptionHeader::None;
  painter->save();
  painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
  style()->drawControl(QStyle::CE_Header, &option, painter, this);
  painter->restore();
}

// ---- TOrderListView ----------------------------------------------------------------------

TOrderListView::TOrderListView(QWidget* parent) : QTreeView(parent) {
  setHeader(new TBandHeader(this));
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setMouseTracking(true);
}

std::vector<int> TOrderListView::SelectedRows() const {
  std::vector<int> rows;
  if (!selectionModel()) return rows;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int r = range.top(); r <= range.bottom(); ++r)
      if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
  return rows;
}

int TOrderListView::RowAt(const QPoint& position) const {
  const QModelIndex index = indexAt(position);
  if (index.isValid()) return index.row();
  const int count = model() ? model()->rowCount() : 0;
  if (count == 0) return -1;
  const QRect last = visualRect(model()->index(count - 1, 0));
  return position.y() > last.bottom() ? -1 : -2;
}

void TOrderListView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this) event->acceptProposedAction(); else event->ignore();
}

void TOrderListView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() != this) {
    event->ignore();
    return;
  }
  QTreeView::dragMoveEvent(event);
  event->acceptProposedAction();
}

void TOrderListView::dropEvent(QDropEvent* event) {
  if (event->source() != this) {
    event->ignore();
    return;
  }
  // Copy, not move: the rows are moved by the handler, the drag must not remove any.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
  if (DragDropped) DragDropped(event->position().toPoint());
}

void TOrderListView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && state() != EditingState) {
    if (KeyDown) KeyDown(event->key());
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void TOrderListView::mouseMoveEvent(QMouseEvent* event) {
  if (MouseMoved) MouseMoved(event->position().toPoint());
  QTreeView::mouseMoveEvent(event);
}

void TOrderListView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // A double click on the quantity edits it; anywhere else it opens the lines.
  if (index.isValid() && index.column() == TColMenge) {
    QTreeView::mouseDoubleClickEvent(event);
    return;
  }
  if (DoubleClicked) DoubleClicked(index);
}

bool TOrderListView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (toolTip().isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), toolTip(), viewport());
    return true;
  }
  return QTreeView::viewportEvent(event);
}

void TOrderListView::scrollContentsBy(int dx, int dy) {
  QTreeView::scrollContentsBy(dx, dy);
  // The header moves its pixels along and paints only the sections that come into view, but
  // each band caption is centred over the part of its band in view: a sideways scroll changes
  // every band box, so the whole header is painted anew.
  if (dx != 0) header()->viewport()->update();
}
