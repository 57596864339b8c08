#include "platform/qt/FormPlacement.h"

#include <QtCore/QDebug>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>
#include <string>

#include "platform/qt/Registry.h"

namespace platform {
namespace {

std::string PlacementKey(std::string_view programKey, std::string_view section) {
  return std::string(programKey) + "\\FormState\\" + std::string(section);
}

bool OnSomeScreen(const QRect& rect) {
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->availableGeometry().intersects(rect)) return true;
  return false;
}

}  // namespace

bool RestoreFormPlacement(QWidget& window, std::string_view programKey, std::string_view section) {
  const std::string key = PlacementKey(programKey, section);
  RegistryData data;
  try {
    data = RegistryStore(RegistryRoot::CurrentUser).Load();
  } catch (const RegistryError&) {
    return false;  // the start reports an unreadable registry elsewhere
  }
  const auto x = data.ReadInteger(key, "PosX");
  const auto y = data.ReadInteger(key, "PosY");
  const auto width = data.ReadInteger(key, "Width");
  const auto height = data.ReadInteger(key, "Height");
  if (!x || !y || !width || !height || *width <= 0 || *height <= 0) return false;
  const QRect rect(*x, *y, *width, *height);
  if (!OnSomeScreen(rect)) return false;
  window.setGeometry(rect.intersected(QRect(rect.topLeft(), window.maximumSize())));
  if (data.ReadInteger(key, "State").value_or(0) == 2) window.setWindowState(Qt::WindowMaximized);
  return true;
}

bool SaveFormPlacement(const QWidget& window, std::string_view programKey, std::string_view section) {
  const std::string key = PlacementKey(programKey, section);
  const QRect rect = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
  const int state = window.isMaximized() ? 2 : window.isMinimized() ? 1 : 0;
  try {
    RegistryStore(RegistryRoot::CurrentUser).Change([&](RegistryData& d) {
      d.WriteInteger(key, "PosX", rect.x());
      d.WriteInteger(key, "PosY", rect.y());
      d.WriteInteger(key, "Width", rect.width());
      d.WriteInteger(key, "Height", rect.height());
      d.WriteInteger(key, "State", state);
    });
  } catch (const RegistryError& e) {
    qWarning().noquote() << "window placement not stored:" << e.what();
    return false;
  }
  return true;
}

}  // namespace platform
