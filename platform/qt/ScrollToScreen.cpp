#include "platform/qt/ScrollToScreen.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr const char* kInSight = "qxKeepInSight";

// A scroll area that asks for the size of its content, and in the directions it scrolls for
// no more than a few lines: the window it lies in can be as small as the screen there. It
// draws no frame of its own, so that where there is room it looks like the content itself.
class TScreenScrollArea : public QScrollArea {
 public:
  TScreenScrollArea(Qt::Orientations directions, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ScrolledContent"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // No stop of its own in the Tab order; a control that gets the focus (by Tab or its Alt
    // key) is scrolled into sight.
    setFocusPolicy(Qt::NoFocus);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      if (now && widget() && widget()->isAncestorOf(now)) ensureWidgetVisible(now);
    });
    Scroll(directions);
  }

  void Scroll(Qt::Orientations directions) {
    directions_ |= directions;
    setHorizontalScrollBarPolicy(directions_ & Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(directions_ & Qt::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    updateGeometry();
  }

  QSize sizeHint() const override {
    const QWidget* content = widget();
    if (!content) return QScrollArea::sizeHint();
    // Not bounded, as a plain scroll area's hint is, to a few dozen lines: where the screen
    // has room, the content shows whole.
    const int frame = 2 * frameWidth();
    return content->sizeHint().expandedTo(ContentMinimum()) + QSize(frame, frame);
  }

  QSize minimumSizeHint() const override {
    if (!widget()) return QScrollArea::minimumSizeHint();
    const int frame = 2 * frameWidth();
    QSize size = ContentMinimum() + QSize(frame, frame);
    const int line = fontMetrics().height();
    // Across the direction it scrolls, the content keeps its minimum beside the scroll bar.
    if (directions_ & Qt::Horizontal)
      size = QSize(std::min(size.width(), 4 * line + frame), size.height() + horizontalScrollBar()->sizeHint().height());
    if (directions_ & Qt::Vertical)
      size = QSize(size.width() + verticalScrollBar()->sizeHint().width(), std::min(size.height(), 3 * line + frame));
    return size;
  }

 private:
  QSize ContentMinimum() const {
    const QWidget* content = widget();
    return content->minimumSizeHint().expandedTo(content->minimumSize());
  }

  Qt::Orientations directions_;
};

bool IsInput(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QTabWidget*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
         qobject_cast<const QCalendarWidget*>(w) || qobject_cast<const QScrollArea*>(w);
}

bool IsPushButton(const QWidget* w) {
  return qobject_cast<const QPushButton*>(w) || qobject_cast<const QDialogButtonBox*>(w);
}

// The widgets an item of a layout shows, each with the widgets inside it.
template <typename F>
bool AnyWidget(QLayoutItem* item, F test) {
  if (QWidget* w = item->widget()) {
    if (test(w)) return true;
    for (const QWidget* child : w->findChildren<QWidget*>())
      if (!child->isWindow() && test(child)) return true;
    return false;
  }
  if (QLayout* layout = item->layout()) {
    for (int i = 0; i < layout->count(); ++i)
      if (AnyWidget(layout->itemAt(i), test)) return true;
  }
  return false;
}

bool Marked(QLayoutItem* item) {
  const QObject* part = item->widget() ? static_cast<const QObject*>(item->widget()) : item->layout();
  return part && part->property(kInSight).toBool();
}

// Whether the item is marked, or holds a widget or layout that is.
bool HoldsMarked(QLayoutItem* item) {
  if (Marked(item)) return true;
  if (const QWidget* w = item->widget()) {
    for (const QWidget* child : w->findChildren<QWidget*>())
      if (!child->isWindow() && child->property(kInSight).toBool()) return true;
    for (const QLayout* layout : w->findChildren<QLayout*>())
      if (layout->property(kInSight).toBool()) return true;
    return false;
  }
  if (QLayout* layout = item->layout()) {
    for (int i = 0; i < layout->count(); ++i)
      if (HoldsMarked(layout->itemAt(i))) return true;
  }
  return false;
}

// Whether `widget` is one of the items of `layout` or of a layout inside it.
bool Holds(const QLayout& layout, const QWidget& widget) {
  for (int i = 0; i < layout.count(); ++i) {
    QLayoutItem* item = layout.itemAt(i);
    if (item->widget() == &widget) return true;
    if (const QLayout* inner = item->layout(); inner && Holds(*inner, widget)) return true;
  }
  return false;
}

// A row of the foot: push buttons (a dialog's ways to go on, with their notes) and no input.
bool IsButtonRow(QLayoutItem* item) {
  return AnyWidget(item, IsPushButton) && !AnyWidget(item, IsInput);
}

bool IsLabel(QLayoutItem* item) { return qobject_cast<const QLabel*>(item->widget()) != nullptr; }

bool IsSpace(QLayoutItem* item) { return !item->widget() && !item->layout(); }

// Whether the items [first, last) of `box` are worth a scroll area scrolling in `directions`:
// something other than space, and not a single widget that scrolls by itself, unless it is
// held larger than its scrolling needs there (a text box as wide as its longest lines).
bool WorthScrolling(QBoxLayout& box, int first, int last, Qt::Orientations directions) {
  int shown = 0;
  const QLayoutItem* only = nullptr;
  for (int i = first; i < last; ++i)
    if (!IsSpace(box.itemAt(i))) ++shown, only = box.itemAt(i);
  if (shown == 0) return false;
  const auto* scrolling = qobject_cast<const QAbstractScrollArea*>(only->widget());
  if (shown > 1 || !scrolling) return true;
  const QSize held = scrolling->minimumSize();
  const QSize needed = scrolling->minimumSizeHint();
  return ((directions & Qt::Horizontal) && held.width() > needed.width()) ||
         ((directions & Qt::Vertical) && held.height() > needed.height());
}

QWidget* NewContent(Qt::Orientations directions, QWidget* host, TScreenScrollArea** area) {
  *area = new TScreenScrollArea(directions, host);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("ScrolledContentWidget"));
  (*area)->setWidget(content);
  return content;
}

// Moves the items [first, last) of `box` into a scroll area that takes their place.
void ScrollItems(QBoxLayout& box, int first, int last, Qt::Orientations directions) {
  TScreenScrollArea* area = nullptr;
  QWidget* content = NewContent(directions, box.parentWidget(), &area);
  auto* inner = new QBoxLayout(box.direction(), content);
  inner->setContentsMargins(0, 0, 0, 0);
  if (box.spacing() >= 0) inner->setSpacing(box.spacing());
  int stretch = 0;
  for (int i = first; i < last; ++i) {
    const int itemStretch = box.stretch(first);
    stretch = std::max(stretch, itemStretch);
    QLayoutItem* item = box.takeAt(first);
    if (QWidget* w = item->widget()) {
      inner->addWidget(w, itemStretch, item->alignment());
      delete item;
    } else if (QLayout* layout = item->layout()) {
      inner->addLayout(layout, itemStretch);
    } else {
      inner->addItem(item);
      inner->setStretch(inner->count() - 1, itemStretch);
    }
  }
  box.insertWidget(first, area, stretch);
}

// The layout a layout item holds, directly or as its widget's layout.
QLayout* InnerLayout(QLayoutItem* item) {
  if (QLayout* layout = item->layout()) return layout;
  if (QWidget* w = item->widget()) return w->layout();
  return nullptr;
}

// Where the foot of `box` begins: the index after the content.
int FootOf(const QBoxLayout& box) {
  int foot = box.count();
  bool buttons = false;
  while (foot > 0) {
    QLayoutItem* item = box.itemAt(foot - 1);
    // A row that holds parts kept in sight beside others is looked into instead.
    if (HoldsMarked(item) && !Marked(item)) break;
    if (IsSpace(item) || IsButtonRow(item)) {
      buttons = buttons || !IsSpace(item);
    } else if (!(buttons && IsLabel(item))) {
      break;
    }
    --foot;
  }
  return foot;
}

// Every run of items of `box` below `foot` that holds nothing kept in sight goes into a scroll
// area; a layout that holds something kept is handled the same way inside.
void ScrollRuns(QBoxLayout& box, int foot, Qt::Orientations directions) {
  int i = 0;
  while (i < foot) {
    QLayoutItem* item = box.itemAt(i);
    if (Marked(item)) {
      ++i;
      continue;
    }
    if (HoldsMarked(item)) {
      if (auto* inner = qobject_cast<QBoxLayout*>(InnerLayout(item))) ScrollRuns(*inner, inner->count(), directions);
      ++i;
      continue;
    }
    int end = i;
    while (end < foot && !HoldsMarked(box.itemAt(end))) ++end;
    if (WorthScrolling(box, i, end, directions)) {
      ScrollItems(box, i, end, directions);
      foot -= end - i - 1;
      ++i;
    } else {
      i = end;
    }
  }
  // The new minimum goes up to the window now, also while it is not shown (a window's hidden
  // layouts learn of a change only when they are shown).
  if (QWidget* owner = box.parentWidget(); owner && owner->layout()) owner->layout()->activate();
}

// The rows of `grid` from the first row of its foot: the last rows that hold only push-button
// rows, labels and space, with no item of an earlier row reaching into them.
int FootRowOf(const QGridLayout& grid) {
  const int rows = grid.rowCount();
  std::vector<bool> footRow(rows, true);
  std::vector<int> reach(rows, -1);  // the last row an item starting in the row reaches
  bool buttons = false;
  for (int i = 0; i < grid.count(); ++i) {
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    grid.getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
    QLayoutItem* item = grid.itemAt(i);
    reach[row] = std::max(reach[row], row + rowSpan - 1);
    if (!(IsSpace(item) || IsButtonRow(item) || IsLabel(item))) footRow[row] = false;
    if (IsButtonRow(item)) buttons = true;
  }
  if (!buttons) return rows;
  int foot = rows;
  while (foot > 0 && footRow[foot - 1]) --foot;
  // Not below an item of the content.
  for (int row = 0; row < foot; ++row) foot = std::max(foot, std::min(rows, reach[row] + 1));
  // Not labels alone: the foot ends with buttons.
  return foot;
}

// The rows of `grid` above its foot go into a scroll area that spans them.
bool ScrollGrid(QGridLayout& grid, Qt::Orientations directions) {
  const int foot = FootRowOf(grid);
  if (foot == 0) return false;
  TScreenScrollArea* area = nullptr;
  QWidget* content = NewContent(directions, grid.parentWidget(), &area);
  auto* inner = new QGridLayout(content);
  inner->setContentsMargins(0, 0, 0, 0);
  if (grid.horizontalSpacing() >= 0) inner->setHorizontalSpacing(grid.horizontalSpacing());
  if (grid.verticalSpacing() >= 0) inner->setVerticalSpacing(grid.verticalSpacing());
  int stretch = 0;
  for (int row = 0; row < foot; ++row) {
    inner->setRowStretch(row, grid.rowStretch(row));
    inner->setRowMinimumHeight(row, grid.rowMinimumHeight(row));
    stretch = std::max(stretch, grid.rowStretch(row));
    grid.setRowStretch(row, 0);
    grid.setRowMinimumHeight(row, 0);
  }
  for (int column = 0; column < grid.columnCount(); ++column) {
    inner->setColumnStretch(column, grid.columnStretch(column));
    inner->setColumnMinimumWidth(column, grid.columnMinimumWidth(column));
  }
  for (int i = grid.count() - 1; i >= 0; --i) {
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    grid.getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
    if (row >= foot) continue;
    QLayoutItem* item = grid.takeAt(i);
    if (QWidget* w = item->widget()) {
      inner->addWidget(w, row, column, rowSpan, columnSpan, item->alignment());
      delete item;
    } else if (QLayout* layout = item->layout()) {
      inner->addLayout(layout, row, column, rowSpan, columnSpan, item->alignment());
    } else {
      inner->addItem(item, row, column, rowSpan, columnSpan, item->alignment());
    }
  }
  grid.addWidget(area, 0, 0, foot, std::max(1, grid.columnCount()));
  grid.setRowStretch(0, std::max(stretch, 1));
  if (QWidget* owner = grid.parentWidget(); owner && owner->layout()) owner->layout()->activate();
  return true;
}

// Windows whose layout is Qt's own business.
bool OwnLayout(const QWidget& window) {
  if (qobject_cast<const QMessageBox*>(&window)) return false;
  const char* name = window.metaObject()->className();
  if (name[0] != 'Q') return true;
  return !std::strcmp(name, "QDialog") || !std::strcmp(name, "QWidget") || !std::strcmp(name, "QMainWindow");
}

}  // namespace

void KeepInSight(QObject* part) {
  if (part) part->setProperty(kInSight, true);
}

bool KeptInSight(const QWidget& widget) {
  if (widget.property(kInSight).toBool()) return true;
  const QWidget* parent = widget.parentWidget();
  if (!parent) return false;
  for (const QLayout* layout : parent->findChildren<QLayout*>())
    if (layout->property(kInSight).toBool() && Holds(*layout, widget)) return true;
  return false;
}

Qt::Orientations TooLarge(const QSize& minimum, const QSize& room) {
  Qt::Orientations directions;
  if (minimum.width() > room.width()) directions |= Qt::Horizontal;
  if (minimum.height() > room.height()) directions |= Qt::Vertical;
  return directions;
}

bool ScrollContent(QWidget& window, Qt::Orientations directions) {
  if (!directions || !OwnLayout(window)) return false;
  QWidget* host = &window;
  if (auto* main = qobject_cast<QMainWindow*>(&window)) host = main->centralWidget();
  if (!host || !host->layout()) return false;
  // Scrolled before: it scrolls in these directions too.
  const QList<TScreenScrollArea*> scrolled = host->findChildren<TScreenScrollArea*>();
  if (!scrolled.isEmpty()) {
    for (TScreenScrollArea* area : scrolled) area->Scroll(directions);
    return true;
  }
  QWidget* focus = window.focusWidget();
  QLayout& layout = *host->layout();
  const int before = host->findChildren<TScreenScrollArea*>().size();
  if (auto* box = qobject_cast<QBoxLayout*>(&layout))
    ScrollRuns(*box, FootOf(*box), directions);
  else if (auto* grid = qobject_cast<QGridLayout*>(&layout))
    ScrollGrid(*grid, directions);
  const QList<TScreenScrollArea*> made = host->findChildren<TScreenScrollArea*>();
  if (made.size() == before) return false;
  if (host->isVisible())
    for (TScreenScrollArea* area : made) area->show();
  if (focus && !focus->hasFocus() && window.isActiveWindow()) focus->setFocus();
  // The window's size limits from the new layout, before anyone measures it (a window that
  // holds its height for wrapped labels takes it from this request).
  QEvent request(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(host, &request);
  if (host != &window) QCoreApplication::sendEvent(&window, &request);
  return true;
}

}  // namespace platform
