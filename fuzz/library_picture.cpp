// Library pictures (the metafiles in element libraries): a picture is prepared for an angle
// and size or refused, the player draws any bytes without fault, and the strokes it would
// draw (a picture part's tool path) measure a finite length that is never negative.
#include <QImage>
#include <QPainter>

#include <cmath>

#include "fuzz/support/fuzz_target.h"
#include "panel/files/LibElementIO.h"
#include "panel/files/LibPicture.h"
#include "platform/core/metafile.h"
#include "platform/qt/MetafilePlayer.h"

std::vector<std::string> qxfuzz::Seeds() {
  // The pictures of the shipped libraries' elements, as our library generator wrote them.
  std::vector<std::string> seeds;
  for (const char* name : {"QXLib/Bauteile.QXL", "QXLib/BauteileVektor.QXL"}) {
    const std::string bytes = Shipped(name);
    TLibElementIO io(std::vector<std::string>{bytes});
    if (io.GetLibraryCount() == 0) continue;
    io.SelectLibrary(0);
    for (int e = 0; e < io.GetElementCount() && e < 4; ++e) {
      const TLibElementHead& head = io.GetElement(e)->Head;
      if (head.FirstOffset >= 0 && head.SecondOffset > head.FirstOffset &&
          static_cast<size_t>(head.SecondOffset) <= bytes.size())
        seeds.push_back(bytes.substr(static_cast<size_t>(head.FirstOffset),
                                     static_cast<size_t>(head.SecondOffset - head.FirstOffset)));
    }
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static QImage image(64, 48, QImage::Format_RGB32);
  std::vector<uint8_t> picture(data, data + size);
  {
    QPainter painter(&image);
    platform::PlayMetafile(painter, 2, 3, 60, 41, picture);
  }
  for (int angle : {0, 45000, 90000, 315000}) {
    std::vector<uint8_t> copy = picture;
    const auto prepared = PrepareLibraryPicture(copy, angle, angle ? 0 : 20000, angle ? 0 : 9000);
    if (!prepared) continue;
    QX_FUZZ_CHECK(prepared->RotatedWidth >= 0 && prepared->RotatedWidth <= kMaxLibPictureSize &&
                      prepared->RotatedHeight >= 0 && prepared->RotatedHeight <= kMaxLibPictureSize,
                  "a prepared picture has a size");
    QPainter painter(&image);
    platform::PlayMetafile(painter, 2, 3, 60, 41, copy);
    const double length =
        platform::wmf::StrokeLength(copy, prepared->RotatedWidth, prepared->RotatedHeight);
    QX_FUZZ_CHECK(std::isfinite(length) && length >= 0, "a picture's strokes have a length");
  }
  return 0;
}
