#pragma once
// The controls of a Qt form as the rule evaluator reads them: found by object name anywhere
// below the form, the way a form owns all of its controls whatever their parents.
#include <QPointer>
#include <QWidget>

#include "order/Stringlistlogic/StringListLogic.h"

class TWidgetLogicForm : public TLogicForm {
 public:
  explicit TWidgetLogicForm(QWidget* form) : form_(form) {}

  std::optional<TLogicControl> FindControl(std::string_view name) const override;

  // What the evaluator reads of one widget.
  static TLogicControl Describe(const QWidget& widget);

 private:
  QPointer<QWidget> form_;
};
