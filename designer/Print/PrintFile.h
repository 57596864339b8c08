#pragma once
// The file a print job writes into is named once. Where Qt's print dialog named a file, the
// job writes that one; where the job goes into a file that no print dialog named (no printer is
// installed, or the dialog was not shown), the program's own save dialog asks for it, proposing
// the document's name with ".pdf" beside the document.
#include <filesystem>
#include <string>

class TPrompts;

namespace platform {
class PrintTarget;
}

// "<folder>/<name>.pdf" for the document "<folder>/<name>.<extension>"; empty for an empty name.
std::filesystem::path PdfBesideDocument(const std::string& document);

// The file Qt's print dialog proposes for the document: PdfBesideDocument where the document
// has a folder; empty for an untitled one (a relative name would land wherever the program
// happened to be started).
std::filesystem::path PrintDialogProposal(const std::string& document);

// Names the job's output file where the job writes a file and none is named yet; false when
// the user cancelled the save dialog (nothing is named then).
bool NamePrintFile(TPrompts& prompts, platform::PrintTarget& printer, const std::string& document);
