// The program's own pictures, and the windows as a user sees them, rendered offscreen. The
// pictures are written to "pictures/" in the test's working folder for a look by eye; the
// checks probe pixels.
#include <QtGui/QImage>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabWidget>

#include <set>

#include "designer/Dialogs/Tools/EditOptionsDlg.h"
#include "designer/Dialogs/Tools/InfoDlg.h"
#include "designer/Pictures/Pictures.h"
#include "designer/Main/SplashForm.h"
#include "main_fixture.h"
#include "tests/support/form_picture.h"

namespace {

using designertest::WindowTest;

// Looks at alpha alone and stops at the first visible pixel. An image without pixels also counts
// as transparent, so a check that expects true needs a size check beside it.
bool IsTransparent(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return false;
  return true;
}

// Samples every second pixel in both directions, a quarter of the image, so the result is a lower
// bound: a colour found only at odd coordinates is missed. That is enough for the "more than n"
// checks here.
int Colours(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

// Taken when the program starts: the main window makes the documents folder current.
const std::filesystem::path kPictures = std::filesystem::absolute("pictures");

// Renders the widget once, so the file on disk and the image the checks probe are the same
// picture. The result of the save is not looked at: a failed write does not fail a test.
QImage Saved(QWidget& widget, const std::string& name) {
  std::filesystem::create_directories(kPictures);
  const QImage image = qxtest::WidgetPicture(widget);
  image.save(QString::fromStdString((kPictures / (name + ".png")).string()));
  return image;
}

TEST(ToolImagesTest, EveryImageIsDrawnAndTheDisabledFormIsGrey) {
  for (int i = 0; i < kToolImageCount; ++i) {
    SCOPED_TRACE(ToolImageNames()[static_cast<size_t>(i)]);
    const QImage normal = ToolImage(i, false, "DE").toImage();
    const QImage disabled = ToolImage(i, true, "DE").toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(normal.size(), QSize(kToolImageSize, kToolImageSize));
    EXPECT_FALSE(IsTransparent(normal));
    for (int y = 0; y < disabled.height(); ++y)
      for (int x = 0; x < disabled.width(); ++x) {
        const QRgb p = disabled.pixel(x, y);
        // A fully transparent pixel shows no colour, so it need not be grey.
        if (qAlpha(p) == 0) continue;
        // Grey means equal red, green and blue. The assertion ends the whole test at the first
        // coloured pixel instead of reporting each one.
        ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
      }
  }
  // Distinct pictures for distinct tools.
  std::set<QByteArray> seen;
  for (int i = 0; i < kToolImageCount; ++i) {
    const QImage image = ToolImage(i, false, "DE").toImage();
    // The key is a copy of the raw pixel memory, because the image is gone after this turn. Two
    // equal pictures would share one key and leave the set smaller than the number of images.
    seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), static_cast<int>(image.sizeInBytes())));
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kToolImageCount));
}

TEST(ToolImagesTest, ASiteWithoutPriceImageKeepsTheLaterImagesAtTheirIndexes) {
  EXPECT_TRUE(HasPriceImage("DE"));
  EXPECT_TRUE(HasPriceImage("US"));
  EXPECT_FALSE(HasPriceImage("FR"));
  EXPECT_NE(ToolImage(kPriceImageIndex, false, "DE").toImage(), ToolImage(kPriceImageIndex, false, "US").toImage());
  EXPECT_TRUE(IsTransparent(ToolImage(kPriceImageIndex, false, "FR").toImage()));
  // The full size shows that the site gets a blank picture rather than a null one, which the
  // transparency check above would also accept.
  EXPECT_EQ(ToolImage(kPriceImageIndex, false, "FR").size(), QSize(kToolImageSize, kToolImageSize));
  for (int i = kPriceImageIndex + 1; i < kToolImageCount; ++i)
    EXPECT_EQ(ToolImage(i, false, "FR").toImage(), ToolImage(i, false, "DE").toImage()) << i;
}

TEST(ToolImagesTest, TheEngravingItemButtonCarriesItsDropDownMark) {
  const QPixmap line = ToolImage(21, false, "DE");
  const QImage marked = GravItemImage(line, false).toImage();
  // The same point is opaque here and empty in the unmarked picture, so the mark must come from
  // GravItemImage.
  EXPECT_EQ(qAlpha(marked.pixel(18, 18)), 255);
  // The mask drops alpha, which is why opacity is checked separately: a transparent black pixel
  // would pass this line too.
  EXPECT_EQ(marked.pixel(18, 18) & 0xFFFFFF, 0u) << "black";
  EXPECT_EQ(qAlpha(line.toImage().pixel(18, 18)), 0);
  // A disabled picture comes back unchanged, without the mark.
  EXPECT_EQ(GravItemImage(ToolImage(21, true, "DE"), true).toImage(), ToolImage(21, true, "DE").toImage());
}

TEST(CursorsTest, TwentyNineCursorsUnderTheirNumbers) {
  std::set<int> numbers;
  for (const TCursorName& c : CursorNames()) {
    SCOPED_TRACE(c.Name);
    numbers.insert(c.Number);
    const QCursor cursor = MakeToolCursor(c.Name);
    const QImage image = cursor.pixmap().toImage();
    // Asserted, since the pixel probe at (15, 15) below needs an image of this size.
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_FALSE(IsTransparent(image));
    // The name's ending selects the expected hot spot: near the middle of the 32 by 32 picture for
    // these, near the top left corner for the others.
    const bool wire = std::string(c.Name).ends_with("_WIRE");
    EXPECT_EQ(cursor.hotSpot(), wire ? QPoint(15, 15) : QPoint(2, 1));
    if (wire) EXPECT_EQ(qAlpha(image.pixel(15, 15)), 0) << "the cross-hair leaves the point itself free";
  }
  EXPECT_EQ(numbers.size(), 29u);
  // 5 to 11 gives 7 numbers and 20 to 41 gives 22, together 29; 12 to 19 are absent.
  EXPECT_EQ(numbers, (std::set<int>{5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                                    34, 35, 36, 37, 38, 39, 40, 41}));
}

class WindowPicturesTest : public WindowTest {};

TEST_F(WindowPicturesTest, SplashMainWindowAndDialogsAsAUserSeesThem) {
  TSplashForm splash(prompts_);
  const QImage s = Saved(splash, "splash");
  ASSERT_EQ(s.size(), QSize(404, 304));
  EXPECT_EQ(s.pixel(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(s.pixel(1, 150) & 0xFFFFFF, 0u) << "a black frame of two pixels";
  EXPECT_NE(s.pixel(2, 150) & 0xFFFFFF, 0u);
  EXPECT_GT(Colours(s), 50) << "a picture, not a plain area";
  // The answer has to be queued before the double click, which shows its box through these
  // prompts.
  prompts_.answers = {mrOK};
  splash.show();
  splash.ImageDblClick();
  EXPECT_FALSE(splash.isVisible());
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(std::count(prompts_.boxes[0].text.begin(), prompts_.boxes[0].text.end(), ':'), 5);

  TMainForm& form = Form();
  form.resize(900, 600);
  NewDocument();
  const QImage german = Saved(form, "main-de");
  // The document area shows the white document window with the grey panel in it.
  const QPoint centre = form.MDIArea->geometry().center();
  EXPECT_EQ(german.pixelColor(centre).red(), 0xC0);
  EXPECT_EQ(german.pixelColor(form.MDIArea->geometry().left() + 3, centre.y()), QColor(Qt::white));
  SwitchLanguage(kLanguageEnglish);
  const QImage english = Saved(form, "main-en");
  // Both pictures are cut with the same rectangle, read after the switch to English.
  const QRect menu = form.menuBar()->geometry();
  EXPECT_NE(german.copy(menu), english.copy(menu)) << "the menus change their language";
  EXPECT_EQ(german.copy(form.MDIArea->geometry()), english.copy(form.MDIArea->geometry()));

  TEditOptionsDlg options(prompts_, &form);
  // A copy, so that the dialog's edited options and its defaults are separate objects.
  TOptions edited = form.Settings.DefaultOptions;
  options.EditedOptions = &edited;
  options.Defaults = &form.Settings.DefaultOptions;
  options.show();  // as the modal dialog shows, without waiting for a user
  options.FormShow();
  for (const auto& [page, name] : {std::pair{0, "options-view-en"}, std::pair{2, "options-global-en"}}) {
    options.PageControl->setCurrentIndex(page);
    EXPECT_GT(Colours(Saved(options, name)), 3);
  }
  SwitchLanguage(kLanguageGerman);
  options.PageControl->setCurrentIndex(0);
  // Lets events still pending from the language and page change run before the picture is taken.
  QCoreApplication::processEvents();
  const QImage optionsGerman = Saved(options, "options-view-de");
  EXPECT_GE(optionsGerman.width(), options.minimumSizeHint().width()) << "grown with the longer texts";
  options.hide();

  TInfoDlg info(prompts_, &form);
  info.show();
  const QImage about = Saved(info, "about-de");
  EXPECT_GE(about.width(), 401);
  EXPECT_GE(about.height(), 424);
  // Probes the outermost left and right columns at half height; lightness runs from 0 to 255, so
  // under 60 is dark.
  EXPECT_LT(about.pixelColor(0, about.height() / 2).lightness(), 60) << "the frame around the box";
  EXPECT_LT(about.pixelColor(about.width() - 1, about.height() / 2).lightness(), 60);
  SwitchLanguage(kLanguageEnglish);
  Saved(info, "about-en");
}

}  // namespace
