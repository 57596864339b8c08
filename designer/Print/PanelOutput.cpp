/*
 * Prints or exports the panel of a document window, with the dialogs and messages around it.
 * Printing runs from the settings dialog through the naming of a print file to a loop that paints
 * one layout page after another on the running job. Two guard objects undo the state on each way
 * out: one aborts a job that was not ended, the other restores the window. Exporting lists the
 * plug-ins, lets the user pick one with a file name, loads it and draws the document through it.
 * The dialogs, printer and library loader are shared through OutputForms and must be set before
 * either can run.
 */
#include "designer/Print/PanelOutput.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "designer/Print/PrintingDlg.h"
#include "designer/Modulchild/Modulchild.h"
#include "designer/Print/PageLayout.h"
#include "designer/Print/PrintFile.h"
#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/Grafik/DrawAreaExport.h"
#include "panel/Grafik/ExportPlugins.h"
#include "panel/document/Platte.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"
#include "platform/qt/ModalResult.h"
#include "platform/qt/PrintTarget.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/ShownBoxes.h"

namespace {

// Each entry holds key, German and English. Texts that end in a colon and a blank are completed by
// the caller with a file name or an error message.
const TTranslation& Texts() {
  static const TTranslation texts("PanelOutput", {
      {"Printing", "Drucken", "Printing"},
      {"PrintNotBegun", "Der Druck konnte nicht begonnen werden.", "The print job could not be started."},
      {"PrintNotEnded", "Der Druck konnte nicht abgeschlossen werden.", "The print job could not be completed."},
      {"PrintFailed", "Der Druck wurde abgebrochen: ", "The print job was aborted: "},
      {"Export", "Exportieren", "Export"},
      {"ExportNotLoaded", "Der Exportfilter kann nicht geladen werden: ", "The export filter cannot be loaded: "},
      {"ExportFailed", "Der Export wurde abgebrochen: ", "The export was aborted: "},
  });
  return texts;
}

std::string ChildText(const char* key) { return DataModuleChild().GetText(key); }

void Tell(TPrompts& prompts, const std::string& text, const char* captionKey) {
  prompts.MessageBox(text, Texts().GetText(captionKey), TMessageIcon::Error, TMessageButtons::Ok);
}

// The window's state while its document prints, put back however the print ends. The print
// lets events run between its pages: the program's close waits for its end as for a box.
class TPrintingView {
 public:
  // Keeps references only, so the output and the progress window must outlive it.
  TPrintingView(const TPanelOutput& output, TAtPrintingDlg& progress) : output_(output), progress_(progress) {
    if (output_.SetPrinting) output_.SetPrinting(true);
  }
  ~TPrintingView() {
    progress_.hide();
    const QSize view = output_.ViewSize ? output_.ViewSize() : QSize();
    // SetFixedView has put the document into printer pixels, so the window's own size is set
    // again. This happens before SetPrinting(false) reports that the print is over.
    output_.Doc.SetWindowSize(view.width(), view.height());
    if (output_.SetPrinting) output_.SetPrinting(false);
  }
  TPrintingView(const TPrintingView&) = delete;
  TPrintingView& operator=(const TPrintingView&) = delete;

 private:
  const TPanelOutput& output_;
  TAtPrintingDlg& progress_;
  const platform::ShownBox shown_;
};

// A job that has begun is aborted unless it was ended.
class TRunningJob {
 public:
  explicit TRunningJob(platform::PrintTarget& printer) : printer_(printer) {}
  ~TRunningJob() {
    if (!ended_) printer_.Abort();
  }
  // The flag is set before the call, so a job whose End fails is not aborted again by the
  // destructor.
  bool End() {
    ended_ = true;
    return printer_.End();
  }
  void Abort() {
    ended_ = true;
    printer_.Abort();
  }
  TRunningJob(const TRunningJob&) = delete;
  TRunningJob& operator=(const TRunningJob&) = delete;

 private:
  platform::PrintTarget& printer_;
  bool ended_ = false;
};

enum class TPagesResult { Printed, Cancelled, Failed };

// The pages of the settings' layout on the running job.
TPagesResult PrintPages(const TPanelOutput& output, TPrintingDlg& settings, TAtPrintingDlg& progress,
                        platform::PrintTarget& printer) {
  const TPrintPages pages(settings.Layout, settings.Scale(), printer.GetResolutionX());
  const bool markers = settings.RefPoints();
  const bool full = !settings.WireMode();
  // The job already stands on its first page after Begin, so NewPage is called only from the
  // second one on.
  for (int index = 0; index < pages.Count(); ++index) {
    const TPrintPage page = pages.Page(index);
    progress.LabelSeite->setText(QString::number(page.Number));
    progress.repaint();
    // Lets the progress window react to a click on its cancel button. The flag is looked at after
    // the page is painted, so a cancel seen here still lets this page be drawn before the loop
    // stops.
    QCoreApplication::processEvents();
    if (index > 0 && !printer.NewPage()) return TPagesResult::Failed;
    output.Doc.SetFixedView(page.Width, page.Height, page.Scale, page.OffsetX, page.OffsetY);
    // Fetched anew for each page, after NewPage; the canvas around it lives for this one page.
    QPainter* painter = printer.GetPainter();
    if (!painter) return TPagesResult::Failed;
    platform::QtCanvas canvas(painter);
    output.Doc.Paint(&canvas, markers, full, true);
    if (progress.Cancelled) return TPagesResult::Cancelled;
  }
  return TPagesResult::Printed;
}

}  // namespace

bool CanPrintPanel() {
  return OutputForms.PrintingDlg && OutputForms.AtPrintingDlg && OutputForms.Printer;
}

bool CanExportPanel() { return OutputForms.ExportDialog && OutputForms.Loader; }

std::string PrintJobTitle(const std::string& fileName) {
  // Only the last part of the path goes into the title, so "C:/a/b.x" on Windows shows as "b.x".
  return "Quellix [" + std::filesystem::path(fileName).filename().string() + "]";
}

void PrintPanel(const TPanelOutput& output) {
  if (!CanPrintPanel()) return;
  TPrintingDlg& settings = *OutputForms.PrintingDlg;
  TAtPrintingDlg& progress = *OutputForms.AtPrintingDlg;
  platform::PrintTarget& printer = *OutputForms.Printer;

  // The dialog needs the panel's size before it is shown, because the layout used further down is
  // read back from it.
  settings.PanelWidth = output.Doc.GetExtentSize().x;
  settings.PanelHeight = output.Doc.GetExtentSize().y;
  settings.PdfProposal = PrintDialogProposal(output.FileName);
  // A file named for an earlier job is never written again unasked: the printer dialog of the
  // settings names one, or the save dialog asks.
  printer.SetOutputFile({});
  // The print file is only asked for once the settings are confirmed; a refusal in either step
  // ends the print before the progress window appears.
  if (output.Prompts.ShowModal(settings) != mrOK || !NamePrintFile(output.Prompts, printer, output.FileName)) {
    // The window paints what the dialog covered.
    if (output.SetPrinting) output.SetPrinting(false);
    return;
  }

  // Declared before the job, so it is destroyed after it: an unfinished job is aborted first, then
  // the window gets its state back.
  TPrintingView printing(output, progress);
  progress.LabelFileName->setText(
      QString::fromStdString(std::filesystem::path(output.FileName).filename().string()));
  progress.LabelSeiten->setText(QString::number(settings.Layout.PageCount));
  progress.LabelSeite->setText(QStringLiteral("1"));
  // The progress window is shared by all print jobs, and a flag left from a cancelled one would
  // stop this job after its first page.
  progress.Cancelled = false;
  progress.show();
  progress.repaint();

  // The guard for the job is created only after a successful Begin, so a job that never started is
  // not aborted.
  if (!printer.Begin(PrintJobTitle(output.FileName))) {
    Tell(output.Prompts, Texts().GetText("PrintNotBegun"), "Printing");
    return;
  }
  TRunningJob job(printer);
  try {
    switch (PrintPages(output, settings, progress, printer)) {
      case TPagesResult::Printed: break;
      // The user asked for this, so no message follows. The failure cases abort the job before
      // they show their box, so it does not stay open while the box waits.
      case TPagesResult::Cancelled: job.Abort(); return;
      case TPagesResult::Failed:
        job.Abort();
        Tell(output.Prompts, Texts().GetText("PrintNotEnded"), "Printing");
        return;
    }
  } catch (const std::exception& e) {
    job.Abort();
    Tell(output.Prompts, Texts().GetText("PrintFailed") + e.what(), "Printing");
    return;
  }
  // The pages may all be painted and the job still fail on closing, so this result is reported
  // too.
  if (!job.End()) Tell(output.Prompts, Texts().GetText("PrintNotEnded"), "Printing");
}

void ExportPanel(const TPanelOutput& output) {
  if (!CanExportPanel()) return;
  TPrompts& prompts = output.Prompts;
  // Every usable plug-in; none (no file, or no file that describes itself) gives no dialog.
  const std::vector<TExportPluginInfo> plugins =
      ListExportPlugins(ExportFolder(GlobalOptions.ProgramPath), *OutputForms.Loader);
  if (plugins.empty()) {
    prompts.MessageBox(ChildText("NoExport1"), ChildText("NoExport0"), TMessageIcon::Error, TMessageButtons::Ok);
    return;
  }
  std::string filter;
  // One entry per plug-in, in the order of the list, because the chosen filter index is used below
  // to find the plug-in. Plug-in texts are in code page 1252 and are converted to UTF-8.
  for (const TExportPluginInfo& plugin : plugins) {
    if (!filter.empty()) filter += "|";
    filter += platform::Utf8From1252(ExportFilterEntry(plugin));
  }

  TExportDialog& dialog = *OutputForms.ExportDialog;
  TFileDialogRequest request;
  request.Filter = filter;
  request.AskBeforeOverwriting = true;
  request.InitialFolder = dialog.Choice.File.parent_path();
  request.FileName = dialog.Choice.File.filename().string();
  // The dialog starts from the last choice, and a confirmed choice is stored before the plug-in
  // loads, so it is kept even if the export then fails.
  TSaveWithCheckBox start = dialog.Choice;
  start.CheckBoxCaption = ChildText("ExportRefPoints");
  const auto chosen = prompts.SaveFileNameWithCheckBox(request, start);
  if (!chosen) return;
  dialog.Choice = *chosen;

  // The filter index counts from 1. With three plug-ins, 0 leads to the first and 5 to the last,
  // so the access below stays inside the list.
  const int index = std::clamp(chosen->FilterIndex, 1, static_cast<int>(plugins.size())) - 1;
  std::string error;
  std::unique_ptr<platform::SharedLibrary> module = OutputForms.Loader->Load(plugins[index].Path, &error);
  if (!module) {
    Tell(prompts, Texts().GetText("ExportNotLoaded") + plugins[index].Path.string() + "\n" + error, "Export");
    return;
  }
  try {
    // The area ends the export (and lets go of the plug-in) before the library is unloaded.
    TDrawAreaExport area(chosen->File, *module);
    output.Doc.Draw(&area, chosen->Checked, true, true);
  } catch (const TExportPluginError& e) {
    // The plug-in's own message is shown without the prefix used for other errors, but has to be
    // converted from code page 1252 first.
    Tell(prompts, platform::Utf8From1252(e.what()), "Export");
  } catch (const std::exception& e) {
    Tell(prompts, Texts().GetText("ExportFailed") + e.what(), "Export");
  }
}
