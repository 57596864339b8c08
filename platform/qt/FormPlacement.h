#pragma once
// Window placement kept in the user root of the registry: the position, size and state of a
// top-level window, under the subkey "FormState\<section>" of a program's key, as integer
// values "PosX", "PosY", "Width", "Height" and "State" (0 normal, 1 minimised, 2
// maximised). Position and size are those of the normal (not maximised) window.
#include <string_view>

class QWidget;

namespace platform {

// Applies the stored placement to a window that is not shown yet. A placement that is
// missing, unreadable or lies off every screen leaves the window as it is; false then.
bool RestoreFormPlacement(QWidget& window, std::string_view programKey, std::string_view section);
// Stores the window's placement; false (with the reason in the Qt warning log) when the
// registry refused it.
bool SaveFormPlacement(const QWidget& window, std::string_view programKey, std::string_view section);

}  // namespace platform
