/*
 * Serves two needs of the document window. The first path copies a request into the coordinates
 * dialog, runs it modally and turns its fields into an answer; the second looks up an outline's
 * material through TMaterialChoice, passes its messages to the prompts and writes the result into
 * the outline.
 */
#include "designer/Dialogs/Elements/ChildDialogServices.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Elements/EditBorderDlg.h"
#include "designer/Dialogs/Elements/EditKoordDlg.h"
#include "designer/Prompts/Prompts.h"
#include "panel/elements/Border.h"
#include "panel/files/MaterialChoice.h"
#include "panel/files/PanelServices.h"
#include "platform/qt/ModalResult.h"

TCoordinatesDialog::TAnswer TCoordinatesOfDialog::Show(const TRequest& request) {
  dialog_.setWindowTitle(QString::fromStdString(request.Caption));
  dialog_.PointX = request.X;
  dialog_.PointY = request.Y;
  dialog_.KoordUnit = request.Unit;
  dialog_.PointEntry = request.PointEntry;
  TAnswer answer;
  // Any result other than OK returns the answer as constructed, so values typed before cancelling
  // never reach the caller.
  if (dialog_.ShowModal() != mrOK) return answer;
  // For a point entry the action is 0, whatever the combo box shows.
  answer.Action = request.PointEntry ? 0 : dialog_.ComboAction->currentIndex();
  answer.X = dialog_.PointX;
  answer.Y = dialog_.PointY;
  answer.Angle = dialog_.EditPara1->Number();
  answer.MakeCopy = dialog_.CheckMakeCopy->isChecked();
  return answer;
}

void TPanelMaterialsOfFile::Refresh(TBorder& outline) {
  TMaterialChoice choice(outline.MachiningKind);
  choice.LoadMaterials(outline.MaterialNumber, outline.ColorNumber, outline.Thickness);
  for (TMaterialChoice::TMessage message : choice.TakeMessages())
    prompts_.MessageBox(TEditBorderDlg::MessageText(message), QCoreApplication::applicationName().toStdString(),
                        TMessageIcon::None, TMessageButtons::Ok);
  const int material = choice.MaterialIndex();
  outline.QuoteMaterialName = material >= 0 ? choice.MaterialNames()[material] : std::string();
  const TMaterialColor* colour = choice.SelectedColor();
  outline.QuoteColorName = colour ? colour->Name(DataLanguage) : std::string();
  // Without a colour the old prices and density stay, although the colour name has just been
  // emptied.
  if (!colour) return;
  outline.BasePrice = colour->PreisBasis;
  outline.VolumePrice = colour->PreisVolumen;
  outline.AreaPrice = colour->PreisFlaeche;
  outline.Density = colour->Dichte;
}
