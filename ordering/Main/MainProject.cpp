// The main window's commands on the whole order (new, open, save, save as, extract, close)
// and its order options (remark, production, shipping, active profile).
#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QPlainTextEdit>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "exchange/RegistryKeys.h"
#include "ordering/Main/MainForm.h"
#include "ordering/Main/MainFormParts.h"
#include "ordering/Main/MainTexts.h"
#include "ordering/OrderList/OrderListModel.h"
#include "ordering/Profile/ProfileForm.h"
#include "ordering/Prompts/Prompts.h"
#include "ordering/Transfer/OrderSending.h"
#include "platform/core/codepage.h"
#include "platform/qt/Registry.h"
#include "platform/qt/StorableText.h"
#include "platform/qt/WriteFailures.h"

using mainform::FromEngine;
using mainform::ToEngine;

namespace {

std::string ProfileKey(int number, const char* key) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%03d", number);
  return prefix + std::string(key);
}

}  // namespace

// ---- Caption and the save question ------------------------------------------------------

void TMainForm::UpdateCaption() {
  QString caption = windowTitle();
  const qsizetype dash = caption.indexOf(QLatin1Char('-'));
  if (dash >= 0)
    caption.truncate(dash + 1);
  else
    caption += QStringLiteral(" -");
  caption += QLatin1Char(' ') + mainform::FromName(Order->DisplayName);
  setWindowTitle(caption);
}

bool TMainForm::QuerySaveChanges() {
  if (!Order->Modified) return true;
  const std::string text = MainTexts().GetText("ProjectChange1") + FileNameOfPath(Order->ProjectPath) +
                           MainTexts().GetText("ProjectChange2");
  switch (prompts_.MessageBox(text, MainTexts().GetText("ProjectChangeTitel"), TMessageIcon::Question,
                              TMessageButtons::YesNoCancel)) {
    case mrYes:
      // A save that did not happen (its dialog cancelled, the file not written) keeps the
      // order and stops what asked.
      return FileSaveItemClick();
    case mrNo:
      return true;
    default:
      return false;
  }
}

bool TMainForm::ConfirmOverwriteUnreadProject(const std::filesystem::path& path) {
  const std::string text = MainTexts().GetText("ReplaceUnreadProject1") + path.string() +
                           MainTexts().GetText("ReplaceUnreadProject2");
  return prompts_.MessageBox(text, QCoreApplication::applicationName().toStdString(),
                             TMessageIcon::Warning, TMessageButtons::YesNo) == mrYes;
}

bool TMainForm::ConfirmReplaceChangedProject(const std::filesystem::path& path) {
  return prompts_.MessageBox(ChangedOnDiskText(path), ChangedOnDiskTitle(), TMessageIcon::Warning,
                             TMessageButtons::YesNoDefaultNo) == mrYes;
}

void TMainForm::ReportNamesNotStorable(const std::filesystem::path& file, const std::vector<std::string>& names) {
  // Native names, shown whole: the message goes through Qt, not through the engine's text.
  std::u32string lacking;
  std::string list;
  for (const std::string& name : names) {
    for (const char32_t c : platform::Unrepresentable(name, platform::CodePage::Cp1252))
      if (lacking.find(c) == std::u32string::npos) lacking.push_back(c);
    list += "\n" + name;
  }
  std::string characters;
  for (const char32_t c : lacking) {
    if (!characters.empty()) characters += ", ";
    characters += '"';
    platform::AppendUtf8(characters, c);
    characters += '"';
  }
  const std::string text = MainTexts().GetText("NamesNotStorable1") + file.string() +
                           MainTexts().GetText("NamesNotStorable2") + characters +
                           MainTexts().GetText("NamesNotStorable3") + list;
  prompts_.MessageBox(text, QCoreApplication::applicationName().toStdString(), TMessageIcon::Warning,
                      TMessageButtons::Ok);
}

// ---- Save -------------------------------------------------------------------------------

bool TMainForm::FileSaveItemClick() {
  if (Order->IsNew) return FileSaveAsItemClick();
  MarkChangedFiles();
  // The lines take the order of the rows. Rows that do not match the lines (reported) leave
  // the lines in their order; the project is saved all the same.
  rows_.TakeOverRowOrder(*Order);
  ShowRows(false);
  if (!Order->WriteOrderFile(false)) return false;  // reported by the order
  try {
    platform::RegistryStore(platform::RegistryRoot::CurrentUser).WriteText(kRegistryKey, "LastProject", Order->ProjectPath);
  } catch (const platform::RegistryError& e) {
    LogError(Text("LastProjectNotStored") + platform::To1252(e.what()));
  }
  UpdateCaption();
  return true;
}

bool TMainForm::FileSaveAsItemClick() {
  MarkChangedFiles();
  TFileDialogRequest fileDialog;
  fileDialog.Title = MainTexts().GetText("SaveDialogProject");
  fileDialog.Filter = MainTexts().GetText("SaveDialogProjectFilter");
  fileDialog.DefaultExtension = "vzp";
  fileDialog.AskBeforeOverwriting = true;
  const std::filesystem::path current(Order->ProjectPath);
  fileDialog.InitialFolder = current.parent_path();
  fileDialog.FileName = current.filename().string();
  const auto chosen = prompts_.SaveFileName(fileDialog);
  if (!chosen) return false;
  // The design program's documents are never replaced by a project.
  if (RefuseProjectAsPanelDocument(chosen->string())) return false;
  // A save that fails leaves the project as it was: its name, path and new-ness, and so the
  // caption, the printed quotation's name and the target of the next save.
  const std::string projectPath = Order->ProjectPath, baseName = Order->BaseName, folder = Order->Folder,
                    orderFilePath = Order->OrderFilePath, displayName = Order->DisplayName;
  const bool isNew = Order->IsNew;
  Order->SetProjectPath(chosen->string());
  Order->SetDisplayName(chosen->string());
  Order->IsNew = false;
  // The caption takes the new name with the save that succeeds.
  if (FileSaveItemClick()) return true;
  Order->ProjectPath = projectPath;
  Order->BaseName = baseName;
  Order->Folder = folder;
  Order->OrderFilePath = orderFilePath;
  Order->DisplayName = displayName;
  Order->IsNew = isNew;
  UpdateCaption();
  return false;
}

// ---- New, open, extract, exit -----------------------------------------------------------

std::unique_ptr<TAuftrag> TMainForm::OpenableProject(const std::string& path) {
  std::error_code ec;
  if (!path.empty() && IsPanelDocument(path) && !std::filesystem::exists(std::filesystem::path(path), ec)) {
    LogErrorNaming(Text("ProjectMissing"), path);
    return nullptr;
  }
  auto order = std::make_unique<TAuftrag>(path);
  // Not a project, or a damaged one: reported while it was read; it never becomes the
  // order's path, so nothing is saved over it.
  if (order->ProjectUnreadable()) return nullptr;
  return order;
}

void TMainForm::ReplaceOrder(const std::string& path) {
  if (auto order = OpenableProject(path)) ReplaceOrder(std::move(order));
}

void TMainForm::ReplaceOrder(std::unique_ptr<TAuftrag> order) {
  // Answers still out for the old lines are dropped; the old order goes first.
  link_.ForgetAll();
  Order.reset();
  Order = std::move(order);
  // A project saved in the other language shows the materials in this one.
  if (!Order->IsNew) Order->NameMaterialsInLanguage();
  rows_.Clear();
  ShowRows(true);
  RefreshRows();
  // The documents are looked at before the totals: a line whose file is gone counts in none.
  if (!Order->IsNew) MarkChangedFiles();
  RecalcOrder();
  RenumberRows(-1);
  UpdateCaption();
}

void TMainForm::FileNewItemClick() {
  if (!QuerySaveChanges()) return;
  // A bare name: nothing is read, and saving asks for a name in the project folder.
  ReplaceOrder("");
  const std::string name = (settings_.ProjectPath / "unbenannt").string();
  Order->SetProjectPath(name);
  Order->SetDisplayName(name);
  UpdateCaption();
}

void TMainForm::FileOpenItemClick() {
  if (!QuerySaveChanges()) return;
  TFileDialogRequest fileDialog;
  fileDialog.Title = MainTexts().GetText("OpenDialog");
  fileDialog.Filter = MainTexts().GetText("OpenDialogFilter");
  fileDialog.DefaultExtension = "vzp";
  fileDialog.InitialFolder = settings_.ProjectPath;
  const std::vector<std::filesystem::path> chosen = prompts_.OpenFileNames(fileDialog);
  if (chosen.empty()) return;
  ReplaceOrder(chosen.front().string());
}

void TMainForm::FileExitItemClick() { close(); }

void TMainForm::DateienausaltemProjectextrahieren1Click() {
  TFileDialogRequest fileDialog;
  fileDialog.Title = MainTexts().GetText("ExtractDialog");
  fileDialog.Filter = MainTexts().GetText("ExtractDialogFilter");
  fileDialog.InitialFolder = settings_.AuftragPath;
  // The order file the order command proposes for this project, where the project has a name.
  if (!Order->IsNew) fileDialog.FileName = Order->DisplayName + ".vza";
  const std::vector<std::filesystem::path> chosen = prompts_.OpenFileNames(fileDialog);
  if (chosen.empty()) return;
  const std::filesystem::path orderFile = chosen.front();
  // The documents keep their own (cleaned) names; the current order is not touched.
  TProject extracted(orderFile.string(), true);
  // A file that is no order file is reported before anything is asked.
  if (!extracted.CheckOrderFile()) return;
  const std::filesystem::path project = ExtractProjectFor(orderFile);
  const std::string title = MainTexts().GetText("ExtractDialog");
  // A file whose rights forbid writing is never replaced: the extraction is refused before
  // anything is asked, and nothing is written (no folder either).
  const auto refuse = [&](const std::filesystem::path& file) {
    prompts_.MessageBox(WriteFailureText(file, {platform::ReplaceResult::CannotReplace, EACCES}) + "\n" +
                            MainTexts().GetText("ExtractNothing"),
                        title, TMessageIcon::Warning, TMessageButtons::Ok);
  };
  if (WriteForbidden(project)) return refuse(project);
  extracted.TargetFolder = ExtractFolderFor(orderFile).string();
  // The documents the folder holds from an earlier extraction: a copy the user changed since
  // is replaced only when the user says so; files equal to the order's copies stay untouched.
  std::vector<TExistingDocument> existing;
  try {
    existing = extracted.ExistingDocuments();
  } catch (const std::exception& e) {
    LogError(e.what());
    return;
  }
  for (const TExistingDocument& document : existing)
    if (document.Differs && !document.Writable) return refuse(document.File);
  std::error_code ec;
  if (std::filesystem::exists(project, ec)) {
    const std::string text = MainTexts().GetText("ExtractOverwrite1") + project.string() +
                             MainTexts().GetText("ExtractOverwrite2");
    if (prompts_.MessageBox(text, title, TMessageIcon::Warning, TMessageButtons::YesNo) != mrYes) return;
  }
  for (const TExistingDocument& document : existing) {
    if (!document.Differs) {
      extracted.KeptDocuments.insert(document.Name);
      continue;
    }
    const std::string text = MainTexts().GetText("ExtractReplaceDocument1") + document.File.string() +
                             MainTexts().GetText("ExtractReplaceDocument2");
    switch (prompts_.MessageBox(text, title, TMessageIcon::Warning, TMessageButtons::YesNoCancelDefaultNo)) {
      case mrYes:
        break;
      case mrNo:
        extracted.KeptDocuments.insert(document.Name);
        break;
      default:
        return;  // nothing written
    }
  }
  if (!extracted.ExtractAll()) return;  // reported
  extracted.SetProjectPath(project.string());
  extracted.WriteOrderFile(false);
}

// ---- Order options ----------------------------------------------------------------------

void TMainForm::MemoBemerkChange() {
  if (!Order) return;
  // Every edit is taken at once and the totals show the project's remark again, so the memo
  // refuses an edit that brings a character the code page lacks, naming it.
  if (!platform::FieldsStorable({MemoBemerk}, platform::WarnThrough(prompts_))) {
    const QSignalBlocker block(MemoBemerk);
    QTextCursor cursor = MemoBemerk->textCursor();
    const int position = cursor.position();
    MemoBemerk->setPlainText(FromEngine(Order->Remark));
    cursor = MemoBemerk->textCursor();
    cursor.setPosition(std::min(position, static_cast<int>(MemoBemerk->document()->characterCount()) - 1));
    MemoBemerk->setTextCursor(cursor);
    return;
  }
  const std::string remark = ToEngine(MemoBemerk->toPlainText());
  if (remark == Order->Remark) return;
  Order->Remark = remark;
  Order->Modified = true;
}

void TMainForm::ComboLieferChange(int index) {
  if (index < 0 || static_cast<size_t>(index) >= options_.Production.size()) return;
  const TProductionOption& option = options_.Production[static_cast<size_t>(index)];
  if (option.Id == Order->ProductionId) return;
  Order->ProductionId = option.Id;
  Order->Modified = true;
  Order->SurchargeFactor = option.Surcharge * 1000;
  RecalcOrder();
}

void TMainForm::ComboVersandChange(int index) {
  Order->Modified = true;
  const std::vector<std::string>& listed = ShippingCosts->ListedServiceIds();
  if (ShippingMode == 1 && index >= 0 && static_cast<size_t>(index) < listed.size()) {
    Order->ShippingService = index;
    Order->ShippingServiceId = listed[static_cast<size_t>(index)];
  }
  RecalcOrder();
}

void TMainForm::FillProfileCombo() {
  const QSignalBlocker block(ComboProfil);
  ComboProfil->clear();
  if (!profiles_) return;
  int active = -1;
  for (int number : profiles_->ListedProfiles()) {
    ComboProfil->addItem(FromEngine(GetListValue(profiles_->Profiles, ProfileKey(number, "ProfilName"))));
    if (number == profiles_->ActiveNumber) active = ComboProfil->count() - 1;
  }
  ComboProfil->setCurrentIndex(active);
}

void TMainForm::ComboProfilCloseUp(int index) {
  if (!profiles_) return;
  // The box lists the profiles as they are listed now (the profile form refills it too).
  const std::vector<int> listed = profiles_->ListedProfiles();
  if (index < 0 || static_cast<size_t>(index) >= listed.size()) return;
  // The chosen profile becomes the active one, is stored, and its destination and tax
  // reach the order.
  profiles_->MakeActive(listed[static_cast<size_t>(index)]);
  profiles_->SaveProfiles();
  FillProfileCombo();
  RecalcOrder();
}

void TMainForm::ComboProfilDblClick() { EditOptionsItemClick(); }

void TMainForm::EditOptionsItemClick() {
  if (!profileForm_) return;
  profileForm_->EditProfiles();
  // Left with OK or Cancel, the form may have made another profile active or changed the
  // active one: shipping and tax follow the active profile as it is now.
  if (profiles_) profiles_->SelectActiveProfile();
  FillProfileCombo();
}

void TMainForm::ItemEditSettingsClick() {
  if (sendingForms_) ShowProxySettings(*sendingForms_);
}

void TMainForm::AuftragsHistory1Click() {
  if (sendingForms_) ShowOrderHistory(*sendingForms_);
}
