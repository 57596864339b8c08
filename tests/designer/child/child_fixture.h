/*
 * Sets up a document window with known dimensions and records what that window asks of its
 * dialogs. ChildTest builds the program services on the prompts and the main window of its base
 * class, and Doc() then opens the panel a test works on. The fakes answer from values set
 * beforehand and keep what they were given for later checks; the fixture itself installs none of
 * them. Coordinates are thousandths of a millimetre, and Px turns them into the pixel positions
 * that the mouse handlers take.
 */
#pragma once
// Shared by the document-window tests: the main window on a private installation with the
// program's engine services, a document window with a 100 x 100 mm panel, and scripted
// stand-ins for the dialogs the window reaches through its interfaces.
#include <QtCore/QCoreApplication>
#include <QtGui/QAction>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "designer/Child/ChildDialogs.h"
#include "designer/Child/MDIChild.h"
#include "designer/Dialogs/Tools/ProgressDlg.h"
#include "designer/Main/ProgramServices.h"
#include "panel/elements/Border.h"
#include "panel/elements/Hole.h"
#include "tests/designer/main/main_fixture.h"

namespace childtest {

class FakeCoordinates : public TCoordinatesDialog {
 public:
  TAnswer Show(const TRequest& request) override {
    requests.push_back(request);
    // front() on an empty deque is undefined, so a call without a prepared answer is reported as a
    // failure and gets a default answer.
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected coordinates dialog";
      return {};
    }
    TAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<TAnswer> answers;
  std::vector<TRequest> requests;
};

class FakeChoice : public TElementChoiceDialog {
 public:
  // Copies the list, so the hits can still be read after Hide. The window reference is ignored: a
  // test ends the choice through the document window itself.
  void Start(TChoiceWindow&, const std::vector<TElement*>& list, int, int) override {
    hits = list;
    shown = true;
  }
  void SelectLine(int index) override { lines.push_back(index); }
  bool IsShown() const override { return shown; }
  void Hide() override { shown = false; }
  std::vector<TElement*> hits;
  std::vector<int> lines;
  bool shown = false;
};

class FakeNotes : public TNotesWindow {
 public:
  void Clear() override { lines.clear(); }
  void AddLine(const std::string& line) override { lines.push_back(line); }
  void Fit() override { ++fits; }
  bool IsShown() const override { return shown; }
  void SetShown(bool s) override { shown = s; }
  std::vector<std::string> lines;
  int fits = 0;
  bool shown = false;
};

class FakePrice : public TPriceWindow {
 public:
  std::vector<std::string>& TextLines() override { return lines; }
  void SetDocument(double p, TOptions* o, TPlatte* d, const std::string& file) override {
    price = p;
    options = o;
    document = d;
    fileName = file;
    // A new document starts without changed options; onShow may set the flag again for this
    // showing.
    changed = false;
  }
  void ShowModal() override {
    ++shows;
    // Plays the user while the window is open, and may change price or options. An empty
    // std::function would throw when called, hence the test.
    if (onShow) onShow(*this);
  }
  double Price() const override { return price; }
  bool OptionsChanged() const override { return changed; }
  std::vector<std::string> lines;
  double price = 0;
  TOptions* options = nullptr;
  TPlatte* document = nullptr;
  std::string fileName;
  bool changed = false;
  int shows = 0;
  std::function<void(FakePrice&)> onShow;
};

class ChildTest : public designertest::WindowTest {
 protected:
  void SetUp() override {
    // The base class goes first because Form() and prompts_ are used below.
    WindowTest::SetUp();
    progress_ = std::make_unique<TProgressDlg>(nullptr);
    services_ = std::make_unique<TProgramServices>(prompts_, *progress_, Form());
  }
  void TearDown() override {
    // The form goes before the services its windows use, and the progress dialog last because the
    // services were built on it.
    form_.reset();
    services_.reset();
    progress_.reset();
    WindowTest::TearDown();
  }

  // A new document window with a 100 x 100 mm outline, 2 mm thick, shown at about 400 x 400,
  // grid snapping and cross cursors off.
  TMDIChild* Doc() {
    TMDIChild* doc = NewDocument();
    auto* border = dynamic_cast<TBorder*>(doc->PanelDoc().GetFirstElement());
    border->Width = 100000;
    border->Height = 100000;
    border->Thickness = 2000;
    // The fields are written directly, so the border and then the panel must be brought up to date
    // before the window is shown.
    border->Recalc();
    doc->PanelDoc().Changed();
    doc->DocOptions().Snap = false;
    doc->DocOptions().ShowGrid = false;
    doc->DocOptions().CrossCursors = false;
    doc->parentWidget()->showNormal();
    doc->parentWidget()->resize(440, 440);
    // Lets the new window size arrive before the picture is drawn for it.
    QCoreApplication::processEvents();
    doc->Redraw();
    return doc;
  }
  // The result counts from the corner of the whole picture; subtract ScrollPosition() for a point
  // in the visible part.
  static QPoint Px(TMDIChild* doc, int x, int y) {
    const TPoint p = doc->PanelDoc().DocToScreen(x, y);
    return {p.x, p.y};
  }
  // A hole of 3 mm at (x, y), made without a dialog.
  static TElement* Hole(TMDIChild* doc, int x, int y) {
    return doc->PanelDoc().NewElement(etHole, 0, x, y, false);
  }

  std::unique_ptr<TProgressDlg> progress_;
  std::unique_ptr<TProgramServices> services_;
  FakeCoordinates coordinates_;
  FakeChoice choice_;
  FakeNotes notes_;
  FakePrice price_;
};

}  // namespace childtest
