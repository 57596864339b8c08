#pragma once
// The group properties dialog ("Eigenschaften der Gruppe" / "Group Properties"): where a
// group's reference point lies, a corner or the centre of the members' extent, or the
// reference point of one member, chosen with Previous and Next or by a click on the member in
// the preview. The preview frames the chosen member in red.
//
// Follows the element-dialog pattern (ElementDlg.h). The caller gives the group the
// document's unit and sets `Element`; OK writes the reference kind and member index into it
// and recalculates it; the caller marks the document modified.
//
// The preview shows the edited group's own members: PreviewGroup, a group of the private
// preview document, borrows them for the show without owning them. It lets go of them when
// the dialog closes in any way, when it is shown again and when it is destroyed, so the
// members always stay with the edited group; Cancel changes nothing of it.
#include <memory>

#include "designer/Dialogs/Common/ElementDlg.h"
#include "panel/elements/Group.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TPlatte;
class TPreviewBox;
namespace platform {
class Canvas;
}

// A group that shows another group's members without owning them.
class TBorrowingGroup : public TGroup {
 public:
  using TGroup::TGroup;
  ~TBorrowingGroup() override;
  // Shows the members of `group` (letting go of any shown before).
  void Borrow(const TGroup& group);
  // Lets go of the borrowed members; they are not deleted.
  void Release();
};

class TEditGroupDlg : public TElementDialog<TGroup> {
 public:
  static constexpr int kHelpContext = 108;
  // The colour of the frame around the reference member (Windows RGB).
  static constexpr int kFrameColor = 0x0000FF;

  explicit TEditGroupDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TEditGroupDlg() override;

  std::unique_ptr<TPlatte> Preview;
  TBorrowingGroup* PreviewGroup = nullptr;  // owned by Preview

  // Handlers.
  void FormShow() override;
  void FormClose() override;
  void OKBtnClick() override;
  void PrevBtnClick();
  void NextBtnClick();
  void RadioRefPointClick();
  // A press at (px, py) in the preview's pixels, any button.
  void PaintBoxMouseDown(int px, int py);
  void PaintBoxPaint(platform::Canvas& canvas);

  // Routines.
  void UpdatePreview();

  TPreviewBox* PaintBox = nullptr;
  QFrame* Panel1 = nullptr;
  QLabel* LabelSize = nullptr;
  QGroupBox* GroupRefPoint = nullptr;
  QRadioButton* RadioLeftTop = nullptr;
  QRadioButton* RadioRightTop = nullptr;
  QRadioButton* RadioCenter = nullptr;
  QRadioButton* RadioLeftBottom = nullptr;
  QRadioButton* RadioRightBottom = nullptr;
  QRadioButton* RadioElement = nullptr;
  QPushButton* PrevBtn = nullptr;
  QPushButton* NextBtn = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  // The radio button of a reference kind, null for a kind without one.
  QRadioButton* RadioOf(uint8_t kind) const;
  // The extent box of `member` in the preview's pixels: left, top, right, bottom.
  struct TPixelBox {
    int left, top, right, bottom;
  };
  TPixelBox PixelBox(TElement* member) const;
  uint8_t unit_ = 0;  // the edited group's unit, for the size label
};
