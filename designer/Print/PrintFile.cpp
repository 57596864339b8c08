/*
 * Settles which PDF file a print job writes into. NamePrintFile asks the user only when the
 * printer writes a file and none is named yet. Its proposal comes from PrintDialogProposal, which
 * for a document without an absolute path uses the folder that NoteSavedDocument recorded last,
 * then DocPath. The recorded folder lasts for the run and is shared by all documents.
 */
#include "designer/Print/PrintFile.h"

#include <optional>

#include "designer/Prompts/Prompts.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/files/PanelServices.h"
#include "platform/qt/PrintTarget.h"

namespace {

const TTranslation& Texts() {
  static const TTranslation texts("PrintFile", {
      {"PrintToFile", "Druck in Datei", "Print to File"},
      {"PdfFilter", "PDF-Dateien (*.pdf)|*.pdf", "PDF files (*.pdf)|*.pdf"},
  });
  return texts;
}

}  // namespace

std::filesystem::path PdfBesideDocument(const std::string& document) {
  if (document.empty()) return {};
  const std::filesystem::path path(document);
  // Only the last extension is replaced: "/work/front.v2.abc" gives "/work/front.v2.pdf".
  return path.parent_path() / (path.stem().string() + ".pdf");
}

namespace {
std::filesystem::path& SavedFolder() {
  static std::filesystem::path folder;
  return folder;
}
}  // namespace

// A relative path changes nothing, so the recorded folder is either empty or absolute.
void NoteSavedDocument(const std::filesystem::path& document) {
  if (document.empty())
    SavedFolder().clear();
  else if (document.is_absolute())
    SavedFolder() = document.parent_path();
}

std::filesystem::path PrintDialogProposal(const std::string& document) {
  const std::filesystem::path proposal = PdfBesideDocument(document);
  if (proposal.empty() || proposal.is_absolute()) return proposal;
  const std::filesystem::path folder = !SavedFolder().empty() ? SavedFolder() : GlobalOptions.DocPath;
  if (folder.empty() || !folder.is_absolute()) return {};
  // filename() drops a relative document's own folders: "a/b.abc" with the folder "/work" gives
  // "/work/b.pdf".
  return folder / proposal.filename();
}

bool NamePrintFile(TPrompts& prompts, platform::PrintTarget& printer, const std::string& document) {
  if (!printer.WritesFile() || !printer.GetOutputFile().empty()) return true;
  std::filesystem::path proposal = PrintDialogProposal(document);
  // With no folder known, the document's bare name still fills the name field.
  if (proposal.empty()) proposal = PdfBesideDocument(document);
  TFileDialogRequest request;
  request.Title = Texts().GetText("PrintToFile");
  request.Filter = Texts().GetText("PdfFilter");
  request.DefaultExtension = "pdf";
  request.InitialFolder = proposal.parent_path();
  request.FileName = proposal.filename().string();
  request.AskBeforeOverwriting = true;
  const std::optional<std::filesystem::path> chosen = prompts.SaveFileName(request);
  if (!chosen) return false;
  printer.SetOutputFile(*chosen);
  return true;
}
