#include "designer/Dialogs/Elements/EditGroupDlg.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Dialogs/Common/ReferenceSquare.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/document/Platte.h"
#include "panel/elements/Units.h"
#include "platform/core/canvas.h"

namespace {

const TTranslation& Texts() {
  static const TTranslation texts("EditGroupDlg", {
      {"EditGroupDlg", "Eigenschaften der Gruppe", "Group Properties"},
      {"LabelPreview", "Vorschau:", "Preview:"},
      {"LabelSizeCaption", "Größe:", "Size:"},
      {"GroupRefPoint", "Bezugspunkt ", "&Reference Point"},
      {"RadioElement", "Bezugspunkt von einem Element", "Referencepoint of an O&bject"},
      {"PrevBtn", "<< Voheriges", "<<&Previous"},
      {"NextBtn", "Nächstes >>", "&Next >>"},
  });
  return texts;
}

QRadioButton* MakeRadio(const char* name) {
  auto* radio = new QRadioButton;
  radio->setObjectName(QString::fromLatin1(name));
  return radio;
}

}  // namespace

// The members belong to another group, so they have to be gone before the base class destructor
// runs.
TBorrowingGroup::~TBorrowingGroup() { Release(); }

// Replaces what was shown before instead of adding to it. The members are added in the source's
// order, because ReferenceIndex is carried between the two groups unchanged and must mean the same
// member in both.
void TBorrowingGroup::Borrow(const TGroup& group) {
  Release();
  for (int i = 0; i < group.GetChildCount(); ++i) AddChild(group.GetChild(i));
}

// Does nothing on an empty group, so FormShow, FormClose and the destructors can call it without
// asking whether anything is borrowed.
void TBorrowingGroup::Release() {
  if (GetChildCount() > 0) ReleaseChildren();
}

// The order matters: the preview document must exist before it takes the working group and before
// BuildControls hands it to the paint box, and Translate needs the controls to be there.
TEditGroupDlg::TEditGroupDlg(TPrompts& prompts, QWidget* parent)
    : TElementDialog<TGroup>(prompts, Texts(), "EditGroupDlg", kHelpContext, parent),
      Preview(std::make_unique<TPlatte>()) {
  PreviewGroup = MakeWorkingElement<TBorrowingGroup>(*Preview);
  BuildControls();
  Translate();
}

// The paint box is a child widget and is deleted by the QWidget base, after the Preview member is
// already destroyed, so it must forget the document here. Releasing keeps the borrowed members out
// of the destruction of Preview, which owns the group.
TEditGroupDlg::~TEditGroupDlg() {
  PaintBox->SetDocument(nullptr);
  PreviewGroup->Release();
}

void TEditGroupDlg::BuildControls() {
  PaintBox = new TPreviewBox("PaintBox", Preview.get());
  PaintBox->setMinimumSize(301, 241);
  PaintBox->installEventFilter(this);
  // The preview document paints first, the frame around the reference member over it.
  PaintBox->OnPaint = [this, paintDocument = PaintBox->OnPaint](platform::Canvas& canvas) {
    // paintDocument is the box's own handler, copied before the assignment replaced it; calling
    // PaintBox->OnPaint here instead would recurse without end.
    paintDocument(canvas);
    PaintBoxPaint(canvas);
  };
  LabelSize = MakeLabel("LabelSize");
  LabelSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  auto* left = MakePictureColumn("LabelPreview", PaintBox, 0, &Panel1);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(MakeLabel("LabelSizeCaption"));
  sizeRow->addWidget(LabelSize, 1);
  left->addLayout(sizeRow);

  RadioLeftTop = MakeRadio("RadioLeftTop");
  RadioRightTop = MakeRadio("RadioRightTop");
  RadioCenter = MakeRadio("RadioCenter");
  RadioLeftBottom = MakeRadio("RadioLeftBottom");
  RadioRightBottom = MakeRadio("RadioRightBottom");
  RadioElement = MakeRadio("RadioElement");
  RadioCenter->setChecked(true);
  PrevBtn = new QPushButton;
  PrevBtn->setObjectName(QStringLiteral("PrevBtn"));
  NextBtn = new QPushButton;
  NextBtn->setObjectName(QStringLiteral("NextBtn"));

  // The five points sit at the corners and in the middle of a small drawn frame.
  auto* corners = new TReferenceSquare("FrameRefPoint");
  corners->setMinimumSize(90, 60);
  auto* points = new QGridLayout;
  points->setSpacing(0);
  points->addWidget(RadioLeftTop, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  points->addWidget(RadioRightTop, 0, 2, Qt::AlignRight | Qt::AlignTop);
  // The frame spans the whole 3 by 3 grid, so the outer cells put four buttons at its corners and
  // cell 1, 1 puts one in its middle.
  points->addWidget(corners, 0, 0, 3, 3);
  points->addWidget(RadioCenter, 1, 1, Qt::AlignCenter);
  points->addWidget(RadioLeftBottom, 2, 0, Qt::AlignLeft | Qt::AlignBottom);
  points->addWidget(RadioRightBottom, 2, 2, Qt::AlignRight | Qt::AlignBottom);
  for (QRadioButton* r : {RadioLeftTop, RadioRightTop, RadioCenter, RadioLeftBottom, RadioRightBottom}) r->raise();

  GroupRefPoint = new QGroupBox;
  GroupRefPoint->setObjectName(QStringLiteral("GroupRefPoint"));
  auto* inside = new QVBoxLayout(GroupRefPoint);
  auto* pointsRow = new QHBoxLayout;
  pointsRow->addStretch(1);
  pointsRow->addLayout(points);
  pointsRow->addStretch(1);
  inside->addLayout(pointsRow);
  inside->addWidget(RadioElement);
  auto* browse = new QHBoxLayout;
  browse->addWidget(PrevBtn);
  browse->addWidget(NextBtn);
  inside->addLayout(browse);
  inside->addStretch(1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addWidget(GroupRefPoint, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addLayout(MakeButtonRow());

  // The signal is clicked, which setChecked does not emit. FormShow and PaintBoxMouseDown can
  // therefore set buttons without running the handler, and must call UpdatePreview themselves.
  for (QRadioButton* r : {RadioLeftTop, RadioRightTop, RadioCenter, RadioLeftBottom, RadioRightBottom, RadioElement})
    connect(r, &QRadioButton::clicked, this, Handler([this] { RadioRefPointClick(); }));
  connect(PrevBtn, &QPushButton::clicked, this, Handler([this] { PrevBtnClick(); }));
  connect(NextBtn, &QPushButton::clicked, this, Handler([this] { NextBtnClick(); }));
}

// FormShow may pass a kind without a button and tests for null. UpdatePreview passes just the six
// kinds listed here and uses the result untested, so a kind added there needs a case here too.
QRadioButton* TEditGroupDlg::RadioOf(uint8_t kind) const {
  switch (kind) {
    case TGroup::RefLowerLeft: return RadioLeftBottom;
    case TGroup::RefUpperLeft: return RadioLeftTop;
    case TGroup::RefCentre: return RadioCenter;
    case TGroup::RefLowerRight: return RadioRightBottom;
    case TGroup::RefUpperRight: return RadioRightTop;
    case TGroup::RefChild: return RadioElement;
    default: return nullptr;
  }
}

// Ready stays false while loading, and also when there is no element, so presses in the picture
// are ignored until the working group is complete.
void TEditGroupDlg::FormShow() {
  Ready = false;
  PreviewGroup->Release();
  if (!Element) return;
  // Another kind checks no button: all of them are cleared first.
  for (QRadioButton* r : GroupRefPoint->findChildren<QRadioButton*>()) {
    // Qt does not let the checked button of an exclusive set be unchecked, so exclusivity is
    // switched off for the moment of clearing.
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
  }
  if (QRadioButton* radio = RadioOf(Element->ReferenceMode)) radio->setChecked(true);
  PreviewGroup->ReferenceMode = Element->ReferenceMode;
  PreviewGroup->ReferenceIndex = Element->ReferenceIndex;
  PreviewGroup->Borrow(*Element);
  // Must be set before UpdatePreview, which formats the size label with it.
  unit_ = Element->Unit;
  Ready = true;
  UpdatePreview();
}

// The members go back before the dialog is closed, and the preview is told of the change since its
// group is now empty.
void TEditGroupDlg::FormClose() {
  PreviewGroup->Release();
  Preview->Changed();
  TElementDlg::FormClose();
}

void TEditGroupDlg::UpdatePreview() {
  // With no button checked the kind loaded by FormShow stays, so OK hands an unlisted kind back
  // unchanged. The index is left alone as well, so returning to RadioElement finds the member
  // chosen earlier.
  for (uint8_t kind : {TGroup::RefLowerLeft, TGroup::RefUpperLeft, TGroup::RefCentre, TGroup::RefLowerRight,
                       TGroup::RefUpperRight, TGroup::RefChild})
    if (RadioOf(kind)->isChecked()) PreviewGroup->ReferenceMode = kind;
  PreviewGroup->Recalc();
  // The view fits the box, also before the box was first shown (clicks map through it).
  if (Preview->GetWindowWidth() != PaintBox->width() || Preview->GetWindowHeight() != PaintBox->height())
    Preview->SetWindowSize(PaintBox->width(), PaintBox->height());
  Preview->Changed();
  const TPoint size = PreviewGroup->GetExtentSize();
  LabelSize->setText(QString::fromStdString(FormatMicrons(unit_, size.x, false) + "x" +
                                            FormatMicrons(unit_, size.y, true)));
  const bool member = PreviewGroup->ReferenceMode == TGroup::RefChild;
  const int count = Element ? Element->GetChildCount() : 0;
  // With three members, index 0 enables just Next, index 1 both buttons and index 2 just Previous.
  // For the other reference kinds both are disabled.
  PrevBtn->setEnabled(member && PreviewGroup->ReferenceIndex >= 1);
  NextBtn->setEnabled(member && PreviewGroup->ReferenceIndex < count - 1);
  PaintBox->update();
}

// The extent starts at position minus offset: position x 5000, offset 1000 and size 3000 give 4000
// to 7000 in the document. The minimum and maximum put the corners in order after the mapping,
// whichever way an axis runs on the screen.
TEditGroupDlg::TPixelBox TEditGroupDlg::PixelBox(TElement* member) const {
  const TPoint p = member->GetPosition();
  const TPoint offset = member->GetExtentOffset();
  const TPoint size = member->GetExtentSize();
  const TPoint lowerLeft = Preview->DocToScreen(p.x - offset.x, p.y - offset.y);
  const TPoint upperRight = Preview->DocToScreen(p.x - offset.x + size.x, p.y - offset.y + size.y);
  return {std::min(lowerLeft.x, upperRight.x), std::min(lowerLeft.y, upperRight.y),
          std::max(lowerLeft.x, upperRight.x), std::max(lowerLeft.y, upperRight.y)};
}

void TEditGroupDlg::PaintBoxPaint(platform::Canvas& canvas) {
  if (PreviewGroup->ReferenceMode != TGroup::RefChild) return;
  TElement* member = PreviewGroup->GetReferenceChild();
  if (!member) return;
  const TPixelBox box = PixelBox(member);
  canvas.SetPen({kFrameColor, 1, platform::psSolid});
  // The clear brush leaves the member visible inside its frame.
  canvas.SetBrush({0xFFFFFF, platform::bsClear});
  // The frame is set one pixel outside the extent, so a box from 10 to 50 is drawn with corners at
  // 9 and 51.
  canvas.Rectangle(box.left - 1, box.top - 1, box.right + 1, box.bottom + 1);
}

// Takes the first member whose extent, edges included, contains the point, so where members
// overlap the lower index wins. A press beside all of them keeps the choice.
void TEditGroupDlg::PaintBoxMouseDown(int px, int py) {
  if (!Ready || !Element) return;
  const TPoint at = Preview->ScreenToDoc(px, py);
  for (int i = 0; i < Element->GetChildCount(); ++i) {
    TElement* member = Element->GetChild(i);
    const TPoint p = member->GetPosition();
    const TPoint offset = member->GetExtentOffset();
    const TPoint size = member->GetExtentSize();
    // 64 bits keep the subtraction, and the sums with the size below, from overflowing for members
    // far out.
    const int64_t left = int64_t{p.x} - offset.x;
    const int64_t bottom = int64_t{p.y} - offset.y;
    if (at.x < left || at.x > left + size.x || at.y < bottom || at.y > bottom + size.y) continue;
    PreviewGroup->ReferenceIndex = i;
    PreviewGroup->Recalc();
    // Has to come before UpdatePreview, which takes the reference kind from the checked button.
    RadioElement->setChecked(true);
    UpdatePreview();
    break;
  }
  update();
}

// Stops at the first member; UpdatePreview then disables the button.
void TEditGroupDlg::PrevBtnClick() {
  if (PreviewGroup->ReferenceIndex > 0) --PreviewGroup->ReferenceIndex;
  UpdatePreview();
}

void TEditGroupDlg::NextBtnClick() {
  if (Element && PreviewGroup->ReferenceIndex < Element->GetChildCount() - 1) ++PreviewGroup->ReferenceIndex;
  UpdatePreview();
}

void TEditGroupDlg::RadioRefPointClick() { UpdatePreview(); }

// Kind and index are all that the dialog changes, and the recalculation has to follow both.
void TEditGroupDlg::OKBtnClick() {
  Element->ReferenceIndex = PreviewGroup->ReferenceIndex;
  Element->ReferenceMode = PreviewGroup->ReferenceMode;
  Element->Recalc();
}

// A press on the picture is consumed here; its position is already in the paint box's own pixels,
// as PaintBoxMouseDown expects. Other events go to the base class.
bool TEditGroupDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PaintBox && event->type() == QEvent::MouseButtonPress) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    Handler([this, at] { PaintBoxMouseDown(at.x(), at.y()); })();
    return true;
  }
  return TElementDialog<TGroup>::eventFilter(watched, event);
}
