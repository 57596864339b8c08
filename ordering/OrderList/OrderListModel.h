#pragma once
// The order list's Qt side: a flat table model that shows the rows of TOrderRows as they
// stand (its row order is the shown order), the quantity cell's spin editor, a header with
// the two bands above the column captions, and the view that hands drops, the Del key and
// mouse movement to the window's handlers.
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeView>
#include <functional>

#include "order/IOUnit/OrderRows.h"

class TOrderListModel : public QAbstractTableModel {
 public:
  explicit TOrderListModel(const TOrderRows& rows, QObject* parent = nullptr);

  // Column captions (kOrderColumnCount of them).
  void SetCaptions(const QStringList& captions);
  // The rows were added, removed or reordered: views forget selection and editors.
  void Reset();
  // Only texts changed.
  void TextsChanged(int firstRow = 0, int lastRow = -1);

  // The quantity cell was edited: the row and the editor's text.
  std::function<void(int row, const QString& text)> QuantityEdited;
  // A header click asked to sort.
  std::function<void(int column, Qt::SortOrder order)> SortRequested;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  void sort(int column, Qt::SortOrder order) override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }

 private:
  const TOrderRows& rows_;
  QStringList captions_;
  int shownRows_ = 0;
};

// The quantity: a spin box from 0 to 10000 that refuses negative numbers, drawn with its
// buttons also while not edited.
// The largest quantity a line takes.
inline constexpr int kMaxQuantity = 10000;

class TQuantityDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;
};

// Column captions in the lower half, the band of each column in the upper half.
class TBandHeader : public QHeaderView {
 public:
  explicit TBandHeader(QWidget* parent = nullptr);
  void SetBands(const QString& orderData, const QString& technicalData);
  QSize sizeHint() const override;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  QString Band(int logicalIndex) const;
  QString orderData_, technicalData_;
};

class TOrderListView : public QTreeView {
 public:
  explicit TOrderListView(QWidget* parent = nullptr);

  std::function<void(const QPoint& position)> DragDropped;  // a drag of its own rows ended here
  std::function<void(int key)> KeyDown;                       // returns nothing; Del removes
  std::function<void(const QPoint& position)> MouseMoved;
  std::function<void(const QModelIndex& index)> DoubleClicked;

  // The selected rows in the order they were selected.
  std::vector<int> SelectedRows() const;
  // The row under a point of the viewport: -1 on empty space below the rows, -2 elsewhere
  // outside the cells.
  int RowAt(const QPoint& position) const;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
};
