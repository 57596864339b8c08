/*
 * Passes the document window's calls on to the forms and dialogs, which it holds by reference and
 * which must therefore outlive these objects. The price window collects its lines first, gets them
 * with SetDocument and is then shown; its price and options flag are read back from the form
 * afterwards.
 */
#include "designer/Dialogs/Tools/ToolWindows.h"

#include "designer/Dialogs/Tools/BemerkForm.h"
#include "designer/Dialogs/Tools/EditMakroDlg.h"
#include "designer/Dialogs/Tools/FormPreisCalc.h"
#include "designer/Dialogs/Tools/InsertSpezialDlg.h"
#include "designer/Prompts/Prompts.h"
#include "panel/document/Platte.h"

void TPriceWindowOfForm::SetDocument(double price, TOptions* options, TPlatte* document, const std::string& fileName) {
  form_.Price = price;
  form_.Options = options;
  form_.Document = document;
  form_.FileName = fileName;
  // Reset for each document, so that OptionsChanged doesn't report a change made for an earlier
  // one.
  form_.OptionsChanged = false;
  form_.ShowLines(lines_);
}

void TPriceWindowOfForm::ShowModal() {
  form_.FormShow();
  prompts_.ShowModal(form_);
}
double TPriceWindowOfForm::Price() const { return form_.Price; }
bool TPriceWindowOfForm::OptionsChanged() const { return form_.OptionsChanged; }

void TNotesWindowOfForm::Clear() { form_.ClearRemarks(); }
void TNotesWindowOfForm::AddLine(const std::string& line) { form_.AddRemarks(line); }
void TNotesWindowOfForm::Fit() { form_.FitRemarksWindow(); }
bool TNotesWindowOfForm::IsShown() const { return form_.isVisible(); }
void TNotesWindowOfForm::SetShown(bool shown) { form_.setVisible(shown); }

bool TSystemHolesOfDialog::InsertSystemHoles(TPlatte& document) {
  // The leading :: selects the free function; the plain name would find this method, which takes
  // one argument.
  return ::InsertSystemHoles(document, dialog_, prompts_);
}

void TMacroMakerOfDialog::CreateMacro(TElement* element) {
  // A null element, or one whose owner is no TPlatte, leaves the document null and nothing
  // happens.
  if (auto* document = element ? dynamic_cast<TPlatte*>(element->Owner) : nullptr)
    ::CreateMacro(*document, dialog_, prompts_, element);
}

TElement* TMacroMakerOfDialog::InsertMacroAt(TPlatte& document, int32_t x, int32_t y) {
  return ::InsertMacroAt(document, dialog_, prompts_, x, y);
}
