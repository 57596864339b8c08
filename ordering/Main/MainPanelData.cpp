// The main window's exchange: messages of a second start and of the design program, and
// the panel-data link with its timer and the refresh command.
#include <QtCore/QTimer>

#include "exchange/Foreground.h"
#include "exchange/Messages.h"
#include "ordering/Main/MainForm.h"
#include "ordering/Main/MainTexts.h"
#include "ordering/Main/SingleInstance.h"
#include "ordering/Profile/ProfileStore.h"
#include "platform/core/codepage.h"
#include "platform/qt/ProgramStart.h"

// ---- Messages ---------------------------------------------------------------------------

intptr_t TMainForm::Dispatch(const platform::WindowMessage& message) {
  try {
    switch (message.message) {
      case MSG_OPEN_FILE: MsgOpenProject(message); break;
      case MSG_INFOS_READY: MsgInfosReady(); break;
      case MSG_ADD_ORDER: MsgAddOrder(message); break;
      case MSG_ACTIVATE: MsgActivate(); break;
      default: break;
    }
  } catch (const std::exception& e) {
    LogError(e.what());
  }
  return 0;
}

void TMainForm::MsgOpenProject(const platform::WindowMessage& message) {
  const auto path = ReadForwardedArgument(message);
  if (!path) return;
  qCInfo(lcExchange).noquote() << "open project" << QString::fromStdString(*path);
  // A path that names no project is reported before anything is asked, and the order stays.
  auto order = OpenableProject(*path);
  if (!order || !QuerySaveChanges()) return;
  ReplaceOrder(std::move(order));
}

void TMainForm::MsgAddOrder(const platform::WindowMessage& message) {
  const auto path = ReadForwardedArgument(message);
  if (!path) return;
  qCInfo(lcExchange).noquote() << "add document" << QString::fromStdString(*path);
  AddPanelLine(*path);
  RenumberRows(-1);
  // Asked for once the message is answered: the second start that sent it does not wait
  // for the design program's start or for a message about it.
  QTimer::singleShot(0, this, [this] { Guarded("RequestPanelData", [&] { RequestPanelData(); }); });
}

void TMainForm::MsgInfosReady() { RefreshBtnClick(); }

void TMainForm::MsgActivate() {
  qCInfo(lcExchange) << "activate";
  ForceForeground(this);
}

void TMainForm::FormShow() {
  TWindowTransport self(instanceWindow_->Ref());
  ForwardCommandLine(arguments_, self, false);
}

// ---- Panel data -------------------------------------------------------------------------

void TMainForm::RequestPanelData() {
  const TPanelDataLink::TStart start = link_.Request(*Order, [this] {
    return platform::StartProgram(settings_.DesignerPath, {"/I"}, platform::ShowMode::Minimized);
  });
  for (const std::string& path : start.TooLong) LogErrorNaming(Text("PathTooLong"), path);
  if (!start.TooLong.empty()) {
    RefreshRows();
    RenumberRows(-1);
  }
  switch (start.Result) {
    case TPanelDataLink::TStartResult::Started:
      blockBusySince_.reset();
      break;
    case TPanelDataLink::TStartResult::Nothing:
      if (!link_.Pending()) blockBusySince_.reset();
      break;
    case TPanelDataLink::TStartResult::BlockBusy:
      // The design program still holds the block of an earlier request: the timer tries
      // again until it is free.
      if (!blockBusySince_) blockBusySince_ = std::chrono::steady_clock::now();
      break;
    case TPanelDataLink::TStartResult::BlockUnavailable:
      LogError(Text("PanelDataNoBlock"));
      break;
    case TPanelDataLink::TStartResult::ProgramNotStarted:
      LogErrorNaming(Text("DesignerNotStarted"), settings_.DesignerPath.string());
      break;
  }
}

void TMainForm::Timer1Timer() {
  if (!link_.Pending()) {
    if (!blockBusySince_) return;
    if (std::chrono::steady_clock::now() - *blockBusySince_ < link_.Timeout()) {
      RequestPanelData();
    } else {
      blockBusySince_.reset();
      LogError(Text("PanelDataBusy"));
    }
    return;
  }
  const TPanelDataLink::TTick tick = link_.Tick(*Order);
  if (tick.RowsDue) RefreshRows();
  switch (tick.Result) {
    case TPanelDataLink::TTickResult::Finished:
      // The next request, for lines that came to need data meanwhile.
      RequestPanelData();
      MarkChangedFiles();
      RenumberRows(-1);
      RecalcOrder();
      ForceForeground(this);
      break;
    case TPanelDataLink::TTickResult::TimedOut:
    case TPanelDataLink::TTickResult::DesignerClosed:
      // The lines keep needing data; the next request asks for them again.
      RenumberRows(-1);
      RecalcOrder();
      LogError(Text(tick.Result == TPanelDataLink::TTickResult::TimedOut ? "PanelDataTimeout"
                                                                          : "PanelDataDesignerClosed"));
      break;
    default:
      break;
  }
}

void TMainForm::RefreshBtnClick() {
  MarkChangedFiles();
  RequestPanelData();
  MarkChangedFiles();
  if (profiles_) profiles_->SelectActiveProfile();
  RenumberRows(-1);
}
