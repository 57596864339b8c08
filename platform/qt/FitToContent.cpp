#include "platform/qt/FitToContent.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLayout>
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

// The caption the desktop shows for `window`: its title with the modified mark put in, or the
// application's name where the title is empty.
QString ShownCaption(const QWidget& window) {
  QString caption = window.windowTitle();
  caption.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
  return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

// Whether the desktop draws a frame with a caption around `window`.
bool HasCaption(const QWidget& window) {
  if (!window.isWindow() || window.windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
  const Qt::WindowType type = window.windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

// Holds a window's layout at least as wide as the window's caption: a spacer without height,
// on a row of its own below everything else, as wide as the caption needs inside the layout's
// margins. Through the layout the width holds whatever the layout's constraint and whatever
// the window does with its layout's size (a message box fixes its size from it).
class CaptionStrut : public QSpacerItem {
 public:
  CaptionStrut() : QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed) {}
};

// The strut of `layout`, added where it has none yet; nullptr for a layout that cannot take
// one (a strut beside the content of a horizontal box would add to its width).
CaptionStrut* StrutOf(QLayout& layout) {
  for (int i = layout.count() - 1; i >= 0; --i)
    if (auto* strut = dynamic_cast<CaptionStrut*>(layout.itemAt(i))) return strut;
  if (auto* grid = qobject_cast<QGridLayout*>(&layout)) {
    auto* strut = new CaptionStrut;
    grid->addItem(strut, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    return strut;
  }
  auto* box = qobject_cast<QBoxLayout*>(&layout);
  if (box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)) {
    auto* strut = new CaptionStrut;
    box->addItem(strut);
    return strut;
  }
  return nullptr;
}

void FitToCaption(QWidget& window) {
  if (!HasCaption(window) || !window.layout()) return;
  QLayout& layout = *window.layout();
  CaptionStrut* strut = StrutOf(layout);
  if (!strut) return;
  const QMargins outer = window.contentsMargins();
  const QMargins inner = layout.contentsMargins();
  const int width =
      std::max(0, CaptionWidth(window) - outer.left() - outer.right() - inner.left() - inner.right());
  if (strut->sizeHint().width() == width) return;
  strut->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  layout.invalidate();
}

// Fits each window to its caption when it is polished (before its first size is taken), when
// it is shown (a message box builds its layout anew as its texts are set) and whenever its
// caption changes later (a language switch, a document's name).
class CaptionFitter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::Show && type != QEvent::WindowTitleChange &&
        type != QEvent::ModifiedChange)
      return false;
    if (!watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    // Before it is polished a window may still be built: its layout is fitted once it is done.
    if (window->isWindow() && window->testAttribute(Qt::WA_WState_Polished)) FitToCaption(*window);
    return false;
  }
};

// Holds a window's minimum height at what its layout needs at the window's width. The filter
// sees a layout request before the window's layout is activated, which keeps a height set
// here as the window's own.
class WrappedTextFitter : public QObject {
 public:
  explicit WrappedTextFitter(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    Fit();
  }

  void Fit() {
    const QLayout* layout = window_->layout();
    if (!layout) return;
    if (!layout->hasHeightForWidth()) {
      // The wrapped labels went where they scroll: the layout holds the window's height again.
      if (applied_) window_->setMinimumHeight(0);
      applied_ = false;
      return;
    }
    const int needed = layout->totalMinimumHeightForWidth(window_->width());
    // A window lower than this grows to it.
    if (needed != window_->minimumHeight()) window_->setMinimumHeight(needed);
    applied_ = true;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == window_ && (type == QEvent::LayoutRequest || type == QEvent::Resize || type == QEvent::Show))
      Fit();
    return false;
  }

 private:
  QWidget* window_;
  bool applied_ = false;  // the window's minimum height is the one set here
};

}  // namespace

void FitHeightToWrappedText(QWidget* window) {
  static const QString kName = QStringLiteral("WrappedTextFitter");
  if (!window || window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
  (new WrappedTextFitter(window))->setObjectName(kName);
}

int CaptionWidth(const QWidget& window) {
  if (!HasCaption(window)) return 0;
  const QString caption = ShownCaption(window);
  // The window manager draws the caption in a font of its own, which Qt has no portable way
  // to ask for. Title bars draw bold, in the desktop's title font where the platform names
  // one, else in the general font: the widest of these, made bold, stands for it.
  int text = 0;
  int line = 0;
  for (QFont font : {QApplication::font(), QFontDatabase::systemFont(QFontDatabase::TitleFont),
                     QApplication::font("QMdiSubWindowTitleBar")}) {
    font.setBold(true);
    const QFontMetrics metrics(font);
    text = std::max(text, metrics.horizontalAdvance(caption));
    line = std::max(line, metrics.height());
  }
  // Beside the text the frame draws the window's icon and up to three buttons (minimise,
  // maximise, close), each about as wide as the title bar is high (a line and a half of its
  // font), and a margin of a line at either end.
  const int frame = 4 * (line * 3 / 2) + 2 * line;
  const int wanted = text + frame;
  const QScreen* screen = window.screen();
  return screen ? std::min(wanted, screen->availableGeometry().width()) : wanted;
}

void FitWindowsToCaptions() {
  static const QString kName = QStringLiteral("CaptionFitter");
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!application || application->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
  auto* fitter = new CaptionFitter(application);
  fitter->setObjectName(kName);
  application->installEventFilter(fitter);
}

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

void FitCombosToEntriesAgain() {
  for (QWidget* w : QApplication::allWidgets()) {
    auto* combo = qobject_cast<QComboBox*>(w);
    if (!combo || combo->sizeAdjustPolicy() != QComboBox::AdjustToContentsOnFirstShow) continue;
    // A change of the policy drops the width kept since the first show; the box measures its
    // entries anew when next asked, and then keeps that width as before.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
  }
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

void FitColumnsToEntriesWhenChanged(QAbstractItemView* view) {
  OnEntriesChanged(view, [view] { FitColumnsToEntries(view); });
  if (QAbstractItemModel* model = view->model())
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, view,
                     [view] { QTimer::singleShot(0, view, [view] { FitColumnsToEntries(view); }); });
}

void FitWidthToColumns(QPlainTextEdit* box, int columns) {
  const QFontMetricsF metrics(box->font());
  const int text = static_cast<int>(std::ceil(metrics.horizontalAdvance(QString(columns, QLatin1Char('0')))));
  const int margins = static_cast<int>(std::ceil(2 * box->document()->documentMargin())) + box->cursorWidth();
  box->setMinimumWidth(text + margins + 2 * box->frameWidth() + box->verticalScrollBar()->sizeHint().width());
}
