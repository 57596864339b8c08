#pragma once
// The window of one open panel document in the main window's document area.
//
// It holds the document, its options, its file name and its modified and untitled state,
// paints the panel, keeps the tool the main window chose and the status texts of tool and
// selection, and makes, opens and saves its document (asking before unsaved changes are
// closed). Mouse editing, zoom and scrolling, and the other document commands of the menus
// are not here yet: CanRun answers false for them, so the main window keeps them disabled.
#include <QtWidgets/QWidget>

#include <cstdint>
#include <optional>
#include <string>

#include "designer/Main/DocumentWindow.h"
#include "panel/document/Platte.h"

class TMDIChild : public QWidget, public TDocumentWindow {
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
  void ApplyUndoLimit() override;
  void SetInsertType(uint8_t type, uint8_t subType) override;
  void SetZoomMode() override { SetToolMode(ToolZoom); }
  void SetOriginMode() override { SetToolMode(ToolOrigin); }
  void SetMacroMode() override { SetToolMode(ToolMacro); }
  void UpdateStatusText() override;
  void Redraw() override { update(); }
  void DocumentChanged() override;
  bool CanRun(TDocCommand command) const override;
  void Run(TDocCommand command) override;

  // Saving: false when the document could not be written (the user was told) or the user
  // cancelled choosing a name for an untitled one.
  bool SavePanel();
  bool SavePanelAs();

  enum TToolMode : uint8_t { ToolSelect = 0, ToolInsert = 1, ToolZoom = 2, ToolOrigin = 3, ToolMacro = 4 };
  uint8_t ToolMode() const { return toolMode_; }
  uint8_t InsertType() const { return insertType_; }
  uint8_t InsertSubType() const { return insertSubType_; }
  bool Untitled() const { return untitled_; }
  // A print run is in progress: nothing is painted until it ends.
  void SetPrinting(bool printing);
  bool Printing() const { return printing_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetToolMode(TToolMode mode);
  // Asks about unsaved changes; true when the window may close.
  bool FormCloseQuery();
  void SetCaption();
  std::string ShortName() const;

  TDocumentHost& host_;
  TPlatte panelDoc_;
  TOptions options_;
  std::string fileName_;
  bool untitled_ = false;
  bool modified_ = false;
  bool printing_ = false;
  uint8_t toolMode_ = ToolSelect;
  uint8_t insertType_ = 0;
  uint8_t insertSubType_ = 0;
  std::string insertName_;
};

// Makes the document windows of the program.
class TMDIChildFactory : public TDocumentWindowFactory {
 public:
  TDocumentWindow* Create(TDocumentHost& host) override { return new TMDIChild(host); }
};
