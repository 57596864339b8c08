#pragma once
// The HPGL files dialog ("HPGL-Dateien Einlesen/Löschen" / "Import/Delete HPGL-Files"): the
// drawings of one document's HPGL store, import of plot files (with progress and Cancel) and
// deletion of drawings nothing uses. Opened from the HPGL engraving dialog and from the main
// window's "HPGL-Dateien..." for the active document; it changes the store at once (its
// changes are not undone by Cancel of the engraving dialog).
//
// Before ShowModal the caller sets `HpglFiles` (the store) and `Document` (its document).
// A drawing cannot be deleted while an engraving of the document uses it, while an undo or
// redo record still needs it, or while the dialog that opened this one holds it (`Kept`).
//
// Import: the plot is read (progress "Importiere HPGL-Datei"), then its strokes are ordered
// (progress "Sortiere HPGL-Daten"). A plot already in the store, a cancel, a file that cannot
// be opened or a damaged plot each end in a stop box; a cancelled import leaves nothing
// behind. The key "S" (upper case) on the list orders the selected drawing's strokes again.
#include <QtCore/QString>

#include <filesystem>
#include <string>
#include <vector>

#include "designer/Dialogs/Common/ElementDlg.h"

class QListWidget;
class QPushButton;
class THPGLFile;
class THPGLFiles;
class TPlatte;

// A drawing's name as shown: the path it was imported from (UTF-8 here), or the Windows-1252
// bytes a document written elsewhere holds.
QString HpglFileName(const std::string& name);

class TEditHPGLFilesDlg : public TElementDlg {
 public:
  static constexpr int kHelpContext = 160;

  explicit TEditHPGLFilesDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TEditHPGLFilesDlg() override;

  THPGLFiles* HpglFiles = nullptr;  // the store; not owned
  TPlatte* Document = nullptr;      // its document; not owned
  std::vector<const THPGLFile*> Kept;  // held by the opening dialog: never deleted

  // Handlers.
  void FormShow() override;
  void OKBtnClick() override {}
  void ListBoxFilesClick();
  void DeleteBtnClick();
  void LoadBtnClick();
  void ListBoxFilesKeyPress(char key);

  // Controls, named as their object names.
  QListWidget* ListBoxFiles = nullptr;
  QPushButton* LoadBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillList();
  // Imports `path` with its progress; the stop box on failure.
  void Import(const std::filesystem::path& path);
};
