// The order command of the main window: the checks an order must pass, the completion of the
// customer profile, the order dialog, the order file with its order text, and then the upload
// or the file for e-mail, each recorded in the order history.
//
// Nothing is undone when the command stops; nothing is recorded unless the order file was
// written and, for e-mail, filed in the history folder.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

#include <cmath>
#include <cstdlib>
#include <system_error>

#include "order/Versandkosten/Versandkosten.h"
#include "ordering/Bekannt/BekanntInfo.h"
#include "ordering/Dialogs/Bigwarning.h"
#include "ordering/History/FormHistory.h"
#include "ordering/Main/MainForm.h"
#include "ordering/Main/MainFormParts.h"
#include "ordering/Main/MainTexts.h"
#include "ordering/Profile/ProfilePrompts.h"
#include "ordering/Profile/Stammdaten.h"
#include "ordering/Prompts/Prompts.h"
#include "ordering/Transfer/OrderSending.h"
#include "ordering/Transfer/TransferTexts.h"
#include "ordering/Vuvorovdialog/FormVuvoroven.h"
#include "ordering/Vuvorovdialog/OrderForms.h"
#include "ordering/Vuvorovdialog/OrderText.h"
#include "platform/core/datetime.h"
#include "platform/core/numformat.h"

using mainform::FromEngine;
using mainform::ToEngine;

namespace {

constexpr const char* kPriceZeroLogged = "Preis 0, Update erzwungen";

std::string TwoDigits(int n) {
  const char digits[] = {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10), 0};
  return digits;
}

// The folder of an online order's file until it is sent: "temp", else "tmp", else the
// system's temporary folder.
std::filesystem::path TemporaryFolder() {
  for (const char* name : {"temp", "tmp"})
    if (const char* value = std::getenv(name); value && *value) return value;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : folder;
}

// A file beside `path` that does not exist yet: the path itself, else "_2", "_3", ... before
// its extension. A filed order is never replaced by a later one of the same minute.
std::filesystem::path UnusedPath(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return path;
  for (int n = 2;; ++n) {
    std::filesystem::path candidate = path;
    candidate.replace_filename(path.stem().string() + "_" + std::to_string(n) + path.extension().string());
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
}

// A name for the online order's temporary file that the upload, which names the file in the
// code page, can carry whole: what Windows-1252 lacks becomes "_".
std::string TemporaryName(const std::string& name) {
  std::string kept;
  for (size_t pos = 0; pos < name.size();) {
    const size_t start = pos;
    platform::DecodeUtf8(name, pos);
    const std::string_view character(name.data() + start, pos - start);
    kept += platform::EngineTextHoldsName(character) ? std::string(character) : std::string("_");
  }
  return kept;
}

}  // namespace

bool TMainForm::OrderNeedsUpdate() {
  // The amounts themselves, whatever the language writes them as. A sum of 0 tells of a
  // missing price only when some line is ordered at all: lines of quantity 0 add nothing, so
  // an order of such lines alone sums to 0 when its shipping is free, whatever their prices
  // (each line's own price is looked at below).
  bool priceZero = false;
  bool ordered = false;
  for (const auto& line : Order->Lines) ordered = ordered || line->Quantity != 0;
  if (Order->Subtotal == 0 && ordered) {
    LogError(kPriceZeroLogged, true);
    priceZero = true;
  } else {
    for (int r = 0; r < rows_.Count() && !priceZero; ++r) {
      if (!rows_.ValidLine(r, *Order)) continue;
      const TAuftragZeile& line = *Order->Lines[static_cast<size_t>(rows_.Row(r).Line)];
      priceZero = line.State != kStateDefect && line.Price == 0;
    }
  }
  bool pending = false;
  for (int r = 0; r < rows_.Count() && !pending; ++r)
    pending = rows_.Row(r).Cells[TColPos].find('*') != std::string::npos;
  return priceZero || pending;
}

bool TMainForm::ConfirmOrderRows() {
  for (;;) {
    if (rows_.Count() == 0) {
      LogError(Text("KeineVuvorovPosten"));
      return false;
    }
    MarkChangedFiles();
    if (!OrderNeedsUpdate()) break;
    if (prompts_.MessageBox(MainTexts().GetText("Aktualisieren!"), "", TMessageIcon::Information,
                            TMessageButtons::OkCancel) != mrOK)
      return false;
    // A request already under way delivers while the question is asked again.
    if (link_.Pending() || blockBusySince_) continue;
    RequestPanelData();
    if (link_.Pending() || blockBusySince_) continue;
    // Nothing could be asked for: a price stays zero whatever the design program says.
    MarkChangedFiles();
    if (!OrderNeedsUpdate()) break;
    prompts_.MessageBox(MainTexts().GetText("NothingToUpdate"), "", TMessageIcon::Warning, TMessageButtons::Ok);
    return false;
  }
  for (int r = 0; r < rows_.Count(); ++r) {
    if (!rows_.ValidLine(r, *Order) || Order->Lines[static_cast<size_t>(rows_.Row(r).Line)]->Quantity != 0) continue;
    return prompts_.MessageBox(MainTexts().GetText("Menge0"), MainTexts().GetText("Menge0Titel"),
                               TMessageIcon::Question, TMessageButtons::YesNo) == mrYes;
  }
  return true;
}

bool TMainForm::EnsureProfile() {
  if (ComboProfil->count() > 0) return true;
  const auto shipping = [this] { return ToEngine(LVersandkosten->text() + ComboVersand->currentText()); };
  const std::string before = shipping();
  prompts_.MessageBox(MainTexts().GetText("NoProfil"), MainTexts().GetText("NoProfilTitel"), TMessageIcon::Warning,
                      TMessageButtons::Ok);
  EditOptionsItemClick();
  if (shipping() != before) {
    TBigWarn& warning = *orderForms_->Profiles.BigWarn;
    warning.ShowSection("WarnVersand:" + settings_.LanguageCode());
    if (orderForms_->Dialogs.ShowModal(warning) == mrOK) return false;
  }
  return ComboProfil->count() > 0;
}

THistoryEntry TMainForm::HistoryEntry() const {
  THistoryEntry entry;
  entry.ProjectName = Order->DisplayName;
  entry.ProfileText = ToEngine(ComboProfil->currentText());
  entry.UserName = profiles_->GetProfileValue("Name");
  entry.ServiceText = ToEngine(ComboLiefer->currentText());
  entry.DeliveryText = ToEngine(ComboVersand->currentText());
  entry.PriceText = ToEngine(LabelEnd->text());
  return entry;
}

void TMainForm::FileOrderForEmail(const std::filesystem::path& orderFile, const std::string& dateStamp,
                                  const std::string& reference) {
  TFormHistory& history = sendingForms_->History;
  const std::filesystem::path target = UnusedPath(FiledOrderPath(history, dateStamp, reference));
  std::string reason;
  if (!FileOrder(orderFile, target, false, reason)) {
    // The order file is where the user saved it; without its copy the history cannot name it.
    prompts_.MessageBox(TransferTexts().GetText("FilingFailed") + reason, TransferTexts().GetText("CopyFailedTitle"),
                        TMessageIcon::Warning, TMessageButtons::Ok);
    return;
  }
  THistoryEntry entry = HistoryEntry();
  entry.Reference = reference;
  entry.OrderFile = target;
  entry.Online = false;
  history.AddEntry(entry);
}

void TMainForm::ShowOrderSummary() {
  if (!orderForms_) return;
  TFormVuvoroven& dialog = orderForms_->OrderDialog;
  dialog.LabelPreis->setText(FromEngine(MoneyText(Order->Total)));
  dialog.LabelPos->setText(FromEngine(
      platform::FormatFloat("###0 ", rows_.Count(), OrderSettings().ShownSeparators) + Text("Positionen")));
}

void TMainForm::ButtonVuvorovenClick() {
  if (!CanOrder()) return;
  TOrderForms& forms = *orderForms_;
  TStammdaten& profileForm = forms.Profiles;

  if (!ConfirmOrderRows()) return;
  // The order file holds the documents' paths in the code page: a path it cannot hold is
  // reported now, before any dialog and before anything is written.
  if (const std::vector<std::string> names = Order->NamesNotStorable(); !names.empty()) {
    ReportNamesNotStorable(Order->DisplayName + ".vza", names);
    return;
  }
  if (!EnsureProfile()) return;
  AskQuestionnaire(forms.Questionnaire, forms.Dialogs, *profiles_, VuvorovIni, settings_.SiteCountry(),
                   settings_.LanguageIndex);

  for (int r = 0; r < rows_.Count(); ++r) {
    if (!rows_.ValidLine(r, *Order) || !Order->Lines[static_cast<size_t>(rows_.Row(r).Line)]->IsCustomerMaterial())
      continue;
    TBigWarn& warning = *profileForm.BigWarn;
    warning.ShowSection("CustMatWarning" + settings_.LanguageCode());
    warning.AppendSection("Adress" + settings_.SiteCode);
    forms.Dialogs.ShowModal(warning);
    break;
  }

  profileForm.ShowActiveProfile();
  profileForm.ProfileCheckState = pcsUnchecked;
  if (CheckProfileForOrder(profileForm) == pcsStop) return;

  TFormVuvoroven& dialog = forms.OrderDialog;
  ShowOrderSummary();
  const int result = forms.Dialogs.ShowModal(dialog);
  // The profile chosen in the dialog is the active one now.
  FillProfileCombo();
  if (result != mrYes && result != mrNo) return;
  const bool online = result == mrYes;

  TOrderTextParts parts;
  parts.ServiceId = ShippingCosts->SelectedServiceId();
  parts.OwnOrderNumber = dialog.OwnOrderNumber;
  parts.SiteCountry = settings_.SiteCountry();
  parts.TaxCaption = ToEngine(LabelMWST->text());
  parts.TotalCaption = ToEngine(LabelEnd->text());
  if (auto text = BuildOrderText(profiles_->Profiles, profiles_->ActivePrefix, parts)) OrderTextValue = std::move(*text);

  // The moment the dialog closed names the order.
  const double now = clock_->LocalNow();
  const platform::CivilDate date = platform::DecodeDate(now);
  const int64_t ms = platform::RoundHalfAway64((now - std::floor(now)) * 86400000.0L);
  const std::string dateStamp = TwoDigits(date.year % 100) + TwoDigits(date.month) + TwoDigits(date.day);
  const std::string timeStamp = TwoDigits(static_cast<int>(ms / 3600000 % 24)) + TwoDigits(static_cast<int>(ms / 60000 % 60));

  TFileDialogRequest saveDialog;
  saveDialog.Title = MainTexts().GetText("SaveDialogAuftrag");
  saveDialog.Filter = MainTexts().GetText("SaveDialogAuftragFilter");
  saveDialog.DefaultExtension = "vza";
  saveDialog.InitialFolder = settings_.AuftragPath;
  saveDialog.FileName = Order->DisplayName + ".vza";
  saveDialog.AskBeforeOverwriting = true;

  std::filesystem::path orderFile;
  if (online) {
    orderFile = TemporaryFolder() / CleanExtractName("tmp" + dateStamp + TemporaryName(Order->DisplayName) + ".vza");
  } else {
    const auto chosen = prompts_.SaveFileName(saveDialog);
    if (!chosen) return;
    orderFile = *chosen;
  }

  // The lines take the order of the rows; rows that do not match the lines (reported) leave
  // the lines in their order.
  rows_.TakeOverRowOrder(*Order);
  ShowRows(false);
  Order->OrderFilePath = orderFile.string();
  if (!Order->WriteOrderFile(true)) return;  // reported by the order

  if (online) {
    TOnlineOrder order;
    order.OrderFile = orderFile;
    order.UploadUrl = settings_.UploadUrl;
    order.CheckUrl = settings_.CheckUrl;
    order.DateStamp = dateStamp;
    order.SaveDialog = saveDialog;
    order.Entry = HistoryEntry();
    SendOrderOnline(*sendingForms_, std::move(order));
    return;
  }
  prompts_.MessageBox(MainTexts().GetText("OrderFileSaved"), MainTexts().GetText("OrderFileSavedTitle"),
                      TMessageIcon::Information, TMessageButtons::Ok);
  FileOrderForEmail(orderFile, dateStamp, dateStamp + timeStamp);
}
