#pragma once
// The document window's ways into the coordinates dialog and the panel dialog's material
// lookup (ChildDialogs.h), served by this program's dialogs.
#include "designer/Child/ChildDialogs.h"

class TEditKoordDlg;
class TPrompts;

// Shows the coordinates dialog for a request and answers with what the user entered.
class TCoordinatesOfDialog : public TCoordinatesDialog {
 public:
  explicit TCoordinatesOfDialog(TEditKoordDlg& dialog) : dialog_(dialog) {}
  TAnswer Show(const TRequest& request) override;

 private:
  TEditKoordDlg& dialog_;
};

// The panel dialog's choice of material, colour and thickness for an outline (TMaterialChoice),
// without showing the dialog: the outline's quotation names, prices and density follow the
// material file; what the file no longer offers is told as the dialog tells it.
class TPanelMaterialsOfFile : public TPanelMaterials {
 public:
  explicit TPanelMaterialsOfFile(TPrompts& prompts) : prompts_(prompts) {}
  void Refresh(TBorder& outline) override;

 private:
  TPrompts& prompts_;
};
