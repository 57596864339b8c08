#pragma once
// The align and distribute dialog ("Elemente Ausrichten und Verteilen " / "Align and
// distribute objects"): on the page "Ausrichten" how the selected elements are aligned
// horizontally and vertically and to which reference, on the page "Verteilen" how they are
// distributed and over which range. It only collects the choice; the document window hands
// it to TPlatte::AlignSelection or TPlatte::DistributeSelection, whose mode values the members
// hold:
//   HorzAlign       0 none, 1 left, 2 centre, 3 right, 5 reference points
//   VertAlign       0 none, 1 top, 2 middle, 3 bottom, 5 reference points
//   AlignReference  0 first selected element, 1 last selected element, 2 panel
//   HorzDistribute  0 none, 1 left edges, 2 centres, 3 right edges, 4 object widths,
//                   5 reference points (VertDistribute the same for top/middle/bottom/heights)
//   DistributeSpan  4 the selection's own range, 2 the whole panel, 3 the panel with border
//
// The form lives for the whole run and its choices persist from one use to the next. The
// check boxes of one group act like radio buttons that also allow none. Before each show the
// caller sets SelectionCount; with one element only the align page is offered, against the
// panel. OK (OKBtnClick) takes the boxes into the members and remembers which page was
// active (DistributePage); Cancel changes no member. The document window reaches it through
// TAlignDialog (ChildDialogs.h).
#include <cstdint>
#include <vector>

#include "designer/Child/ChildDialogs.h"
#include "designer/Dialogs/Common/ElementDlg.h"

class QCheckBox;
class QRadioButton;
class QTabWidget;
class QWidget;

class TAlignDlg : public TElementDlg, public TAlignDialog {
 public:
  static constexpr int kHelpContext = 225;

  explicit TAlignDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TAlignDlg() override;

  uint8_t HorzAlign = 0;
  uint8_t VertAlign = 0;
  uint8_t AlignReference = 0;
  uint8_t HorzDistribute = 0;
  uint8_t VertDistribute = 0;
  uint8_t DistributeSpan = 4;
  int SelectionCount = 0;
  bool DistributePage = false;

  // The document window's align command: SelectionCount, the modal show, and on OK the
  // choice of the page that was active.
  TAnswer Show(int selectedCount) override;

  // Handlers.
  void FormShow() override;
  void OKBtnClick() override;
  // A box of a group was clicked: checking it unchecks the others of its group.
  void CheckHorzClick(QCheckBox* sender);
  void CheckVertClick(QCheckBox* sender);
  void CheckDisHorzClick(QCheckBox* sender);
  void CheckDisVertClick(QCheckBox* sender);

  // True when the distribute page's tab is offered.
  bool DistributeTabShown() const;

  QTabWidget* PageType = nullptr;
  QWidget* TabAlign = nullptr;
  QWidget* TabDistribute = nullptr;
  QCheckBox* CheckHorzLeft = nullptr;
  QCheckBox* CheckHorzMiddle = nullptr;
  QCheckBox* CheckHorzRight = nullptr;
  QCheckBox* CheckHorzOrigin = nullptr;
  QCheckBox* CheckVertTop = nullptr;
  QCheckBox* CheckVertMiddle = nullptr;
  QCheckBox* CheckVertBottom = nullptr;
  QCheckBox* CheckVertOrigin = nullptr;
  QRadioButton* RadioFirst = nullptr;
  QRadioButton* RadioLast = nullptr;
  QRadioButton* RadioPlane = nullptr;
  QCheckBox* CheckDisHorzLeft = nullptr;
  QCheckBox* CheckDisHorzMiddle = nullptr;
  QCheckBox* CheckDisHorzRight = nullptr;
  QCheckBox* CheckDisHorzObj = nullptr;
  QCheckBox* CheckDisHorzRef = nullptr;
  QCheckBox* CheckDisVertTop = nullptr;
  QCheckBox* CheckDisVertMiddle = nullptr;
  QCheckBox* CheckDisVertBottom = nullptr;
  QCheckBox* CheckDisVertObj = nullptr;
  QCheckBox* CheckDisVertRef = nullptr;
  QRadioButton* RadioDisSize = nullptr;
  QRadioButton* RadioDisPanel = nullptr;
  QRadioButton* RadioDisPanelBorder = nullptr;

 protected:
  void Translate() override;

 private:
  // A box or radio button of a group and the mode value it stands for.
  template <class W>
  struct TChoice {
    W* Widget;
    uint8_t Value;
  };
  using TCheckGroup = std::vector<TChoice<QCheckBox>>;
  using TRadioGroup = std::vector<TChoice<QRadioButton>>;

  void BuildControls();
  static void CheckOnly(const TCheckGroup& group, QCheckBox* sender);
  // The value of the last checked box of the group, 0 with none.
  static uint8_t CheckedValue(const TCheckGroup& group);
  // The value of the checked radio button; `current` when none is checked.
  static uint8_t CheckedValue(const TRadioGroup& group, uint8_t current);

  TCheckGroup horzAlign_, vertAlign_, horzDistribute_, vertDistribute_;
  TRadioGroup reference_, span_;
};
