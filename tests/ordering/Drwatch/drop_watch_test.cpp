// The drop target on a control that records what reaches it, with drags made as the
// desktop makes them.
#include "ordering/Drwatch/DropWatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>
#include <memory>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Notes the events that reach it.
class RecordingControl : public QWidget {
 public:
  // Accepting drops makes the control a drop target of its own, so a drag the watch leaves alone
  // has somewhere to go.
  RecordingControl() { setAcceptDrops(true); }
  std::vector<QEvent::Type> seen;

 protected:
  bool event(QEvent* e) override {
    // Noted before any handling, and limited to these types, so tests can compare the exact
    // sequence without paint or layout events in it. An event consumed by an event filter does not
    // get here and leaves no entry.
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop ||
        e->type() == QEvent::MouseButtonPress)
      seen.push_back(e->type());
    if (e->type() == QEvent::DragEnter) {
      e->accept();  // what the control itself answers
      return true;
    }
    return QWidget::event(e);
  }
};

// One call of the handler, so the number of elements in drops is the number of reported drops.
struct Drop {
  int x = 0, y = 0;
  std::vector<std::string> files;
};

// Fixture in which made-up drag events go to a widget, the watch picks out the file drops, and its
// handler files them in drops. Controls are locals of the test bodies and die before the watch, so
// a test may end with the watched control already destroyed.
class DropWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    watch.OnFilesDropped = [this](TDropWatch& sender, int x, int y, const std::vector<std::string>& files) {
      EXPECT_EQ(&sender, &watch);
      drops.push_back({x, y, files});
    };
  }
  static std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls) {
    auto mime = std::make_unique<QMimeData>();
    // Stored as a URL list, the format in which desktops hand over files.
    mime->setUrls(urls);
    return mime;
  }
  static QList<QUrl> Files(const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
    return urls;
  }
  // The three steps of a drag onto a point of `target`; whether the target took the drag.
  static bool DragOnto(QWidget* target, const QMimeData& mime, QPoint at = {7, 9}) {
    // The event keeps only a pointer to the mime data, so the caller's object has to live until
    // both events are sent.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // Read before the drop is sent. The drop follows even after a refusal, which lets tests show
    // that a refused drag reports nothing.
    const bool taken = enter.isAccepted();
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return taken;
  }

  TDropWatch watch;
  std::vector<Drop> drops;
};

TEST_F(DropWatchTest, ThreeFilesGiveOneEventWithThePathsInOrder) {
  RecordingControl control;
  watch.SetWatchControl(&control);
  watch.SetEnabled(true);
  ASSERT_TRUE(watch.Hooked());
  // The names are deliberately unsorted, and one has a blank and an umlaut: order and encoding
  // both have to survive the way through the URLs.
  const auto mime = Urls(Files({"/data/b.vzk", "/data/a.vzk", "/data/Ä c.vzk"}));
  EXPECT_TRUE(DragOnto(&control, *mime, {31, 12}));
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].x, 31);
  EXPECT_EQ(drops[0].y, 12);
  EXPECT_THAT(drops[0].files, ElementsAre("/data/b.vzk", "/data/a.vzk", "/data/Ä c.vzk"));
  EXPECT_THAT(control.seen, IsEmpty()) << "a file drop is the watch's own";
}

TEST_F(DropWatchTest, LongPathsArriveWhole) {
  RecordingControl control;
  watch.SetWatchControl(&control);
  watch.SetEnabled(true);
  // 1 + 150 + 1 + 148 + 4 gives 304 characters, more than the 260 of the classic Windows path
  // limit.
  const std::string path = "/" + std::string(150, 'a') + "/" + std::string(148, 'b') + ".vzk";
  ASSERT_EQ(path.size(), 304u);
  DragOnto(&control, *Urls(Files({path})));
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_THAT(drops[0].files, ElementsAre(path));
}

TEST_F(DropWatchTest, DisabledRefusesAndEnablingTakesEffectAtOnce) {
  RecordingControl control;
  watch.SetWatchControl(&control);
  const auto mime = Urls(Files({"/data/a.vzk"}));
  EXPECT_FALSE(watch.Enabled()) << "off until enabled";
  // RecordingControl accepts each DragEnter it receives, so a refusal here means that the disabled
  // watch kept the file drag from it.
  EXPECT_FALSE(DragOnto(&control, *mime));
  EXPECT_THAT(drops, IsEmpty());

  watch.SetEnabled(true);
  EXPECT_TRUE(DragOnto(&control, *mime));
  EXPECT_EQ(drops.size(), 1u);

  watch.SetEnabled(false);
  // The count stays at 1 from the drop before, so switching off works while the control remains
  // set.
  EXPECT_FALSE(DragOnto(&control, *mime));
  EXPECT_EQ(drops.size(), 1u);
}

TEST_F(DropWatchTest, OtherDragsAndEventsReachTheControlUnchanged) {
  RecordingControl control;
  watch.SetWatchControl(&control);
  watch.SetEnabled(true);
  // Each case holds a function that builds its data, since every drag needs a mime object of its
  // own. In the last case a single web address among files is enough to make the whole drag none
  // of the watch's business.
  const struct {
    const char* what;
    std::function<std::unique_ptr<QMimeData>()> mime;
  } cases[] = {
      {"the control's own rows",
       [] {
         auto m = std::make_unique<QMimeData>();
         m->setData("application/x-qabstractitemmodeldatalist", "rows");
         return m;
       }},
      {"text", [] {
         auto m = std::make_unique<QMimeData>();
         m->setText("/data/a.vzk");
         return m;
       }},
      {"a web address", [] { return Urls({QUrl("https://example.com/a.vzk")}); }},
      {"a web address among files",
       [] { return Urls({QUrl::fromLocalFile("/data/a.vzk"), QUrl("https://example.com/b.vzk")}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    control.seen.clear();
    EXPECT_TRUE(DragOnto(&control, *c.mime())) << "the control's own answer";
    // Both steps have to arrive; a watch that passed on the enter but kept the drop would leave
    // the control with half a drag.
    EXPECT_THAT(control.seen, ElementsAre(QEvent::DragEnter, QEvent::Drop));
  }
  EXPECT_THAT(drops, IsEmpty());

  // Events that are no drags must also get through while the watch is enabled.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  control.seen.clear();
  QCoreApplication::sendEvent(&control, &press);
  EXPECT_THAT(control.seen, ElementsAre(QEvent::MouseButtonPress));
}

TEST_F(DropWatchTest, AScrollAreaIsWatchedOnItsViewportAndReportsInItsOwnCoordinates) {
  QListWidget list;
  list.resize(200, 150);
  list.show();
  // Gives the viewport its final place inside the list, on which the mapping below depends.
  QCoreApplication::processEvents();
  watch.SetWatchControl(&list);
  watch.SetEnabled(true);
  const QPoint inViewport(20, 30);
  // In a scroll area the viewport covers the contents and receives the drags, while the caller
  // names only the list.
  EXPECT_TRUE(DragOnto(list.viewport(), *Urls(Files({"/data/a.vzk"})), inViewport));
  ASSERT_EQ(drops.size(), 1u);
  // mapTo adds the viewport's offset. With a frame of one pixel, (20, 30) would be reported as
  // (21, 31).
  const QPoint expected = list.viewport()->mapTo(&list, inViewport);
  EXPECT_EQ(QPoint(drops[0].x, drops[0].y), expected);

  // The list took no drops of its own: disabled, it takes none again.
  watch.SetEnabled(false);
  EXPECT_FALSE(list.viewport()->acceptDrops());
  EXPECT_FALSE(DragOnto(list.viewport(), *Urls(Files({"/data/a.vzk"})), inViewport));
  EXPECT_EQ(drops.size(), 1u);
}

TEST_F(DropWatchTest, ReplacingOrDestroyingTheControl) {
  // Held by pointer so that it can be destroyed in the middle of the test, while the watch lives
  // on.
  auto first = std::make_unique<RecordingControl>();
  RecordingControl second;
  watch.SetWatchControl(first.get());
  watch.SetEnabled(true);
  const auto mime = Urls(Files({"/data/a.vzk"}));

  // The replaced control is no longer watched.
  watch.SetWatchControl(&second);
  // The old control now answers for itself, which shows that replacing it removed the watch from
  // it completely.
  DragOnto(first.get(), *mime);
  EXPECT_THAT(drops, IsEmpty());
  EXPECT_THAT(first->seen, ElementsAre(QEvent::DragEnter, QEvent::Drop));
  DragOnto(&second, *mime);
  // No second SetEnabled was needed: replacing one living control by another keeps the watch
  // enabled.
  EXPECT_EQ(drops.size(), 1u);

  // A destroyed control disables the watch and is forgotten.
  watch.SetWatchControl(first.get());
  first.reset();
  EXPECT_FALSE(watch.Enabled());
  EXPECT_EQ(watch.WatchControl(), nullptr);
  EXPECT_FALSE(watch.Hooked());

  // Watching again needs a control and enabling.
  watch.SetWatchControl(&second);
  // Hooked follows the control and not the enabled state: the watch is attached here, yet the next
  // drag is not reported until SetEnabled(true).
  EXPECT_TRUE(watch.Hooked());
  DragOnto(&second, *mime);
  EXPECT_EQ(drops.size(), 1u);
  watch.SetEnabled(true);
  DragOnto(&second, *mime);
  EXPECT_EQ(drops.size(), 2u);

  watch.SetWatchControl(nullptr);
  EXPECT_FALSE(watch.Hooked());
}

TEST_F(DropWatchTest, WithoutAHandlerADropIsTakenWithoutEffect) {
  RecordingControl control;
  TDropWatch bare;
  bare.SetWatchControl(&control);
  bare.SetEnabled(true);
  // The watch still takes the drag and keeps it from the control, so an unset OnFilesDropped must
  // be tolerated when the drop arrives.
  EXPECT_TRUE(DragOnto(&control, *Urls(Files({"/data/a.vzk"}))));
  EXPECT_THAT(control.seen, IsEmpty());
}

}  // namespace
