#include "platform/qt/FitToContent.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QTimer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QScreen>
#include <QtGui/QTextDocument>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <cmath>

namespace {

// Calls `refit` at once and, on the next turn of the event loop, whenever the view's entries
// change. Deferred, because a view that is being destroyed still clears its entries, and
// because a refill changes many rows at once.
template <typename F>
void OnEntriesChanged(QAbstractItemView* view, F refit) {
  refit();
  QAbstractItemModel* model = view->model();
  if (!model) return;
  auto later = [view, refit] { QTimer::singleShot(0, view, refit); };
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    QObject::connect(model, signal, view, later);
  QObject::connect(model, &QAbstractItemModel::modelReset, view, later);
  QObject::connect(model, &QAbstractItemModel::dataChanged, view, later);
  QObject::connect(model, &QAbstractItemModel::layoutChanged, view, later);
}

QHeaderView* ColumnHeader(QAbstractItemView* view) {
  if (auto* tree = qobject_cast<QTreeView*>(view)) return tree->header();
  if (auto* table = qobject_cast<QTableView*>(view)) return table->horizontalHeader();
  return nullptr;
}

}  // namespace

void FitWidthToEntries(QListView* list, int designWidth) {
  OnEntriesChanged(list, [list, designWidth] {
    // The scroll bar is counted even where it is not shown, so that it can come and go
    // without cutting an entry.
    const int wanted = list->sizeHintForColumn(list->modelColumn()) + 2 * list->frameWidth() +
                       list->verticalScrollBar()->sizeHint().width();
    // No wider than the screen, where an entry (a long path) would need more.
    const int screen = list->screen() ? list->screen()->availableGeometry().width() * 3 / 4 : wanted;
    list->setMinimumWidth(std::max(designWidth, std::min(wanted, screen)));
  });
}

void FitColumnsToEntries(QAbstractItemView* view) {
  QHeaderView* header = ColumnHeader(view);
  if (!header) return;
  int total = 0;
  for (int c = 0; c < header->count(); ++c) {
    if (header->isSectionHidden(c)) continue;
    const int wanted = std::max(header->sectionSizeHint(c), view->sizeHintForColumn(c));
    // A stretched last section is as wide as the view lets it be, not as it asks.
    const bool stretched = header->stretchLastSection() && c == header->count() - 1;
    if (header->sectionSize(c) < wanted) header->resizeSection(c, wanted);
    total += stretched ? wanted : header->sectionSize(c);
  }
  const int wanted = total + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
  view->setMinimumWidth(std::max(view->minimumWidth(), wanted));
}

void FitWidthToColumns(QPlainTextEdit* box, int columns) {
  const QFontMetricsF metrics(box->font());
  const int text = static_cast<int>(std::ceil(metrics.horizontalAdvance(QString(columns, QLatin1Char('0')))));
  const int margins = static_cast<int>(std::ceil(2 * box->document()->documentMargin())) + box->cursorWidth();
  box->setMinimumWidth(text + margins + 2 * box->frameWidth() + box->verticalScrollBar()->sizeHint().width());
}
