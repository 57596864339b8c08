// The main window's side of the panel-data and panel-creation areas: the requests of "/I"
// and "/C", worked through the load queue one document after the other.
//
// Problems of an area (missing, a record it does not hold, a panel that was not made) leave
// the documents as they are and go to the error output: the program that asked has no
// window of ours to read a message in.
#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtWidgets/QWidget>

#include <memory>

#include "designer/Main/MainForm.h"
#include "exchange/Messages.h"
#include "exchange/PanelDataArea.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "platform/qt/SharedMapping.h"
#include "platform/qt/WindowMessages.h"

namespace {

// Calls `read` with the bytes of the named area while it is mapped read-only; false, without
// calling it, when there is no such area.
template <class Read>
bool ReadArea(const char* name, Read&& read) {
  const platform::SharedMapping area = platform::SharedMapping::Open(name, platform::MappingAccess::ReadOnly);
  const platform::SharedView view = area.Map();
  if (!view) return false;
  read(std::span<const uint8_t>(view.Data(), view.Size()));
  return true;
}

// The figures of a document for the ordering tool; false when it holds no panel outline.
bool PanelFigures(TDocumentWindow& window, TFileInfo& answer) {
  auto* outline = dynamic_cast<TBorder*>(window.PanelDoc().GetFirstElement());
  if (!outline) return false;
  std::string scale;
  answer.Price = PriceInCents(window.CalcPanelPrice(true, &scale));
  answer.DiscountText = FitDiscountScale(scale);
  // After the price, which refreshed the density from the material file.
  answer.Weight = window.PanelWeight();
  answer.MaterialNumber = outline->MaterialNumber;
  answer.ColourNumber = outline->ColorNumber;
  answer.HeightUm = outline->Height;
  answer.WidthUm = outline->Width;
  answer.ThicknessUm = outline->Thickness;
  answer.Remark = outline->Remark;  // cut to its slot by the record writer (one byte, one character)
  const TOptions& options = window.DocOptions();
  answer.Flags = (options.GravurAus ? kFileInfoInFill : 0) | (options.KdMat ? kFileInfoCustomerMaterial : 0);
  return true;
}

// The host of a window that reads a saved file for the ordering tool and is never shown: it
// reports load problems through the main window's prompts, but the main window's price button,
// status bar, commands and recent files stay with the active document.
class TUnshownWindowHost : public TDocumentHost {
 public:
  explicit TUnshownWindowHost(TDocumentHost& main) : main_(main) {}
  TPrompts& Prompts() override { return main_.Prompts(); }
  void SetStatusText(int, const std::string&) override {}
  void ShowStatusMessage(const std::string&) override {}
  void AddRecentFile(const std::string&) override {}
  void RemoveRecentFile(const std::string&) override {}
  TFileDialogRequest SaveDialogRequest() const override { return main_.SaveDialogRequest(); }
  void UpdateMenuItems() override {}
  void SelectGridComboEntry() override {}
  QAction* Action(std::string_view) const override { return nullptr; }
  void SetItemCaption(std::string_view, const std::string&) override {}
  QMenu* EditPopup() const override { return nullptr; }
  QCursor DocumentCursor(int number) const override { return main_.DocumentCursor(number); }
  void SelectTool() override {}
  void BringToFront() override {}
  void OrderToolNotStarted() override {}

 private:
  TDocumentHost& main_;
};

// The figures of the file at `path` as it is on disk, read into a window that is never shown
// and shows nothing in the main window; false when it cannot be read (the user was told).
bool FiguresOfSavedFile(TDocumentHost& main, TDocumentWindowFactory& documents, const std::string& path,
                        TFileInfo& answer) {
  TUnshownWindowHost host(main);
  TDocumentWindow* saved = documents.Create(host);
  const std::unique_ptr<QWidget> owner(saved->Widget());
  return saved->OpenPanel(path) && PanelFigures(*saved, answer);
}

}  // namespace

void TMainForm::FinishLoad(const TLoadFile& request, TDocumentWindow* window) {
  switch (request.Mode) {
    case LoadActivate: ActivateApplication(); break;
    case LoadFillFileInfo: FillFileInfo(window, request.Index); break;
    case LoadCreateElements:
      if (window)
        InsertFileCreateElements(window, request.Index);
      else
        qCWarning(lcExchange).noquote() << "panel-creation record" << request.Index << "("
                                        << QString::fromStdString(request.Path) << ") made no panel";
      break;
    default: break;
  }
}

void TMainForm::MsgFileInfos() {
  std::vector<std::string> paths;
  if (!ReadArea(kPanelDataAreaName, [&](std::span<const uint8_t> bytes) { paths = ReadPanelDataPaths(bytes); })) {
    qCWarning(lcExchange) << "panel data asked for, but there is no area" << kPanelDataAreaName;
    return;
  }
  qCInfo(lcExchange) << "panel data for" << paths.size() << "documents";
  if (quitting_) {
    // The program is closing: no window is opened or brought to the front, and none of the
    // closing ones is asked; each record gets the figures of its file as it is on disk.
    qCInfo(lcExchange) << "closing: panel data read from the files";
    for (size_t i = 0; i < paths.size(); ++i) {
      TFileInfo answer;
      answer.Status = FiguresOfSavedFile(*this, documents_, paths[i], answer) ? kFileInfoFilled : kFileInfoCannotOpen;
      WriteFileInfo(answer, static_cast<int32_t>(i));
    }
    return;
  }
  for (size_t i = 0; i < paths.size(); ++i)
    QueueLoadFile({.Path = std::move(paths[i]), .Mode = LoadFillFileInfo, .Index = static_cast<int32_t>(i),
                   .CreateNew = false, .Sizes = std::nullopt});
}

void TMainForm::MsgFileCreate() {
  std::vector<TFileCreateInfo> records;
  if (!ReadArea(kPanelCreateAreaName, [&](std::span<const uint8_t> bytes) { records = ReadFileCreateArea(bytes); })) {
    qCWarning(lcExchange) << "panels to be made, but there is no area" << kPanelCreateAreaName;
    return;
  }
  qCInfo(lcExchange) << "panels to make:" << records.size();
  for (size_t i = 0; i < records.size(); ++i) {
    TFileCreateInfo& r = records[i];
    QueueLoadFile({.Path = std::move(r.Path),
                   .Mode = LoadCreateElements,
                   .Index = static_cast<int32_t>(i),
                   .CreateNew = true,
                   .Sizes = TPanelSizes{.Height = r.HeightUm, .Width = r.WidthUm, .Radius = r.RadiusUm}});
  }
}

void TMainForm::FillFileInfo(TDocumentWindow* window, int32_t index) {
  TFileInfo answer;
  bool filled = false;
  if (window) {
    // The order embeds the file as it is on disk: a window whose document differs from it
    // (changes not saved, or a file that another window or program wrote since) would hand
    // on figures of another panel.
    if (window->Modified() || window->FileChangedOnDisk())
      filled = FiguresOfSavedFile(*this, documents_, window->FileName(), answer);
    else
      filled = PanelFigures(*window, answer);
  }
  answer.Status = filled ? kFileInfoFilled : kFileInfoCannotOpen;
  WriteFileInfo(answer, index);
}

void TMainForm::WriteFileInfo(const TFileInfo& answer, int32_t index) {
  platform::SharedMapping area = platform::SharedMapping::Open(kPanelDataAreaName, platform::MappingAccess::ReadWrite);
  platform::SharedView view = area.Map();
  if (!view.IsWritable()) {
    qCWarning(lcExchange) << "panel data of record" << index << "computed, but there is no area" << kPanelDataAreaName;
    return;
  }
  const std::span<uint8_t> bytes(view.WritableData(), view.Size());
  if (!WritePanelDataAnswer(bytes, index, answer)) {
    qCWarning(lcExchange) << "the panel-data area holds no record" << index;
    return;
  }
  qCInfo(lcExchange) << "panel data record" << index << "status" << answer.Status;
  if (!EveryPanelDataAnswered(bytes)) return;
  view.Unmap();
  area.Close();
  // The ordering tool takes the records over with its timer; the message tells it that
  // everything is there.
  if (const auto tool = platform::FindWindowByClass(kOrderingWindowClass)) {
    qCInfo(lcExchange) << "panel data ready";
    platform::SendWindowMessage(*tool, MSG_INFOS_READY, 0, 0);
  }
}

void TMainForm::InsertFileCreateElements(TDocumentWindow* window, int32_t index) {
  std::optional<TFileCreateInfo> record;
  ReadArea(kPanelCreateAreaName, [&](std::span<const uint8_t> bytes) { record = ReadFileCreateRecord(bytes, index); });
  if (!record) {
    qCWarning(lcExchange) << "the panel-creation area holds no record" << index << "any more";
    return;
  }
  QPointer<QWidget> alive(window->Widget());
  QCoreApplication::processEvents();
  if (!alive) {
    qCWarning(lcExchange) << "the new panel of record" << index << "was closed before its elements came";
    return;
  }
  if (window->PanelDoc().InsertFromCommands(record->Definition))
    qCInfo(lcExchange) << "elements of record" << index << "inserted";
  else
    qCWarning(lcExchange) << "the element-definition text of record" << index << "is not valid; nothing inserted";
  window->DocumentChanged();
}
