/*
 * Carries messages with two integer arguments to windows of this process or of another one. A send
 * or post first asks the hub whether the target address belongs to a window of this process; if so
 * the handler is called or an event queued, otherwise the message is packed into a frame and
 * handed to the hub. A window enters the hub under a local address when it is made; registering
 * replaces that address with a socket path, and unregistering puts it back.
 */
#include "platform/qt/WindowMessages.h"

#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/qt/MessageHub.h"
#include "platform/qt/WindowRegistry.h"

namespace platform {
namespace {

using namespace message_detail;

std::atomic<int64_t> g_sendTimeoutMs{30000};

Frame Request(Kind kind, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Frame f;
  f.kind = kind;
  f.message = message;
  f.wParam = wParam;
  f.lParam = lParam;
  f.sender = ApplicationWindowHandle();
  return f;
}

}  // namespace

WindowHandle ApplicationWindowHandle() { return static_cast<WindowHandle>(::getpid()); }

MessageWindow::MessageWindow(Handler handler, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  impl_->handler = std::move(handler);
  // The local address is kept apart from the current one, so that Unregister can restore it after
  // a socket path has taken its place.
  impl_->localAddress = "local:" + std::to_string(Hub::Instance().NextLocalSerial());
  impl_->address = impl_->localAddress;
  Hub::Instance().AddWindow(impl_.get());
}

// The hub was given a bare pointer to impl_, so it must drop the window before impl_ is destroyed.
MessageWindow::~MessageWindow() {
  Unregister();
  Hub::Instance().RemoveWindow(impl_.get());
}

bool MessageWindow::Register(std::string_view className) {
  // A window has one registration at a time. The former one is dropped first, so when
  // RegisterSocket then throws, the window is left unregistered.
  Unregister();
  try {
    if (!QCoreApplication::instance()) throw std::runtime_error("no application object");
    SocketRegistration registration = RegisterSocket(className);
    Impl* w = impl_.get();
    // The notifier knows the descriptor only by number; the listener is therefore moved into impl_
    // below and stays open for as long as the window is registered.
    auto* notifier = new QSocketNotifier(registration.listener.get(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [w] { Hub::Instance().AcceptAll(w); });
    impl_->listener = std::move(registration.listener);
    impl_->listenNotifier = notifier;
    impl_->lock = std::move(registration.lock);
    impl_->className = std::string(className);
    impl_->address = std::move(registration.path);
    return true;
  } catch (const std::exception& e) {
    Warn(QStringLiteral("cannot register window class \"%1\": %2")
             .arg(QString::fromLatin1(className.data(), static_cast<qsizetype>(className.size())),
                  QString::fromLocal8Bit(e.what())));
    return false;
  }
}

void MessageWindow::Unregister() {
  // A valid listener is the mark of a registered window, so a repeated call does nothing.
  if (!impl_->listener.valid()) return;
  for (const auto& in : impl_->inbound) in->channel.Close();
  impl_->inbound.clear();
  if (impl_->listenNotifier) {
    // deleteLater waits for the event loop, so the notifier is switched off at once: it must not
    // watch a number that is closed below and may be given to another descriptor.
    impl_->listenNotifier->setEnabled(false);
    impl_->listenNotifier->deleteLater();
  }
  impl_->listenNotifier = nullptr;
  impl_->listener.Reset();
  // The address is still the socket path here and the lock is still held; both are given up only
  // after the files are gone.
  RemoveRegistration(impl_->address);
  impl_->lock.Reset();
  impl_->className.clear();
  impl_->address = impl_->localAddress;
}

bool MessageWindow::IsRegistered() const { return impl_->listener.valid(); }

const std::string& MessageWindow::ClassName() const { return impl_->className; }

WindowRef MessageWindow::Ref() const {
  // The address is copied as it stands: a reference taken before Register or Unregister keeps the
  // former one.
  return {impl_->className, ApplicationWindowHandle(), impl_->address};
}

bool MessageWindow::event(QEvent* event) {
  if (event->type() != MessageEventType()) return QObject::event(event);
  // The result is dropped, since nobody waits for a posted message.
  Deliver(impl_.get(), static_cast<MessageEvent*>(event)->message);
  return true;
}

std::optional<WindowRef> FindWindowByClass(std::string_view className) {
  std::vector<RegisteredWindow> candidates;
  try {
    candidates = RegisteredWindows(className);
  } catch (const std::exception& e) {
    Warn(QStringLiteral("cannot look for windows: %1").arg(QString::fromLocal8Bit(e.what())));
    return std::nullopt;
  }
  Hub& hub = Hub::Instance();
  for (const RegisteredWindow& c : candidates) {
    // A window of this process needs neither the lock test nor a connection, as its messages use
    // no socket.
    if (hub.LocalWindow(c.path)) return WindowRef{std::string(className), c.pid, c.path};
    // The socket of a killed owner may still take a connection whose messages nobody reads;
    // its free lock shows it gone before anything is sent to it.
    if (RemoveIfStale(c.path)) continue;
    // A held lock is not enough: a window to which no link can be had is passed over for the next
    // older one.
    if (hub.LinkFor(c.path)) return WindowRef{std::string(className), c.pid, c.path};
  }
  return std::nullopt;
}

// The optional keeps failure apart from a handler result of 0, which is a valid answer.
std::optional<intptr_t> SendWindowMessage(const WindowRef& target, uint32_t message,
                                          uintptr_t wParam, intptr_t lParam) {
  if (!target.IsValid()) return std::nullopt;
  Hub& hub = Hub::Instance();
  if (MessageWindow::Impl* w = hub.LocalWindow(target.address)) {
    WindowMessage m{message, wParam, lParam, ApplicationWindowHandle(), true};
    // The handler runs within this call, so SendTimeout() plays no part here.
    return Deliver(w, m);
  }
  return hub.SendRemote(target.address, Request(Kind::Send, message, wParam, lParam));
}

bool PostWindowMessage(const WindowRef& target, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) {
  if (!target.IsValid()) return false;
  Hub& hub = Hub::Instance();
  if (MessageWindow::Impl* w = hub.LocalWindow(target.address)) {
    WindowMessage m{message, wParam, lParam, ApplicationWindowHandle(), false};
    // Qt owns the queued event and deletes it after delivery, or together with the window if that
    // goes first.
    QCoreApplication::postEvent(w->self, new MessageEvent(m));
    return true;
  }
  return hub.PostRemote(target.address, Request(Kind::Post, message, wParam, lParam));
}

void SetSendTimeout(std::chrono::milliseconds timeout) {
  // Values below one millisecond are raised: 0 and -5 both store 1.
  g_sendTimeoutMs = std::max<int64_t>(1, timeout.count());
}

std::chrono::milliseconds SendTimeout() { return std::chrono::milliseconds(g_sendTimeoutMs.load()); }

}  // namespace platform
