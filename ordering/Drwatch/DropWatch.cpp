/*
 * Filters the events of one widget and turns drags of local files into a callback. SetWatchControl
 * moves the filter from the old control to the new one, and eventFilter judges each drag by the
 * list LocalFiles returns, where an empty list means the event is not for this watch. Enabling and
 * hooking may come in either order, since both end in AcceptDrops.
 */
#include "ordering/Drwatch/DropWatch.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QWidget>

TDropWatch::TDropWatch(QObject* owner) : QObject(owner) {}

// The accept-drops setting would outlast the watch, so it is put back here.
TDropWatch::~TDropWatch() { Unhook(); }

void TDropWatch::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  if (hooked_) AcceptDrops();
}

void TDropWatch::AcceptDrops() {
  // Qt offers drags only to widgets that accept drops: turn that on while enabled, and off
  // again only where it was this watch that turned it on.
  if (!target_) return;
  if (enabled_ && !target_->acceptDrops()) {
    target_->setAcceptDrops(true);
    acceptTurnedOn_ = true;
  } else if (!enabled_ && acceptTurnedOn_) {
    target_->setAcceptDrops(false);
    acceptTurnedOn_ = false;
  }
}

void TDropWatch::SetWatchControl(QWidget* control) {
  if (control == control_) return;
  Unhook();
  control_ = control;
  Hook();
}

void TDropWatch::Hook() {
  if (!control_) return;
  auto* area = qobject_cast<QAbstractScrollArea*>(control_.data());
  target_ = area ? area->viewport() : control_.data();
  target_->installEventFilter(this);
  // The connection is kept so that Unhook can cut it; otherwise the later death of a former
  // control would disable the watch on the current one.
  destroyed_ = connect(control_.data(), &QObject::destroyed, this, [this] { ControlDestroyed(); });
  hooked_ = true;
  AcceptDrops();
}

void TDropWatch::Unhook() {
  if (!hooked_) return;
  if (target_) {
    target_->removeEventFilter(this);
    if (acceptTurnedOn_) target_->setAcceptDrops(false);
  }
  acceptTurnedOn_ = false;
  disconnect(destroyed_);
  target_ = nullptr;
  hooked_ = false;
}

void TDropWatch::ControlDestroyed() {
  SetEnabled(false);
  Unhook();
  control_ = nullptr;
}

std::vector<std::string> TDropWatch::LocalFiles(const QDropEvent& event) {
  std::vector<std::string> files;
  // Drags started inside the program are its own business.
  if (event.source() || !event.mimeData() || !event.mimeData()->hasUrls()) return files;
  for (const QUrl& url : event.mimeData()->urls()) {
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    // One entry that is no local file empties the whole list: two files and a web address are
    // passed on, not reported as two files.
    if (path.isEmpty()) return {};
    files.push_back(QFile::encodeName(path).toStdString());
  }
  return files;
}

bool TDropWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched != target_ || !control_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      if (LocalFiles(*drag).empty()) return false;
      // A control that accepts drops by itself still gets these events while the watch is off, so
      // they are refused here and kept from it.
      if (!enabled_) {
        drag->ignore();
        return true;
      }
      // Copy is set whatever the source proposes, so that a source offering a move is not told its
      // files were moved.
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::vector<std::string> files = LocalFiles(*drop);
      if (files.empty()) return false;
      if (!enabled_) {
        drop->ignore();
        return true;
      }
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      // The event counts from the viewport's corner: with a viewport at (2, 25) in its control, a
      // drop at (10, 10) is reported as (12, 35).
      const QPoint point = target_->mapTo(control_.data(), drop->position().toPoint());
      if (OnFilesDropped) OnFilesDropped(*this, point.x(), point.y(), files);
      return true;
    }
    default:
      return false;
  }
}
