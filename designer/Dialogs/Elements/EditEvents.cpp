/*
 * Connects a panel document's element types to their dialogs by storing one closure per type as an
 * edit hook. When the document runs a hook, the element is cast to its type, given a unit, handed
 * to the dialog and shown modally; the answer is true for cancelled and false for accepted. Most
 * types share one template for these steps, while the outline has its own sequence because its
 * dialog works on copied values. The inputs are gathered anew at each event, since earlier edits
 * can change the cutter table or the panel thickness.
 */
#include "designer/Dialogs/Elements/EditEvents.h"

#include <QtCore/QCoreApplication>

#include "designer/Dialogs/Common/CutterCombo.h"
#include "designer/Dialogs/Elements/EditBorderDlg.h"
#include "designer/Dialogs/Elements/EditDHoleDlg.h"
#include "designer/Dialogs/Elements/EditGravItemDlg.h"
#include "designer/Dialogs/Elements/EditHPGLFilesDlg.h"
#include "designer/Dialogs/Elements/EditHPGLGravurDlg.h"
#include "designer/Dialogs/Elements/EditGroupDlg.h"
#include "designer/Dialogs/Elements/EditHoleDlg.h"
#include "designer/Dialogs/Elements/EditLibElementDlg.h"
#include "designer/Dialogs/Elements/EditPlaneDlg.h"
#include "designer/Dialogs/Elements/EditRectHoleDlg.h"
#include "designer/Dialogs/Elements/EditTextGravurDlg.h"
#include "designer/Child/DocumentWindow.h"
#include "designer/Modulchild/Modulchild.h"
#include "designer/Prompts/Prompts.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/files/OptionsRecord.h"
#include "platform/qt/ModalResult.h"

namespace {

// How an event sets the element's unit before the dialog shows.
enum class TUnitRule {
  Defaults,  // unset: the document's unit and the type's default dimensions
  UnitOnly,  // unset: the document's unit
  Always,    // the document's unit in any case
};

void ApplyUnit(TElement& element, const TOptions& options, TUnitRule rule) {
  if (rule == TUnitRule::Always) {
    element.Unit = options.Unit;
    return;
  }
  // An element that already has a unit keeps both it and its dimensions; only a fresh one goes
  // further.
  if (element.Unit != UnitNotSet) return;
  element.Unit = options.Unit;
  // SetUnitDefaults takes no argument, so the unit must already be in the element when it is
  // called.
  if (rule == TUnitRule::Defaults) element.SetUnitDefaults();
}

// The protocol of one event: unit, hand-in, `prepare` (further inputs and cutter lists), the
// modal show; on OK the recalculation where asked and the modified mark. True: cancelled.
template <class E, class Dialog>
bool RunDialog(const TEditEventWindow& window, Dialog& dialog, TElement* element, TUnitRule unit, bool recalc,
               const std::function<void(E&)>& prepare = {}) {
  // A null element or one of another type answers as cancelled, before any dialog is touched.
  E* edited = dynamic_cast<E*>(element);
  if (!edited) return true;
  ApplyUnit(*edited, window.Options, unit);
  dialog.Element = edited;
  // Asked for at each event rather than captured at installation, because accepting the outline
  // dialog can switch the document to another machining kind and with it the table.
  dialog.Cutters = window.Document.GetCutters();
  // Comes before the show because dialogs such as the engraving item's read the cutter list while
  // they fill themselves and do not build it. It also runs after the unit is applied, so it sees
  // the element's final starting values.
  if (prepare) prepare(*edited);
  if (dialog.ShowModal() != mrOK) return true;
  // False is passed for types such as the D-hole, whose OK handler recalculates the element
  // itself.
  if (recalc) edited->Recalc();
  if (window.MarkModified) window.MarkModified();
  return false;
}

// The machining kind is read from the outline, which is looked for only in first place; a document
// that is empty or starts with another element counts as not laser cut. The type test makes the
// static cast valid.
bool LaserCutPanel(const TPlatte& document) {
  const TElement* first = document.GetFirstElement();
  return first && first->Type == etBorder && static_cast<const TBorder*>(first)->MachiningKind == 1;
}

}  // namespace

// Each hook keeps its own copy of `window`, so the struct passed in may be a temporary. The copy
// still refers to the same document, options and prompts. The inner lambdas capture by reference,
// which holds because they run before RunDialog returns.
void InstallEditEvents(const TEditEventWindow& window, const TEditDialogs& dialogs) {
  TPlatte& document = window.Document;
  if (TEditBorderDlg* dialog = dialogs.Border) {
    document.SetEditHook(etBorder, [window, dialog](TElement* element) {
      auto* outline = dynamic_cast<TBorder*>(element);
      if (!outline) return true;
      ApplyUnit(*outline, window.Options, TUnitRule::Defaults);
      // Must be set before the show, as the dialog's size check compares the chosen thickness with
      // it.
      dialog->DeepestPlane = window.Document.GetDeepestPlane();
      dialog->HandIn(*outline, window.Options.KdMat, window.Options.GravurAus);
      if (dialog->ShowModal() != mrOK) return true;
      dialog->TakeBack(*outline, window.Options.KdMat, window.Options.GravurAus);  // recalculates
      // Follows TakeBack, which has just written the machining kind into the outline.
      window.Document.SetMachiningKind(outline->MachiningKind);
      if (window.MarkModified) window.MarkModified();
      return false;
    });
  }
  if (TEditRectHoleDlg* dialog = dialogs.RectHole) {
    document.SetEditHook(etRectHole, [window, dialog](TElement* element) {
      return RunDialog<TRectHole>(window, *dialog, element, TUnitRule::Defaults, true, [&](TRectHole& hole) {
        FillCutterCombo(window.Prompts, window.Document.GetCutters(), hole.CutterDiameter, dialog->ComboBoxF, 0);
      });
    });
  }
  if (TEditHoleDlg* dialog = dialogs.Hole) {
    document.SetEditHook(etHole, [window, dialog](TElement* element) {
      // Read at every event, since the outline dialog may have changed the thickness since the
      // last one.
      dialog->Thickness = window.Document.GetPanelThickness();
      return RunDialog<THole>(window, *dialog, element, TUnitRule::Defaults, true);
    });
  }
  if (TEditTextGravurDlg* dialog = dialogs.TextGravur) {
    document.SetEditHook(etTextGravur, [window, dialog](TElement* element) {
      return RunDialog<TTextGravur>(window, *dialog, element, TUnitRule::Defaults, true, [&](TTextGravur& text) {
        FillCutterCombo(window.Prompts, window.Document.GetCutters(), text.CutterDiameter, dialog->ComboBoxF, 1);
      });
    });
  }
  if (TEditHPGLGravurDlg* dialog = dialogs.HPGLGravur) {
    document.SetEditHook(etHPGLGravur, [window, dialog, files = dialogs.HpglFiles](TElement* element) {
      return RunDialog<THPGLGravur>(window, *dialog, element, TUnitRule::Always, false, [&](THPGLGravur&) {
        // Null if the document's store is of another class. The files dialog gets the same
        // document here because the user can open it from inside this dialog.
        dialog->HpglFiles = dynamic_cast<THPGLFiles*>(window.Document.GetHpglStore());
        if (files) files->Document = &window.Document;
      });
    });
  }
  if (TEditDHoleDlg* dialog = dialogs.DHole) {
    // No cutter list is prepared: this dialog fills its own when it is shown.
    document.SetEditHook(etDHole, [window, dialog](TElement* element) {
      return RunDialog<TDHole>(window, *dialog, element, TUnitRule::Defaults, false);
    });
  }
  if (TEditGravItemDlg* dialog = dialogs.GravItem) {
    document.SetEditHook(etGravurItem, [window, dialog](TElement* element) {
      return RunDialog<TGravurItem>(window, *dialog, element, TUnitRule::Defaults, true, [&](TGravurItem& item) {
        FillCutterCombo(window.Prompts, window.Document.GetCutters(), item.CutterDiameter, dialog->ComboBoxF, 1);
      });
    });
  }
  if (TEditLibElementDlg* dialog = dialogs.LibElement) {
    // The dialog writes size, angle, library and element back and reloads the element.
    document.SetEditHook(etLibElement, [window, dialog](TElement* element) {
      return RunDialog<TLibElement>(window, *dialog, element, TUnitRule::UnitOnly, false);
    });
  }
  if (TEditGroupDlg* dialog = dialogs.Group) {
    document.SetEditHook(etGroup, [window, dialog](TElement* element) {
      return RunDialog<TGroup>(window, *dialog, element, TUnitRule::Always, false);
    });
  }
  // Installed without a test for the dialog, so the laser check below also runs where no plane
  // dialog is given. The panel's kind is examined at each event, not at installation.
  document.SetEditHook(etPlane, [window, dialog = dialogs.Plane](TElement* element) {
    if (LaserCutPanel(window.Document)) {
      window.Prompts.MessageBox(DataModuleChild().GetText("PlaneRefusal"), DataModuleChild().GetText("PlaneRefusalTitle"),
                                TMessageIcon::Error, TMessageButtons::Ok);
      return true;
    }
    // Without its dialog a plane is taken as it is, as for a type without an event.
    if (!dialog) return false;
    dialog->Thickness = window.Document.GetPanelThickness();
    return RunDialog<TPlane>(window, *dialog, element, TUnitRule::Defaults, true, [&](TPlane& plane) {
      FillCutterCombo(window.Prompts, window.Document.GetCutters(), plane.CutterDiameter, dialog->ComboBoxF, 0);
    });
  });
}

void EditHpglFiles(TEditHPGLFilesDlg& dialog, TPlatte& document) {
  dialog.HpglFiles = dynamic_cast<THPGLFiles*>(document.GetHpglStore());
  dialog.Document = &document;
  dialog.ShowModal();
}

void TEditEvents::EditHpglFiles(TPlatte& document) {
  // The leading colons reach the free function; without them the name would find this member,
  // which takes other arguments.
  if (dialogs_.HpglFiles) ::EditHpglFiles(*dialogs_.HpglFiles, document);
}

void TEditEvents::Install(TDocumentWindow& window) {
  // The empty MarkModified is why the hooks test it before calling.
  InstallEditEvents({window.PanelDoc(), window.DocOptions(), prompts_, nullptr}, dialogs_);
}
