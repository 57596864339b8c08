// The document window's commands: new, open, save and close with their messages, ordering,
// undo, redo and repeat, the price and weight, the panel properties and the edit popup.
#include <filesystem>

#include "designer/Child/ChildTexts.h"
#include "designer/Child/MDIChild.h"
#include "designer/Modulpreis/Modulpreis.h"
#include "designer/Print/PrintFile.h"
#include "designer/Prompts/Prompts.h"
#include "panel/elements/Border.h"
#include "panel/elements/Plane.h"
#include "panel/files/CodeStream.h"
#include "panel/files/PanelServices.h"
#include "panel/files/Progress.h"
#include "platform/core/codepage.h"
#include "platform/core/numformat.h"
#include "platform/core/rounding.h"
#include "platform/qt/ProgramStart.h"
#include "platform/qt/WriteFailures.h"

using platform::ClampToInt32;
using platform::RoundHalfAway;
using platform::RoundHalfAway64;

namespace {

// The engine's Windows-1252 text as the window shows it.
std::string Shown(const std::string& text1252) { return platform::Utf8From1252(text1252); }

// `text` with its first `mark` replaced by `value`.
std::string Substitute(std::string text, const std::string& mark, const std::string& value) {
  if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------- new, open, save, close

bool TMDIChild::NewPanel(const std::string& name, const std::optional<TPanelSizes>& sizes) {
  fileName_ = name;
  untitled_ = true;
  SetCaption();
  // The outline through its dialog, unless sizes are given; none when the dialog is cancelled.
  auto* border = dynamic_cast<TBorder*>(panelDoc_.NewElement(etBorder, 0, 0, 0, !sizes.has_value()));
  if (!border) {
    close();
    return false;
  }
  // The cutter table of the outline's machining kind, unless its dialog chose it already.
  if (!panelDoc_.GetCutters()) panelDoc_.SetMachiningKind(border->GetMachiningKind());
  if (sizes) {
    border->Height = sizes->Height;
    border->Width = sizes->Width;
    border->Thickness = 2000;
    border->Params[TBorder::ParamRadius1] = sizes->Radius;
    border->Recalc();
    panelDoc_.Changed();
  }
  // The material's names, prices and density as the material file has them, as the price
  // window takes them: an outline made without its dialog has none yet, and the price
  // button would show the panel without its material until the next price window.
  if (const TChildDialogs& dialogs = ChildDialogs(); dialogs.Materials) dialogs.Materials->Refresh(*border);
  modified_ = true;
  panelDoc_.ClearUndo();
  UpdatePriceDisplay();
  Repaint();
  return true;
}

bool TMDIChild::OpenPanel(const std::string& path) {
  fileName_ = path;
  untitled_ = false;
  // Before the reading: a change made while the file is read makes the next save ask.
  stamp_ = platform::TakeContentStamp(path);
  std::string message;
  TOptionsRecord record;
  bool loaded = false;
  ProgressStart(WindowText("LoadingFile") + path);
  try {
    loaded = panelDoc_.LoadDocument(path, &record) != nullptr;
    // A file without elements holds no panel: it is as damaged as one cut short.
    if (!loaded) throw TLoadError(TLoadError::Damaged);
  } catch (const TLoadError& e) {
    switch (e.Code) {
      case TLoadError::CannotOpen: message = WindowText("FileNotFound1") + path + WindowText("FileNotFound2"); break;
      case TLoadError::NotADocument: message = WindowText("FileNoVZK1") + path + WindowText("FileNoVZK2"); break;
      case TLoadError::UnknownVersion: message = WindowText("FileVersion1") + path + WindowText("FileVersion2"); break;
      case TLoadError::Damaged: message = WindowText("FileCorrupt1") + path + WindowText("FileCorrupt2"); break;
      case TLoadError::Cancelled: message = WindowText("LoadCancelled"); break;
      default: break;
    }
    ProgressEnd();
    host_.Prompts().MessageBox(message, WindowText("FileError"), TMessageIcon::Error, TMessageButtons::Ok);
    host_.RemoveRecentFile(path);
    return false;
  }
  catch (...) {
    // The progress window holds back the program's close while it shows.
    ProgressEnd();
    throw;
  }
  ProgressEnd();

  std::error_code ec;
  std::filesystem::current_path(std::filesystem::path(path).parent_path(), ec);
  host_.AddRecentFile(path);
  UnpackOptions(options_, record);
  SetCaption();
  modified_ = false;
  Repaint();
  UpdatePriceDisplay();
  UpdateStatusText();
  if (auto* border = dynamic_cast<TBorder*>(panelDoc_.GetFirstElement()); border && border->ColorReplaced) {
    host_.Prompts().MessageBox(WindowText("ColorReplaced1") + Shown(border->ReplacedColorName) +
                                   WindowText("ColorReplaced2") + Shown(border->ColorName) + WindowText("ColorReplaced3"),
                               WindowText("ColorReplaced0"), TMessageIcon::Warning, TMessageButtons::Ok);
  }
  // A cavity stored deeper than the panel is thick (an earlier version took it) stays in the
  // document and is told; its dialog and the panel dialog refuse until it is mended.
  if (const int32_t thickness = panelDoc_.GetPanelThickness(), deepest = panelDoc_.GetDeepestPlane();
      !TPlane::DepthFits(deepest, thickness)) {
    const auto mm = [](int32_t microns) {
      return platform::FormatFloat("0.00", microns / 1000.0, ShownNumberSeparators());
    };
    std::string text = WindowText("PlaneTooDeep1");
    text = Substitute(text, "%1", mm(thickness));
    text = Substitute(text, "%2", mm(deepest));
    host_.Prompts().MessageBox(text, WindowText("PlaneTooDeep0"), TMessageIcon::Warning, TMessageButtons::Ok);
  }
  return true;
}

bool TMDIChild::SavePanel() {
  if (untitled_) {
    SavePanelAs();
    return true;
  }
  // Another window on the same file, another program or a copy changed it since this window
  // read or wrote it: its content is replaced only when the user says so.
  if (platform::ChangedOnDisk(stamp_, fileName_) &&
      host_.Prompts().MessageBox(ChangedOnDiskText(fileName_), ChangedOnDiskTitle(), TMessageIcon::Warning,
                                 TMessageButtons::YesNoDefaultNo) != mrYes)
    return false;
  TOptionsRecord record;
  PackOptions(options_, record);
  platform::ContentStamp written;
  try {
    panelDoc_.SaveDocument(fileName_, &record, &written);
  } catch (const TSaveError& e) {
    std::string message;
    if (e.Code == TSaveError::CannotCreate) message = WindowText("SaveOpen") + fileName_ + "'";
    if (e.Code == TSaveError::WriteFailed) message = WindowText("SaveWrite") + fileName_ + "'";
    message += "\n" + SystemErrorText(e.SystemError);
    host_.Prompts().MessageBox(message, WindowText("SaveError"), TMessageIcon::Error, TMessageButtons::Ok);
    return false;
  }
  untitled_ = false;
  modified_ = false;
  stamp_ = std::move(written);
  NoteSavedDocument(fileName_);  // an untitled document's print proposes this folder
  host_.ShowStatusMessage(WindowText("SaveOK"));
  return true;
}

bool TMDIChild::SavePanelAs() {
  TFileDialogRequest fileDialog = host_.SaveDialogRequest();
  const std::filesystem::path current(fileName_);
  fileDialog.FileName = current.filename().string();
  fileDialog.InitialFolder = current.parent_path();
  const auto chosen = host_.Prompts().SaveFileName(fileDialog);
  if (!chosen) return false;
  const std::string oldName = fileName_;
  const bool oldUntitled = untitled_;
  untitled_ = false;
  fileName_ = chosen->string();
  if (!SavePanel()) {
    fileName_ = oldName;
    untitled_ = oldUntitled;
    return false;
  }
  SetCaption();
  host_.AddRecentFile(fileName_);
  return true;
}

bool TMDIChild::FormCloseQuery() {
  if (!modified_) return true;
  switch (host_.Prompts().MessageBox(WindowText("SaveChange1") + ShortName() + WindowText("SaveChange2"),
                                     WindowText("SaveChange0"), TMessageIcon::Question, TMessageButtons::YesNoCancel)) {
    case mrYes:
      SavePanel();
      return !modified_;
    case mrNo: return true;
    default: return false;
  }
}

bool TMDIChild::CloseAsked() {
  closeAsked_ = true;
  // The document area's frame of this window closes with it.
  const bool closed = parentWidget() ? parentWidget()->close() : close();
  if (!closed) closeAsked_ = false;
  return closed;
}

bool TMDIChild::FileChangedOnDisk() const {
  if (untitled_ || !stamp_.Taken()) return false;
  // Size and content decide, whoever may write the file: a file this window may only read
  // is as stale as any other once its content changed.
  const platform::ContentStamp now = platform::TakeContentStamp(fileName_);
  return now.Size < 0 || now.Size != stamp_.Size || now.Hash != stamp_.Hash;
}

// ---------------------------------------------------------------------- ordering

bool TMDIChild::OrderPanel() {
  if (modified_) {
    if (host_.Prompts().MessageBox(WindowText("SaveAddOrder1") + ShortName() + WindowText("SaveAddOrder2"),
                                   WindowText("SaveAddOrder0"), TMessageIcon::Warning,
                                   TMessageButtons::OkCancel) != mrOK)
      return false;
    SavePanel();
    // Not saved (it failed, or no name was chosen): the ordering tool would get an old file.
    if (modified_) return false;
  }
  if (OrderToolPath.empty()) return false;
  if (platform::StartProgram(OrderToolPath, {"/A", fileName_}, platform::ShowMode::Normal)) return true;
  host_.OrderToolNotStarted();
  return false;
}

// ---------------------------------------------------------------------- undo, redo, repeat

void TMDIChild::UndoCommand() {
  if (panelDoc_.UndoLast()) Changed();
}

void TMDIChild::RedoCommand() {
  if (panelDoc_.RedoLast()) Changed();
}

void TMDIChild::RepeatCommand() {
  if (panelDoc_.RepeatLast()) Changed();
}

// ---------------------------------------------------------------------- price and weight

double TMDIChild::CalcPanelPrice(bool silent, std::string* discountScale) {
  auto* outline = dynamic_cast<TBorder*>(panelDoc_.GetFirstElement());
  if (!outline) return 0;
  const TChildDialogs& dialogs = ChildDialogs();
  // Names, prices and density of the material as the material file has them now.
  if (dialogs.Materials) dialogs.Materials->Refresh(*outline);
  std::vector<std::string> ownLines;
  std::vector<std::string>& lines = dialogs.Price ? dialogs.Price->TextLines() : ownLines;
  lines.clear();
  lines.push_back(platform::To1252(DataModulePreis().GetText("File")));
  lines.push_back(platform::To1252(fileName_));
  lines.emplace_back();
  // A document priced with an old price key takes the current one.
  if (options_.PriceKey != GlobalOptions.Pricekey) options_.PriceKey = GlobalOptions.Pricekey;
  const double price = panelDoc_.CalcPrice(options_.GravurAus, options_.KdMat, &lines, discountScale);
  if (!dialogs.Price) return price;
  if (silent) {
    // A silent run wants the figure only. The window keeps no pointer to this document,
    // which may be gone (a closed window, a copy read from the saved file) before the
    // window is next shown.
    dialogs.Price->SetDocument(price, nullptr, nullptr, fileName_);
    return dialogs.Price->Price();
  }
  dialogs.Price->SetDocument(price, &options_, &panelDoc_, fileName_);
  dialogs.Price->ShowModal();
  // Only an option changed in this showing of the window counts as a change of the document.
  if (dialogs.Price->OptionsChanged()) {
    modified_ = true;
    UpdatePriceDisplay();
  }
  return dialogs.Price->Price();
}

int32_t TMDIChild::PanelWeight() {
  auto* outline = dynamic_cast<TBorder*>(panelDoc_.GetFirstElement());
  if (!outline) return 0;
  return PanelWeightFigure(outline->Height, outline->Width, outline->Thickness, outline->Density);
}

// ---------------------------------------------------------------------- panel and edit popup

void TMDIChild::EditPanelProperties() {
  if (TElement* outline = panelDoc_.GetFirstElement(); outline && panelDoc_.EditElement(outline)) {
    Changed();
    return;
  }
  Repaint();
  UpdatePriceDisplay();
}

void TMDIChild::FormActivate() {
  // The select button goes down; this window takes the tool itself, since the main window
  // may not count it as the active one yet.
  host_.SelectTool();
  SetInsertType(0, 0);
  host_.UpdateMenuItems();
  FillNotesWindow();
  UpdatePriceDisplay();
}

void TMDIChild::PopupEditItemClick() {
  if (panelDoc_.EditSelected()) {
    Changed();
    return;
  }
  TakeSelectionBox();
  UpdatePriceDisplay();
  Repaint();
}

void TMDIChild::PopupDelItemClick() {
  if (panelDoc_.DeleteSelected()) Changed();
}

void TMDIChild::PopupMoveClick() {
  const std::string title = WindowText("EditKoordTitel2");
  if (panelDoc_.GetSelectionCount() == 0) return;
  const TPoint reference = panelDoc_.GetSelectionReference();
  TPoint p = reference;
  double angle = 0;
  bool copy = false;
  bool changed = false;
  switch (EditCoordinates(p, false, title, &angle, &copy)) {
    case 0:
      if (p.x != reference.x || p.y != reference.y || copy) changed = panelDoc_.MoveSelection(p.x, p.y, copy);
      break;
    case 1:
      if (const int32_t turn = RoundHalfAway(angle * 1000.0L); turn != 0)
        changed = panelDoc_.RotateSelection(p.x, p.y, turn, copy);
      break;
    default: break;
  }
  if (changed) {
    Changed();
    return;
  }
  TakeSelectionBox();
  UpdatePriceDisplay();
  Repaint();
}

void TMDIChild::PopupGridAlignClick() {
  if (panelDoc_.GetSelectionCount() == 0) return;
  const TPoint p = SnapToGrid(panelDoc_.GetSelectionReference(), options_);
  // Aligning to the grid moves elements: a change like any other.
  if (panelDoc_.MoveSelection(p.x, p.y, false)) Changed();
}

void TMDIChild::PopupGroupClick() {
  if (panelDoc_.GroupSelection()) Changed();
}

void TMDIChild::PopupAlignClick() {
  TAlignDialog* dialog = ChildDialogs().Align;
  const int n = panelDoc_.GetSelectionCount();
  if (!dialog || n < 1) return;
  const TAlignDialog::TAnswer answer = dialog->Show(n);
  if (!answer.Ok) return;
  const bool changed = answer.Distribute
                           ? panelDoc_.DistributeSelection(answer.Horizontal, answer.Vertical, answer.Span)
                           : panelDoc_.AlignSelection(answer.Horizontal, answer.Vertical, answer.Reference);
  if (changed) Changed();
}

void TMDIChild::CreateMacroFromSelection() {
  if (TMacroMaker* macros = ChildDialogs().Macros; macros && panelDoc_.GetSelectionCount() == 1)
    macros->CreateMacro(panelDoc_.GetSelection().front());
}

void TMDIChild::InsertSystemHoles() {
  TSystemHolesDialog* dialog = ChildDialogs().SystemHoles;
  if (dialog && dialog->InsertSystemHoles(panelDoc_)) {
    Changed();
    return;
  }
  // Nothing changed; the selection may have been cleared.
  TakeSelectionBox();
  UpdateStatusText();
  host_.UpdateMenuItems();
  UpdatePriceDisplay();
  Repaint();
}
