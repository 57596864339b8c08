// Element libraries (.QXL): a library is listed or skipped with its problem; each element's
// pictures are read whole through the library's stream, prepared and played, and a library
// element made of it draws.
#include <QImage>
#include <QPainter>

#include "fuzz/support/fuzz_target.h"
#include "panel/Grafik/DrawAreaScreen.h"
#include "panel/elements/LibElement.h"
#include "panel/files/LibElementIO.h"
#include "panel/files/LibPicture.h"
#include "panel/files/PanelServices.h"
#include "platform/qt/MetafilePlayer.h"
#include "platform/qt/QtCanvas.h"

// Opens the input as a single in-memory library and takes up to 16 of its elements along two
// paths. In one, the picture is fetched through the library's stream and played into a bitmap; in
// the other, a TLibElement given the key names is recalculated and drawn. The library is installed
// and selected before either path starts.
std::vector<std::string> qxfuzz::Seeds() {
  // Made by our library generator (tools/libgen).
  return {Shipped("QXLib/Bauteile.QXL"), Shipped("QXLib/BauteileVektor.QXL")};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static QImage image(64, 48, QImage::Format_RGB32);
  TLibElementIO io(std::vector<std::string>{std::string(Text(data, size))});
  // One text goes in, so the two counts must add up to exactly one: a library is never both listed
  // and reported, nor silently dropped.
  QX_FUZZ_CHECK(io.GetLibraryCount() + io.Problems.size() == 1, "listed or skipped with its problem");
  if (io.GetLibraryCount() == 0) return 0;
  const TInstallLibElementIO installed(&io);
  io.SelectLibrary(0);
  const TLibrary& library = *io.GetLibrary(0);
  for (int e = 0; e < io.GetElementCount() && e < 16; ++e) {
    // The angle steps through eight values, 0 to 315000, and then repeats: element 3 gets 135000,
    // element 9 gets 45000 again.
    const int angle = e % 8 * 45000;
    for (bool second : {false, true}) {
      if (io.LoadElementData(e, angle, second) != 1) continue;
      const int64_t length = io.Seek(0, 2);
      // Checked before the buffer is allocated, so a length taken from a damaged library cannot
      // ask for more memory than the input's own size.
      QX_FUZZ_CHECK(length >= 0 && static_cast<uint64_t>(length) <= size, "a picture of the file");
      std::string picture(static_cast<size_t>(length), '\0');
      // The length was found by seeking to the end, so without this step back the read would start
      // there.
      io.Seek(0, 0);
      QX_FUZZ_CHECK(io.Read(picture.data(), static_cast<int32_t>(picture.size())) == length,
                    "the picture is read whole");
      QPainter painter(&image);
      platform::PlayMetafile(painter, 2, 3, 60, 41,
                             {reinterpret_cast<const uint8_t*>(picture.data()), picture.size()});
    }
    TLibElement element(nullptr);
    element.LibraryKey = library.Head.KeyName;
    element.ElementKey = library.Elements[static_cast<size_t>(e)].Head.KeyName;
    element.Angle = angle;
    element.Recalc();
    platform::QtCanvas canvas(&image);
    TDrawAreaScreen area;
    area.Canvas = &canvas;
    area.SetResolution(100);
    area.CanvasHeight = 48;
    if (!element.Error) element.Draw(&area, e % 2 != 0);
    // This area gets the element even when Error is set, so Draw has to cope with an element in
    // error as well.
    TDrawArea measure;
    element.Draw(&measure, true);
  }
  return 0;
}
