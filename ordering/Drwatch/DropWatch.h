#pragma once
// Makes one control accept files dragged from the desktop and reports every drop with its
// point and the dropped paths. It watches the control's events and passes everything on
// untouched except drags of local files: drags made inside the program (the order list's
// own rows, for example) and any other event reach the control as before.
//
// A drag is taken when every entry it carries is a local file; the paths are reported whole,
// in the order the drag lists them, as native paths. While `Enabled` is false such drags are
// refused; a change takes effect at once. When the watched control is destroyed the watch
// disables itself and forgets it; it watches again only when a control is set anew.
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <functional>
#include <string>
#include <vector>

class QDropEvent;
class QWidget;

class TDropWatch : public QObject {
 public:
  // The drop point in the watched control's coordinates, and the paths.
  using TFilesDroppedEvent =
      std::function<void(TDropWatch& sender, int x, int y, const std::vector<std::string>& files)>;

  explicit TDropWatch(QObject* owner = nullptr);
  ~TDropWatch() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  QWidget* WatchControl() const { return control_; }
  // None allowed. A scroll area is watched on its viewport, where drops arrive.
  void SetWatchControl(QWidget* control);
  bool Hooked() const { return hooked_; }

  TFilesDroppedEvent OnFilesDropped;  // unassigned: drops are taken without effect

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Hook();
  void Unhook();
  void ControlDestroyed();
  void AcceptDrops();
  // The local paths the drag carries; empty when it is no drag of local files only.
  static std::vector<std::string> LocalFiles(const QDropEvent& event);

  bool enabled_ = false;
  bool hooked_ = false;
  bool acceptTurnedOn_ = false;  // the target took no drops before
  QPointer<QWidget> control_;
  QPointer<QWidget> target_;  // where the events arrive: the control or its viewport
  QMetaObject::Connection destroyed_;
};
