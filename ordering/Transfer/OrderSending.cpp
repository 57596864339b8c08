/*
 * Sends an order file through the modal upload form and files it in the history folder once a
 * reference number comes back. SendOrderOnline drives this: it fills the form, shows it, reads the
 * result, moves the file to a free name and adds the history entry. The sending stands even if the
 * move fails, in which case the user is warned and the entry keeps the old path. FileOrder is the
 * separate move or copy that replaces an existing target.
 */
#include "ordering/Transfer/OrderSending.h"

#include <unistd.h>

#include <cerrno>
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
  // Only the file name passes through CleanExtractName; the folder is joined afterwards and stays
  // unchanged.
  return history.HistoryFolder / CleanExtractName(dateStamp + "Ref" + reference + ".vza");
}

// A move tries a plain rename first; if that fails for whatever reason, it goes on with the same
// read and write that a copy uses.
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
  // The source goes only after the target is fully written, so a failure before this point leaves
  // the order in place. Failing to remove it still counts as success.
  if (move) std::filesystem::remove(source, ec);
  return true;
}

namespace {

// "name_2.vza" and onwards for n >= 2; the wished name itself for n = 1.
std::filesystem::path NumberedName(const std::filesystem::path& wished, int n) {
  if (n < 2) return wished;
  std::filesystem::path candidate = wished;
  candidate.replace_filename(wished.stem().string() + "_" + std::to_string(n) + wished.extension().string());
  return candidate;
}

// More orders of one day and one reference than anyone sends.
constexpr int kMaxNumberedNames = 10000;

}  // namespace

// Tries the wished name, then the numbered ones, until a rename succeeds. With "X.vza" and
// "X_2.vza" taken, the third round returns "X_3.vza". An error other than a taken name ends the
// search.
std::optional<std::filesystem::path> MoveOrderToFreeName(const std::filesystem::path& source,
                                                         const std::filesystem::path& wished,
                                                         std::string& reason) {
  std::filesystem::path moving = source;
  std::filesystem::path staged;  // a copy beside the target when the source lies elsewhere
  // Needed on each failing exit after staging, or the hidden copy would stay in the history
  // folder. Its own error code keeps a failed clean-up from throwing or changing the reason.
  auto dropStaged = [&] {
    std::error_code ignored;
    if (!staged.empty()) std::filesystem::remove(staged, ignored);
  };
  for (int n = 1; n <= kMaxNumberedNames; ++n) {
    const std::filesystem::path candidate = NumberedName(wished, n);
    // The rename itself reports a taken name; a separate existence check would leave a gap in
    // which another file could appear.
    int error = platform::RenameNoReplace(moving, candidate);
    // The empty test limits copying to one time: later rounds rename the staged copy, which
    // already lies beside the target.
    if (error == EXDEV && staged.empty()) {
      // Another file system: a copy under a private name beside the target is renamed instead.
      staged = wished;
      // The process id keeps two running programs from sharing a staging name; a leftover under
      // the same name is overwritten by the copy.
      staged.replace_filename("." + wished.filename().string() + "." + std::to_string(getpid()) + ".filing");
      std::error_code ec;
      if (!std::filesystem::copy_file(source, staged, std::filesystem::copy_options::overwrite_existing, ec)) {
        reason = staged.string() + "\r\n" + SystemErrorText(ec.value());
        dropStaged();
        return std::nullopt;
      }
      moving = staged;
      // Retries the same candidate, so staging does not skip a number.
      error = platform::RenameNoReplace(moving, candidate);
    }
    if (error == EEXIST) continue;
    if (error != 0) {
      reason = candidate.string() + "\r\n" + SystemErrorText(error);
      dropStaged();
      return std::nullopt;
    }
    // After a staged rename the original still exists, and is removed only now that the order has
    // its final name.
    if (!staged.empty()) {
      std::error_code ignored;
      std::filesystem::remove(source, ignored);
    }
    return candidate;
  }
  reason = wished.string() + "\r\n" + SystemErrorText(EEXIST);
  dropStaged();
  return std::nullopt;
}

// Takes the order by value because its history entry is completed here before being stored.
std::optional<TSentOrder> SendOrderOnline(TSendingForms& forms, TOnlineOrder order) {
  TFormTransfer& transfer = forms.Transfer;
  transfer.OrderFilePath = order.OrderFile;
  transfer.UploadAddress = order.UploadUrl;
  transfer.CheckAddress = order.CheckUrl;
  transfer.DescriptionValue = "Vuvorovdatei";
  transfer.MaxSizeValue = "10000000";
  if (!order.SaveDialog.Title.empty()) transfer.SaveDialogAuftrag = order.SaveDialog;
  // The form's fields must be set before this call, and its result is read only afterwards. The
  // form outlives the order, so the fields are set again for each one.
  forms.Dialogs.ShowModal(transfer);
  const std::string reference = transfer.Result();
  if (reference.empty() || reference == kTransferError) return std::nullopt;

  // Starts with the original path, which therefore stands in both the entry and the returned value
  // if the move fails.
  TSentOrder sent{reference, order.OrderFile};
  std::string reason;
  if (const auto filed = MoveOrderToFreeName(order.OrderFile, FiledOrderPath(forms.History, order.DateStamp, reference),
                                             reason)) {
    sent.FiledOrderFile = *filed;
  } else {
    forms.Prompts.MessageBox(TransferTexts().GetText("FilingFailed") + reason,
                             TransferTexts().GetText("CopyFailedTitle"), TMessageIcon::Warning,
                             TMessageButtons::Ok);
  }
  order.Entry.Reference = reference;
  order.Entry.OrderFile = sent.FiledOrderFile;
  order.Entry.Online = true;
  forms.History.AddEntry(order.Entry);
  return sent;
}

void ShowProxySettings(TSendingForms& forms) { forms.Dialogs.ShowModal(forms.Settings); }

void ShowOrderHistory(TSendingForms& forms) { forms.Dialogs.ShowModal(forms.History); }
