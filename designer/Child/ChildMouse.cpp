// The document window's mouse and keys: coordinates and grid snapping, one press handler per
// tool, the element choice, moving the selection, rubber bands and the cursor.
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <cmath>

#include "designer/Child/ChildTexts.h"
#include "designer/Child/ChildView.h"
#include "designer/Child/MDIChild.h"
#include "panel/elements/Units.h"
#include "platform/core/rounding.h"

using platform::ClampToInt32;
using platform::RoundHalfAway;
using platform::RoundHalfAway64;

namespace {

// Pixels the mouse must travel before a press becomes a drag.
constexpr int kDragThreshold = 4;

int PixelDistance(QPoint a, QPoint b) { return RoundHalfAway(std::hypot(a.x() - b.x(), a.y() - b.y())); }

// The rubber-band shape of a sized insert (1 line, 2 rectangle, 3 ellipse); 0 for types
// inserted by a click.
uint8_t InsertShape(uint8_t type, uint8_t subType) {
  switch (type) {
    case etHole: return 3;
    case etRectHole: return 2;
    case etGravurItem: return subType == 3 ? 1 : subType == 4 ? 2 : subType == 5 ? 3 : 0;
    default: return 0;
  }
}

}  // namespace

void TMDIChild::TakeCoordinates(QPoint pixel) {
  rawPoint_ = panelDoc_.ScreenToDoc(pixel.x(), pixel.y());
  snapPoint_ = options_.Snap ? SnapToGrid(rawPoint_, options_) : rawPoint_;
  mousePixel_ = pixel;
}

// ---------------------------------------------------------------------- press, move, release

void TMDIChild::PaintBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pixel) {
  if (ignoreNextPress_) {
    ignoreNextPress_ = false;
    return;
  }
  TakeCoordinates(pixel);
  // Ctrl held at the press copies, also when the key went to another window.
  copyMode_ = modifiers & Qt::ControlModifier;
  if (choiceActive_) {
    if (button == Qt::LeftButton) {
      EndElementChoice(false);
    } else if (button == Qt::RightButton && hitCount_ > 0) {
      candidateIndex_ = (candidateIndex_ + 1) % hitCount_;
      if (TElementChoiceDialog* dialog = ChildDialogs().Choice) dialog->SelectLine(candidateIndex_);
      RepaintOverlay();
    }
    return;
  }
  skipMouseUp_ = false;
  if (button == Qt::LeftButton) {
    switch (toolMode_) {
      case ToolInsert: PressInsert(); break;
      case ToolZoom: PressZoom(); break;
      case ToolOrigin: PressOrigin(); break;
      case ToolMacro: PressMacro(); break;
      default: PressSelect(modifiers); break;
    }
    UpdateStatusText();
    host_.UpdateMenuItems();
  } else if (button == Qt::RightButton) {
    if (toolMode_ == ToolSelect) {
      // A right click on an unselected element selects it before the edit popup opens.
      SelectHits(modifiers);
      if (!panelDoc_.IsInSelectionBox(rawPoint_.x, rawPoint_.y) && hitCount_ > 0) StartElementChoice();
    } else if (toolMode_ == ToolZoom) {
      ZoomAt(pixel.x(), pixel.y(), 0.5);
    }
  }
}

void TMDIChild::PaintBoxMouseMove(Qt::KeyboardModifiers modifiers, QPoint pixel) {
  TakeCoordinates(pixel);
  UpdateMove();
  UpdateDrag(modifiers);
  crossShown_ = true;
  if (options_.CrossCursors) RepaintOverlay();
  positionShown_ = true;
  ShowPosition();
}

void TMDIChild::ShowPosition() {
  host_.SetStatusText(0, PositionText(options_.Unit, snapPoint_.x - options_.OriginX, snapPoint_.y - options_.OriginY));
}

void TMDIChild::PaintBoxMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pixel) {
  TakeCoordinates(pixel);
  if (skipMouseUp_ || choiceActive_) {
    skipMouseUp_ = false;
    return;
  }
  if (button == Qt::LeftButton) {
    if (moveArmed_)
      FinishMove();
    else if (dragKind_ != 0)
      FinishDrag(modifiers);
    else if (panelDoc_.IsInSelectionBox(rawPoint_.x, rawPoint_.y) && !dragging_ && !(modifiers & Qt::ShiftModifier))
      StartElementChoice();
  }
  UpdateStatusText();
  host_.UpdateMenuItems();
}

void TMDIChild::PaintBoxDblClick() {
  if (toolMode_ != ToolSelect) return;
  if (moveArmed_) {
    dragging_ = false;
    FinishMove();
  }
  PopupEditItemClick();
  // The release that follows the double click belongs to it.
  skipMouseUp_ = true;
}

// ---------------------------------------------------------------------- tools

void TMDIChild::PressInsert() {
  if (const uint8_t shape = InsertShape(insertType_, insertSubType_)) {
    StartDrag(3, shape, insertType_ == etHole);
    return;
  }
  host_.SetStatusText(3, "");
  InsertNewElement(snapPoint_);
}

void TMDIChild::PressZoom() { StartDrag(2, 2, false); }

void TMDIChild::PressOrigin() { SetOrigin(snapPoint_); }

void TMDIChild::PressMacro() {
  // The macro goes in at the press, through the macro manager; the release belongs to that
  // click and starts no choice among the elements under it.
  skipMouseUp_ = true;
  if (TMacroMaker* macros = ChildDialogs().Macros)
    TakeNewElement(macros->InsertMacroAt(panelDoc_, snapPoint_.x, snapPoint_.y));
}

void TMDIChild::SelectHits(Qt::KeyboardModifiers modifiers) {
  hitCount_ = panelDoc_.HitTest(rawPoint_.x, rawPoint_.y);
  toggleSelect_ = modifiers & Qt::ShiftModifier;
}

void TMDIChild::PressSelect(Qt::KeyboardModifiers modifiers) {
  SelectHits(modifiers);
  if (toggleSelect_ || !panelDoc_.IsInSelectionBox(rawPoint_.x, rawPoint_.y)) StartElementChoice();
  if (choiceActive_) return;
  if (panelDoc_.IsInSelectionBox(rawPoint_.x, rawPoint_.y))
    ArmMove();
  else
    StartDrag(1, 2, false);
}

void TMDIChild::SetOrigin(TPoint origin) {
  options_.OriginX = origin.x;
  options_.OriginY = origin.y;
  host_.SelectTool();
  Repaint();
}

void TMDIChild::InsertNewElement(TPoint at) {
  TakeNewElement(panelDoc_.NewElement(insertType_, insertSubType_, at.x, at.y, true));
}

void TMDIChild::TakeNewElement(TElement* element) {
  if (!element) return;
  panelDoc_.ClearSelection();
  panelDoc_.SelectElement(element, false, true);
  Changed();
}

// ---------------------------------------------------------------------- element choice

void TMDIChild::StartElementChoice() {
  if (hitCount_ == 0) {
    if (toggleSelect_) return;
    panelDoc_.ClearSelection();
    TakeSelectionBox();
    DrawSelectionFrame();
    return;
  }
  choiceActive_ = true;
  candidateIndex_ = 0;
  if (hitCount_ == 1) {
    EndElementChoice(false);
    return;
  }
  if (TElementChoiceDialog* dialog = ChildDialogs().Choice) {
    const QPoint global = view_->viewport()->mapToGlobal(mousePixel_ - ScrollPosition());
    dialog->Start(*this, panelDoc_.GetHitList(), global.x(), global.y());
  }
  RepaintOverlay();
}

void TMDIChild::EndElementChoice(bool cancel) {
  if (!choiceActive_) return;
  choiceActive_ = false;
  TElementChoiceDialog* dialog = ChildDialogs().Choice;
  skipMouseUp_ = dialog && dialog->IsShown();
  if (dialog) dialog->Hide();
  RepaintOverlay();
  if (cancel) return;
  const auto& hits = panelDoc_.GetHitList();
  if (candidateIndex_ < 0 || candidateIndex_ >= static_cast<int>(hits.size())) return;
  if (!toggleSelect_) panelDoc_.ClearSelection();
  panelDoc_.SelectElement(hits[static_cast<size_t>(candidateIndex_)], toggleSelect_, true);
  TakeSelectionBox();
  DrawSelectionFrame();
  UpdateStatusText();
  host_.UpdateMenuItems();
}

void TMDIChild::SetChoiceCandidate(int index) {
  candidateIndex_ = index;
  RepaintOverlay();
}

void TMDIChild::DrawSelectionFrame() { RepaintOverlay(); }

// ---------------------------------------------------------------------- moving

void TMDIChild::ArmMove() {
  if (moveArmed_) return;
  moveArmed_ = true;
  moveStart_ = snapPoint_;
  movePressPixel_ = mousePixel_;
  moveDelta_ = {};
  dragging_ = false;
  UpdateCursor();
}

void TMDIChild::UpdateMove() {
  if (!moveArmed_) return;
  if (PixelDistance(movePressPixel_, mousePixel_) > kDragThreshold) dragging_ = true;
  if (!dragging_) return;
  moveDelta_ = {snapPoint_.x - moveStart_.x, snapPoint_.y - moveStart_.y};
  ShowDragDelta(moveDelta_.x, moveDelta_.y);
  RepaintOverlay();
}

void TMDIChild::FinishMove() {
  if (!moveArmed_) return;
  if (!dragging_) {
    moveArmed_ = false;
    UpdateCursor();
    return;
  }
  UpdateMove();
  host_.SetStatusText(1, "");
  moveArmed_ = false;
  dragging_ = false;
  UpdateCursor();
  bool moved = false;
  if (moveDelta_.x != 0 || moveDelta_.y != 0) {
    const TPoint reference = panelDoc_.GetSelectionReference();
    moved = panelDoc_.MoveSelection(reference.x + moveDelta_.x, reference.y + moveDelta_.y, copyMode_);
  }
  if (moved)
    Changed();
  else
    Repaint();
}

void TMDIChild::ShowDragDelta(int32_t dx, int32_t dy) { host_.SetStatusText(1, DistanceText(options_.Unit, dx, dy)); }

// ---------------------------------------------------------------------- rubber bands

void TMDIChild::StartDrag(uint8_t kind, uint8_t shape, bool constrain) {
  dragStart_ = kind == 3 ? snapPoint_ : rawPoint_;
  dragPoint_ = dragShapeStart_ = dragStart_;
  dragPressPixel_ = dragReleasePixel_ = mousePixel_;
  dragKind_ = kind;
  dragShape_ = shape;
  dragConstrain_ = constrain;
  dragging_ = false;
}

void TMDIChild::UpdateDrag(Qt::KeyboardModifiers modifiers) {
  if (dragKind_ == 0) return;
  dragReleasePixel_ = mousePixel_;
  TPoint current = dragKind_ == 3 ? snapPoint_ : rawPoint_;
  if ((modifiers & Qt::ControlModifier) || dragConstrain_) SnapLine(current, dragStart_, dragShape_ == 1);
  TPoint start = dragStart_;
  // With Shift the press point is the centre of the band.
  if (modifiers & Qt::ShiftModifier)
    start = {ClampToInt32(2.0L * dragStart_.x - current.x), ClampToInt32(2.0L * dragStart_.y - current.y)};
  const long double microns = std::hypot(static_cast<long double>(current.x) - start.x,
                                         static_cast<long double>(current.y) - start.y);
  if (PixelDistance(dragPressPixel_, mousePixel_) > kDragThreshold && RoundHalfAway64(microns) != 0) dragging_ = true;
  dragPoint_ = current;
  dragShapeStart_ = start;
  if (dragging_) {
    ShowDragDelta(current.x - start.x, current.y - start.y);
    RepaintOverlay();
  }
}

void TMDIChild::FinishDrag(Qt::KeyboardModifiers modifiers) {
  UpdateDrag(modifiers);
  const uint8_t kind = dragKind_;
  dragKind_ = 0;
  if (!dragging_) {
    // A click.
    if (kind == 2) {
      ZoomAt(dragReleasePixel_.x(), dragReleasePixel_.y(), 2);
    } else if (kind == 3) {
      host_.SetStatusText(3, "");
      InsertNewElement(dragStart_);
    }
    return;
  }
  dragging_ = false;
  const TPoint start = dragShapeStart_, current = dragPoint_;
  switch (kind) {
    case 1:
      panelDoc_.SelectInRect(start.x, start.y, current.x, current.y);
      TakeSelectionBox();
      break;
    case 2:
      ZoomToRect(dragPressPixel_.x(), dragPressPixel_.y(), dragReleasePixel_.x(), dragReleasePixel_.y());
      break;
    case 3:
      if (TElement* e = panelDoc_.NewElementFromRect(insertType_, insertSubType_, start.x, start.y, current.x,
                                                     current.y, options_.Unit, false))
        TakeNewElement(e);
      else if (Beep)
        Beep();
      break;
    default: break;
  }
  host_.SetStatusText(1, "");
  DrawSelectionFrame();
  UpdateStatusText();
  host_.UpdateMenuItems();
}

// ---------------------------------------------------------------------- keys

bool TMDIChild::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool shift = modifiers & Qt::ShiftModifier;
  const QSize client = ClientSize();
  const int hStep = shift ? static_cast<int>(0.9 * client.width()) : 30;
  const int vStep = shift ? static_cast<int>(0.9 * client.height()) : 30;
  const QPoint position = ScrollPosition();
  bool handled = true;
  switch (key) {
    case Qt::Key_Left: SetScrollPosition(position - QPoint(hStep, 0)); break;
    case Qt::Key_Right: SetScrollPosition(position + QPoint(hStep, 0)); break;
    case Qt::Key_Up: SetScrollPosition(position - QPoint(0, vStep)); break;
    case Qt::Key_Down: SetScrollPosition(position + QPoint(0, vStep)); break;
    case Qt::Key_Menu: ShowEditPopup(); break;
    case Qt::Key_M: ManualEntry(); break;
    case Qt::Key_Control:
      if (!copyMode_) {
        copyMode_ = true;
        if (moveArmed_) UpdateCursor();
      }
      handled = false;
      break;
    case Qt::Key_Escape: EndElementChoice(true); break;
    case Qt::Key_Space:
      if ((modifiers & Qt::ControlModifier) && GlobalOptions.Admin == 64) {
        if (TNotesWindow* notes = ChildDialogs().Notes) notes->SetShown(!notes->IsShown());
        host_.BringToFront();
      }
      FillNotesWindow();
      Repaint();
      break;
    default:
      handled = false;
      if ((modifiers & Qt::KeypadModifier) && key >= Qt::Key_1 && key <= Qt::Key_9 && toolMode_ == ToolOrigin) {
        // The corner, edge middle or centre of the outline, as the keys lie on the pad.
        const int digit = key - Qt::Key_0;
        const double fx = ((digit - 1) % 3) * 0.5, fy = ((digit - 1) / 3) * 0.5;
        const TElement* outline = panelDoc_.GetFirstElement();
        const TPoint size = outline ? const_cast<TElement*>(outline)->GetExtentSize() : TPoint{};
        SetOrigin({RoundHalfAway(size.x * fx), RoundHalfAway(size.y * fy)});
        handled = true;
      }
  }
  UpdateStatusText();
  host_.UpdateMenuItems();
  return handled;
}

void TMDIChild::FormKeyUp(int key) {
  if (key != Qt::Key_Control) return;
  copyMode_ = false;
  if (moveArmed_) UpdateCursor();
}

bool TMDIChild::FormKeyPress(QChar character) {
  switch (character.unicode()) {
    case '<': ZoomAt(mousePixel_.x(), mousePixel_.y(), 2); return true;
    case '>': ZoomAt(mousePixel_.x(), mousePixel_.y(), 0.5); return true;
    case ';':
      // Mirroring is a change like any other: one undo step, and the document is modified.
      if (panelDoc_.MirrorSelected()) Changed();
      return true;
    default: return false;
  }
}

void TMDIChild::ManualEntry() {
  const std::string title = WindowText("EditKoordTitel1");
  switch (toolMode_) {
    case ToolInsert:
      if (EditCoordinates(manualPoint_, true, title) >= 0) {
        host_.SetStatusText(3, "");
        InsertNewElement(manualPoint_);
        Repaint();
      }
      break;
    case ToolOrigin: {
      // The origin is entered in absolute panel coordinates.
      TCoordinatesDialog* dialog = ChildDialogs().Coordinates;
      if (!dialog) break;
      const auto answer = dialog->Show({title, options_.OriginX, options_.OriginY, options_.Unit, true});
      if (answer.Action >= 0) SetOrigin({answer.X, answer.Y});
      break;
    }
    case ToolMacro:
      if (EditCoordinates(manualPoint_, true, title) >= 0) {
        host_.SetStatusText(3, "");
        if (TMacroMaker* macros = ChildDialogs().Macros)
          TakeNewElement(macros->InsertMacroAt(panelDoc_, manualPoint_.x, manualPoint_.y));
        Repaint();
      }
      break;
    default: PopupMoveClick(); break;
  }
}

int TMDIChild::EditCoordinates(TPoint& point, bool pointEntry, const std::string& caption, double* angle, bool* copy) {
  TCoordinatesDialog* dialog = ChildDialogs().Coordinates;
  if (!dialog) return -1;
  const auto answer = dialog->Show({caption, ClampToInt32(static_cast<long double>(point.x) - options_.OriginX),
                                    ClampToInt32(static_cast<long double>(point.y) - options_.OriginY),
                                    options_.Unit, pointEntry});
  if (answer.Action < 0) return -1;
  point = {ClampToInt32(static_cast<long double>(answer.X) + options_.OriginX),
           ClampToInt32(static_cast<long double>(answer.Y) + options_.OriginY)};
  if (angle) *angle = answer.Angle;
  if (copy) *copy = answer.MakeCopy;
  return answer.Action;
}

void TMDIChild::ShowEditPopup() {
  QMenu* popup = host_.EditPopup();
  if (!popup) return;
  QPoint pixel;
  if (panelDoc_.GetSelectionCount() > 0) {
    const TPoint reference = panelDoc_.GetSelectionReference();
    const TPoint p = panelDoc_.DocToScreen(reference.x, reference.y);
    pixel = QPoint(p.x, p.y) - ScrollPosition();
  }
  popup->popup(view_->viewport()->mapToGlobal(pixel));
}

// ---------------------------------------------------------------------- cursor

void TMDIChild::UpdateCursor() {
  const bool wire = options_.CrossCursors;
  int number = 0;
  Qt::CursorShape shape = Qt::ArrowCursor;
  auto pick = [&](int normal, int wired) { number = wire ? wired : normal; };
  if (moveArmed_) {
    if (copyMode_)
      pick(6, 5);
    else if (wire)
      number = 7;
  } else {
    switch (toolMode_) {
      case ToolSelect: if (wire) number = 7; break;
      case ToolZoom: pick(8, 9); break;
      case ToolOrigin: pick(10, 11); break;
      case ToolMacro: pick(40, 41); break;
      default:
        switch (insertType_) {
          case etHole: pick(20, 21); break;
          case etRectHole: pick(22, 23); break;
          case etDHole: pick(24, 25); break;
          case etPlane: pick(26, 27); break;
          case etLibElement: pick(28, 29); break;
          case etTextGravur: pick(30, 31); break;
          case etHPGLGravur: pick(32, 33); break;
          case etGravurItem:
            if (insertSubType_ == 3) pick(34, 35);
            else if (insertSubType_ == 4) pick(38, 39);
            else if (insertSubType_ == 5) pick(36, 37);
            else shape = wire ? Qt::BlankCursor : Qt::CrossCursor;
            break;
          default: shape = wire ? Qt::BlankCursor : Qt::CrossCursor;
        }
    }
  }
  cursorNumber_ = number;
  cursorShape_ = shape;
  view_->viewport()->setCursor(number ? host_.DocumentCursor(number) : QCursor(shape));
}
