// The document window: construction, tools, the refresh of status texts, menu state and price
// button, and the commands the main window runs on it.
#include "designer/Child/MDIChild.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtCore/QMimeData>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QVBoxLayout>

#include "designer/Child/ChildTexts.h"
#include "designer/Child/ChildView.h"
#include "designer/Print/PanelOutput.h"
#include "designer/Prompts/Prompts.h"
#include "panel/elements/Border.h"
#include "panel/elements/Group.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/core/ini.h"
#include "platform/core/numformat.h"

namespace {

// The document window activated last.
QPointer<TMDIChild>& LastActivated() {
  static QPointer<TMDIChild> window;
  return window;
}

}  // namespace

TMDIChild::TMDIChild(TDocumentHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("MDIChild"));
  setMinimumSize(120, 90);
  Beep = [] { QApplication::beep(); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new TDocumentView(*this);
  layout->addWidget(view_);
  setFocusProxy(view_);
  MakeOriginMarker(markerImage_, markerMask_);
  const QSize client = ClientSize();
  panelDoc_.SetWindowSize(client.width(), client.height());
  ApplyUndoLimit();
  if (TElementEditEvents* events = ChildDialogs().EditEvents) events->Install(*this);
  UpdateCursor();
}

TMDIChild::~TMDIChild() = default;

std::string TMDIChild::ShortName() const { return std::filesystem::path(fileName_).filename().string(); }

void TMDIChild::SetCaption() { setWindowTitle(QString::fromStdString(ShortName())); }

void TMDIChild::ApplyUndoLimit() {
  panelDoc_.SetUndoLimit(GlobalOptions.UndoLevels);
  UpdateCursor();
}

// ---------------------------------------------------------------------- tools

void TMDIChild::SetToolMode(TToolMode mode) {
  toolMode_ = mode;
  UpdateStatusText();
}

std::string InsertHint(const std::string& nameKey, int language) {
  const TTranslation& texts = DataModuleChild();
  return texts.GetTextIn("Insert1", language) + texts.GetTextIn(nameKey, language) +
         texts.GetTextIn("Insert2", language);
}

std::vector<std::string> ToolHints(int language) {
  std::vector<std::string> hints;
  // The element kinds of the insert tools: holes, cut-outs, planes, engravings, library
  // elements, D-holes and engraving items.
  for (int type = etHole; type <= etGravurItem; ++type)
    hints.push_back(InsertHint("InsertNames" + std::to_string(type), language));
  hints.push_back(InsertHint("Macro", language));
  for (const char* key : {"Zoom", "SetOrg"}) hints.push_back(DataModuleChild().GetTextIn(key, language));
  return hints;
}

void TMDIChild::SetInsertType(uint8_t type, uint8_t subType) {
  if (type != insertType_) EndElementChoice(true);
  toolMode_ = type != 0 ? ToolInsert : ToolSelect;
  insertType_ = type;
  insertSubType_ = subType;
  UpdateStatusText();
}

// ---------------------------------------------------------------------- refresh

void TMDIChild::UpdateStatusText() {
  UpdateCursor();
  std::string text;
  switch (toolMode_) {
    // The tool's name is looked up here, not when the tool was chosen, so that the whole hint
    // follows a language switch.
    case ToolInsert: text = InsertHint("InsertNames" + std::to_string(insertType_), ActiveTranslationLanguage()); break;
    case ToolZoom: text = WindowText("Zoom"); break;
    case ToolOrigin: text = WindowText("SetOrg"); break;
    case ToolMacro: text = InsertHint("Macro", ActiveTranslationLanguage()); break;
    default: {
      const auto& selection = panelDoc_.GetSelection();
      if (selection.size() == 1) {
        TElement* e = selection.front();
        if (auto* group = dynamic_cast<TGroup*>(e))
          text = WindowText("GroupSelect1") + std::to_string(group->GetChildCount()) + WindowText("GroupSelect2");
        else
          text = WindowText("InsertNames" + std::to_string(e->Type)) + WindowText("Select");
      } else if (selection.size() >= 2) {
        text = std::to_string(selection.size()) + WindowText("ObjectSelect");
      } else {
        host_.SelectGridComboEntry();
      }
    }
  }
  host_.SetStatusText(3, text);
  // The position in the current unit and number format (after a language switch too).
  if (positionShown_) ShowPosition();
}

void TMDIChild::UpdateMenuState() {
  const int n = panelDoc_.GetSelectionCount();
  const bool group = n == 1 && panelDoc_.GetSelection().front()->Type == etGroup;
  auto set = [this](const char* name, const std::string& text) { host_.SetItemCaption(name, text); };
  const uint8_t undo = panelDoc_.GetUndoKind();
  set("UndoItem", undo ? WindowText("Undo") + ": " + WindowText("UndoNames" + std::to_string(undo)) : WindowText("Undo"));
  const uint8_t redo = panelDoc_.GetRedoKind();
  set("RedoItem", redo ? WindowText("Redo") + ": " + WindowText("UndoNames" + std::to_string(redo)) : WindowText("Redo"));
  const uint8_t repeat = panelDoc_.GetRepeatKind();
  set("RepeatItem",
      repeat ? WindowText("Repeat") + ": " + WindowText("RepeatNames" + std::to_string(repeat)) : WindowText("Repeat"));
  // One selected element that is not a group offers grouping (disabled), a group ungrouping.
  if (QAction* a = host_.Action("PopupGroup")) a->setVisible(!group);
  if (QAction* a = host_.Action("PopupUnGroup")) a->setVisible(group);
}

void TMDIChild::TakeSelectionBox() {
  panelDoc_.UpdateSelectionBox();
  panelDoc_.GetSelectionBox(selMin_, selMax_);
}

void TMDIChild::Changed() {
  modified_ = true;
  TakeSelectionBox();
  DrawSelectionFrame();
  UpdateStatusText();
  host_.UpdateMenuItems();
  // Whatever changed may change the price: a pasted, dropped or flagged element as much as
  // one inserted by its tool.
  UpdatePriceDisplay();
  Repaint();
}

void TMDIChild::DocumentChanged() { Changed(); }

void TMDIChild::Redraw() {
  // The view options changed: the cross-cursor option chooses the cursor's form too.
  UpdateCursor();
  Repaint();
}

void TMDIChild::UpdatePriceDisplay() {
  QAction* button = host_.Action("PreisBtn");
  if (!button) return;
  auto* outline = dynamic_cast<TBorder*>(panelDoc_.GetFirstElement());
  std::string caption;
  if (outline && DocumentServices().MakePriceCalculation) {
    try {
      const double price = panelDoc_.CalcPrice(options_.GravurAus, options_.KdMat, nullptr, nullptr);
      // The currency as the price calculation read it from the machining kind's price list.
      const auto prices = platform::IniFile::Cached(
          GlobalOptions.ConfPath / (outline->MachiningKind == 1 ? "PreiseL.ini" : "Preise.ini"));
      caption = platform::FormatFloat("#,##0.00", price, ShownNumberSeparators()) + " " +
                platform::Utf8From1252(prices->ReadString("Firma", "Waehrung", "\x80"));
    } catch (const std::exception&) {
      // A price list that cannot be read shows no price; the price command reports why.
      caption.clear();
    }
  }
  button->setText(QString::fromStdString(caption));
  button->setVisible(!caption.empty());
}

// ---------------------------------------------------------------------- commands

bool TMDIChild::CanRun(TDocCommand command) const {
  const TChildDialogs& dialogs = ChildDialogs();
  const int n = panelDoc_.GetSelectionCount();
  const TElement* outline = panelDoc_.GetFirstElement();
  using D = TDocCommand;
  switch (command) {
    case D::Close:
    case D::Save:
    case D::SaveAs:
    case D::Copy:
    case D::ShowAll: return true;
    case D::EditBorder: return outline && panelDoc_.HasEditHook(etBorder);
    case D::CalcPrice: return outline && dialogs.Price && DocumentServices().MakePriceCalculation;
    case D::OrderPanel: return !OrderToolPath.empty();
    case D::Undo: return panelDoc_.GetUndoCount() > 0;
    case D::Redo: return panelDoc_.GetRedoCount() > 0;
    case D::Repeat: return panelDoc_.GetRepeatKind() != RepeatNothing;
    case D::Cut:
    case D::GridAlign:
    case D::Delete: return n > 0;
    case D::Paste: {
      const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      return data && data->hasFormat(kClipboardFormat);
    }
    case D::Move: return n > 0 && dialogs.Coordinates;
    case D::Align: return n > 0 && dialogs.Align;
    case D::Group: return n > 1;
    case D::UnGroup: return n == 1 && panelDoc_.GetSelection().front()->Type == etGroup;
    case D::CreateMacro: return n == 1 && dialogs.Macros;
    case D::SystemHoles: return outline && dialogs.SystemHoles;
    case D::EditSelected: {
      const TElement* e = n == 1 ? panelDoc_.GetSelection().front() : n == 0 ? outline : nullptr;
      return e && panelDoc_.HasEditHook(e->Type);
    }
    case D::Print: return CanPrintPanel();
    case D::Export: return CanExportPanel();
    case D::HpglFiles: return dialogs.EditEvents && dialogs.EditEvents->CanEditHpglFiles();
    default: return false;
  }
}

void TMDIChild::Run(TDocCommand command) {
  if (!CanRun(command)) return;
  using D = TDocCommand;
  switch (command) {
    case D::Close:
      // The document area's frame of this window closes with it.
      if (parentWidget()) parentWidget()->close();
      else close();
      break;
    case D::Save: SavePanel(); break;
    case D::SaveAs: SavePanelAs(); break;
    case D::EditBorder: EditPanelProperties(); break;
    case D::CalcPrice: CalcPanelPrice(false, nullptr); break;
    case D::OrderPanel: OrderPanel(); break;
    case D::Undo: UndoCommand(); break;
    case D::Redo: RedoCommand(); break;
    case D::Repeat: RepeatCommand(); break;
    case D::Cut: CutToClipboard(); break;
    case D::Copy: CopyToClipboard(); break;
    case D::Paste: PasteFromClipboard(); break;
    case D::Move: PopupMoveClick(); break;
    case D::GridAlign: PopupGridAlignClick(); break;
    case D::Align: PopupAlignClick(); break;
    case D::Group:
    case D::UnGroup: PopupGroupClick(); break;
    case D::CreateMacro: CreateMacroFromSelection(); break;
    case D::SystemHoles: InsertSystemHoles(); break;
    case D::Delete: PopupDelItemClick(); break;
    case D::EditSelected: PopupEditItemClick(); break;
    case D::ShowAll: ZoomAt(0, 0, 0); break;
    case D::Print:
      PrintPanel({host_.Prompts(), panelDoc_, fileName_, [this](bool printing) { SetPrinting(printing); },
                  [this] { return PaintBoxSize(); }});
      break;
    case D::Export: ExportPanel({host_.Prompts(), panelDoc_, fileName_, {}, {}}); break;
    case D::HpglFiles:
      // The store changes at once; what is saved follows the engravings, so nothing is modified.
      ChildDialogs().EditEvents->EditHpglFiles(panelDoc_);
      break;
    default: break;
  }
}

void TMDIChild::closeEvent(QCloseEvent* event) {
  // A running print draws this document between the events it lets through.
  if (printing_) {
    event->ignore();
    return;
  }
  if (closeAsked_ || FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

bool TMDIChild::event(QEvent* event) {
  // The frame in the document area tells when it becomes the active window; the first
  // activation, when the window is first shown, is not one the user made.
  if (event->type() == QEvent::ParentChange) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame != frame_) {
      frame_ = frame;
      connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if (!(now & Qt::WindowActive) || (before & Qt::WindowActive)) return;
        // The frame is active again when the program comes back from another one: that is
        // no change of the document window.
        const bool again = LastActivated() == this;
        LastActivated() = this;
        if (!activatedOnce_) {
          activatedOnce_ = true;
          return;
        }
        if (again) return;
        try {
          FormActivate();
        } catch (const std::exception& e) {
          host_.Prompts().MessageBox(e.what(), windowTitle().toStdString(), TMessageIcon::Error, TMessageButtons::Ok);
        }
      });
    }
  }
  return QWidget::event(event);
}
