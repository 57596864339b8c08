#include "ordering/Transfer/OrderSending.h"

#include <system_error>

#include "order/IOUnit/Auftrag.h"
#include "ordering/History/FormHistory.h"
#include "ordering/Prompts/ModalDialogs.h"
#include "ordering/Settings/EditSettingsDlg.h"
#include "ordering/Transfer/FormTransfer.h"
#include "ordering/Transfer/TransferTexts.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/safefile.h"
#include "platform/qt/WriteFailures.h"

std::filesystem::path FiledOrderPath(const TFormHistory& history, const std::string& dateStamp,
                                     const std::string& reference) {
  return history.HistoryFolder / CleanExtractName(dateStamp + "Ref" + reference + ".vza");
}

bool FileOrder(const std::filesystem::path& source, const std::filesystem::path& target, bool move,
               std::string& reason) {
  std::error_code ec;
  if (move) {
    std::filesystem::rename(source, target, ec);
    if (!ec) return true;
    // Another file system: copy, then remove the source.
  }
  const std::optional<std::string> bytes = platform::ReadFileBytes(source);
  if (!bytes) {
    reason = source.string();
    return false;
  }
  platform::ReplaceFailure failure;
  if (platform::ReplaceFile(target, *bytes, failure) != platform::ReplaceResult::Written) {
    reason = target.string() + "\r\n" + SystemErrorText(failure.Error);
    return false;
  }
  if (move) std::filesystem::remove(source, ec);
  return true;
}

std::optional<TSentOrder> SendOrderOnline(TSendingForms& forms, TOnlineOrder order) {
  TFormTransfer& transfer = forms.Transfer;
  transfer.OrderFilePath = order.OrderFile;
  transfer.UploadAddress = order.UploadUrl;
  transfer.CheckAddress = order.CheckUrl;
  transfer.DescriptionValue = "Vuvorovdatei";
  transfer.MaxSizeValue = "10000000";
  if (!order.SaveDialog.Title.empty()) transfer.SaveDialogAuftrag = order.SaveDialog;
  forms.Dialogs.ShowModal(transfer);
  const std::string reference = transfer.Result();
  if (reference.empty() || reference == kTransferError) return std::nullopt;

  TSentOrder sent{reference, FiledOrderPath(forms.History, order.DateStamp, reference)};
  std::string reason;
  if (!FileOrder(order.OrderFile, sent.FiledOrderFile, true, reason)) {
    forms.Prompts.MessageBox(TransferTexts().GetText("FilingFailed") + reason,
                             TransferTexts().GetText("CopyFailedTitle"), TMessageIcon::Warning,
                             TMessageButtons::Ok);
    sent.FiledOrderFile = order.OrderFile;
  }
  order.Entry.Reference = reference;
  order.Entry.OrderFile = sent.FiledOrderFile;
  order.Entry.Online = true;
  forms.History.AddEntry(order.Entry);
  return sent;
}

void ShowProxySettings(TSendingForms& forms) { forms.Dialogs.ShowModal(forms.Settings); }

void ShowOrderHistory(TSendingForms& forms) { forms.Dialogs.ShowModal(forms.History); }
