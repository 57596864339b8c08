#pragma once
// Where the order command hands over a written order file: the upload form sends it, and a
// sent order is filed in the order history under its reference number. Also the forms the
// main window opens for the proxy settings and the history.
#include <filesystem>
#include <optional>
#include <string>

#include "ordering/History/HistoryList.h"
#include "ordering/Prompts/Prompts.h"

class TEditSettingsDlg;
class TFormHistory;
class TFormTransfer;
class TModalDialogs;

// The long-lived forms of sending and looking back, made once at start-up.
struct TSendingForms {
  TModalDialogs& Dialogs;
  TPrompts& Prompts;
  TFormTransfer& Transfer;
  TEditSettingsDlg& Settings;
  TFormHistory& History;
};

struct TOnlineOrder {
  std::filesystem::path OrderFile;  // the written order file
  std::string UploadUrl;            // Windows-1252, as vuvorov.ini holds them
  std::string CheckUrl;
  std::string DateStamp;            // YYMMDD of the moment the order dialog closed
  TFileDialogRequest SaveDialog;       // the order-file dialog for Save on the upload form
  // The history entry's texts; reference, filed path and the online mark are set here.
  THistoryEntry Entry;
};

struct TSentOrder {
  std::string Reference;
  std::filesystem::path FiledOrderFile;  // where the order file now lies
};

// Shows the upload form for the order file. Sent: the file is moved into the history folder
// as DateStamp + "Ref" + reference + ".vza" (or, where an order of the same day and reference
// lies there already, the first free name with "_2", "_3", ...) and the history gets an entry
// naming that file; the reference is returned. Not sent (failed, cancelled, closed early): nothing; the order file stays where it
// was and the history is unchanged. A failed move is reported, and the entry then names the
// order file where it stayed.
std::optional<TSentOrder> SendOrderOnline(TSendingForms& forms, TOnlineOrder order);

// The name under which the history files an order.
std::filesystem::path FiledOrderPath(const TFormHistory& history, const std::string& dateStamp,
                                     const std::string& reference);

// Moves (or copies) an order file to `target`, replacing a file there. False, with the reason
// (UTF-8), when it failed; the source is then where it was.
bool FileOrder(const std::filesystem::path& source, const std::filesystem::path& target, bool move,
               std::string& reason);

// Moves an order file to `wished` or, where that name is taken, to the first free name with
// "_2", "_3", ... before its extension. A file already there is never replaced, also not one
// that appears while the name is chosen. The name used; nothing, with the reason (UTF-8),
// when the move failed: the source is then where it was.
std::optional<std::filesystem::path> MoveOrderToFreeName(const std::filesystem::path& source,
                                                         const std::filesystem::path& wished,
                                                         std::string& reason);

// The menu commands of the main window.
void ShowProxySettings(TSendingForms& forms);
void ShowOrderHistory(TSendingForms& forms);
