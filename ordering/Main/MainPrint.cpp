// The main window's quotation: what the window shows, gathered for the print.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <algorithm>

#include "order/OtherItems/OtherItems.h"
#include "ordering/Main/MainForm.h"
#include "ordering/Main/MainFormParts.h"
#include "ordering/Main/MainTexts.h"
#include "ordering/OrderList/OrderListModel.h"
#include "ordering/Print/QuotationPrinter.h"
#include "ordering/Print/Quotation.h"
#include "ordering/Profile/ProfileEditing.h"
#include "ordering/Profile/ProfileForm.h"
#include "ordering/Profile/ProfileProtection.h"
#include "platform/core/numformat.h"
#include "platform/core/text.h"

namespace {

// The quotation is drawn in UTF-8 (Quotation.h): what the window shows as it is, engine texts
// converted here.
std::string Shown(const QString& text) { return text.toStdString(); }
std::string FromEngineText(const std::string& text1252) { return platform::Utf8From1252(text1252); }
TStringList FromEngineText(const TStringList& lines1252) {
  TStringList lines;
  lines.reserve(lines1252.size());
  for (const std::string& line : lines1252) lines.push_back(FromEngineText(line));
  return lines;
}

// The tax rate's caption up to the character after its first "%" ("16,0 % MwSt:" gives
// "16,0 % "); a caption without "%" whole.
std::string RateUpToPercent(const std::string& caption) {
  const size_t percent = caption.find('%');
  if (percent == std::string::npos) return caption;
  size_t end = percent + 1;
  if (end < caption.size()) platform::DecodeUtf8(caption, end);  // one character, UTF-8
  return caption.substr(0, end);
}

}  // namespace

void TMainForm::PrintBtnClick() {
  if (rows_.Count() == 0 || !printer_) return;
  TFileDialogRequest pdfFile;
  pdfFile.Title = MainTexts().GetText("PrintPdfDialog");
  pdfFile.Filter = MainTexts().GetText("PrintPdfFilter");
  pdfFile.DefaultExtension = "pdf";
  pdfFile.InitialFolder = settings_.ProjectPath;
  pdfFile.FileName = Order->DisplayName + ".pdf";  // both names native
  pdfFile.AskBeforeOverwriting = true;
  if (!printer_->Choose(pdfFile)) return;
  printer_->Metrics().SetLandscape(true);
  const TQuotation quotation = GatherQuotation();
  if (!PrintQuotation(printer_->Target(), printer_->Metrics().GetPage(), quotation))
    LogError(Text("PrintFailed") + platform::To1252(printer_->Metrics().GetPrinterName()));
}

TQuotation TMainForm::GatherQuotation() {
  TQuotation q;
  q.JobTitle = "Vuvorovung " + Order->BaseName;
  q.PageText = MainTexts().GetText("Seite");

  // The project's name (native, as the caption shows it); an unnamed order under the word
  // of the language.
  const bool unnamed = platform::EqualsNoCaseUtf8(Order->DisplayName, "unbenannt");
  q.Values.push_back("ProjectName=" + (unnamed ? MainTexts().GetText("unbenannt") : Order->DisplayName));
  // The active profile's own lines, when its protection lets them be shown; never another
  // profile's data and never the password.
  if (profiles_) {
    int level = ProtectionLevelOf(profiles_->GetProfileValue("PSWState"));
    bool unlocked = false;
    if (profileForm_) {
      level = profileForm_->CheckProfilePassword(2);
      unlocked = profileForm_->IsUnlocked();
    }
    if (unlocked || level < 2) {
      const std::string& prefix = profiles_->ActivePrefix;
      for (const std::string& line : profiles_->Profiles) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        if (platform::EqualsNoCase1252(line.substr(0, line.find('=')), prefix + "Passwd")) continue;
        q.Values.push_back(FromEngineText(line));
      }
      // The delivery address's country for the header's address, where it is not the
      // site's own ("<Get=Land>").
      q.Values.push_back("Land=" + FromEngineText(CountryShownInAddress(profiles_->GetProfileValue("LandISO"),
                                                                        settings_.SiteCountry())));
    }
    q.KeyPrefix = profiles_->ActivePrefix;
  }
  q.TotalPrice = platform::FormatFloat("#,##0.00", Order->Total * 0.01, OrderSettings().ShownSeparators);

  const std::string& code = LanguageCode();
  q.Header = FromEngineText(VuvorovIni.ReadSectionValues("PrintHeader" + code));
  q.Tail = FromEngineText(VuvorovIni.ReadSectionValues("PrintTail" + code));
  q.Address = FromEngineText(VuvorovIni.ReadSectionValues("Adress" + settings_.SiteCode));

  // The columns as the list shows them, with the six columns of the positions first: those
  // that lie within the list's visible width.
  const QHeaderView* header = dxTL->header();
  std::vector<int> order = {TColPos, TColFile, TColMenge, TColPreis, TColRabatt, TColSum};
  const size_t first = order.size();
  for (int v = 0; v < header->count(); ++v) {
    const int logical = header->logicalIndex(v);
    if (std::find(order.begin(), order.begin() + static_cast<long>(first), logical) ==
        order.begin() + static_cast<long>(first))
      order.push_back(logical);
  }
  const int visibleWidth = dxTL->viewport()->width();
  int x = -header->offset();
  for (int column : order) {
    if (header->isSectionHidden(column)) continue;
    const int width = header->sectionSize(column);
    const bool shown = x < visibleWidth && x + width > 0;
    x += width;
    if (!shown) continue;
    TQuotationColumn c;
    c.Column = column;
    c.Caption = Shown(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    for (int r = 0; r < rows_.Count(); ++r)
      c.Cells.push_back(Shown(model_->index(r, column).data(Qt::DisplayRole).toString()));
    c.LeftAligned = column == TColFile || column == TColBemerk;
    c.FlexibleRemark = column == TColBemerk;
    c.FlexibleFile = column == TColFile;
    c.Quantity = column == TColMenge;
    c.Total = column == TColSum;
    if (c.Total) c.WidthText = Shown(LabelEnd->text());
    q.Columns.push_back(std::move(c));
  }
  q.RowCount = rows_.Count();

  const auto text = [](const char* key) { return MainTexts().GetText(key); };
  q.Totals = {{
      {text("TabellenSumme"), Shown(LabelZWSum->text())},
      {text("ProductionService") + " ", Shown(LZuschlagF->text())},
      {text("Versendung") + " " + Shown(ComboVersand->currentText()), Shown(LVersandkosten->text())},
      {text("Rechnungssumme"), Shown(LabelSum->text())},
      {text("Steuer") + " " + RateUpToPercent(Shown(LabelMwStSatz->text())), Shown(LabelMWST->text())},
      {text("RechnungGesamt"), Shown(LabelEnd->text())},
  }};
  return q;
}
