// A test's hands and eyes inside a running program, built only with the tests and loaded by
// Qt's own start-up (QT_QPA_GENERIC_PLUGINS=qxdriver with QT_PLUGIN_PATH naming the folder
// of this plug-in); the programs themselves know nothing of it.
//
// It listens on a local socket named after the program's executable in the folder
// QX_DRIVER_DIR and serves one command per line: fields separated by tabs, every reply one
// line starting with "ok" or "error". Commands act as a user would: trigger a menu action,
// click a button, type into a field, click into a widget, answer the modal box or file
// dialog in front. Actions that may open a modal dialog are answered first and run from the
// event loop afterwards, so that the dialog they open can be served by further commands.
//
//   find <name>                  ok <class> <visible 0|1> <enabled 0|1> <width> <height>
//   text <name>                  ok <text>            (label, button, field, calendar date, action, window title)
//   trigger <action>             ok | error disabled
//   click <name>                 ok
//   set <name> <text>            ok                   (line edit, spin box or text box, as typed)
//   choose <name> <text>         ok                   (combo box entry, as picked by the user)
//   mouse <name> <x> <y>         ok                   (left click at widget pixels)
//   modal                        ok <class> <name> <title> <text>   | ok none
//   answer <button text>         ok                   (a button of the modal dialog in front)
//   type <text>                  ok                   (typed into the field of the modal dialog in front)
//   file <path>                  ok                   (the file dialog in front takes the path)
//   cell <name> <row> <column>   ok                   (left click on a cell of an item view)
//   edit <name> <row> <column> <text>  ok             (opens the cell's editor, types, Enter)
//   rows <name>                  ok <row>\x1e<row>... (cells of an item view or combo box, \x1f between)
//   grab <name> <png>            ok                   (the window of the widget, as it is drawn)
//
// Holding a start: when the file "hold-" + the executable's file name (for example
// "hold-Quellix") exists in QX_DRIVER_DIR as the plug-in loads, the program writes its
// process id into that file and waits, sleeping in steps of 100 ms, until the file is gone
// (at most 120 s) before its start goes on. So a test sees a program that another program
// started, and chooses when it may run: delete the file to let it go.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QGenericPlugin>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSpinBox>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QDoubleSpinBox>

#include <chrono>
#include <functional>
#include <thread>

namespace {

QString OneLine(QString text) {
  text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  text.remove(QLatin1Char('\r'));
  return text;
}

// A caption as the user reads it: without the mnemonic marks, "&&" being a plain "&".
QString Caption(QString text) {
  text.replace(QLatin1String("&&"), QChar(0x1));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0x1), QLatin1Char('&'));
  return text;
}

// The widget of that object name: in the modal dialog in front first (the main window may
// have a control of the same name), a visible one first.
QWidget* FindWidget(const QString& name) {
  if (QWidget* front = QApplication::activeModalWidget()) {
    if (front->objectName() == name) return front;
    for (QWidget* widget : front->findChildren<QWidget*>(name))
      if (widget->isVisible()) return widget;
  }
  QWidget* hidden = nullptr;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (widget->objectName() != name) continue;
    if (widget->isVisible()) return widget;
    if (!hidden) hidden = widget;
  }
  return hidden;
}

QAction* FindAction(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets())
    for (QAction* action : top->findChildren<QAction*>(name)) return action;
  return nullptr;
}

QWidget* Front() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return nullptr;
}

// Waits while the hold file of this program exists (see the header).
void WaitWhileHeld(const QString& folder, const QString& program) {
  QFile hold(folder + QStringLiteral("/hold-") + program);
  if (!hold.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly)) return;
  hold.write(QByteArray::number(QCoreApplication::applicationPid()));
  hold.close();
  for (int step = 0; step < 1200 && hold.exists(); ++step) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

class Driver : public QObject {
 public:
  explicit Driver(QObject* parent) : QObject(parent) {
    const QString folder = qEnvironmentVariable("QX_DRIVER_DIR");
    if (folder.isEmpty()) return;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    WaitWhileHeld(folder, program);
    const QString name = folder + QLatin1Char('/') + program;
    // A second start of the same program ends at once: the first one keeps the socket. A
    // socket left by a killed program answers no one and is taken over.
    if (!server_.listen(name)) {
      QLocalSocket probe;
      probe.connectToServer(name);
      if (probe.waitForConnected(1000)) return;
      QLocalServer::removeServer(name);
      if (!server_.listen(name)) return;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
          while (socket->canReadLine()) {
            const QString line = QString::fromUtf8(socket->readLine()).chopped(1);
            socket->write((OneLine(Serve(line.split(QLatin1Char('\t')))) + QLatin1Char('\n')).toUtf8());
            socket->flush();
          }
        });
      }
    });
  }

 private:
  // Runs `action` from the event loop once the reply is on its way.
  static void Later(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

  QString Serve(const QStringList& f) {
    const QString command = f.value(0);
    const QString name = f.value(1);
    if (command == QLatin1String("modal")) {
      QWidget* front = Front();
      if (!front) return QStringLiteral("ok\tnone");
      QString text;
      if (auto* box = qobject_cast<QMessageBox*>(front)) text = box->text();
      return QStringList{QStringLiteral("ok"), QString::fromLatin1(front->metaObject()->className()),
                         front->objectName(), front->windowTitle(), text}
          .join(QLatin1Char('\t'));
    }
    if (command == QLatin1String("answer")) {
      QWidget* front = Front();
      if (!front) return QStringLiteral("error\tno modal dialog");
      for (QAbstractButton* button : front->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && Caption(button->text()) == name) {
          Later([button = QPointer<QAbstractButton>(button)] { if (button) button->click(); });
          return QStringLiteral("ok");
        }
      }
      return QStringLiteral("error\tno such button");
    }
    if (command == QLatin1String("type")) {
      QWidget* front = Front();
      if (!front) return QStringLiteral("error\tno modal dialog");
      QLineEdit* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      if (!edit || edit->window() != front) edit = front->findChild<QLineEdit*>();
      if (!edit) return QStringLiteral("error\tno field");
      edit->selectAll();
      QTest::keyClicks(edit, name);
      return QStringLiteral("ok");
    }
    if (command == QLatin1String("file")) {
      auto* dialog = qobject_cast<QFileDialog*>(Front());
      if (!dialog) return QStringLiteral("error\tno file dialog");
      // Typed into the name field, as a user does; the field ignores selectFile while it has
      // the focus.
      dialog->selectFile(name);
      if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(name);
      Later([dialog = QPointer<QFileDialog>(dialog)] { if (dialog) static_cast<QDialog*>(dialog.data())->accept(); });
      return QStringLiteral("ok");
    }
    if (command == QLatin1String("trigger")) {
      QAction* action = FindAction(name);
      if (!action) return QStringLiteral("error\tno such action");
      if (!action->isEnabled()) return QStringLiteral("error\tdisabled");
      Later([action = QPointer<QAction>(action)] { if (action) action->trigger(); });
      return QStringLiteral("ok");
    }
    if (command == QLatin1String("text")) {
      if (QWidget* widget = FindWidget(name)) {
        if (auto* label = qobject_cast<QLabel*>(widget)) return QStringLiteral("ok\t") + label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) return QStringLiteral("ok\t") + button->text();
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) return QStringLiteral("ok\t") + edit->text();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) return QStringLiteral("ok\t") + spin->text();
        if (auto* combo = qobject_cast<QComboBox*>(widget)) return QStringLiteral("ok\t") + combo->currentText();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return QStringLiteral("ok\t") + memo->toPlainText();
        if (auto* calendar = qobject_cast<QCalendarWidget*>(widget))
          return QStringLiteral("ok\t") + calendar->selectedDate().toString(Qt::ISODate);
        return QStringLiteral("ok\t") + widget->windowTitle();
      }
      if (QAction* action = FindAction(name)) return QStringLiteral("ok\t") + action->text();
      return QStringLiteral("error\tnot found");
    }
    QWidget* widget = FindWidget(name);
    if (command == QLatin1String("find")) {
      if (!widget) return QStringLiteral("ok\tnone");
      return QStringList{QStringLiteral("ok"), QString::fromLatin1(widget->metaObject()->className()),
                         widget->isVisible() ? QStringLiteral("1") : QStringLiteral("0"),
                         widget->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"),
                         QString::number(widget->width()), QString::number(widget->height())}
          .join(QLatin1Char('\t'));
    }
    if (!widget) return QStringLiteral("error\tnot found");
    if (command == QLatin1String("click")) {
      auto* button = qobject_cast<QAbstractButton*>(widget);
      if (!button) return QStringLiteral("error\tnot a button");
      if (!button->isEnabled()) return QStringLiteral("error\tdisabled");
      Later([button = QPointer<QAbstractButton>(button)] { if (button) button->click(); });
      return QStringLiteral("ok");
    }
    if (command == QLatin1String("set")) {
      const QString value = f.value(2);
      if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, value);
        return QStringLiteral("ok");
      }
      QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
      if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) edit = spin->findChild<QLineEdit*>();
      if (!edit) return QStringLiteral("error\tnot a field");
      // As typed: the field's edit signals fire, and a spin box takes the text on Enter.
      edit->selectAll();
      QTest::keyClicks(edit, value);
      if (qobject_cast<QAbstractSpinBox*>(widget)) QTest::keyClick(edit, Qt::Key_Tab);
      return QStringLiteral("ok");
    }
    if (command == QLatin1String("choose")) {
      auto* combo = qobject_cast<QComboBox*>(widget);
      if (!combo) return QStringLiteral("error\tnot a combo box");
      const int index = combo->findText(f.value(2));
      if (index < 0) return QStringLiteral("error\tno such entry");
      Later([combo = QPointer<QComboBox>(combo), index] {
        if (!combo) return;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
      });
      return QStringLiteral("ok");
    }
    if (command == QLatin1String("mouse")) {
      const QPoint at(f.value(2).toInt(), f.value(3).toInt());
      // A scrolled view takes the mouse in its viewport, where a user's click lands.
      if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
      Later([widget = QPointer<QWidget>(widget), at] {
        if (widget) QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
      });
      return QStringLiteral("ok");
    }
    if (command == QLatin1String("cell")) {
      auto* view = qobject_cast<QAbstractItemView*>(widget);
      if (!view || !view->model()) return QStringLiteral("error\tnot an item view");
      const QModelIndex index = view->model()->index(f.value(2).toInt(), f.value(3).toInt());
      if (!index.isValid()) return QStringLiteral("error\tno such cell");
      view->scrollTo(index);
      const QPoint at = view->visualRect(index).center();
      Later([viewport = QPointer<QWidget>(view->viewport()), at] {
        if (viewport) QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
      });
      return QStringLiteral("ok");
    }
    if (command == QLatin1String("edit")) {
      auto* view = qobject_cast<QAbstractItemView*>(widget);
      if (!view || !view->model()) return QStringLiteral("error\tnot an item view");
      const QModelIndex index = view->model()->index(f.value(2).toInt(), f.value(3).toInt());
      if (!index.isValid()) return QStringLiteral("error\tno such cell");
      view->scrollTo(index);
      view->setCurrentIndex(index);
      view->edit(index);
      QWidget* editor = view->indexWidget(index);
      if (!editor) return QStringLiteral("error\tthe cell has no editor");
      QLineEdit* field = qobject_cast<QLineEdit*>(editor);
      if (!field) field = editor->findChild<QLineEdit*>();
      if (!field) return QStringLiteral("error\tthe editor has no field");
      field->selectAll();
      QTest::keyClicks(field, f.value(4));
      QTest::keyClick(field, Qt::Key_Return);
      return QStringLiteral("ok");
    }
    if (command == QLatin1String("rows")) {
      const QAbstractItemModel* model = nullptr;
      if (auto* view = qobject_cast<QAbstractItemView*>(widget)) model = view->model();
      if (auto* combo = qobject_cast<QComboBox*>(widget)) model = combo->model();
      if (!model) return QStringLiteral("error\tnot an item view");
      QStringList rows;
      for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
        rows << cells.join(QChar(0x1f));
      }
      return QStringLiteral("ok\t") + rows.join(QChar(0x1e));
    }
    if (command == QLatin1String("grab")) {
      if (!widget->window()->grab().save(f.value(2))) return QStringLiteral("error\tnot saved");
      return QStringLiteral("ok");
    }
    return QStringLiteral("error\tunknown command");
  }

  QLocalServer server_;
};

}  // namespace

class DriverPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")
 public:
  // The application deletes what a generic plug-in created when it ends, so the driver has no
  // parent that would delete it first.
  QObject* create(const QString& key, const QString&) override {
    return key.compare(QLatin1String("qxdriver"), Qt::CaseInsensitive) == 0 ? new Driver(nullptr) : nullptr;
  }
};

#include "ProgramDriver.moc"
