/*
 * Turns live Qt widgets into the plain records that the rule evaluator reads. FindControl looks a
 * name up below the form and hands the widget to Describe, which takes caption, visibility, check
 * state and item count at that moment. Nothing is cached, so each lookup sees the current state of
 * the form. Names and texts cross between Qt's Unicode and the evaluator's code page 1252 on the
 * way in and out.
 */
#include "ordering/Profile/WidgetLogicForm.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

#include "platform/core/codepage.h"

namespace {

std::string ToEngineText(const QString& text) { return platform::To1252(text.toStdString()); }

// The text of a tab page: the caption of its tab in the tab widget that holds it.
QString TabText(const QWidget& page) {
  // A QTabWidget keeps its pages in an inner stack, so the tab widget is not the page's direct
  // parent and the walk has to go up.
  for (const QWidget* p = page.parentWidget(); p; p = p->parentWidget()) {
    if (const auto* tabs = qobject_cast<const QTabWidget*>(p)) {
      // A widget that merely lies somewhere inside a page is not a page itself: indexOf gives -1
      // and the caption stays empty.
      const int index = tabs->indexOf(const_cast<QWidget*>(&page));
      return index >= 0 ? tabs->tabText(index) : QString();
    }
  }
  return {};
}

QString EditText(const QWidget& widget) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) return edit->text();
  if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) return combo->currentText();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget)) return spin->text();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget)) return plain->toPlainText();
  if (const auto* rich = qobject_cast<const QTextEdit*>(&widget)) return rich->toPlainText();
  return {};
}

}  // namespace

TLogicControl TWidgetLogicForm::Describe(const QWidget& widget) {
  TLogicControl c;
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    c.Caption = ToEngineText(label->text());
    if (const QWidget* buddy = label->buddy()) {
      c.FocusName = ToEngineText(buddy->objectName());
      c.FocusText = ToEngineText(EditText(*buddy));
    }
  } else if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
    c.Caption = ToEngineText(group->title());
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
    c.Caption = ToEngineText(button->text());
  } else {
    c.Caption = ToEngineText(TabText(widget));
  }
  // The widget's own flag (a hidden parent does not hide it in this sense).
  c.Visible = !widget.isHidden();
  // A push button made checkable does not count. Both accepted classes derive from
  // QAbstractButton, which makes the static cast below valid.
  c.Checkable = qobject_cast<const QCheckBox*>(&widget) || qobject_cast<const QRadioButton*>(&widget);
  if (c.Checkable) c.Checked = static_cast<const QAbstractButton&>(widget).isChecked();
  if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
    c.IsComboBox = true;
    c.ItemCount = combo->count();
  }
  return c;
}

std::optional<TLogicControl> TWidgetLogicForm::FindControl(std::string_view name) const {
  // The QPointer turns null when the form is destroyed, so a late lookup finds nothing.
  if (!form_ || name.empty()) return std::nullopt;
  const QString objectName = QString::fromStdString(platform::Utf8From1252(name));
  const QWidget* widget = form_->findChild<QWidget*>(objectName);
  if (!widget) return std::nullopt;
  return Describe(*widget);
}
