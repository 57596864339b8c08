#include "platform/qt/FormPlacement.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QResizeEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <string>

#include "platform/qt/Registry.h"
#include "platform/qt/ScrollToScreen.h"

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

bool HasFrame(const QWidget& window) {
  if (!window.isWindow() || window.windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
  const Qt::WindowType type = window.windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

// The desktop's frame as the platform reports it for a window that is shown; null before.
QMargins DrawnFrame(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle && window.isVisible() ? handle->frameMargins() : QMargins();
}

// The screen whose available area holds most of `framed`; the window's own screen where
// none holds any of it.
const QScreen* ScreenFor(const QRect& framed, const QWidget& window) {
  const QScreen* best = nullptr;
  qint64 bestArea = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->availableGeometry().intersected(framed);
    const qint64 area = qint64{common.width()} * common.height();
    if (area > bestArea) best = screen, bestArea = area;
  }
  if (best) return best;
  if (const QScreen* own = window.screen()) return own;
  return QGuiApplication::primaryScreen();
}

// FitOnScreen; `shown`: the window is on the screen already, where the desktop placed it
// once and places it no more, so that a window it placed is moved as well where it grew
// past the screen's edge.
void FitWindow(QWidget& window, bool shown) {
  if (!window.isWindow()) return;
  if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  // The minimum size its layout holds it at.
  if (QLayout* layout = window.layout()) layout->activate();
  const QMargins frame = FrameMargins(window);
  const QRect client = window.geometry();
  const QScreen* screen = ScreenFor(client.marginsAdded(frame), window);
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // Content larger than the area scrolls there; buttons, error line and totals stay beside it.
  const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
  QRect wanted = client;
  if (const Qt::Orientations tooLarge = TooLarge(window.minimumSize(), room); ScrollContent(window, tooLarge)) {
    if (QLayout* layout = window.layout()) layout->activate();
    // Its content needs more than the screen there: it takes all the screen has.
    if (tooLarge & Qt::Horizontal) wanted.setWidth(room.width());
    if (tooLarge & Qt::Vertical) wanted.setHeight(room.height());
  }
  QRect fitted = FitIntoArea(wanted, frame, area, window.minimumSize());
  // A window that the program never placed is placed by the desktop, which keeps it on the
  // screen where its size fits: only its size is taken in.
  if (!shown && !window.testAttribute(Qt::WA_Moved)) fitted.moveTopLeft(client.topLeft());
  if (fitted == client) return;
  window.setGeometry(fitted);
}

// Fits every top-level window when it is shown; a window whose frame was estimated then is
// fitted once more, on the next turn of the event loop, when the desktop has drawn its frame
// (the frame's real title bar may be higher than the estimate). A shown window that grows
// (its layout makes it larger for longer texts, a wider list, a message of more lines) grows
// to the right and downwards from where it was fitted: it is fitted again once it has grown.
class ScreenKeeper : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // The desktop may draw the frame around a window without moving its client area (the
    // client stays where it was asked to be): the window learns of the frame when it is
    // first exposed, with no move or resize to follow.
    if (type == QEvent::Expose && watched->isWindowType()) {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowHandle() == watched) FitWhenFramed(*window);
      return false;
    }
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) return false;
    if (!watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || !Fittable(*window)) return false;
    if (type == QEvent::Show) {
      if (event->spontaneous()) return false;
      FitOnScreen(*window);
      window->setProperty(kFramePending, HasFrame(*window) && DrawnFrame(*window).isNull());
      return false;
    }
    FitWhenFramed(*window);
    if (type == QEvent::Resize && window->isVisible()) {
      const auto* resize = static_cast<const QResizeEvent*>(event);
      const QSize before = resize->oldSize();
      if (before.isValid() && (resize->size().width() > before.width() || resize->size().height() > before.height()))
        FitLater(*window);
    }
    return false;
  }

 private:
  static constexpr const char* kFramePending = "qxFramePending";
  static constexpr const char* kFitPending = "qxFitPending";

  // A window fitted with an estimated frame is fitted again once the desktop has drawn it.
  static void FitWhenFramed(QWidget& window) {
    if (!window.property(kFramePending).toBool() || DrawnFrame(window).isNull()) return;
    window.setProperty(kFramePending, false);
    FitLater(window);
  }

  // On the next turn of the event loop, once for all the moves and resizes of this one: the
  // window's geometry is settled then, and the fit's own resize does not come back here
  // while it is being made.
  static void FitLater(QWidget& window) {
    if (window.property(kFitPending).toBool()) return;
    window.setProperty(kFitPending, true);
    QWidget* target = &window;
    QTimer::singleShot(0, target, [target] {
      target->setProperty(kFitPending, false);
      if (target->isVisible()) FitWindow(*target, true);
    });
  }

  static bool Fittable(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
  }
};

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
  // Any value the store may hold: far beyond every screen, but no sum of them overflows.
  static constexpr int32_t kFar = 1 << 20;
  const auto limited = [](int32_t value, int32_t low) { return std::clamp(value, low, kFar); };
  const QRect rect(limited(*x, -kFar), limited(*y, -kFar), limited(*width, 1), limited(*height, 1));
  if (!OnSomeScreen(rect)) return false;
  window.setGeometry(rect.intersected(QRect(rect.topLeft(), window.maximumSize())));
  // Also the normal placement of a maximised window: it comes back when the window is restored.
  FitOnScreen(window);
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

QRect FitIntoArea(const QRect& client, const QMargins& frame, const QRect& area, const QSize& minimum) {
  const int frameWidth = frame.left() + frame.right();
  const int frameHeight = frame.top() + frame.bottom();
  const QSize room(std::max(1, area.width() - frameWidth), std::max(1, area.height() - frameHeight));
  const QSize size = client.size().boundedTo(room).expandedTo(minimum);
  // The frame's corner within the area; a frame wider or higher than the area keeps its top
  // left corner on it.
  const int left = std::max(area.left(), std::min(client.left() - frame.left(), area.right() + 1 - (size.width() + frameWidth)));
  const int top = std::max(area.top(), std::min(client.top() - frame.top(), area.bottom() + 1 - (size.height() + frameHeight)));
  return QRect(QPoint(left + frame.left(), top + frame.top()), size);
}

QMargins FrameMargins(const QWidget& window) {
  if (!HasFrame(window)) return {};
  if (const QMargins drawn = DrawnFrame(window); !drawn.isNull()) return drawn;
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != &window && HasFrame(*other) && other->windowType() == window.windowType())
      if (const QMargins drawn = DrawnFrame(*other); !drawn.isNull()) return drawn;
  const QStyle* style = window.style();
  const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
  const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return {border, title + border, border, border};
}

void FitOnScreen(QWidget& window) { FitWindow(window, false); }

void KeepWindowsOnScreen() {
  static const QString kName = QStringLiteral("ScreenKeeper");
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || application->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
  auto* keeper = new ScreenKeeper(application);
  keeper->setObjectName(kName);
  application->installEventFilter(keeper);
}

}  // namespace platform
