#pragma once
// The element choice ("Welches Objekt auswählen?" / "Please choose object:"): when a click in
// the document window hits several elements, this small window lists them by their type
// names ("Bohrung" / "Thru-Hole" ...), in the order of the document's hit list, and the user
// picks one. It is shown without modality and stays on top; the document window shows and
// hides it for each choice and moves the candidate with the right mouse button meanwhile.
//
// It talks to the document window only through TChoiceWindow (ChildDialogs.h): every change of the
// chosen line names the candidate (SetChoiceCandidate), OK ends the choice with the candidate
// selected, Cancel and Escape (on the form, the list or a button) end it cancelled
// (EndElementChoice). None of the buttons closes the window by itself.
#include <QtWidgets/QDialog>

#include <cstdint>
#include <vector>

#include "designer/Child/ChildDialogs.h"
#include "designer/Dialogs/Common/ElementDlg.h"

class QListWidget;
class QLabel;
class QPushButton;
class TElement;

class TSelectElementDlg : public TElementDlg, public TElementChoiceDialog {
 public:
  static constexpr int kHelpContext = 222;

  explicit TSelectElementDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TSelectElementDlg() override;

  // Set by the document window before each show: itself and the types of the hits in order.
  TChoiceWindow* DocWindow = nullptr;
  std::vector<uint8_t> HitTypes;
  // Both from the document's hit list.
  void SetHits(const std::vector<TElement*>& hits);

  // TElementChoiceDialog: the choice starts, centred at (x, y) on the screen; the document
  // window moved the candidate (its line is selected without calling back); shown; hide.
  void Start(TChoiceWindow& window, const std::vector<TElement*>& hits, int x, int y) override;
  void SelectLine(int index) override;
  bool IsShown() const override { return isVisible(); }
  void Hide() override { hide(); }

  // Handlers.
  void FormShow() override;
  void OKBtnClick() override;
  void CancelBtnClick();
  void ListElementClick();
  // True when the key was handled (Escape cancels the choice).
  bool FormKeyDown(int key);

  QListWidget* ListElement = nullptr;
  QLabel* LabelHelp = nullptr;

 protected:
  void Translate() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing the window by the system counts as Cancel.
  void reject() override;

 private:
  void BuildControls();
};
