// The warning dialog through its handlers, offscreen.
#include "ordering/Dialogs/Bigwarning.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QtCore/QCoreApplication>

#include <filesystem>

#include "order/Meklib/OrderServices.h"
#include "platform/qt/ModalResult.h"
#include "platform/qt/QtCanvas.h"
#include "tests/support/form_picture.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/temp_dir.h"

// Readable failures for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A vuvorov.ini in Windows-1252, as installations carry it.
constexpr std::string_view kIni =
    "[WarnVersand:DE]\r\n"
    "Title=Hinweis\r\n"
    "VisibleBtn=13\r\n"
    "T01=><Bold=1>Versand ge\xE4ndert<Bold=0>\r\n"
    "Button1=Abbrechen\r\n"
    "T02=>Bitte pr\xFC" "fen Sie die Versandart.\r\n"
    "Button3=Weiter\r\n"
    "[Adress]\r\n"
    "A01=>Brekkel Tomvald\r\n"
    "Button2=Ignorieren=egal\r\n"
    "A02=>Postfach 12\r\n";

// Fixture that puts kIni into a temporary folder and points the shared settings there, so that
// sections are read from a real file. The settings and the markup state are reachable from the
// whole process and outlive a single dialog. settings_ is constructed before SetUp runs, so values
// a test needs are assigned in SetUp or later.
class BigWarnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OrderSettings().ConfPath = tmp.path();
    tmp.Write("Vuvorov.INI", kIni);  // found whatever the case of its name
    // Cleared on both sides of a test, so that tags drawn by one test cannot influence the texts
    // of the next.
    MarkupShared() = TMarkupShared{};
  }
  void TearDown() override { MarkupShared() = TMarkupShared{}; }

  // The texts the dialog draws.
  static std::vector<std::string> Drawn(TBigWarn& dialog) {
    // FormPaint is called directly with a recording canvas, so no window has to be shown. What
    // comes back is the text after the key and the tags are gone: "T01=><Bold=1>Versand" begins
    // with "Versand".
    qxtest::RecordingCanvas canvas;
    dialog.FormPaint(canvas);
    return canvas.Strings();
  }

  // isVisible would be false for each child of a dialog that is not shown yet. isHidden tells
  // whether the button itself was hidden, which also holds before show().
  static bool Shown(const QWidget* w) { return !w->isHidden(); }

  qxtest::TempDir tmp;
  platform::ScopedValue<TOrderSettings> settings_{OrderSettings(), TOrderSettings{}};
};

TEST_F(BigWarnTest, TheFormAtStart) {
  // The language is set before the dialog is constructed, and each pass builds a new dialog, so
  // the captions checked are the ones construction gave it.
  for (int language : {0, 1}) {
    OrderSettings().LanguageIndex = language;
    TBigWarn dialog;
    EXPECT_EQ(dialog.size(), QSize(450, 273));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_TRUE(dialog.Renderer().Width.has_value());
    EXPECT_EQ(*dialog.Renderer().Width, 450) << "the column tags divide the dialog's width";
    EXPECT_EQ(dialog.windowTitle(), language == 0 ? "Information zu eigenem Material"
                                                  : "Information regarding customer's material");
    EXPECT_EQ(dialog.Button3->text(), language == 0 ? "&Schließen" : "&Close");
    EXPECT_TRUE(Shown(dialog.Button3));
    EXPECT_FALSE(Shown(dialog.Button2));
    EXPECT_FALSE(Shown(dialog.Button1));
    EXPECT_TRUE(dialog.Button3->isDefault());
    EXPECT_EQ(dialog.findChild<QPushButton*>("Button1"), dialog.Button1);
  }
}

TEST_F(BigWarnTest, ControlLinesOfASectionSetTitleAndButtonsAndAreNotDrawn) {
  TBigWarn dialog;
  // Each digit of VisibleBtn names a button: "13" shows Button1 and Button3 and hides Button2. The
  // Title, VisibleBtn and Button lines are consumed, which leaves T01 and T02 as text.
  dialog.ShowSection("WarnVersand:DE");
  EXPECT_EQ(dialog.windowTitle(), "Hinweis");
  EXPECT_EQ(dialog.Button1->text(), "Abbrechen");
  EXPECT_EQ(dialog.Button3->text(), "Weiter");
  EXPECT_TRUE(Shown(dialog.Button1));
  EXPECT_FALSE(Shown(dialog.Button2));
  EXPECT_TRUE(Shown(dialog.Button3));
  // TextLines keeps key, tags and Windows-1252 bytes as they stand in the file; they are only
  // resolved while drawing.
  EXPECT_THAT(dialog.TextLines(),
              ElementsAre("T01=><Bold=1>Versand ge\xE4ndert<Bold=0>",
                          "T02=>Bitte pr\xFC" "fen Sie die Versandart."));
  EXPECT_THAT(Drawn(dialog),
              ElementsAre("Versand ge\xE4ndert", "Bitte pr\xFC" "fen Sie die Versandart."));

  // A missing section gives no lines; what the control lines set stays.
  dialog.ShowSection("Nirgends");
  EXPECT_THAT(dialog.TextLines(), IsEmpty());
  EXPECT_EQ(dialog.windowTitle(), "Hinweis");
  EXPECT_TRUE(Shown(dialog.Button1));
}

TEST_F(BigWarnTest, ShowListKeepsTheCallersListAndReadsOnlyTheLineStart) {
  TBigWarn dialog;
  // "Button10=Nein=Doch" is recognised by its start "Button1", and its value runs from the first
  // "=" to the second, hence "Nein". The last line contains the same word, but behind "c=>", so it
  // remains a text line.
  const TStringList list{"Button10=Nein=Doch", "a=>eins", "Title=Frage", "b=>zwei",
                         "VisibleBtn=2", "c=>Button1=kein Steuerwort"};
  dialog.ShowList(list);
  EXPECT_EQ(list.size(), 6u);
  EXPECT_EQ(dialog.Button1->text(), "Nein") << "Button10 is Button1, its caption ends at \"=\"";
  EXPECT_EQ(dialog.windowTitle(), "Frage");
  EXPECT_FALSE(Shown(dialog.Button1));
  EXPECT_TRUE(Shown(dialog.Button2));
  EXPECT_FALSE(Shown(dialog.Button3));
  EXPECT_THAT(dialog.TextLines(), ElementsAre("a=>eins", "b=>zwei", "c=>Button1=kein Steuerwort"));

  // A later warning without a Title line keeps the title.
  dialog.ShowList({"x=>nur Text"});
  EXPECT_EQ(dialog.windowTitle(), "Frage");
  EXPECT_THAT(Drawn(dialog), ElementsAre("nur Text"));
}

TEST_F(BigWarnTest, AppendingSectionsAndLists) {
  TBigWarn dialog;
  dialog.ShowSection("WarnVersand:DE");
  // Appending runs the control lines of the new section too: "Button2=Ignorieren=egal" sets the
  // caption "Ignorieren". Two lines of the first section and two of this one make the four.
  dialog.AppendSection("Adress");
  EXPECT_EQ(dialog.Button2->text(), "Ignorieren");
  EXPECT_EQ(dialog.TextLines().size(), 4u);

  TStringList missing{"Name fehlt", "Button3=OK", "Ort fehlt"};
  // Unlike ShowList, this call changes the list it is given: of three lines the Button3 line is
  // taken out. The remaining lines have no key, so they are stored behind "xx=>", the form in
  // which the dialog draws them.
  dialog.AppendList(missing);
  EXPECT_THAT(missing, ElementsAre("Name fehlt", "Ort fehlt")) << "the caller's list loses its control lines";
  EXPECT_EQ(dialog.Button3->text(), "OK");
  EXPECT_THAT(dialog.TextLines(),
              ElementsAre(testing::_, testing::_, "A01=>Brekkel Tomvald", "A02=>Postfach 12",
                          "xx=>Name fehlt", "xx=>Ort fehlt"));
  EXPECT_THAT(Drawn(dialog), ElementsAre(testing::_, testing::_, "Brekkel Tomvald", "Postfach 12",
                                         "Name fehlt", "Ort fehlt"));
}

TEST_F(BigWarnTest, PaintingStartsFromTheResetPositionEveryTime) {
  TBigWarn dialog;
  dialog.ShowList({"x=><Size=12>gross", "x=>zwei"});
  qxtest::RecordingCanvas first, second;
  dialog.FormPaint(first);
  // The same dialog is painted twice without a new ShowList. If the vertical position ran on from
  // the first paint, the second picture would begin below y 25.
  dialog.FormPaint(second);
  ASSERT_EQ(second.Texts.size(), 2u);
  EXPECT_EQ(second.Texts[0].y, 25);
  EXPECT_EQ(second.Texts[0].x, 10);
  EXPECT_EQ(second.Texts[1].y, first.Texts[1].y);
  EXPECT_EQ(dialog.Renderer().Y, 25);
  // The canvas font carries over from one paint to the next, as the tags left it.
  EXPECT_EQ(second.Texts[0].font.Size, 12);
}

TEST_F(BigWarnTest, ButtonsAndTheCloseBoxGiveTheModalResults) {
  // Pointers to the handlers let the loop call them without a click; whether a button is connected
  // at all is checked separately below.
  const struct {
    void (TBigWarn::*handler)();
    int result;
  } cases[] = {
      {&TBigWarn::Button3Click, mrOK},
      {&TBigWarn::Button2Click, mrIgnore},
      {&TBigWarn::Button1Click, mrCancel},
  };
  TBigWarn dialog;
  for (const auto& c : cases) {
    // One dialog serves all steps, so the result is cleared before each of them. Otherwise a
    // handler that sets nothing would pass on the value of its predecessor.
    dialog.setResult(mrNone);
    (dialog.*c.handler)();
    EXPECT_EQ(dialog.result(), c.result);
  }
  dialog.setResult(mrNone);
  dialog.Button3->click();
  EXPECT_EQ(dialog.result(), mrOK) << "the button is wired to its handler";

  dialog.setResult(mrNone);
  // Shown first, because the later check that the dialog is no longer visible says something only
  // if it was visible before.
  dialog.show();
  dialog.close();  // the close box
  EXPECT_EQ(dialog.result(), mrCancel);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(BigWarnTest, TheTextIsPaintedOnTheDialog) {
  TBigWarn dialog;
  dialog.ShowList({"x=><Size=14><Bold=1>WARNUNG"});
  dialog.show();
  const QImage image = qxtest::WidgetPicture(dialog);
  // The picture may hold more pixels than the dialog has points. At a ratio of 2 the point (10,
  // 25) is read at pixel (20, 50).
  const qreal ratio = image.devicePixelRatio();
  // Takes a rectangle in dialog coordinates and stops at the first dark pixel. right() and
  // bottom() are inclusive, so QRect(10, 25, 80, 20) covers x 10 to 89 and y 25 to 44.
  auto darkIn = [&](QRect r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (qGray(image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio))) < 100)
          return true;
    return false;
  };
  EXPECT_TRUE(darkIn(QRect(10, 25, 80, 20))) << "the word at the renderer's start position";
  // Without this counter-check a picture that is dark all over would also satisfy the line above.
  EXPECT_FALSE(darkIn(QRect(200, 90, 200, 60))) << "nothing in the empty middle";
  dialog.close();
}

// Every text the dialog draws, measured in its font on a device of the dialog's resolution.
std::vector<qxtest::RecordingCanvas::Text> DrawnOnDialog(TBigWarn& dialog) {
  QImage image(dialog.size(), QImage::Format_ARGB32_Premultiplied);
  // Qt images carry their resolution in dots per metre: 96 dpi divided by 0.0254 is rounded to
  // 3780. Text measured at another resolution would have other extents than on the dialog.
  image.setDotsPerMeterX(qRound(dialog.logicalDpiX() / 0.0254));
  image.setDotsPerMeterY(qRound(dialog.logicalDpiY() / 0.0254));
  platform::QtCanvas device(&image);
  // The recording canvas gets its measurements from the device, which draws on the image. The
  // order of declaration keeps image and device alive for as long as the canvas needs them.
  qxtest::RecordingCanvas canvas(&device);
  dialog.FormPaint(canvas);
  return canvas.Texts;
}

TEST_F(BigWarnTest, EveryShippedWarningShowsItsTextWholeAboveItsButtons) {
  // SetUp has already written a file of this name, and copy_file throws on an existing target
  // unless overwriting is allowed.
  std::filesystem::copy_file(std::filesystem::path(QX_SHIPPED_DATA_DIR) / "vuvorov.ini", tmp.path() / "Vuvorov.INI",
                             std::filesystem::copy_options::overwrite_existing);
  // What the completeness check lists: every field of a profile missing.
  TStringList missing;
  for (int i = 1; i <= 24; ++i) missing.push_back("Angabe Nummer " + std::to_string(i) + " des Lieferprofils");
  struct Case {
    std::string section;
    TStringList appended;
  };
  std::vector<Case> cases;
  // Four sections for each of three languages plus the two below give 14 cases. Only the
  // incomplete-profile sections get the 24 appended lines, the longest texts here.
  for (const std::string language : {"DE", "EN", "FR"}) {
    cases.push_back({"WarnVersand:" + language, {}});
    cases.push_back({"IncompleteMSG:" + language, missing});
    cases.push_back({"IncompleteMSGVuvorov:" + language, missing});
    cases.push_back({"HardwareAbfrageText" + language, {}});
  }
  for (const std::string section : {"CustMatWarningDE", "CustMatWarningEN"}) cases.push_back({section, {}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.section);
    TBigWarn dialog;
    dialog.ShowSection(c.section);
    if (c.section.starts_with("CustMat")) dialog.AppendSection(c.section.ends_with("DE") ? "AdressDE01" : "AdressUS01");
    if (!c.appended.empty()) dialog.AppendList(c.appended);
    dialog.show();
    // Pending layout and resize events are handled first, since sizes and button positions are
    // read next.
    QCoreApplication::processEvents();
    const std::vector<qxtest::RecordingCanvas::Text> texts = DrawnOnDialog(dialog);
    ASSERT_FALSE(texts.empty());
    // The upper edge of the button row is the limit for the text. Button1 stands in when the
    // section hides Button3.
    const int buttons = dialog.Button3->isVisible() ? dialog.Button3->geometry().top() : dialog.Button1->geometry().top();
    for (const auto& text : texts) {
      EXPECT_LE(text.x + text.extent.cx, dialog.width()) << text.text;
      EXPECT_LE(text.y + text.extent.cy, buttons) << text.text;
    }
    const QRect screen = dialog.screen()->availableGeometry();
    // The dialog must not grow beyond the screen to make room for a long text.
    EXPECT_LE(dialog.height(), screen.height());
    dialog.close();
  }
}

}  // namespace
