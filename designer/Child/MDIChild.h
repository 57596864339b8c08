#pragma once
// The window of one open panel document in the main window's document area.
//
// It holds the document, its options, its file name and its modified and untitled state. It
// is the one place where mouse and keys turn into document operations: window pixels become
// document micrometres (snapped to the grid), the tool the main window chose runs, several
// elements under the cursor are offered for choice, the selection moves by dragging, rubber
// bands select, zoom or size a new element. It paints the panel with grid and origin marker
// and keeps the main window's status texts, cursor, edit-menu state and price button current.
//
// The work is split by concern: ChildView.cpp (the scrolled view, painting, zoom),
// ChildMouse.cpp (mouse, keys, cursors; one small handler per tool), ChildCommands.cpp (file,
// edit and price commands), ChildClipboard.cpp (clipboard and notes). Dialogs of other windows
// are reached through ChildDialogs.h; a command whose dialog is not installed is not offered.
//
// Pixels ("paint-box pixels") count from the top left of the whole zoomed picture, which may
// be larger than the visible area; the view shows the part at the scroll position.
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "designer/Child/ChildDialogs.h"
#include "designer/Child/ViewRules.h"
#include "designer/Child/DocumentWindow.h"
#include "panel/document/Platte.h"
#include "platform/core/safefile.h"

class QMdiSubWindow;
class TDocumentView;

class TMDIChild : public QWidget, public TDocumentWindow, public TChoiceWindow {
 public:
  explicit TMDIChild(TDocumentHost& host, QWidget* parent = nullptr);
  ~TMDIChild() override;

  // TDocumentWindow.
  QWidget* Widget() override { return this; }
  bool NewPanel(const std::string& name, const std::optional<TPanelSizes>& sizes) override;
  bool OpenPanel(const std::string& path) override;
  const std::string& FileName() const override { return fileName_; }
  TPlatte& PanelDoc() override { return panelDoc_; }
  TOptions& DocOptions() override { return options_; }
  bool Modified() const override { return modified_; }
  bool FileChangedOnDisk() const override;
  bool CloseQuery() override { return FormCloseQuery(); }
  bool CloseAsked() override;
  void ApplyUndoLimit() override;
  void SetInsertType(uint8_t type, uint8_t subType) override;
  void SetZoomMode() override { SetToolMode(ToolZoom); }
  void SetOriginMode() override { SetToolMode(ToolOrigin); }
  void SetMacroMode() override { SetToolMode(ToolMacro); }
  void UpdateStatusText() override;
  void Redraw() override;
  void DocumentChanged() override;
  bool CanRun(TDocCommand command) const override;
  void Run(TDocCommand command) override;
  void UpdateMenuState() override;
  double CalcPanelPrice(bool silent, std::string* discountScale) override;
  int32_t PanelWeight() override;

  // File commands. SavePanel of an untitled document asks for a name and answers true
  // whatever came of it (callers that need the outcome look at Modified); false when the
  // document could not be written (the user was told) or was not: a file changed on disk
  // since this window read or wrote it is replaced only when the user says so.
  bool SavePanel();
  bool SavePanelAs();
  // Asks about unsaved changes; true when the window may close.
  bool FormCloseQuery();
  // Starts the ordering tool with this document (saved first when modified); true when
  // started.
  bool OrderPanel();

  // Document commands of the menus and the edit popup.
  void UndoCommand();
  void RedoCommand();
  void RepeatCommand();
  void EditPanelProperties();
  void PopupEditItemClick();
  void PopupDelItemClick();
  void PopupMoveClick();
  void PopupGridAlignClick();
  void PopupGroupClick();
  void PopupAlignClick();
  void CreateMacroFromSelection();
  void InsertSystemHoles();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void FillNotesWindow();
  // The window became the active one.
  void FormActivate();

  // Tools.
  enum TToolMode : uint8_t { ToolSelect = 0, ToolInsert = 1, ToolZoom = 2, ToolOrigin = 3, ToolMacro = 4 };
  uint8_t ToolMode() const { return toolMode_; }
  uint8_t InsertType() const { return insertType_; }
  uint8_t InsertSubType() const { return insertSubType_; }
  bool Untitled() const { return untitled_; }

  // Mouse and keys, in paint-box pixels; the view forwards its events here.
  void PaintBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pixel);
  void PaintBoxMouseMove(Qt::KeyboardModifiers modifiers, QPoint pixel);
  void PaintBoxMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pixel);
  void PaintBoxDblClick();
  // True when the key was handled (and consumed).
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void FormKeyUp(int key);
  bool FormKeyPress(QChar character);

  // The element choice (also called by the choice dialog).
  void StartElementChoice();
  void EndElementChoice(bool cancel) override;
  void SetChoiceCandidate(int index) override;
  bool ChoiceActive() const { return choiceActive_; }
  int CandidateIndex() const { return candidateIndex_; }

  // Zoom: factor 0 shows the whole panel. Pixels are paint-box pixels.
  void ZoomAt(int px, int py, double factor);
  void ZoomToRect(int x1, int y1, int x2, int y2);
  TScrollRanges Ranges() const { return ranges_; }
  QPoint ScrollPosition() const;
  void SetScrollPosition(QPoint position);
  // The visible part of the view, in pixels.
  QSize ClientSize() const;

  // Refreshes.
  void UpdateCursor();
  void UpdatePriceDisplay() override;
  void TakeSelectionBox();
  // A print run is in progress: nothing is painted until it ends.
  void SetPrinting(bool printing);
  bool Printing() const { return printing_; }

  // The picture of the visible area as the window shows it (panel, grid, origin marker and
  // the overlays of frame, highlight, crosshair and rubber bands).
  QImage RenderView();

  // The sound of a sized insert that made no element; tests listen here.
  std::function<void()> Beep;

  // Interaction state, for the window's own helpers and tests.
  TPoint RawPoint() const { return rawPoint_; }
  TPoint SnapPoint() const { return snapPoint_; }
  bool MoveArmed() const { return moveArmed_; }
  bool Dragging() const { return dragging_; }
  uint8_t DragKind() const { return dragKind_; }
  bool CopyMode() const { return copyMode_; }
  Qt::CursorShape CursorShapeFallback() const { return cursorShape_; }
  int CursorNumber() const { return cursorNumber_; }  // 0 when a standard shape is used

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  friend class TDocumentView;
  void SetToolMode(TToolMode mode);
  void SetCaption();
  std::string ShortName() const;
  // The end of every command that changed the document: marks it modified and refreshes the
  // selection box and frame, the status text, the menu state, the price button and the picture.
  void Changed();

  // ChildClipboard.cpp: the whole panel as a picture at a fixed resolution.
  QImage ClipboardPicture();

  // ChildView.cpp.
  void PaintView(QPainter& painter, QRect area);
  void RebuildBacking();
  void PaintGrid(QImage& image, QPoint offset);
  void PaintOriginMarker(QImage& image, QPoint offset);
  void PaintOverlays(QImage& image, QPoint offset);
  void ViewResized();
  void ApplyRanges();
  QSize PaintBoxSize() const;
  void Repaint();         // the picture anew
  void RepaintOverlay();  // the overlays only

  // ChildMouse.cpp.
  void TakeCoordinates(QPoint pixel);
  void ShowPosition();  // the mouse's position in the status bar
  void PressInsert();
  void PressZoom();
  void PressOrigin();
  void PressMacro();
  void PressSelect(Qt::KeyboardModifiers modifiers);
  void SelectHits(Qt::KeyboardModifiers modifiers);
  void InsertNewElement(TPoint at);
  void TakeNewElement(TElement* element);
  void ArmMove();
  void UpdateMove();
  void FinishMove();
  void ShowDragDelta(int32_t dx, int32_t dy);
  void StartDrag(uint8_t kind, uint8_t shape, bool constrain);
  void UpdateDrag(Qt::KeyboardModifiers modifiers);
  void FinishDrag(Qt::KeyboardModifiers modifiers);
  void SetOrigin(TPoint origin);
  void ManualEntry();
  void ShowEditPopup();
  void DrawSelectionFrame();
  // The coordinates dialog for `point` (absolute); the action index, -1 when cancelled.
  int EditCoordinates(TPoint& point, bool pointEntry, const std::string& caption, double* angle = nullptr,
                      bool* copy = nullptr);

  TDocumentHost& host_;
  TDocumentView* view_ = nullptr;
  TPlatte panelDoc_;
  TOptions options_;
  std::string fileName_;
  bool untitled_ = false;
  // The file as this window read or last wrote it; none for a document never saved. A save
  // that would replace a file changed since asks first.
  platform::ContentStamp stamp_;
  bool modified_ = false;
  bool printing_ = false;
  bool closeAsked_ = false;  // the close's question was answered: it is not asked again
  bool activatedOnce_ = false;
  QMdiSubWindow* frame_ = nullptr;  // the document area's frame whose activation is followed

  // Tools.
  uint8_t toolMode_ = ToolSelect;
  uint8_t insertType_ = 0;
  uint8_t insertSubType_ = 0;
  TPoint manualPoint_;

  // Mouse.
  TPoint rawPoint_, snapPoint_;
  QPoint mousePixel_;
  bool ignoreNextPress_ = false;
  bool skipMouseUp_ = false;

  // Element choice.
  int hitCount_ = 0;
  int candidateIndex_ = 0;
  bool toggleSelect_ = false;
  bool choiceActive_ = false;

  // Selection box and moving.
  TPoint selMin_, selMax_;
  bool crossShown_ = false;  // the crosshair follows the mouse inside the view
  bool positionShown_ = false;  // the status bar shows the mouse's position (ShowPosition)
  TPoint moveStart_;
  QPoint movePressPixel_;
  TPoint moveDelta_;
  bool moveArmed_ = false;
  bool dragging_ = false;
  bool copyMode_ = false;

  // Rubber bands: kind 0 none, 1 select, 2 zoom, 3 insert by size; shape 1 line, 2 rectangle,
  // 3 ellipse.
  TPoint dragStart_, dragPoint_, dragShapeStart_;
  QPoint dragPressPixel_, dragReleasePixel_;
  uint8_t dragKind_ = 0;
  uint8_t dragShape_ = 0;
  bool dragConstrain_ = false;

  // Cursor.
  int cursorNumber_ = 0;
  Qt::CursorShape cursorShape_ = Qt::ArrowCursor;

  // View.
  TScrollRanges ranges_;
  QImage backing_;          // panel, grid and origin marker of the visible area
  QPoint backingOffset_;    // scroll position the backing was painted at
  bool backingValid_ = false;
  QImage markerImage_, markerMask_;
};

// Makes the document windows of the program.
class TMDIChildFactory : public TDocumentWindowFactory {
 public:
  TDocumentWindow* Create(TDocumentHost& host) override { return new TMDIChild(host); }
};
