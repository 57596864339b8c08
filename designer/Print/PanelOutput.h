#pragma once
// The print and export commands of a document window.
//
// PrintPanel shows the print settings, then prints the panel to scale page by page on the
// printer (a PDF file the user names where no printer is installed), each page a fixed view
// of the document, with a small window that shows the page and can cancel. ExportPanel lists
// the export plug-ins of the installation's Export folder, asks for the file in a save dialog
// with the reference-point box, and draws the document into the chosen plug-in, which is
// loaded only while it is asked and while it draws.
//
// The forms, the printer and the export dialog's state are made once by the program and
// installed here; the window hands its document, file name, Printing flag and view size.
#include <QtCore/QSize>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/scoped.h"
#include "platform/qt/MessageBoxes.h"

class TAtPrintingDlg;
class TPlatte;
class TPrintingDlg;
class TPrompts;

namespace platform {
class PrintTarget;
class SharedLibraryLoader;
}  // namespace platform

// The export save dialog's file, filter entry and reference-point box, kept from one export
// to the next.
struct TExportDialog {
  TSaveWithCheckBox Choice;
};

// What the commands use, made once for the run.
struct TOutputForms {
  TPrintingDlg* PrintingDlg = nullptr;
  TAtPrintingDlg* AtPrintingDlg = nullptr;
  platform::PrintTarget* Printer = nullptr;
  TExportDialog* ExportDialog = nullptr;
  platform::SharedLibraryLoader* Loader = nullptr;  // loads the export plug-ins
};

// The program's, installed for its run (tests install their own).
inline TOutputForms OutputForms;
using TInstallOutputForms = platform::ScopedGlobal<OutputForms>;

// True when the forms each command needs are installed.
bool CanPrintPanel();
bool CanExportPanel();

// What the document window hands to the commands.
struct TPanelOutput {
  TPrompts& Prompts;
  TPlatte& Doc;
  std::string FileName;  // the document's path (or the name of an untitled one)
  // The window's Printing flag: set true while pages are drawn (the window does not paint).
  // However the print ends, the document's view is fitted to ViewSize() again, then the flag
  // is set false (the window repaints).
  std::function<void(bool printing)> SetPrinting;
  // The size in pixels of the picture the window shows the document in.
  std::function<QSize()> ViewSize;
};

// "Quellix [" + file name without folder + "]": the print job's title.
std::string PrintJobTitle(const std::string& fileName);

void PrintPanel(const TPanelOutput& output);
void ExportPanel(const TPanelOutput& output);
