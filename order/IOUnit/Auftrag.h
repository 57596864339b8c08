#pragma once
// One order: its lines, the production and shipping choices, dates, remark, surcharge,
// shipping cost and totals with tax. The same object is the project the user saves and
// reopens (".vzp") and the order that is sent (".vza"); both files share one format
// ("QA20", see OrderFile.cpp). TProject is an order file read back, with the customer
// text and a folder into which the embedded panel documents are extracted.
//
// Paths are native paths held as text (UTF-8 on Linux); "/" and "\" both count as folder
// separators when a path is taken apart.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "order/IOUnit/AuftragZeile.h"
#include "order/Meklib/Meklib.h"
#include "platform/core/safefile.h"

class TItem;
namespace platform {
class ReplacementSet;
}

class TAuftrag {
 public:
  // A new order with the defaults; when a file exists at the path it is read as a project
  // and the order is no longer new, whether the file could be read or not.
  explicit TAuftrag(const std::string& projectPath);
  virtual ~TAuftrag();
  TAuftrag(const TAuftrag&) = delete;
  TAuftrag& operator=(const TAuftrag&) = delete;

  void SetProjectPath(const std::string& path);
  void SetDisplayName(const std::string& path);

  // Reordering: the caller names every line once by its index, in the new order, and then
  // calls SaveFiles(-1) to commit. A commit that does not name every line exactly once is
  // reported ("Error in SaveFiles...") and changes nothing.
  void SaveFiles(int index);

  // Writes the project file (false) to ProjectPath or the order file (true) to
  // OrderFilePath. The file is written beside the target under a temporary name and then
  // renamed over it, so a failed write leaves the old file as it was. A project file is
  // never written as or over a panel document (IsPanelDocument). Returns false and
  // reports through LogError when the file could not be written; Modified is cleared only
  // by a successful project write. A project file that existed but could not be read is
  // replaced only when the program's host agrees; so is a project file that changed on disk
  // since the order read or last wrote it (platform::ChangedOnDisk).
  // Nothing is written while a panel document's path holds a character the file's code page
  // lacks (NamesNotStorable): the host is told (TOrderHost::ReportNamesNotStorable).
  bool WriteOrderFile(bool orderFile);
  // The paths of the panel lines that the order and project files cannot hold (native).
  std::vector<std::string> NamesNotStorable() const;

  std::string GetLinePath(int i) const;
  TFile& AddPanelFile(const std::string& path);
  // Prices the line before it is appended; raises what the price formula raises, and the
  // order is then unchanged.
  TOtherItem& AddGoodsLine(const TItem* article);

  // The document's last-write time (FILETIME halves) and size; a document that cannot be
  // queried gives time 0 and size -1 (all bits set), so it counts as changed.
  void ReadFileStamp(int i, uint32_t& timeLow, uint32_t& timeHigh, int32_t& size) const;
  void StoreFileStamp(int i);
  bool PanelFileChanged(int i) const;
  // The line is a panel line whose document cannot be queried (gone, renamed, out of reach).
  // Such a line cannot be ordered, whatever data it has: the order embeds the saved file.
  bool PanelFileMissing(int i) const;
  void RemoveLine(int i);
  // Removes the lines at the given indices (each valid; one pass, whatever their number).
  void RemoveLines(const std::vector<int>& indices);

  // Sum of the lines alone (lines with state exactly 1 or 2 do not count); stored in Sum.
  int32_t CalcSum();
  // Sum, subtotal (sum + surcharge + shipping cost), tax and total.
  void CalcTotals();

  // The panel lines whose material and colour the installation's Material.ini knows name
  // them in the program's data language, whatever language the project was saved in; lines
  // without data, with customer material or with a material the file lacks keep their text.
  // The project does not count as changed: it holds the new texts once it is saved.
  void NameMaterialsInLanguage();

  // The project file at the path existed but was refused or damaged when it was read.
  bool ProjectUnreadable() const { return !unreadProject_.empty(); }

  // Names made from the project's path: native (UTF-8 here), like the paths. They reach
  // engine text (messages, markup values) only through platform::EngineTextOfName.
  std::string BaseName;
  std::string ProjectPath;
  std::string OrderFilePath;
  std::string Folder;        // with its trailing separator
  // Engine texts (Windows-1252).
  std::string Note;
  std::string Remark;
  int32_t ProductionId;
  int32_t ShippingService = 0;  // position of the chosen service in the listed services
  // The chosen shipping service itself (its id); empty until the order's position was first
  // taken against a list of services. A list that changes keeps a service it still offers.
  std::string ShippingServiceId;
  int32_t ShippingOption = 0;
  int32_t SpareOption = 1;
  int32_t OrderDate;
  int32_t DeliveryDate;
  std::string OrderNumber = "0";
  int32_t SurchargeFactor = 0;  // 1/100000 of the sum
  int32_t ShippingCost = 1200;  // cents
  int32_t Sum = 0;
  int32_t Surcharge = 0;        // cents: the production surcharge as CalcTotals adds it
  int32_t Subtotal = 0;
  int32_t Tax = 0;
  int32_t TaxRate;              // 1/1000 percent
  int32_t Total = 0;
  int32_t Spare = 0;
  bool Modified = false;
  bool IsNew = true;
  std::string DisplayName;   // native, see BaseName
  std::vector<std::unique_ptr<TAuftragZeile>> Lines;
  std::vector<TAuftragZeile*> Reorder;  // not owned; empty outside a reordering

 protected:
  // For TProject: an order file at the path is never tried as a project.
  TAuftrag(const std::string& path, bool readAsProject);

  // Reads a project file into the order; false (order unchanged) when the name or magic
  // refuses it; raises TOrderFileError when it is damaged.
  bool ReadProjectFile(const std::string& path);

  TAuftragZeile& Line(int i) const;

 private:
  void Init(const std::string& path, bool readAsProject);
  void WriteContents(std::ostream& out, bool orderFile) const;

  std::string unreadProject_;  // path of a project file that could not be read
  // The project file as the order read or last wrote it; none for a new order.
  platform::ContentStamp projectStamp_;
};

// A panel document of the design program: a path with the extension ".vzk" (any case), or an
// existing file that begins like one ("QX" and two digits). No project file is written there.
bool IsPanelDocument(const std::string& path);
// True, after telling the user, when `path` is a panel document (IsPanelDocument): no project
// is written there.
bool RefuseProjectAsPanelDocument(const std::string& path);

// A document of an order file that the target folder of its extraction holds already, under
// the name the document is extracted under.
struct TExistingDocument {
  std::string Name;            // as extracted (a plain file name)
  std::filesystem::path File;  // TargetFolder / Name
  bool Differs = false;        // its content is not the order file's copy (or cannot be read)
  bool Writable = true;        // its rights let the user replace it (platform::ModeAllowsWriting)
};

// True when `path` names an existing file whose rights give the user no right to write it
// (platform::ModeAllowsWriting, whoever runs the program): the file is never replaced.
bool WriteForbidden(const std::filesystem::path& path);

class TProject : public TAuftrag {
 public:
  TProject(const std::string& orderPath, bool useOriginalNames);
  ~TProject() override;

  // Reads the order file at OrderPath and writes its documents into TargetFolder. A file
  // that cannot be read whole is reported through LogError and nothing is extracted.
  // True when the file was read.
  bool ExtractAll();
  // Reads the order file at OrderPath as ExtractAll does, writing nothing, and reports what
  // refuses it as ExtractAll would. True when it is a whole order file.
  bool CheckOrderFile() const;
  // The reading of CheckOrderFile, unreported: false when name or magic refuse the file;
  // TOrderFileError for a damaged one.
  bool ReadsAsOrderFile() const;
  // Reads an order file; every chunk and length is checked before the first document is
  // written. Raises TOrderFileError for a damaged file; false when name or magic refuse it.
  // Documents named in KeptDocuments are not written.
  bool ReadOrderFile(const std::string& path);
  // The documents of the order file at OrderPath that TargetFolder holds already as files,
  // each name once (the copy of its last line, which an extraction leaves there), in line
  // order. A file of the document's size is compared byte for byte with the order's copy;
  // nothing is read for a target folder that is not there, and nothing but the order file
  // and those files for one that is. Empty when name or magic refuse the order file;
  // TOrderFileError for a damaged one.
  std::vector<TExistingDocument> ExistingDocuments() const;
  // Makes sure TargetFolder is there for `documents`: a missing one is created with them,
  // when its parent folder exists. False (reported) when it cannot be.
  bool PrepareTargetFolder(platform::ReplacementSet& documents);
  // Writes the next `length` bytes of the stream as TargetFolder + name into `documents`,
  // whose Commit puts the file in place together with the order's other documents; `name`
  // must be a plain file name. Raises std::runtime_error when the stream ends early or the
  // file cannot be written.
  void ExtractPanelFile(std::istream& in, int32_t length, const std::string& name,
                        platform::ReplacementSet& documents);

  std::string TargetFolder;  // native, with its trailing separator
  std::string OrderPath;     // native
  std::string CustomerText;  // Windows-1252
  TStringList CustomerLines;
  bool UseOriginalNames;
  // Names of documents the extraction leaves in the target folder as they are there (the
  // user's own edits, or files that hold the order's copy already).
  std::set<std::string> KeptDocuments;
};

// The name under which an embedded document is extracted: the file name part of its
// stored path, with any folder part removed; empty when nothing usable is left ("", "."
// or "..").
std::string CleanExtractName(const std::string& storedPath);

// Beside an order file extracted by the user: the folder of its documents ("VZK_" + the
// order file's name) and the project file (its name up to the last "." + ".vzp"; without a
// "." in the name, the whole name + ".vzp").
std::filesystem::path ExtractFolderFor(const std::filesystem::path& orderFile);
std::filesystem::path ExtractProjectFor(const std::filesystem::path& orderFile);
