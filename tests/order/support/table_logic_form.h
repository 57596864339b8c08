#pragma once
// A form for the rule evaluator given as a table of controls by name.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "order/Stringlistlogic/StringListLogic.h"

namespace qxtest {

class TableLogicForm : public TLogicForm {
 public:
  std::optional<TLogicControl> FindControl(std::string_view name) const override {
    auto it = controls.find(std::string(name));
    if (it == controls.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, TLogicControl> controls;
};

}  // namespace qxtest
