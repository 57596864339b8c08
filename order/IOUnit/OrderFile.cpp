// The order and project file, magic "QA20", little-endian, no padding:
//   header    "QA20", int32 chunk count (lines + 2 in a project, lines + 3 in an order file)
//   chunk     int16 type, int32 body length, body
//   types     0 order head, 2 order dates, 4 customer block (order files only),
//             1 panel line, 3 goods line (one per line, in line order)
// In an order file every panel-line chunk is followed by the document's bytes (int32
// length, -1 when the document was missing, then the bytes), outside the chunk's length.
//
// Both readers check every count and length against the file before reading and take
// nothing from a file that turns out damaged; the order reader writes no document until
// the whole file has been checked.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "order/IOUnit/Auftrag.h"
#include "order/Meklib/OrderServices.h"
#include "order/IOUnit/OrderStream.h"
#include "platform/core/safefile.h"
#include "platform/core/codepage.h"
#include "platform/core/text.h"

namespace {

constexpr char kMagic[4] = {'Q', 'A', '2', '0'};
constexpr int16_t kChunkHead = 0;
constexpr int16_t kChunkPanel = 1;
constexpr int16_t kChunkDates = 2;
constexpr int16_t kChunkGoods = 3;
constexpr int16_t kChunkCustomer = 4;
constexpr int kHeadFixedSize = 112;
constexpr int kDatesFixedSize = 50;
constexpr int kChunkHeaderSize = 6;

// A path in a message of the engine.
std::string Shown(const std::string& path) { return platform::EngineTextOfName(path); }

void PutChunkHeader(std::ostream& out, int16_t type, int64_t length) {
  PutInt16(out, type);
  PutInt32(out, static_cast<int32_t>(length));
}

// Everything a reader takes from a file, collected before any of it reaches the order.
struct TReadOrder {
  bool haveHead = false;
  int32_t productionId = 0, shippingService = 0, shippingOption = 0, spareOption = 0;
  int32_t surchargeFactor = 0, shippingCost = 0, taxRate = 0, spare = 0;
  std::string note, remark;
  int32_t orderDate = 0, deliveryDate = 0;
  bool haveDates = false;
  std::string orderNumber;
  bool haveCustomer = false;
  std::string customer;
  std::vector<std::unique_ptr<TAuftragZeile>> lines;
  struct Attachment {
    uint64_t offset;  // of the document's first byte in the file
    int32_t length;   // -1 or 0: an empty file
    std::string name;
  };
  std::vector<Attachment> attachments;
};

void ReadHead(TByteReader& body, TReadOrder& r) {
  r.haveHead = true;
  r.productionId = body.Int16();
  r.shippingService = body.Int16();
  r.shippingOption = body.Int16();
  r.spareOption = body.Int16();
  r.surchargeFactor = body.Int32();
  r.shippingCost = body.Int32();
  const int32_t noteLength = body.Int32();
  const int32_t remarkLength = body.Int32();
  r.taxRate = body.Int32();
  r.spare = body.Int32();
  body.Skip(80);
  r.note = ReadCountedText(body, noteLength);
  r.remark = ReadCountedText(body, remarkLength);
  body.ExpectEnd(ShownText("Auftragskopf", "order head"));
}

void ReadDates(TByteReader& body, TReadOrder& r) {
  r.haveDates = true;
  r.orderDate = body.Int32();
  r.deliveryDate = body.Int32();
  const int16_t numberLength = body.Int16();
  body.Skip(40);
  r.orderNumber = ReadCountedText(body, numberLength);
  body.ExpectEnd(ShownText("Auftragsdaten", "order dates"));
}

std::string NumberedName(size_t linesSoFar) {
  char name[32];
  std::snprintf(name, sizeof name, "%03zu.vzk", linesSoFar);
  return name;
}

// Reads header and chunks. False when the magic is wrong (or the file too short to hold
// one); TOrderFileError when the chunks do not fit the file.
bool ReadChunks(std::istream& in, uint64_t size, bool orderFile, bool originalNames,
                TReadOrder& r) {
  TByteReader file(in, size);
  if (file.Remaining() < 8) return false;
  const std::string magic = file.Bytes(4);
  if (magic != std::string_view(kMagic, 4)) return false;
  const int32_t count = file.Int32();
  // Head and dates (and an order file's customer block) are always there; a count that does
  // not match the chunks the file holds makes it damaged, so a short count never drops lines.
  const int32_t fixedChunks = orderFile ? 3 : 2;
  if (count < fixedChunks || static_cast<uint64_t>(count) > file.Remaining() / kChunkHeaderSize)
    throw TOrderFileError(ShownText("die Blockzahl ", "the chunk count ") + std::to_string(count) +
                          ShownText(" passt nicht zu den ", " does not fit the file's ") +
                          std::to_string(size) + ShownText(" Bytes der Datei", " bytes"));
  // The names of the lines in a message, looked up once for all lines.
  const std::string chunk = ShownText("Block ", "chunk ");
  const std::string panelLine = ShownText("Frontplattenzeile", "panel line");
  const std::string goodsLine = ShownText("Warenzeile", "goods line");
  for (int32_t k = 0; k < count; ++k) {
    const int16_t type = file.Int16();
    const int32_t length = file.Int32();
    TByteReader body = file.Part(length, chunk + std::to_string(k + 1));
    switch (static_cast<uint8_t>(type & 0xFF)) {
      case kChunkHead:
        ReadHead(body, r);
        break;
      case kChunkDates:
        ReadDates(body, r);
        break;
      case kChunkPanel: {
        auto line = std::make_unique<TFile>(body);
        body.ExpectEnd(panelLine);
        if (orderFile) {
          const int32_t documentLength = file.Int32();
          TReadOrder::Attachment a{file.StreamOffset(), documentLength, {}};
          if (documentLength > 0) file.Skip(static_cast<uint64_t>(documentLength));
          if (originalNames) a.name = CleanExtractName(line->Path);
          if (a.name.empty()) a.name = NumberedName(r.lines.size());
          r.attachments.push_back(std::move(a));
        }
        r.lines.push_back(std::move(line));
        break;
      }
      case kChunkGoods: {
        auto line = std::make_unique<TOtherItem>(body);
        body.ExpectEnd(goodsLine);
        r.lines.push_back(std::move(line));
        break;
      }
      case kChunkCustomer:
        if (orderFile) {
          r.haveCustomer = true;
          r.customer = body.Bytes(body.Remaining());
          Unscramble(r.customer.data(), r.customer.size());
        }
        break;
      default:
        break;  // unknown chunk: its body is stepped over by its length
    }
  }
  if (!file.AtEnd())
    throw TOrderFileError(ShownText("die Blockzahl ", "the chunk count ") + std::to_string(count) +
                          ShownText(" l\xE4sst ", " leaves ") + std::to_string(file.Remaining()) +
                          ShownText(" Bytes der Datei ungelesen", " bytes of the file unread"));
  return true;
}

// A file opened for reading, with the engine's read buffer.
struct TInputFile {
  std::vector<char> buffer = std::vector<char>(kOrderFileBuffer);
  std::ifstream in;
  uint64_t size = 0;
};

// Opens the file for reading; false when it cannot be opened (taken as a wrong magic).
bool OpenForReading(const std::string& path, TInputFile& file) {
  std::error_code ec;
  const std::filesystem::path name(path);
  file.size = std::filesystem::file_size(name, ec);
  if (ec) return false;
  file.in.rdbuf()->pubsetbuf(file.buffer.data(), static_cast<std::streamsize>(file.buffer.size()));
  file.in.open(name, std::ios::binary);
  return file.in.is_open();
}

// The order head and dates read from a file; the tax rate is the caller's choice.
void TakeHeadAndDates(TAuftrag& order, const TReadOrder& r, int32_t taxRate) {
  order.OrderDate = r.orderDate;
  order.DeliveryDate = r.deliveryDate;
  if (r.haveHead) {
    order.ProductionId = r.productionId;
    order.ShippingService = r.shippingService;
    order.ShippingOption = r.shippingOption;
    order.SpareOption = r.spareOption;
    order.SurchargeFactor = r.surchargeFactor;
    order.ShippingCost = r.shippingCost;
    order.Spare = r.spare;
    order.TaxRate = taxRate;
    order.Note = r.note;
    order.Remark = r.remark;
  }
  if (r.haveDates) order.OrderNumber = r.orderNumber;
  if (order.OrderNumber.empty()) order.OrderNumber = "0";
}

}  // namespace

// ---- Writing ----------------------------------------------------------------------------

void TAuftrag::WriteContents(std::ostream& out, bool orderFile) const {
  PutBytes(out, std::string_view(kMagic, 4));
  PutInt32(out, static_cast<int32_t>(Lines.size() + (orderFile ? 3 : 2)));

  PutChunkHeader(out, kChunkHead, int64_t{kHeadFixedSize} + Note.size() + Remark.size());
  PutInt16(out, static_cast<int16_t>(ProductionId));
  PutInt16(out, static_cast<int16_t>(ShippingService));
  PutInt16(out, static_cast<int16_t>(ShippingOption));
  PutInt16(out, static_cast<int16_t>(SpareOption));
  PutInt32(out, SurchargeFactor);
  PutInt32(out, ShippingCost);
  PutInt32(out, static_cast<int32_t>(Note.size()));
  PutInt32(out, static_cast<int32_t>(Remark.size()));
  PutInt32(out, TaxRate);
  PutInt32(out, Spare);
  PutZeros(out, 80);
  PutBytes(out, Note);
  PutBytes(out, Remark);

  const std::string_view number = CutText(OrderNumber, kMaxShortText);
  PutChunkHeader(out, kChunkDates, int64_t{kDatesFixedSize} + number.size());
  PutInt32(out, OrderDate);
  PutInt32(out, DeliveryDate);
  PutInt16(out, static_cast<int16_t>(number.size()));
  PutZeros(out, 40);
  PutBytes(out, number);

  if (orderFile) {
    // Scrambled in one pass, so the key tables start afresh at the block's first byte.
    std::string customer = OrderHost() ? OrderHost()->OrderText() : std::string();
    Scramble(customer.data(), customer.data(), customer.size());
    PutChunkHeader(out, kChunkCustomer, static_cast<int64_t>(customer.size()));
    PutBytes(out, customer);
  }

  for (const auto& line : Lines) {
    PutChunkHeader(out, line->Kind, line->RecordSize());
    line->WriteRecord(out);
    if (orderFile) line->WriteAttachment(out);
  }
}

std::vector<std::string> TAuftrag::NamesNotStorable() const {
  std::vector<std::string> names;
  for (const auto& line : Lines)
    if (const auto* panel = dynamic_cast<const TFile*>(line.get());
        panel && !platform::EngineTextHoldsName(panel->Path))
      names.push_back(panel->Path);
  return names;
}

bool IsPanelDocument(const std::string& path) {
  const std::string upper = platform::Upper1252(path);
  if (upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".VZK") == 0) return true;
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  char head[4] = {};
  if (!in.read(head, sizeof head)) return false;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return head[0] == 'Q' && head[1] == 'X' && digit(head[2]) && digit(head[3]);
}

bool RefuseProjectAsPanelDocument(const std::string& path) {
  if (!IsPanelDocument(path)) return false;
  LogErrorNaming(ShownText("Ein Projekt wird nicht als Frontplattendatei gespeichert: ",
                           "A project is not saved as a panel document: "),
                 path);
  return true;
}

bool TAuftrag::WriteOrderFile(bool orderFile) {
  const std::string& target = orderFile ? OrderFilePath : ProjectPath;
  if (!orderFile && RefuseProjectAsPanelDocument(target)) return false;
  // The file holds the documents' paths in the code page: one it cannot hold is not written
  // as "?", the user is told instead.
  if (const std::vector<std::string> names = NamesNotStorable(); !names.empty()) {
    if (TOrderHost* host = OrderHost()) {
      host->ReportNamesNotStorable(std::filesystem::path(target), names);
    } else {
      std::string list = target;
      for (const std::string& name : names) list += "\n" + name;
      LogErrorNaming(ShownText("Die Datei kann diese Namen nicht aufnehmen und wird nicht geschrieben: ",
                               "The file cannot hold these names and is not written: "),
                     list);
    }
    return false;
  }
  std::error_code ec;
  if (!orderFile && !unreadProject_.empty() && target == unreadProject_ &&
      std::filesystem::exists(std::filesystem::path(target), ec)) {
    TOrderHost* host = OrderHost();
    if (!host) {
      LogErrorNaming(ShownText("Die Projektdatei konnte nicht gelesen werden und wird nicht ersetzt: ",
                               "The project file could not be read and is not replaced: "),
                     target);
      return false;
    }
    if (!host->ConfirmOverwriteUnreadProject(std::filesystem::path(target))) return false;
  } else if (!orderFile && platform::ChangedOnDisk(projectStamp_, std::filesystem::path(target))) {
    // Another instance, a copy or a sync tool changed the project since it was read or
    // written here: its content is replaced only when the user says so.
    TOrderHost* host = OrderHost();
    if (!host) {
      LogErrorNaming(ShownText("Die Projektdatei wurde ge\xE4ndert und wird nicht ersetzt: ",
                               "The project file was changed and is not replaced: "),
                     target);
      return false;
    }
    if (!host->ConfirmReplaceChangedProject(std::filesystem::path(target))) return false;
  }
  std::string error;
  platform::ContentStamp written;
  if (!platform::WriteFileReplacing(std::filesystem::path(target),
                          [&](std::ostream& out) { WriteContents(out, orderFile); }, error, &written)) {
    LogError(error);
    return false;
  }
  if (!orderFile) {
    Modified = false;
    projectStamp_ = std::move(written);
    if (target == unreadProject_) unreadProject_.clear();
  }
  return true;
}

// ---- Reading ----------------------------------------------------------------------------

bool TAuftrag::ReadProjectFile(const std::string& path) {
  // An order file is never read as a project, whatever the case of its extension.
  if (platform::Upper1252(path).find(".VZA") != std::string::npos) return false;
  TInputFile file;
  if (!OpenForReading(ProjectPath, file)) return false;
  TReadOrder r;
  if (!ReadChunks(file.in, file.size, false, false, r)) return false;

  // A project takes the tax rate in force now, not the one it was saved with.
  TakeHeadAndDates(*this, r, OrderHost() ? OrderHost()->CurrentTaxRate() : 0);
  for (auto& line : r.lines) Lines.push_back(std::move(line));
  return true;
}

namespace {

// The name, the magic and every chunk of the order file `path`, read from `file`: false when
// the name or the magic refuse it, TOrderFileError (for the user) when the chunks do not fit.
bool ReadOrderChunks(const std::string& path, const std::string& file, bool originalNames,
                     TInputFile& input, TReadOrder& r) {
  if (platform::Upper1252(path).find(".VZA") == std::string::npos) return false;
  if (!OpenForReading(file, input)) return false;
  try {
    return ReadChunks(input.in, input.size, true, originalNames, r);
  } catch (const TOrderFileError& e) {
    throw TOrderFileError(ShownText("Die Auftragsdatei ist besch\xE4" "digt und wurde nicht extrahiert: ",
                                    "The order file is damaged and was not extracted: ") +
                          Shown(path) + "\n" + e.what());
  }
}

}  // namespace

bool TProject::ReadsAsOrderFile() const {
  TInputFile input;
  TReadOrder r;
  return ReadOrderChunks(OrderPath, ProjectPath, UseOriginalNames, input, r);
}

bool TProject::ReadOrderFile(const std::string& path) {
  TInputFile file;
  TReadOrder r;
  if (!ReadOrderChunks(path, ProjectPath, UseOriginalNames, file, r)) return false;
  std::istream& in = file.in;
  const char last = TargetFolder.empty() ? '\0' : TargetFolder.back();
  if (last != '/' && last != '\\')
    TargetFolder += static_cast<char>(std::filesystem::path::preferred_separator);

  TakeHeadAndDates(*this, r, r.taxRate);
  if (r.haveCustomer) {
    CustomerText = r.customer;
    SplitLines(CustomerText, CustomerLines);
  }
  for (auto& line : r.lines) Lines.push_back(std::move(line));

  // The documents reach the disk together, and none takes its name before all were written.
  platform::ReplacementSet documents;
  // Without a target folder no document can be written.
  if (!r.attachments.empty() && PrepareTargetFolder(documents)) {
    uint64_t at = UINT64_MAX;  // where the stream stands, when known
    for (const auto& a : r.attachments) {
      if (KeptDocuments.count(a.name) != 0) continue;
      // The chunk between two documents is read over, mostly from the stream's buffer.
      if (at <= a.offset && a.offset - at <= kOrderFileBuffer) {
        in.ignore(static_cast<std::streamsize>(a.offset - at));
      } else {
        in.clear();
        in.seekg(static_cast<std::streamoff>(a.offset));
      }
      ExtractPanelFile(in, a.length, a.name, documents);
      at = a.offset + static_cast<uint64_t>(std::max(a.length, 0));
    }
  }
  platform::ReplaceFailure failure;
  std::filesystem::path failed;
  if (documents.Commit(&failure, &failed) != platform::ReplaceResult::Written)
    throw std::runtime_error(platform::InstalledWriteFailureWords(failed, failure));
  return true;
}

namespace {

// Compares documents of an order file, read forward through its stream, with files.
class TContentComparer {
 public:
  explicit TContentComparer(std::istream& in) : in_(in), mine_(kCompareStep), theirs_(kCompareStep) {}

  // True when the `length` bytes of the order file from `offset` are the whole content of
  // `file`, whose size the caller found to be `length`.
  bool Same(uint64_t offset, const std::filesystem::path& file, uint64_t length) {
    std::ifstream other(file, std::ios::binary);
    if (!other) return false;
    // The chunks between two documents are read over, mostly from the stream's buffer.
    if (at_ <= offset && offset - at_ <= kOrderFileBuffer) {
      in_.ignore(static_cast<std::streamsize>(offset - at_));
    } else {
      in_.clear();
      in_.seekg(static_cast<std::streamoff>(offset));
    }
    at_ = UINT64_MAX;  // known again once the document was read whole
    for (uint64_t left = length; left > 0;) {
      const auto step = static_cast<std::streamsize>(std::min<uint64_t>(left, kCompareStep));
      if (!in_.read(mine_.data(), step) || !other.read(theirs_.data(), step)) return false;
      if (!std::equal(mine_.begin(), mine_.begin() + step, theirs_.begin())) return false;
      left -= static_cast<uint64_t>(step);
    }
    at_ = offset + length;
    // Nothing more in the file (it may have grown since its size was taken).
    return other.peek() == std::char_traits<char>::eof();
  }

 private:
  static constexpr size_t kCompareStep = 16 * 1024;
  std::istream& in_;
  uint64_t at_ = UINT64_MAX;  // where the stream stands, when known
  std::vector<char> mine_, theirs_;
};

}  // namespace

bool WriteForbidden(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !platform::ModeAllowsWriting(st);
}

std::vector<TExistingDocument> TProject::ExistingDocuments() const {
  std::vector<TExistingDocument> existing;
  const std::filesystem::path folder(TargetFolder);
  std::error_code ec;
  // A new folder holds nothing to compare: the order file is not even read.
  if (!std::filesystem::is_directory(folder, ec)) return existing;
  TInputFile input;
  TReadOrder r;
  if (!ReadOrderChunks(OrderPath, ProjectPath, UseOriginalNames, input, r)) return existing;
  // Of two documents of one name the later is the one the extraction leaves.
  std::unordered_map<std::string, size_t> last;
  for (size_t i = 0; i < r.attachments.size(); ++i) last[r.attachments[i].name] = i;
  TContentComparer comparer(input.in);
  for (size_t i = 0; i < r.attachments.size(); ++i) {
    const TReadOrder::Attachment& a = r.attachments[i];
    if (last[a.name] != i || a.name.empty() || CleanExtractName(a.name) != a.name) continue;
    TExistingDocument document{a.name, folder / std::filesystem::path(a.name)};
    struct stat st {};
    // A folder or other non-file there is no document to keep: the extraction reports it.
    if (::stat(document.File.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    document.Writable = platform::ModeAllowsWriting(st);
    const uint64_t length = static_cast<uint64_t>(std::max(a.length, 0));
    document.Differs = static_cast<uint64_t>(st.st_size) != length ||
                       !comparer.Same(a.offset, document.File, length);
    existing.push_back(std::move(document));
  }
  return existing;
}

bool TProject::PrepareTargetFolder(platform::ReplacementSet& documents) {
  std::filesystem::path folder(TargetFolder);
  if (!folder.has_filename()) folder = folder.parent_path();
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  // One level only: the order file's own folder must be there. A new folder appears with all
  // its documents at once.
  if (std::filesystem::symlink_status(folder, ec).type() == std::filesystem::file_type::not_found &&
      documents.AddFolder(folder))
    return true;
  LogError(ShownText("##Error: Konnte Directory nicht erzeugen!", "##Error: Could not create directory!"));
  return false;
}

void TProject::ExtractPanelFile(std::istream& in, int32_t length, const std::string& name,
                                platform::ReplacementSet& documents) {
  if (name.empty() || CleanExtractName(name) != name)
    throw std::runtime_error(ShownText("Kein schlichter Dateiname f\xFCr ein extrahiertes Dokument: ",
                                       "Not a plain file name for an extracted document: ") +
                             Shown(name));
  const std::filesystem::path folder(TargetFolder);
  const std::filesystem::path file = folder / std::filesystem::path(name);
  platform::ReplaceFailure failure;
  try {
    documents.Add(file, [&](std::ostream& out) {
      char buffer[4096];
      int64_t left = length;
      while (left > 0) {
        in.read(buffer, static_cast<std::streamsize>(std::min<int64_t>(left, sizeof buffer)));
        const std::streamsize got = in.gcount();
        if (got <= 0)
          throw std::runtime_error(ShownText("Datei: ", "File: ") + Shown(name) +
                                   ShownText(" konnte nicht vollst\xE4ndig extrahiert werden!",
                                             " could not be extracted completely!"));
        out.write(buffer, got);
        left -= got;
      }
    }, &failure);
  } catch (const std::exception& e) {
    throw std::runtime_error(platform::InstalledWriteFailureWords(file, {platform::ReplaceResult::WriteFailed, 0}) +
                             "\n" + e.what());
  }
  if (failure.Result != platform::ReplaceResult::Written)
    throw std::runtime_error(platform::InstalledWriteFailureWords(file, failure));
}
