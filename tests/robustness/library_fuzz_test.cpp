// Damaged element libraries and library pictures: the reader lists or skips them, the
// preparation uses or refuses them, the player draws what it can; never a crash, an endless
// walk or a huge allocation.
#include <gtest/gtest.h>

#include <cmath>

#include <QImage>
#include <QPainter>
#include <span>
#include <string>
#include <vector>

#include "panel/Grafik/DrawAreaScreen.h"
#include "panel/elements/LibElement.h"
#include "panel/files/LibElementIO.h"
#include "panel/files/LibPicture.h"
#include "panel/files/PanelServices.h"
#include "platform/core/metafile.h"
#include "platform/qt/MetafilePlayer.h"
#include "platform/qt/QtCanvas.h"
#include "tests/robustness/mutate.h"

namespace {

// Both counts go through qxfuzz::Cases, so setting QX_FUZZ_SCALE to 10 turns 1500 into 15000 for a
// longer run by hand.
constexpr int kLibraryCases = 1500;
constexpr int kPictureCases = 4000;

std::string ShippedLibrary() { return qxfuzz::Shipped("QXLib/Bauteile.QXL"); }
std::string ShippedVectorLibrary() { return qxfuzz::Shipped("QXLib/BauteileVektor.QXL"); }

// The first picture of the shipped library's first element.
std::string ShippedPicture() {
  // The list takes the bytes of a library, not its path, so the damaged copies in the tests need
  // no file on disk.
  TLibElementIO io(std::vector<std::string>{ShippedLibrary()});
  io.SelectLibrary(0);
  const TLibElementHead& head = io.GetElement(0)->Head;
  const std::string bytes = ShippedLibrary();
  // The offsets count from the start of the library, and the first picture ends where the second
  // begins.
  return bytes.substr(static_cast<std::size_t>(head.FirstOffset),
                      static_cast<std::size_t>(head.SecondOffset - head.FirstOffset));
}

// The painter ends on return. Qt allows one active painter per image, so the next one can be
// opened on the same image.
void PlayOnto(QImage& image, const std::string& picture) {
  QPainter painter(&image);
  platform::PlayMetafile(painter, 2, 3, 60, 41,
                         {reinterpret_cast<const uint8_t*>(picture.data()), picture.size()});
}

TEST(LibraryFuzz, DamagedLibrariesLoadOrAreSkipped) {
  const std::string seeds[] = {ShippedLibrary(), ShippedVectorLibrary()};
  ASSERT_FALSE(seeds[0].empty() || seeds[1].empty());
  QImage image(64, 48, QImage::Format_RGB32);
  // i / 8 % 2 changes the seed every eight cases, because Case picks its kind of damage by i % 8.
  // Cases 0 to 7 damage the first library, 8 to 15 the second, so both meet all eight kinds.
  for (int i = 0; i < qxfuzz::Cases(kLibraryCases); ++i) {
    SCOPED_TRACE(i);
    // Whole-file damage cuts the library's index; damage to one "line" lands anywhere.
    TLibElementIO io(std::vector<std::string>{qxfuzz::Case(seeds[i / 8 % 2], 301, i, 2048)});
    // One library went in, so it is either listed or leaves one problem, not both and not neither.
    EXPECT_EQ(io.GetLibraryCount() + io.Problems.size(), 1u);
    if (io.GetLibraryCount() == 0) continue;
    TInstallLibElementIO installed(&io);
    io.SelectLibrary(0);
    const TLibrary& library = *io.GetLibrary(0);
    for (int e = 0; e < io.GetElementCount(); ++e) {
      // Eight angles from 0 to 315000; for i = 1, e = 0 it is 37 % 8 = 5, giving 225000.
      const int angle = (i * 37 + e * 11) % 8 * 45000;
      for (bool second : {false, true}) {
        if (io.LoadElementData(e, angle, second) != 1) continue;
        std::string picture(static_cast<std::size_t>(io.Seek(0, 2)), '\0');
        io.Seek(0, 0);
        io.Read(picture.data(), static_cast<int32_t>(picture.size()));
        PlayOnto(image, picture);
      }
      TLibElement element(nullptr);
      element.LibraryKey = library.Head.KeyName;
      element.ElementKey = library.Elements[static_cast<std::size_t>(e)].Head.KeyName;
      element.Angle = angle;
      element.Recalc();
      platform::QtCanvas canvas(&image);
      TDrawAreaScreen area;
      area.Canvas = &canvas;
      area.SetResolution(100);
      area.CanvasHeight = 48;
      // Drawing on the screen area is skipped after an error, but the measuring draw below runs in
      // either state.
      if (!element.Error) element.Draw(&area, (i & 1) != 0);
      area.Flush();
      TDrawArea measure;
      element.Draw(&measure, true);
    }
  }
}

TEST(LibraryFuzz, DamagedPicturesArePreparedOrRefusedAndPlayed) {
  const std::string seed = ShippedPicture();
  ASSERT_GT(seed.size(), 100u);
  QImage image(64, 48, QImage::Format_RGB32);
  for (int i = 0; i < qxfuzz::Cases(kPictureCases); ++i) {
    SCOPED_TRACE(i);
    std::string picture = qxfuzz::Case(seed, 302, i, 600);
    PlayOnto(image, picture);
    // This is a writable view of the picture's own bytes, so the second PlayOnto draws what the
    // preparation left there. The string must not be resized while the view is in use.
    std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(picture.data()), picture.size());
    if (const auto prepared =
            PrepareLibraryPicture(bytes, (i % 24) * 15000, i % 3 ? 0 : 20000, i % 3 ? 0 : 9000)) {
      EXPECT_LE(prepared->RotatedWidth, kMaxLibPictureSize);
      EXPECT_GE(prepared->RotatedWidth, 0);
      EXPECT_GE(prepared->RotatedHeight, 0);
      PlayOnto(image, picture);
      const double length = platform::wmf::StrokeLength(bytes, prepared->RotatedWidth, prepared->RotatedHeight);
      EXPECT_TRUE(std::isfinite(length) && length >= 0) << length;
    }
  }
}

}  // namespace
