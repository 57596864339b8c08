#pragma once
// Whether a window shows its texts whole. Every visible label, button, check box, group-box
// title, tab, combo-box entry, list entry and list column is measured with its own font and
// the style's margins (what the style asks around a text) and compared with the room the
// layout gave it; a label that wraps its text, with the height its lines need at its width. The measure comes from the fonts this machine has, so it holds everywhere.
// A window is as wide as its caption needs in the title bar: the caption in the application's
// font made bold, beside the frame's icon and its three buttons (minimise, maximise, close),
// each as wide as a title bar of a line and a half of that font is high.
#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QScreen>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/qt/MessageBoxes.h"
#include "platform/qt/ScrollToScreen.h"
#include "platform/qt/Translation.h"

namespace qxtest {

struct CutWidget {
  std::string name;  // objectName, or the class where a widget has none
  std::string text;  // the text that does not fit
  int needed = 0;    // pixels the text needs
  int given = 0;     // pixels the widget gives it
};

namespace fitdetail {

inline std::string NameOf(const QObject* w) {
  const QString name = w->objectName();
  return (name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name).toStdString();
}

// The widest line of `text` in `metrics`, with a mnemonic's "&" taken out.
inline int TextWidth(const QFontMetrics& metrics, const QString& text, bool mnemonic = true) {
  QString shown = text;
  if (mnemonic) shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
  int widest = 0;
  // Blanks at the end of a line show nothing.
  for (QString line : shown.split(QLatin1Char('\n'))) {
    while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  return widest;
}

inline void Check(std::vector<CutWidget>& cut, const QObject* w, const QString& text, int needed, int given) {
  if (needed > given) cut.push_back({NameOf(w), text.toStdString(), needed, given});
}

// A label that wraps its text shows every line: the height its text needs at the label's
// width (heightForWidth, from the label's own font) is what the label has; that height lies
// inside every widget it sits in (their edges clip it); and no shown widget drawn after it
// (a later sibling of it or of a widget it sits in) covers it.
inline void CheckWrappedLabel(std::vector<CutWidget>& cut, const QLabel* label, const QWidget& root) {
  const QString text = label->text();
  const int needed = label->heightForWidth(label->width());
  Check(cut, label, text + QStringLiteral(" (height)"), needed, label->height());
  // A word longer than a line does not wrap: the lines are as wide as it.
  if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(text)) {
    const int width = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    int flags = Qt::TextWordWrap | static_cast<int>(label->alignment());
    if (label->buddy()) flags |= Qt::TextShowMnemonic;
    const QRect lines = label->fontMetrics().boundingRect(QRect(0, 0, width, 1 << 20), flags, text);
    Check(cut, label, text + QStringLiteral(" (width)"), lines.width(), width);
  }
  // The rectangle the text needs, in the root's coordinates.
  const QRect wanted(label->mapTo(&root, QPoint(0, 0)), QSize(label->width(), std::max(needed, 0)));
  QRect shown = wanted;
  for (const QWidget* w = label; w != &root && w->parentWidget(); w = w->parentWidget()) {
    const QWidget* parent = w->parentWidget();
    // Content that scrolls (a window larger than the screen) shows every part of it in turn.
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        area && area->viewport() == parent)
      break;
    shown &= QRect(parent->mapTo(&root, QPoint(0, 0)), parent->size());
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
      const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
      if (!sibling || sibling->isWindow() || !sibling->isVisibleTo(&root)) continue;
      const QRect over = QRect(sibling->mapTo(&root, QPoint(0, 0)), sibling->size()) & wanted;
      if (!over.isEmpty())
        cut.push_back({NameOf(label), (text + QStringLiteral(" (covered by ") + NameOf(sibling).c_str() +
                                       QStringLiteral(")")).toStdString(),
                       wanted.bottom() + 1, over.top()});
    }
  }
  if (shown != wanted) Check(cut, label, text + QStringLiteral(" (clipped)"), wanted.height(), shown.height());
}

inline void CheckLabel(std::vector<CutWidget>& cut, const QLabel* label) {
  if (label->wordWrap() || label->text().isEmpty()) return;
  QString text = label->text();
  if (Qt::mightBeRichText(text) && label->textFormat() != Qt::PlainText) {
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    doc.setDocumentMargin(0);
    doc.setHtml(text);
    text = doc.toPlainText();
  }
  const int needed = TextWidth(label->fontMetrics(), text, label->buddy() != nullptr);
  const int indent = std::max(0, label->indent());
  Check(cut, label, text, needed + indent, label->contentsRect().width() - 2 * label->margin());
}

// The room a button's style leaves for the text: the button's size minus what the style puts
// around a text of zero width (frame, margins, indicator and its spacing, icon).
inline void CheckButton(std::vector<CutWidget>& cut, QAbstractButton* button) {
  if (button->text().isEmpty()) return;
  const QFontMetrics metrics = button->fontMetrics();
  const int text = TextWidth(metrics, button->text());
  const QSize hint = button->sizeHint();
  // sizeHint() is text + style around it, but a push button's hint has a minimum width of its
  // own: take the style's part from a text of zero width instead.
  int around = 0;
  if (auto* push = qobject_cast<QPushButton*>(button)) {
    QStyleOptionButton opt;
    opt.initFrom(push);
    opt.features = push->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    if (push->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (push->isFlat()) opt.features |= QStyleOptionButton::Flat;
    opt.icon = push->icon();
    opt.iconSize = push->iconSize();
    const int iconWidth = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
    around = push->style()->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(iconWidth, metrics.height()), push).width();
  } else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
    around = hint.width() - text;
  } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
    around = hint.width() - text;
  } else {
    around = hint.width() - text;
  }
  Check(cut, button, button->text(), text + around, button->width());
}

inline void CheckGroupBox(std::vector<CutWidget>& cut, QGroupBox* box) {
  if (box->title().isEmpty()) return;
  QStyleOptionGroupBox opt;
  opt.initFrom(box);
  opt.text = box->title();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const QFontMetrics metrics = box->fontMetrics();
  int width = TextWidth(metrics, box->title()) + metrics.horizontalAdvance(QLatin1Char(' '));
  if (box->isCheckable()) {
    opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    width += box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, box) +
             box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, box);
  }
  const int needed = box->style()->sizeFromContents(QStyle::CT_GroupBox, &opt, QSize(width, metrics.height()), box).width();
  Check(cut, box, box->title(), needed, box->width());
}

inline void CheckTabs(std::vector<CutWidget>& cut, const QTabBar* tabs) {
  QStyleOptionTab opt;
  opt.initFrom(tabs);
  const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, tabs);
  const QFontMetrics metrics = tabs->fontMetrics();
  for (int i = 0; i < tabs->count(); ++i) {
    opt.text = tabs->tabText(i);
    const QSize text(TextWidth(metrics, opt.text) + space, metrics.height());
    const int needed = tabs->style()->sizeFromContents(QStyle::CT_TabBarTab, &opt, text, tabs).width();
    // A tab that is narrower than it asks, or lies partly outside the bar, is cut.
    Check(cut, tabs, opt.text, needed, tabs->tabRect(i).intersected(tabs->rect()).width());
  }
}

inline void CheckCombo(std::vector<CutWidget>& cut, const QComboBox* combo) {
  if (combo->isEditable() || combo->count() == 0) return;
  QStyleOptionComboBox opt;
  opt.initFrom(combo);
  opt.editable = false;
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
  const QFontMetrics metrics = combo->fontMetrics();
  for (int i = 0; i < combo->count(); ++i) {
    const QString text = combo->itemText(i);
    int needed = metrics.horizontalAdvance(text);
    if (!combo->itemIcon(i).isNull()) needed += combo->iconSize().width() + 4;
    Check(cut, combo, text, needed, field.width());
  }
}

// A list entry is cut where the widest entry needs more than the list shows without scrolling.
inline void CheckListView(std::vector<CutWidget>& cut, const QListView* list) {
  if (!list->model() || list->viewMode() == QListView::IconMode || list->isWrapping()) return;
  const int rows = list->model()->rowCount(list->rootIndex());
  const int column = list->modelColumn();
  for (int row = 0; row < rows; ++row) {
    const QModelIndex index = list->model()->index(row, column, list->rootIndex());
    if (list->isRowHidden(row)) continue;
    const int needed = list->sizeHintForIndex(index).width();
    Check(cut, list, index.data().toString(), needed, list->viewport()->width());
  }
}

// Every column of a table or tree is as wide as its caption and its entries ask.
inline void CheckColumns(std::vector<CutWidget>& cut, const QAbstractItemView* view, const QHeaderView* header) {
  if (!view->model() || !header) return;
  const int columns = header->count();
  for (int c = 0; c < columns; ++c) {
    if (header->isSectionHidden(c)) continue;
    const int given = header->sectionSize(c);
    const QString caption = view->model()->headerData(c, header->orientation()).toString();
    if (header->isVisible()) Check(cut, view, caption, header->sectionSizeHint(c), given);
    Check(cut, view, caption + QStringLiteral(" (entries)"), view->sizeHintForColumn(c), given);
  }
}

// The caption of a window with a frame (not more than the screen offers).
inline void CheckCaption(std::vector<CutWidget>& cut, const QWidget& window) {
  if (!window.isWindow() || window.windowFlags().testFlag(Qt::FramelessWindowHint)) return;
  if (window.windowType() != Qt::Window && window.windowType() != Qt::Dialog) return;
  QString caption = window.windowTitle();
  caption.remove(QStringLiteral("[*]"));
  if (caption.isEmpty()) caption = QCoreApplication::applicationName();
  QFont font = window.font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  int needed = metrics.horizontalAdvance(caption) + 4 * (metrics.height() * 3 / 2);
  if (window.screen()) needed = std::min(needed, window.screen()->availableGeometry().width());
  Check(cut, &window, caption + QStringLiteral(" (caption)"), needed, window.width());
}

}  // namespace fitdetail

// Every widget below and including `root` whose text is cut, shown or not: the window is
// laid out first, and a widget counts when it would be visible with the window.
inline std::vector<CutWidget> CutWidgets(QWidget& root) {
  using namespace fitdetail;
  root.ensurePolished();
  QCoreApplication::processEvents();  // sizes that follow the entries, then the layout
  if (root.layout()) root.layout()->activate();
  QCoreApplication::processEvents();
  std::vector<CutWidget> cut;
  QList<QWidget*> widgets = root.findChildren<QWidget*>();
  widgets.prepend(&root);
  CheckCaption(cut, root);
  for (QWidget* w : widgets) {
    if (w != &root && !w->isVisibleTo(&root)) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->wordWrap() && !label->text().isEmpty()) CheckWrappedLabel(cut, label, root);
      else CheckLabel(cut, label);
    }
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) CheckButton(cut, button);
    else if (auto* box = qobject_cast<QGroupBox*>(w)) CheckGroupBox(cut, box);
    else if (auto* tabs = qobject_cast<QTabBar*>(w)) CheckTabs(cut, tabs);
    else if (auto* combo = qobject_cast<QComboBox*>(w)) CheckCombo(cut, combo);
    else if (auto* list = qobject_cast<QListView*>(w)) CheckListView(cut, list);
    else if (auto* tree = qobject_cast<QTreeView*>(w)) {
      CheckColumns(cut, tree, tree->header());
    } else if (auto* table = qobject_cast<QTableView*>(w)) {
      CheckColumns(cut, table, table->horizontalHeader());
    }
  }
  return cut;
}

// What of a message box is cut, the box made as the programs show it.
inline std::vector<CutWidget> CutInMessageBox(const std::string& text, const std::string& title, TMessageIcon icon,
                                              TMessageButtons buttons) {
  QMessageBox box;
  platform::PrepareMessageBox(box, text, title, icon, buttons);
  box.show();
  std::vector<CutWidget> cut = CutWidgets(box);
  box.hide();
  return cut;
}

// What of `window` lies off the available area of its screen: the window's frame where it
// reaches past the area, and every push button, button box and part kept in sight
// (platform::KeepInSight) that the window shows but not whole on the area: cut by the
// window's edge, by a widget it lies in, or off the screen. Buttons inside a scroll area are
// reached by scrolling and count as shown.
inline std::vector<CutWidget> OffTheScreen(QWidget& window) {
  std::vector<CutWidget> off;
  QCoreApplication::processEvents();
  const QScreen* screen = window.screen();
  if (!screen) return {{fitdetail::NameOf(&window), "no screen", 1, 0}};
  const QRect area = screen->availableGeometry();
  const QRect frame = window.frameGeometry();
  const auto where = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  if (!area.contains(frame))
    off.push_back({fitdetail::NameOf(&window), "frame " + where(frame) + " beyond the area " + where(area),
                   std::max(frame.right() - area.right(), frame.bottom() - area.bottom()), 0});
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != &window) continue;
    const bool kept = platform::KeptInSight(*w);
    if (!kept && !qobject_cast<QPushButton*>(w) && !qobject_cast<QDialogButtonBox*>(w)) continue;
    const QRect wanted(w->mapToGlobal(QPoint(0, 0)), w->size());
    QRect shown = wanted & area;
    bool scrolls = false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
      if (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QAbstractItemView*>(p)) scrolls = true;
      shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
      if (p->isWindow()) break;
    }
    if (scrolls && !kept) continue;
    if (shown != wanted)
      off.push_back({fitdetail::NameOf(w), "shown " + where(shown) + " of " + where(wanted), wanted.height(),
                     shown.height()});
  }
  return off;
}

// One line per cut widget, for a test's failure message.
inline std::string Describe(const std::vector<CutWidget>& cut) {
  std::string out;
  for (const CutWidget& c : cut)
    out += c.name + " \"" + c.text + "\": needs " + std::to_string(c.needed) + ", has " + std::to_string(c.given) + "\n";
  return out;
}

// Whether the text box shows its longest line and has no horizontal scrolling to do.
inline bool ShowsWholeLines(QPlainTextEdit& box) {
  if (box.parentWidget() && box.window()->layout()) box.window()->layout()->activate();
  QCoreApplication::processEvents();
  return box.horizontalScrollBar()->maximum() == 0;
}

// The name of a {case, language} test of a table of windows: "<case>_German" or "<case>_English".
template <typename Info>
std::string FitCaseName(const Info& info) {
  return std::string(std::get<0>(info.param).name) +
         (std::get<1>(info.param) == kLanguageGerman ? "_German" : "_English");
}

}  // namespace qxtest
