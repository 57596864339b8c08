#include "designer/Child/MDIChild.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>

#include "designer/Modulchild/Modulchild.h"
#include "designer/Print/PanelOutput.h"
#include "designer/Prompts/Prompts.h"
#include "panel/elements/Border.h"
#include "panel/elements/Group.h"
#include "panel/files/CodeStream.h"
#include "panel/files/PanelServices.h"
#include "panel/files/Progress.h"
#include "platform/core/codepage.h"
#include "platform/qt/QtCanvas.h"

namespace {

std::string T(const std::string& key) { return DataModuleChild().GetText(key); }

// The engine's Windows-1252 text as the window shows it.
std::string Shown(const std::string& text1252) { return platform::Utf8From1252(text1252); }

}  // namespace

TMDIChild::TMDIChild(TDocumentHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("MDIChild"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(120, 90);
  ApplyUndoLimit();
}

TMDIChild::~TMDIChild() = default;

std::string TMDIChild::ShortName() const {
  return std::filesystem::path(fileName_).filename().string();
}

void TMDIChild::SetCaption() { setWindowTitle(QString::fromStdString(ShortName())); }

bool TMDIChild::NewPanel(const std::string& name, const std::optional<TPanelSizes>& sizes) {
  fileName_ = name;
  untitled_ = true;
  SetCaption();
  // The outline through its dialog, unless sizes are given; none when the dialog is cancelled.
  TElement* outline = panelDoc_.NewElement(etBorder, 0, 0, 0, !sizes.has_value());
  auto* border = dynamic_cast<TBorder*>(outline);
  if (!border) {
    close();
    return false;
  }
  if (sizes) {
    border->Height = sizes->Height;
    border->Width = sizes->Width;
    border->Thickness = 2000;
    border->Params[TBorder::ParamRadius1] = sizes->Radius;
    border->Recalc();
    panelDoc_.Changed();
  }
  modified_ = true;
  panelDoc_.ClearUndo();
  update();
  return true;
}

bool TMDIChild::OpenPanel(const std::string& path) {
  fileName_ = path;
  untitled_ = false;
  std::string message;
  TOptionsRecord record;
  bool loaded = false;
  ProgressStart(platform::To1252("Lade Datei:" + path));
  try {
    loaded = panelDoc_.LoadDocument(path, &record) != nullptr;
  } catch (const TLoadError& e) {
    switch (e.Code) {
      case TLoadError::CannotOpen: message = T("FileNotFound1") + path + T("FileNotFound2"); break;
      case TLoadError::NotADocument: message = T("FileNoVZK1") + path + T("FileNoVZK2"); break;
      case TLoadError::UnknownVersion: message = T("FileVersion1") + path + T("FileVersion2"); break;
      case TLoadError::Damaged: message = T("FileCorrupt1") + path + T("FileCorrupt2"); break;
      case TLoadError::Cancelled: message = "Abbruch durch Benutzer!"; break;
      default: break;
    }
    ProgressEnd();
    host_.Prompts().MessageBox(message, T("FileError"), TMessageIcon::Error, TMessageButtons::Ok);
    host_.RemoveRecentFile(path);
    return false;
  }
  ProgressEnd();
  // A document without elements closes without a message.
  if (!loaded) return false;

  std::error_code ec;
  std::filesystem::current_path(std::filesystem::path(path).parent_path(), ec);
  host_.AddRecentFile(path);
  UnpackOptions(options_, record);
  SetCaption();
  modified_ = false;
  update();
  UpdateStatusText();
  if (auto* border = dynamic_cast<TBorder*>(panelDoc_.GetFirstElement()); border && border->ColorReplaced) {
    host_.Prompts().MessageBox(T("ColorReplaced1") + Shown(border->ReplacedColorName) + T("ColorReplaced2") +
                                   Shown(border->ColorName) + T("ColorReplaced3"),
                               T("ColorReplaced0"), TMessageIcon::Warning, TMessageButtons::Ok);
  }
  return true;
}

bool TMDIChild::SavePanel() {
  if (untitled_) return SavePanelAs();
  TOptionsRecord record;
  PackOptions(options_, record);
  try {
    panelDoc_.SaveDocument(fileName_, &record);
  } catch (const TSaveError& e) {
    std::string message;
    if (e.Code == TSaveError::CannotCreate) message = T("SaveOpen") + fileName_ + "'";
    if (e.Code == TSaveError::WriteFailed) message = T("SaveWrite") + fileName_ + "'";
    host_.Prompts().MessageBox(message, T("SaveError"), TMessageIcon::Error, TMessageButtons::Ok);
    return false;
  }
  untitled_ = false;
  modified_ = false;
  host_.SetStatusText(3, T("SaveOK"));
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
  switch (host_.Prompts().MessageBox(T("SaveChange1") + ShortName() + T("SaveChange2"), T("SaveChange0"),
                                     TMessageIcon::Question, TMessageButtons::YesNoCancel)) {
    case mrYes:
      SavePanel();
      return !modified_;
    case mrNo: return true;
    default: return false;
  }
}

void TMDIChild::closeEvent(QCloseEvent* event) {
  // A running print draws this document between the events it lets through.
  if (printing_) {
    event->ignore();
    return;
  }
  if (FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

void TMDIChild::ApplyUndoLimit() { panelDoc_.SetUndoLimit(GlobalOptions.UndoLevels); }

void TMDIChild::SetToolMode(TToolMode mode) {
  toolMode_ = mode;
  UpdateStatusText();
}

void TMDIChild::SetInsertType(uint8_t type, uint8_t subType) {
  toolMode_ = type != 0 ? ToolInsert : ToolSelect;
  insertName_ = T("InsertNames" + std::to_string(type));
  insertType_ = type;
  insertSubType_ = subType;
  UpdateStatusText();
}

void TMDIChild::UpdateStatusText() {
  std::string text;
  switch (toolMode_) {
    case ToolInsert: text = T("Insert1") + insertName_ + T("Insert2"); break;
    case ToolZoom: text = T("Zoom"); break;
    case ToolOrigin: text = T("SetOrg"); break;
    case ToolMacro: text = T("Insert1") + T("Macro") + T("Insert2"); break;
    default: {
      const auto& selection = panelDoc_.GetSelection();
      if (selection.size() == 1) {
        TElement* e = selection.front();
        if (auto* group = dynamic_cast<TGroup*>(e))
          text = T("GroupSelect1") + std::to_string(group->GetChildCount()) + T("GroupSelect2");
        else
          text = T("InsertNames" + std::to_string(e->Type)) + T("Select");
      } else if (selection.size() >= 2) {
        text = std::to_string(selection.size()) + T("ObjectSelect");
      } else {
        host_.SelectGridComboEntry();
      }
    }
  }
  host_.SetStatusText(3, text);
}

void TMDIChild::DocumentChanged() {
  modified_ = true;
  panelDoc_.UpdateSelectionBox();
  UpdateStatusText();
  host_.UpdateMenuItems();
  update();
}

bool TMDIChild::CanRun(TDocCommand command) const {
  switch (command) {
    case TDocCommand::Close:
    case TDocCommand::Save:
    case TDocCommand::SaveAs: return true;
    case TDocCommand::Print: return CanPrintPanel();
    case TDocCommand::Export: return CanExportPanel();
    default: return false;
  }
}

void TMDIChild::Run(TDocCommand command) {
  switch (command) {
    case TDocCommand::Close:
      // The document area's frame of this window closes with it.
      if (parentWidget()) parentWidget()->close();
      else close();
      break;
    case TDocCommand::Save: SavePanel(); break;
    case TDocCommand::SaveAs: SavePanelAs(); break;
    case TDocCommand::Print:
      PrintPanel({host_.Prompts(), panelDoc_, fileName_, [this](bool printing) { SetPrinting(printing); },
                  [this] { return size(); }});
      break;
    case TDocCommand::Export: ExportPanel({host_.Prompts(), panelDoc_, fileName_, {}, {}}); break;
    default: break;
  }
}

void TMDIChild::SetPrinting(bool printing) {
  printing_ = printing;
  if (!printing) update();
}

void TMDIChild::paintEvent(QPaintEvent*) {
  if (printing_) return;
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  platform::QtCanvas canvas(&painter);
  panelDoc_.Paint(&canvas, options_.ShowRefPoints, !options_.OutlineMode, false);
}

void TMDIChild::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  panelDoc_.SetWindowSize(width(), height());
}
