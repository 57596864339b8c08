#pragma once
// The library element dialog ("Eigenschaften Bibliothekselement" / "Library Object
// Properties"): which element of which element library a library element shows, at what
// rotation. The libraries come from the run's library reader (LibElementIO); a private
// preview document shows the chosen element at the chosen angle, and its size is shown
// read-only in millimetres or inches.
//
// Follows the element-dialog pattern (ElementDlg.h) for the unit combo, the calculator and
// Ready; there is no geometry check and OK always closes. The caller gives an element whose
// unit is unset the document's unit (no unit defaults) and sets `Element`; FormShow takes
// size, angle, library and element index and unit from it. OK writes the unit, the size as
// shown, the angle, the chosen library and element back and reloads the element from its
// library; with no library or no element chosen it only recalculates the element, which
// keeps what it showed. The caller marks the document modified.
#include <cstdint>
#include <memory>

#include "designer/Dialogs/Common/ElementDlg.h"
#include "panel/elements/LibElement.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QToolButton;
class TLibElementIO;
class TNumberEdit;
class TPlatte;
class TPreviewBox;

class TEditLibElementDlg : public TElementDialog<TLibElement> {
 public:
  // The form's help button has no topic and does nothing.
  static constexpr int kHelpContext = 0;

  explicit TEditLibElementDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TEditLibElementDlg() override;

  std::unique_ptr<TPlatte> Preview;
  TLibElement* PreviewElement = nullptr;  // owned by Preview; keeps the last choice between shows
  TLibElementIO* LibIO = nullptr;         // the run's reader, taken at each show
  int LibraryIndex = 0;
  int ElementIndex = 0;
  uint8_t SizeUnit = 0;
  int32_t ElementHeight = 0;
  int32_t ElementWidth = 0;

  // Handlers.
  void FormShow() override;
  void FormClose() override;
  void OKBtnClick() override;
  void ListLibClick();
  void ListElementClick();
  void EditWChange();
  void ComboBoxEChange();

  // Routines.
  void ReadControls();
  void WriteControls(int unit);
  void UpdatePreview();

  QListWidget* ListLib = nullptr;
  QListWidget* ListElement = nullptr;
  TNumberEdit* EditW = nullptr;
  QToolButton* CalcWBtn = nullptr;
  QGroupBox* GroupGr = nullptr;
  TNumberEdit* EditH = nullptr;
  TNumberEdit* EditB = nullptr;
  QComboBox* ComboBoxE = nullptr;
  QLabel* LabelBE = nullptr;
  QFrame* Panel1 = nullptr;
  TPreviewBox* PaintBox = nullptr;

 private:
  void BuildControls();
  // ListElement: the names of the reader's current library.
  void ListElements();
};
