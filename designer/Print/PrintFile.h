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

// The file a print of the document proposes: PdfBesideDocument where the document has a
// folder; for an untitled one (a bare name such as "Unbenannt1") its own name with ".pdf" in
// the folder of the document saved last in this run, else in the documents folder (DocPath),
// never a bare name that would land wherever the program happened to be started and never
// another document's name. Empty where neither folder is known.
std::filesystem::path PrintDialogProposal(const std::string& document);

// Notes the document just saved, whose folder an untitled document's print proposes; an
// empty path forgets it.
void NoteSavedDocument(const std::filesystem::path& document);

// Names the job's output file where the job writes a file and none is named yet; false when
// the user cancelled the save dialog (nothing is named then).
bool NamePrintFile(TPrompts& prompts, platform::PrintTarget& printer, const std::string& document);
