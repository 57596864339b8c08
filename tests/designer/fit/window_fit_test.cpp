// Every window and dialog of the design program shows its texts whole, in both languages, on
// the fonts of the machine that runs the test, on a screen of 1024 x 600 logical pixels: each
// lies wholly on the screen with its buttons and error line, its content scrolling where it is
// larger; no caption, list entry or column is cut, no window is narrower than its caption
// needs in the title bar (message boxes included), and the price window shows a quotation line of 80 columns without sideways scrolling; the
// reference-point squares show their four sides at the device pixel ratios of larger desktop
// fonts. In every window looked at, each Alt key names one control, and each menu's entries
// have keys of their own.
#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "designer/Dialogs/Common/Calculator.h"
#include "designer/Dialogs/Common/ReferenceSquare.h"
#include "designer/Dialogs/Elements/EditBorderDlg.h"
#include "designer/Dialogs/Elements/EditDHoleDlg.h"
#include "designer/Dialogs/Elements/EditEvents.h"
#include "designer/Dialogs/Elements/EditGravItemDlg.h"
#include "designer/Dialogs/Elements/EditGroupDlg.h"
#include "designer/Dialogs/Elements/EditHPGLFilesDlg.h"
#include "designer/Dialogs/Elements/EditHPGLGravurDlg.h"
#include "designer/Dialogs/Elements/EditHoleDlg.h"
#include "designer/Dialogs/Elements/EditKoordDlg.h"
#include "designer/Dialogs/Elements/EditLibElementDlg.h"
#include "designer/Dialogs/Elements/EditPlaneDlg.h"
#include "designer/Dialogs/Elements/EditRectHoleDlg.h"
#include "designer/Dialogs/Elements/EditTextGravurDlg.h"
#include "designer/Dialogs/Tools/AlignDlg.h"
#include "designer/Dialogs/Tools/BemerkForm.h"
#include "designer/Dialogs/Tools/EditMakroDlg.h"
#include "designer/Dialogs/Tools/EditOptionsDlg.h"
#include "designer/Dialogs/Tools/FormPreisCalc.h"
#include "designer/Dialogs/Tools/InfoDlg.h"
#include "designer/Dialogs/Tools/InsertSpezialDlg.h"
#include "designer/Dialogs/Tools/ProgressDlg.h"
#include "designer/Dialogs/Tools/SelectElementDlg.h"
#include "designer/Main/SplashForm.h"
#include "designer/Print/PrintingDlg.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/document/Platte.h"
#include "panel/elements/Element.h"
#include "panel/elements/Group.h"
#include "panel/elements/Hole.h"
#include "panel/elements/Plane.h"
#include "platform/qt/FitToContent.h"
#include "platform/qt/FormPlacement.h"
#include "tests/designer/child/child_fixture.h"
#include "tests/designer/print/print_fixture.h"
#include "tests/support/alt_keys.h"
#include "tests/support/fit_check.h"
#include "tests/support/tab_chain.h"

namespace {

using qxtest::CutWidget;

// The Alt keys shared in the windows a case looked at, each with its window.
std::vector<std::string>& SharedKeys() {
  static std::vector<std::string> shared;
  return shared;
}

// The calculator buttons that Tab stops at in the windows a case looked at: Tab goes from
// field to field, the buttons are for the mouse.
std::vector<std::string>& CalculatorTabStops() {
  static std::vector<std::string> stops;
  return stops;
}

// The sides of a reference-point square that `window` does not show, drawn as a desktop of
// 96, 120 and 144 dots per inch draws it (device pixel ratio 1, 1.25, 1.5): at the middle of
// each side a dark pixel of the outline must lie within two pixels inside the square's edge.
std::vector<CutWidget> HiddenSides(QWidget& window, const QWidget& square) {
  std::vector<CutWidget> hidden;
  const QRectF r(QPointF(square.mapTo(&window, QPoint(0, 0))), QSizeF(square.size()));
  for (const double ratio : {1.0, 1.25, 1.5}) {
    QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    window.render(&image);
    // Device pixels from `from` to `to` (logical points) along one line.
    const auto dark = [&](QPointF from, QPointF to) {
      const QPoint a = (from * ratio).toPoint();
      const QPoint b = (to * ratio).toPoint();
      const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())) + 2;
      for (int i = -1; i <= steps; ++i) {
        const QPoint p = a + (b - a) * i / std::max(1, steps - 2);
        if (image.rect().contains(p) && qGray(image.pixel(p)) < 128) return true;
      }
      return false;
    };
    const QPointF middleY(0, r.height() / 2);
    const QPointF middleX(r.width() / 2, 0);
    const struct {
      const char* side;
      QPointF from, to;
    } sides[] = {
        {"left", r.topLeft() + middleY, r.topLeft() + middleY + QPointF(2, 0)},
        {"right", r.topRight() + middleY, r.topRight() + middleY - QPointF(2, 0)},
        {"top", r.topLeft() + middleX, r.topLeft() + middleX + QPointF(0, 2)},
        {"bottom", r.bottomLeft() + middleX, r.bottomLeft() + middleX - QPointF(0, 2)},
    };
    for (const auto& s : sides)
      if (!dark(s.from, s.to))
        hidden.push_back({square.objectName().toStdString(),
                          std::string(s.side) + " side hidden at device pixel ratio " + std::to_string(ratio), 1, 0});
  }
  return hidden;
}

// What of `window` is cut (a reference-point square's side included), and, where `onScreen`,
// what of it lies off the screen; the Alt keys it shares go to SharedKeys.
std::vector<CutWidget> CutWidgets(QWidget& window, bool onScreen = true) {
  std::vector<CutWidget> cut = qxtest::CutWidgets(window);
  for (const QWidget* w : window.findChildren<QWidget*>())  // the class has no meta object of its own
    if (const auto* square = dynamic_cast<const TReferenceSquare*>(w); square && square->isVisibleTo(&window))
      for (CutWidget& c : HiddenSides(window, *square)) cut.push_back(std::move(c));
  for (const QWidget* w : qxtest::TabStops(window))
    if (const auto* button = qobject_cast<const QToolButton*>(w); button && button->text() == QStringLiteral("\u2211")) {
      const std::string where = window.objectName().toStdString() + ": " + button->objectName().toStdString();
      if (std::find(CalculatorTabStops().begin(), CalculatorTabStops().end(), where) == CalculatorTabStops().end())
        CalculatorTabStops().push_back(where);
    }
  const bool visible = window.isVisible();
  // On the screen of 1024 x 600 the tests run on: the whole frame, the buttons and the
  // error line.
  if (visible && onScreen)
    for (CutWidget& c : qxtest::OffTheScreen(window)) cut.push_back(std::move(c));
  for (const std::string& s : qxtest::SharedAltKeys(window, false)) {
    const std::string where = window.objectName().toStdString() + ": " + s;
    if (std::find(SharedKeys().begin(), SharedKeys().end(), where) == SharedKeys().end())
      SharedKeys().push_back(where);
  }
  if (visible) window.show();
  return cut;
}

class WindowFitTest;

struct FitCase {
  const char* name;
  std::function<std::vector<CutWidget>(WindowFitTest&)> run;
};

// A case shows by its name in the test's messages.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class WindowFitTest : public childtest::ChildTest, public ::testing::WithParamInterface<std::tuple<FitCase, int>> {
 public:
  using ChildTest::Doc;
  using WindowTest::Form;
  using WindowTest::prompts_;
  using WindowTest::Install;

  // The screen the windows open on: the test's first screen, or the smaller second one.
  static bool& OnSmallerScreen() {
    static bool smaller = false;
    return smaller;
  }
  static void PlaceOnScreen(QWidget& window) {
    if (OnSmallerScreen() && QGuiApplication::screens().size() > 1)
      window.move(QGuiApplication::screens()[1]->availableGeometry().topLeft() + QPoint(40, 40));
  }
  // The window as the program shows it, then what of it is cut.
  static std::vector<CutWidget> Shown(QWidget& window) {
    PlaceOnScreen(window);
    window.show();
    return CutWidgets(window);
  }
  // Every page of a tab widget in turn.
  static std::vector<CutWidget> EveryPage(QWidget& window, QTabWidget* pages) {
    PlaceOnScreen(window);
    window.show();
    std::vector<CutWidget> cut;
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      for (CutWidget& c : CutWidgets(window)) cut.push_back(std::move(c));
    }
    return cut;
  }
  // What of `dialog` is cut when the document opens it through its edit events (`open`).
  std::vector<CutWidget> OpenedDialog(QDialog& dialog, const std::function<void(TMDIChild&)>& open) {
    std::vector<CutWidget> cut;
    bool opened = false;
    prompts_.modal = [&](QDialog& d) {
      opened = true;
      EXPECT_EQ(&d, &dialog);
      cut = Shown(d);
      return int{mrCancel};
    };
    open(*Doc());
    EXPECT_TRUE(opened) << "the dialog was not opened";
    return cut;
  }
  // The element dialog `D` as the document opens it for a new element of `type`.
  template <class D>
  std::vector<CutWidget> NewElementDialog(uint8_t type, D* TEditDialogs::*slot) {
    D dialog(prompts_);
    TEditDialogs dialogs;
    dialogs.*slot = &dialog;
    return OpenedDialog(dialog, [&](TMDIChild& doc) {
      InstallEditEvents({doc.PanelDoc(), doc.DocOptions(), prompts_, [] {}}, dialogs);
      doc.PanelDoc().NewElement(type, 0, 30000, 30000, true);
    });
  }

 protected:
  // The shipped libraries, macros and system-hole sets as a user's installation has them.
  // They are there before the main window loads them. The windows follow their captions as
  // the program makes them do at its start.
  void SetUp() override {
    FitWindowsToCaptions();
    platform::KeepWindowsOnScreen();
    const std::filesystem::path shipped = QX_SHIPPED_DATA_DIR;
    for (const char* folder : {"QXLib", "Makros", "System"}) {
      std::filesystem::create_directories(Install() / folder);
      std::filesystem::copy(shipped / folder, Install() / folder, std::filesystem::copy_options::recursive);
    }
    ChildTest::SetUp();
  }
};

// The element dialog `D` as the document opens it for `element`, which goes onto the panel.
template <class D>
FitCase ExistingElementCase(const char* name, D* TEditDialogs::*slot, std::function<TElement*(TPlatte&)> make) {
  return {name, [slot, make](WindowFitTest& t) {
            D dialog(t.prompts_);
            TEditDialogs dialogs;
            dialogs.*slot = &dialog;
            return t.OpenedDialog(dialog, [&](TMDIChild& doc) {
              TPlatte& panel = doc.PanelDoc();
              TElement* element = make(panel);
              element->Recalc();
              panel.AppendElement(element);
              InstallEditEvents({panel, doc.DocOptions(), t.prompts_, [] {}}, dialogs);
              panel.EditElement(element);
            });
          }};
}

template <class D>
FitCase ElementCase(const char* name, uint8_t type, D* TEditDialogs::*slot) {
  return {name, [type, slot](WindowFitTest& t) { return t.NewElementDialog<D>(type, slot); }};
}

// Every tool's hint in the status bar of the main window at its first size, the window made
// on the desktop's font `scale` times as large: what is cut, a hint shown short of its whole
// text included.
// The desktop's font `scale` times as large, in whichever unit the desktop gives its size.
QFont ScaledFont(const QFont& desktop, double scale) {
  QFont font = desktop;
  if (desktop.pointSizeF() > 0)
    font.setPointSizeF(desktop.pointSizeF() * scale);
  else
    font.setPixelSize(static_cast<int>(desktop.pixelSize() * scale));
  return font;
}

std::vector<CutWidget> ToolHintsAtFirstSize(WindowFitTest& t, double scale) {
  const QFont desktop = QApplication::font();
  QApplication::setFont(ScaledFont(desktop, scale));
  QCoreApplication::processEvents();  // every window takes the desktop's new font
  TMDIChild* doc = t.Doc();
  TMainForm& form = t.Form();
  std::vector<CutWidget> cut;
  // The hints widen the window no further than the screen is wide.
  const int narrow = std::max(900, form.minimumSizeHint().width());
  if (const int first = form.FirstSize(QRect(0, 0, narrow, 700)).width(); first > narrow)
    cut.push_back({"MainForm", "first width beyond a screen of " + std::to_string(narrow), first, narrow});
  // The first size of a screen wider than the test's: the keeper would fit the window
  // into the test's screen.
  delete QCoreApplication::instance()->findChild<QObject*>("ScreenKeeper");
  form.resize(form.FirstSize(QRect(0, 0, 4000, 3000)));
  form.show();
  const auto* hint = form.findChild<QLabel*>(QStringLiteral("StatusPanel3"));
  const auto look = [&] {
    for (CutWidget& c : CutWidgets(form, false)) cut.push_back(std::move(c));
    const std::string whole = form.StatusText(3);
    if (hint && hint->text().toStdString() != whole)
      cut.push_back({"StatusPanel3", whole + " (shown as \"" + hint->text().toStdString() + "\")", 1, 0});
  };
  for (uint8_t type = etHole; type <= etGravurItem; ++type) {
    doc->SetInsertType(type, 0);
    look();
  }
  doc->SetMacroMode();
  look();
  doc->SetZoomMode();
  look();
  doc->SetOriginMode();
  look();
  doc->SetInsertType(0, 0);
  form.hide();
  QApplication::setFont(desktop);
  return cut;
}

const std::vector<FitCase>& AllCases() {
  static const std::vector<FitCase> cases = {
      {"MainForm", [](WindowFitTest& t) {
         t.Doc();
         return WindowFitTest::Shown(t.Form());
       }},
      // The status bar shows every tool's hint whole at the window's first size, where the
      // screen is wide enough for it, on this machine's font and on a desktop whose font is
      // half as large again.
      {"MainFormToolHints", [](WindowFitTest& t) { return ToolHintsAtFirstSize(t, 1.0); }},
      {"MainFormToolHintsLargerFont", [](WindowFitTest& t) { return ToolHintsAtFirstSize(t, 1.5); }},
      // Windows kept across a language switch (shown in the other language, then switched to
      // the case's one, the options dialog's own switch among them) fit their new texts: no box
      // keeps the width of the other language's entries.
      {"ShownBeforeALanguageSwitch", [](WindowFitTest& t) {
         const int language = ActiveLanguage();
         t.Doc();
         SwitchLanguage(1 - language);
         TEditKoordDlg koord(t.prompts_);
         koord.FormShow();
         TAlignDlg align(t.prompts_);
         align.SelectionCount = 3;
         align.FormShow();
         TInsertSpezialDlg special(t.prompts_);
         special.FormShow();
         TFormPreisCalc price(t.prompts_);
         printtest::RecordingPrinter printer;
         TPrintingDlg printing(t.prompts_, printer);
         printing.PanelWidth = 483000;
         printing.PanelHeight = 177000;
         printing.FormShow();
         TEditMakroDlg macros(t.prompts_);
         macros.FormShow();
         TEditOptionsDlg options(t.prompts_);
         TOptions edited = t.Form().Settings.DefaultOptions;
         options.EditedOptions = &edited;
         options.Defaults = &t.Form().Settings.DefaultOptions;
         options.show();
         options.FormShow();
         QWidget* const windows[] = {&t.Form(), &koord, &align, &special, &price, &printing, &macros};
         for (QWidget* w : windows) w->show();
         QCoreApplication::processEvents();
         SwitchLanguage(language);
         std::vector<CutWidget> cut;
         for (QWidget* w : windows)
           for (CutWidget& c : CutWidgets(*w)) cut.push_back(std::move(c));
         for (CutWidget& c : WindowFitTest::EveryPage(options, options.PageControl)) cut.push_back(std::move(c));
         return cut;
       }},
      {"Splash", [](WindowFitTest& t) {
         TSplashForm splash(t.prompts_);
         return WindowFitTest::Shown(splash);
       }},
      {"EditBorderDlg", [](WindowFitTest& t) {
         TEditBorderDlg dialog(t.prompts_);
         TEditDialogs dialogs;
         dialogs.Border = &dialog;
         return t.OpenedDialog(dialog, [&](TMDIChild& doc) {
           InstallEditEvents({doc.PanelDoc(), doc.DocOptions(), t.prompts_, [] {}}, dialogs);
           doc.PanelDoc().EditElement(doc.PanelDoc().GetFirstElement());
         });
       }},
      ElementCase("EditHoleDlg", etHole, &TEditDialogs::Hole),
      ElementCase("EditRectHoleDlg", etRectHole, &TEditDialogs::RectHole),
      ElementCase("EditPlaneDlg", etPlane, &TEditDialogs::Plane),
      // A ring shape shows the inner height and width.
      ExistingElementCase("EditPlaneDlgRing", &TEditDialogs::Plane, [](TPlatte& panel) -> TElement* {
        auto* plane = new TPlane(&panel);
        plane->Position = {40000, 40000};
        plane->Shape = TPlane::ShapeRectangleInRectangle;
        return plane;
      }),
      ElementCase("EditTextGravurDlg", etTextGravur, &TEditDialogs::TextGravur),
      ElementCase("EditDHoleDlg", etDHole, &TEditDialogs::DHole),
      ElementCase("EditGravItemDlg", etGravurItem, &TEditDialogs::GravItem),
      ElementCase("EditLibElementDlg", etLibElement, &TEditDialogs::LibElement),
      {"EditGroupDlg", [](WindowFitTest& t) {
         TEditGroupDlg dialog(t.prompts_);
         TEditDialogs dialogs;
         dialogs.Group = &dialog;
         return t.OpenedDialog(dialog, [&](TMDIChild& doc) {
           TPlatte& panel = doc.PanelDoc();
           auto group = std::make_unique<TGroup>(&panel);
           for (int x : {20000, 40000}) {
             auto* hole = new THole(&panel);
             hole->Position = {x, 20000};
             hole->Recalc();
             group->AddChild(hole);
           }
           group->Recalc();
           TGroup* shown = group.get();
           panel.AppendElement(group.release());
           InstallEditEvents({panel, doc.DocOptions(), t.prompts_, [] {}}, dialogs);
           panel.EditElement(shown);
         });
       }},
      {"EditHPGLGravurDlg", [](WindowFitTest& t) {
         TEditHPGLFilesDlg files(t.prompts_);
         TEditHPGLGravurDlg dialog(t.prompts_, files);
         TEditDialogs dialogs;
         dialogs.HPGLGravur = &dialog;
         dialogs.HpglFiles = &files;
         return t.OpenedDialog(dialog, [&](TMDIChild& doc) {
           InstallEditEvents({doc.PanelDoc(), doc.DocOptions(), t.prompts_, [] {}}, dialogs);
           doc.PanelDoc().NewElement(etHPGLGravur, 0, 30000, 30000, true);
         });
       }},
      // Every shipped engraving cutter and colour on a pen of its own, each chosen as the user
      // chooses it; the pen list shows every name whole, on this machine's font and on a desktop
      // whose font is half as large again.
      {"EditHPGLGravurDlgWithPens", [](WindowFitTest& t) {
         std::string plot = "IN;";
         for (int pen = 1; pen <= 24; ++pen)
           plot += "SP" + std::to_string(pen) + ";PU0,0;PD" + std::to_string(100 * pen) + ",400;";
         const std::filesystem::path file = t.Install() / "Stifte.plt";
         std::ofstream(file, std::ios::binary) << plot;
         TMDIChild& doc = *t.Doc();
         auto* store = dynamic_cast<THPGLFiles*>(doc.PanelDoc().GetHpglStore());
         if (!store || !store->AddFile(file)) return std::vector<CutWidget>{{"no plot", "", 1, 0}};
         std::vector<CutWidget> cut;
         const QFont desktop = QApplication::font();
         for (const double scale : {1.0, 1.5}) {
           QApplication::setFont(ScaledFont(desktop, scale));
           TEditHPGLFilesDlg files(t.prompts_);
           TEditHPGLGravurDlg dialog(t.prompts_, files);
           TEditDialogs dialogs;
           dialogs.HPGLGravur = &dialog;
           dialogs.HpglFiles = &files;
           t.prompts_.modal = [&](QDialog& d) {
             d.show();  // the dialog fills its lists as it shows
             dialog.ComboFiles->setCurrentIndex(0);
             dialog.ComboFilesChange();
             const int cutters = dialog.ComboBoxF->count();
             const int colours = dialog.ComboFarbe->count();
             EXPECT_GT(cutters, 1);
             EXPECT_GT(colours, 1);
             EXPECT_GE(dialog.PenGrid->rowCount(), std::max(cutters, colours));
             for (int row = 0; row < dialog.PenGrid->rowCount() && cutters > 0 && colours > 0; ++row) {
               dialog.PenGrid->setCurrentCell(row, 0);
               dialog.ComboBoxF->setCurrentIndex(row % cutters);
               dialog.ComboBoxFChange();
               dialog.ComboFarbe->setCurrentIndex(row % colours);
               dialog.ComboFarbeChange();
             }
             for (CutWidget& c : CutWidgets(d)) cut.push_back(std::move(c));
             return int{mrCancel};
           };
           InstallEditEvents({doc.PanelDoc(), doc.DocOptions(), t.prompts_, [] {}}, dialogs);
           doc.PanelDoc().NewElement(etHPGLGravur, 0, 30000, 30000, true);
         }
         QApplication::setFont(desktop);
         return cut;
       }},
      // The files dialog lists an imported plot by its path.
      {"EditHPGLFilesDlgWithFiles", [](WindowFitTest& t) {
         const std::filesystem::path plot = t.Install() / "Frontplatte mit Beschriftung.plt";
         std::ofstream(plot) << "IN;SP1;PU0,0;PD1000,1000;";
         TEditHPGLFilesDlg dialog(t.prompts_);
         std::vector<CutWidget> cut;
         t.prompts_.modal = [&](QDialog& d) {
           d.show();
           t.prompts_.openAnswers = {plot};
           dialog.LoadBtnClick();
           cut = CutWidgets(d);
           return int{mrCancel};
         };
         EditHpglFiles(dialog, t.Doc()->PanelDoc());
         if (dialog.ListBoxFiles->count() != 1) cut.push_back({"no file listed", "", 1, 0});
         return cut;
       }},
      // The element choice lists a hit of every kind.
      {"SelectElementDlgWithHits", [](WindowFitTest& t) {
         TSelectElementDlg dialog(t.prompts_);
         for (uint8_t type = 1; type <= 10; ++type) dialog.HitTypes.push_back(type);
         dialog.FormShow();
         return WindowFitTest::Shown(dialog);
       }},
      {"EditHPGLFilesDlg", [](WindowFitTest& t) {
         TEditHPGLFilesDlg dialog(t.prompts_);
         return t.OpenedDialog(dialog, [&](TMDIChild& doc) { EditHpglFiles(dialog, doc.PanelDoc()); });
       }},
      {"EditKoordDlg", [](WindowFitTest& t) {
         TEditKoordDlg dialog(t.prompts_);
         std::vector<CutWidget> cut;
         for (bool point : {false, true}) {
           dialog.PointEntry = point;
           dialog.FormShow();
           for (CutWidget& c : WindowFitTest::Shown(dialog)) cut.push_back(std::move(c));
         }
         return cut;
       }},
      {"AlignDlg", [](WindowFitTest& t) {
         TAlignDlg dialog(t.prompts_);
         dialog.SelectionCount = 3;
         dialog.FormShow();
         return WindowFitTest::Shown(dialog);
       }},
      {"SelectElementDlg", [](WindowFitTest& t) {
         TSelectElementDlg dialog(t.prompts_);
         return WindowFitTest::Shown(dialog);
       }},
      {"EditOptionsDlg", [](WindowFitTest& t) {
         TEditOptionsDlg dialog(t.prompts_);
         TOptions edited = t.Form().Settings.DefaultOptions;
         dialog.EditedOptions = &edited;
         dialog.Defaults = &t.Form().Settings.DefaultOptions;
         dialog.show();
         dialog.FormShow();
         return WindowFitTest::EveryPage(dialog, dialog.PageControl);
       }},
      {"InfoDlg", [](WindowFitTest& t) {
         TInfoDlg dialog(t.prompts_);
         return WindowFitTest::Shown(dialog);
       }},
      {"EditMakroDlg", [](WindowFitTest& t) {
         t.Form();
         TEditMakroDlg dialog(t.prompts_);
         dialog.FormShow();
         return WindowFitTest::Shown(dialog);
       }},
      {"InsertSpezialDlg", [](WindowFitTest& t) {
         TInsertSpezialDlg dialog(t.prompts_);
         dialog.FormShow();
         return WindowFitTest::Shown(dialog);
       }},
      {"FormPreisCalc", [](WindowFitTest& t) {
         TFormPreisCalc window(t.prompts_);
         return WindowFitTest::Shown(window);
       }},
      {"BemerkForm", [](WindowFitTest&) {
         TBemerkForm window;
         return WindowFitTest::Shown(window);
       }},
      {"ProgressDlg", [](WindowFitTest&) {
         TProgressDlg dialog;
         return WindowFitTest::Shown(dialog);
       }},
      {"CalculatorDlg", [](WindowFitTest& t) {
         TCalculatorDlg dialog(t.prompts_);
         return WindowFitTest::Shown(dialog);
       }},
      {"PrintingDlg", [](WindowFitTest& t) {
         printtest::RecordingPrinter printer;
         TPrintingDlg dialog(t.prompts_, printer);
         dialog.PanelWidth = 483000;
         dialog.PanelHeight = 177000;
         dialog.FormShow();
         return WindowFitTest::Shown(dialog);
       }},
      {"AtPrintingDlg", [](WindowFitTest&) {
         TAtPrintingDlg dialog;
         return WindowFitTest::Shown(dialog);
       }},
      // The box of a plot imported a second time: a short text under a long caption.
      {"ImportErrorBox", [](WindowFitTest& t) {
         const std::filesystem::path plot = t.Install() / "Platte.plt";
         std::ofstream(plot) << "IN;SP1;PU0,0;PD1000,1000;";
         TEditHPGLFilesDlg dialog(t.prompts_);
         t.prompts_.modal = [&](QDialog&) {
           t.prompts_.openAnswers = {plot, plot};
           t.prompts_.answers = {mrOK};
           dialog.LoadBtnClick();
           dialog.LoadBtnClick();
           return int{mrCancel};
         };
         EditHpglFiles(dialog, t.Doc()->PanelDoc());
         if (t.prompts_.boxes.size() != 1) return std::vector<CutWidget>{{"no box", "", 1, 0}};
         const auto& box = t.prompts_.boxes.front();
         return qxtest::CutInMessageBox(box.text, box.title, box.icon, box.buttons);
       }},
      // The question before a save replaces what another window on the same file saved.
      {"ChangedOnDiskBox", [](WindowFitTest& t) {
         const std::filesystem::path file = t.Install() / "Frontplatten" / "Eine Frontplatte mit langem Namen.vzk";
         t.prompts_.saveAnswers = {file};
         t.Doc()->SavePanelAs();
         auto* first = dynamic_cast<TMDIChild*>(t.Form().OpenDocument(file.string(), false, std::nullopt));
         auto* second = dynamic_cast<TMDIChild*>(t.Form().OpenDocument(file.string(), false, std::nullopt));
         t.prompts_.boxes.clear();
         t.prompts_.answers = {mrNo};
         if (first && second) {
           first->SavePanel();
           second->SavePanel();
         }
         if (t.prompts_.boxes.size() != 1) return std::vector<CutWidget>{{"no box", "", 1, 0}};
         const auto& box = t.prompts_.boxes.front();
         return qxtest::CutInMessageBox(box.text, box.title, box.icon, box.buttons);
       }},
  };
  return cases;
}

TEST_P(WindowFitTest, NoTextIsCut) {
  const auto& [c, language] = GetParam();
  SwitchLanguage(language);
  SharedKeys().clear();
  CalculatorTabStops().clear();
  const std::vector<CutWidget> cut = c.run(*this);
  EXPECT_TRUE(cut.empty()) << c.name << " cuts:\n" << qxtest::Describe(cut);
  std::string shared;
  for (const std::string& s : SharedKeys()) shared += s + "\n";
  EXPECT_TRUE(SharedKeys().empty()) << c.name << " shares Alt keys:\n" << shared;
  std::string stops;
  for (const std::string& s : CalculatorTabStops()) stops += s + "\n";
  EXPECT_TRUE(CalculatorTabStops().empty()) << c.name << " takes Tab to calculator buttons:\n" << stops;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowFitTest,
                         ::testing::Combine(::testing::ValuesIn(AllCases()),
                                            ::testing::Values(kLanguageGerman, kLanguageEnglish)),
                         [](const auto& info) { return qxtest::FitCaseName(info); });

// The panel dialog, the price window and the options dialog on a screen
// still smaller, of 680 x 500 logical pixels (less than a desktop of 1600 x 1000 at a scale of
// 2 or one of 1024 x 768 at 1.5 leaves): the content scrolls, and each lies wholly on the
// screen with its buttons and error line, its texts whole.
class SmallerScreenTest : public WindowFitTest {
 protected:
  void SetUp() override {
    WindowFitTest::SetUp();
    OnSmallerScreen() = true;
  }
  void TearDown() override {
    OnSmallerScreen() = false;
    WindowFitTest::TearDown();
  }
};

TEST_P(SmallerScreenTest, TheWindowLiesOnTheScreenWithItsButtonsAndErrorLine) {
  const auto& [c, language] = GetParam();
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  ASSERT_EQ(QGuiApplication::screens()[1]->availableGeometry().size(), QSize(680, 500));
  SwitchLanguage(language);
  const std::vector<CutWidget> cut = c.run(*this);
  EXPECT_TRUE(cut.empty()) << c.name << ":\n" << qxtest::Describe(cut);
}

std::vector<FitCase> SmallerScreenCases() {
  std::vector<FitCase> cases;
  for (const FitCase& c : AllCases())
    for (const char* name : {"EditBorderDlg", "EditOptionsDlg", "FormPreisCalc"})
      if (std::string_view(c.name) == name) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, SmallerScreenTest,
                         ::testing::Combine(::testing::ValuesIn(SmallerScreenCases()),
                                            ::testing::Values(kLanguageGerman, kLanguageEnglish)),
                         [](const auto& info) { return qxtest::FitCaseName(info); });

// The quotation's lines have 80 columns of a fixed-pitch font; the window shows all of them
// beside its scroll bar.
class PriceWindowFitTest : public ::testing::TestWithParam<int> {};

TEST_P(PriceWindowFitTest, AQuotationLineOfEightyColumnsNeedsNoSidewaysScrolling) {
  SwitchLanguage(GetParam());
  designertest::ScriptedPrompts prompts;
  TFormPreisCalc window(prompts);
  window.ShowLines({std::string(60, 'x') + std::string(20, '9'), "Summe"});
  window.show();
  EXPECT_TRUE(qxtest::ShowsWholeLines(*window.TextBox));
  EXPECT_TRUE(window.TextBox->verticalScrollBar()->isVisible());
  SwitchLanguage(kLanguageGerman);
}

INSTANTIATE_TEST_SUITE_P(Languages, PriceWindowFitTest, ::testing::Values(kLanguageGerman, kLanguageEnglish));

}  // namespace
