#pragma once
// The element edit events of a document window: the hooks through which the panel document
// (TPlatte::SetEditHook) opens an element's dialog when an element is inserted with a dialog
// or edited. One event per element type; each hands the element to its type's dialog, shows
// the dialog modally (through the dialog's prompts, which tests script) and answers true when
// the user cancelled. Cancel leaves the element and the window's modified mark untouched.
//
// The common steps (the element-dialog protocol of ElementDlg.h, seen from the window):
//   - unit default: an element whose unit is unset takes the document's unit and its
//     type's default dimensions (outline, holes, cut-outs, planes, text, engraving items); a
//     library element takes the unit only; HPGL engravings and groups always take the
//     document's unit;
//   - the dialog gets the element and the document's current cutter table; cutter lists are
//     filled with FillCutterCombo (CutterCombo.h);
//   - on OK the element is recalculated where its dialog leaves that to the window, and the
//     window is marked modified (MarkModified).
// The outline's event hands the outline and the document's customer-material and in-fill
// options to the panel dialog, takes them back on OK and switches the document's cutter
// table to the outline's machining kind.
// Planes cannot be made by laser cutting: on a laser-cut panel the plane event shows a stop
// box and answers cancelled without showing a dialog, so no plane is inserted there.
//
// The dialogs are the program's long-lived forms; a type whose dialog is not given gets no
// event (the document then makes such elements without a dialog), except planes, whose
// refusal on laser-cut panels holds in any case.
#include <functional>

#include "designer/Child/ChildDialogs.h"

class TEditBorderDlg;
class TEditDHoleDlg;
class TEditGravItemDlg;
class TEditHPGLFilesDlg;
class TEditHPGLGravurDlg;
class TEditGroupDlg;
class TEditHoleDlg;
class TEditLibElementDlg;
class TEditPlaneDlg;
class TEditRectHoleDlg;
class TEditTextGravurDlg;
class TPlatte;
class TPrompts;
struct TOptions;

// The dialogs the events show; null where a dialog is not there.
struct TEditDialogs {
  TEditBorderDlg* Border = nullptr;
  TEditHoleDlg* Hole = nullptr;
  TEditRectHoleDlg* RectHole = nullptr;
  TEditPlaneDlg* Plane = nullptr;
  TEditTextGravurDlg* TextGravur = nullptr;
  TEditHPGLGravurDlg* HPGLGravur = nullptr;
  TEditHPGLFilesDlg* HpglFiles = nullptr;  // also opened by the HPGL engraving dialog
  TEditDHoleDlg* DHole = nullptr;
  TEditGravItemDlg* GravItem = nullptr;
  TEditLibElementDlg* LibElement = nullptr;
  TEditGroupDlg* Group = nullptr;
};

// What the events need of their window.
struct TEditEventWindow {
  TPlatte& Document;
  TOptions& Options;           // the document's options: unit, in-fill and customer material
  TPrompts& Prompts;           // message boxes (the refusal, the cutter message)
  std::function<void()> MarkModified;
};

// Installs the events into `window.Document`; `window` and the dialogs must outlive it.
void InstallEditEvents(const TEditEventWindow& window, const TEditDialogs& dialogs);

// The HPGL files dialog on the store of `document`; its result is not used (the dialog
// changes the store at once).
void EditHpglFiles(TEditHPGLFilesDlg& dialog, TPlatte& document);

// The events of every document window of the run, with the program's long-lived dialogs
// (installed with TInstallElementEditEvents). The window marks its document modified at the
// end of the command that ran the event, so the events leave that to it.
class TEditEvents : public TElementEditEvents {
 public:
  TEditEvents(TPrompts& prompts, const TEditDialogs& dialogs) : prompts_(prompts), dialogs_(dialogs) {}
  void Install(TDocumentWindow& window) override;
  bool CanEditHpglFiles() const override { return dialogs_.HpglFiles != nullptr; }
  void EditHpglFiles(TPlatte& document) override;

 private:
  TPrompts& prompts_;
  TEditDialogs dialogs_;
};

