// The document window's clipboard (the private format and a picture) and the contents of the
// notes window.
#include <QtCore/QBuffer>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "designer/Child/ChildTexts.h"
#include "designer/Child/MDIChild.h"
#include "designer/Prompts/Prompts.h"
#include "panel/elements/Border.h"
#include "panel/elements/GravurItem.h"
#include "panel/elements/HPGLGravur.h"
#include "panel/elements/TextGravur.h"
#include "panel/files/CodeStream.h"
#include "panel/files/GravurColors.h"
#include "platform/core/codepage.h"
#include "platform/core/rounding.h"
#include "platform/qt/QtCanvas.h"

using platform::ClampToInt32;
using platform::RoundHalfAway;
using platform::RoundHalfAway64;

namespace {

// The clipboard picture: 300 pixels per inch, and never more than this many pixels a side
// (a large panel is drawn at a lower resolution rather than as a picture of gigabytes).
constexpr double kPictureDpi = 300;
constexpr int kMaxPictureSide = 4096;

QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

QImage TMDIChild::ClipboardPicture() {
  const TPoint extent = panelDoc_.GetExtentSize();
  if (extent.x <= 0 || extent.y <= 0) return {};
  double scale = 25400.0 / kPictureDpi;  // micrometres per pixel
  const double longest = std::max(extent.x, extent.y) / scale;
  if (longest > kMaxPictureSide) scale *= longest / kMaxPictureSide;
  const int w = std::max(1, RoundHalfAway(extent.x / scale));
  const int h = std::max(1, RoundHalfAway(extent.y / scale));
  QImage picture(w, h, QImage::Format_RGB32);
  picture.fill(Qt::white);
  const int dotsPerMetre = RoundHalfAway(1e6 / scale);
  picture.setDotsPerMeterX(dotsPerMetre);
  picture.setDotsPerMeterY(dotsPerMetre);
  panelDoc_.SetFixedView(w, h, scale, -1, -1);
  {
    platform::QtCanvas canvas(&picture);
    panelDoc_.Paint(&canvas, options_.ShowRefPoints, !options_.OutlineMode, false);
  }
  // The screen's view again.
  ApplyRanges();
  return picture;
}

void TMDIChild::CopyToClipboard() {
  // The picture shows the whole panel; the private data holds the selection (the whole
  // document without its outline when nothing is selected).
  const QImage picture = ClipboardPicture();
  const std::vector<uint8_t> image = panelDoc_.WriteImage(nullptr);
  auto* data = new QMimeData;
  data->setData(kClipboardFormat,
                QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
  if (!picture.isNull()) data->setData(QStringLiteral("image/png"), PngBytes(picture));
  QGuiApplication::clipboard()->setMimeData(data);
  host_.UpdateMenuItems();
}

void TMDIChild::CutToClipboard() {
  CopyToClipboard();
  if (panelDoc_.DeleteSelected()) Changed();
}

void TMDIChild::PasteFromClipboard() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(kClipboardFormat)) return;
  const QByteArray bytes = data->data(kClipboardFormat);
  const int32_t before = panelDoc_.GetElementCount();
  int32_t error = 0;
  if (bytes.size() > std::numeric_limits<int32_t>::max()) {
    error = TLoadError::Damaged;
  } else {
    try {
      // One undo step; what was read before a damaged record stays, selected. Data that is
      // no panel changes nothing.
      panelDoc_.ReadFromBuffer(bytes.constData(), static_cast<int32_t>(bytes.size()), nullptr);
    } catch (const TLoadError& e) {
      error = e.Code;
    }
  }
  if (panelDoc_.GetElementCount() != before) {
    Changed();
  } else {
    // Nothing was added; a paste that began reading gave up the selection.
    TakeSelectionBox();
    UpdateStatusText();
    host_.UpdateMenuItems();
    Repaint();
  }
  if (error == 0) return;
  // The messages of a document file that cannot be opened, with the clipboard format named
  // in place of the file.
  const std::string name = WindowText("ClipboardFormatName");
  std::string text;
  switch (error) {
    case TLoadError::NotADocument: text = WindowText("FileNoVZK1") + name + WindowText("FileNoVZK2"); break;
    case TLoadError::UnknownVersion: text = WindowText("FileVersion1") + name + WindowText("FileVersion2"); break;
    default: text = WindowText("FileCorrupt1") + name + WindowText("FileCorrupt2"); break;
  }
  host_.Prompts().MessageBox(text, WindowText("FileError"), TMessageIcon::Error, TMessageButtons::Ok);
}

// ---------------------------------------------------------------------- notes

namespace {

// The engraving colour numbers an element needs, groups walked.
void CollectColours(TElement* e, std::set<int>& colours) {
  if (auto* text = dynamic_cast<TTextGravur*>(e)) {
    colours.insert(text->ColorNumber);
  } else if (auto* hpgl = dynamic_cast<THPGLGravur*>(e)) {
    for (const TPenAssign& pen : hpgl->PenAssigns) colours.insert(pen.ColorNumber);
  } else if (auto* item = dynamic_cast<TGravurItem*>(e)) {
    colours.insert(item->ColorNumber);
  } else if (e->Type == etGroup) {
    e->ForEachChild([&](TElement* child) { CollectColours(child, colours); });
  }
}

}  // namespace

void TMDIChild::FillNotesWindow() {
  TNotesWindow* notes = ChildDialogs().Notes;
  if (GlobalOptions.Admin != 64 || !notes) return;
  notes->Clear();
  if (auto* outline = dynamic_cast<TBorder*>(panelDoc_.GetFirstElement()))
    notes->AddLine(platform::Utf8From1252(outline->Remark));
  if (!options_.GravurAus) notes->AddLine(WindowText("NotesNoInfill"));
  std::set<int> colours;
  for (TElement* e = panelDoc_.GetFirstElement(); e; e = e->Next) CollectColours(e, colours);
  // No colour: -1, and the "no colour" of an HPGL pen.
  colours.erase(-1);
  colours.erase(TPenAssign::NoColor);
  if (!colours.empty()) {
    notes->AddLine(WindowText("NotesColours"));
    for (int number : colours) {
      const int index = GravurColors ? GravurColors->FindByNumber(number) : -1;
      const TGravurColor* colour = index >= 0 ? GravurColors->Get(index) : nullptr;
      // A colour the table lacks is named by its number.
      notes->AddLine(colour ? platform::Utf8From1252(colour->Name(DataLanguage)) : std::to_string(number));
    }
  }
  notes->Fit();
}
