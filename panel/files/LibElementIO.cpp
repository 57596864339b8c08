/*
 * Indexes element libraries and delivers the drawing of one element at a time. Both constructors
 * pass each library through Add, which walks its heads and names with ReadLibraryIndex and keeps
 * either the index or a problem record. Drawing data is not kept at that point; LoadElementData
 * opens the library again and reads it through the offsets in the element's head. A library must
 * be selected first, since element indexes refer to the current one. Pictures end up in a byte
 * stream that each load replaces, whereas vector drawings stay cached per library and element.
 */
#include "panel/files/LibElementIO.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "panel/Hpglfile/HpglFile.h"
#include "panel/files/CodeStream.h"
#include "panel/files/LibPicture.h"
#include "panel/files/PanelServices.h"
#include "platform/core/files.h"
#include "platform/core/metafile.h"
#include "platform/core/record.h"

namespace record = platform::record;

namespace {

// The size is taken once on opening, and every read is checked against it. A failing seek or tellg
// leaves it at 0 or sets it to 0, so that no byte counts as readable.
class FileSource : public TLibSource {
 public:
  explicit FileSource(const std::filesystem::path& path) : file_(path, std::ios::binary) {
    if (file_) {
      file_.seekg(0, std::ios::end);
      size_ = file_.tellg();
      if (size_ < 0) size_ = 0;
    }
  }
  bool IsOpen() const { return static_cast<bool>(file_); }
  int64_t Size() const override { return size_; }
  bool ReadAt(int64_t offset, uint8_t* out, std::size_t n) override {
    // Comparing n with the bytes left, instead of adding it to offset, cannot overflow. With 100
    // bytes, offset 90 allows up to 10, and offset 100 allows only an empty read.
    if (offset < 0 || offset > size_ || static_cast<uint64_t>(size_ - offset) < n) return false;
    // An earlier short read leaves the fail bit set, and seekg would then do nothing.
    file_.clear();
    file_.seekg(offset);
    file_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(file_.gcount()) == n;
  }

 private:
  std::ifstream file_;
  int64_t size_ = 0;
};

// Shares ownership of the bytes, so a source stays usable even if the TLibrary it came from is
// gone.
class ImageSource : public TLibSource {
 public:
  explicit ImageSource(std::shared_ptr<const std::string> image) : image_(std::move(image)) {}
  int64_t Size() const override { return static_cast<int64_t>(image_->size()); }
  bool ReadAt(int64_t offset, uint8_t* out, std::size_t n) override {
    if (offset < 0 || offset > Size() || static_cast<uint64_t>(Size() - offset) < n) return false;
    // With no languages ReadNames passes the data pointer of an empty vector, which may be null;
    // memcpy must not get a null pointer even for 0 bytes.
    if (n > 0) std::memcpy(out, image_->data() + offset, n);
    return true;
  }

 private:
  std::shared_ptr<const std::string> image_;
};

// L display names of 64 bytes each, from `at` on.
bool ReadNames(TLibSource& source, int64_t& at, int languages, std::vector<std::string>& names) {
  // No languages makes an empty block: the read succeeds, names becomes empty and the position
  // stays. The position moves only after a successful read.
  std::vector<uint8_t> block(static_cast<std::size_t>(languages) * kLibNameSize);
  if (!source.ReadAt(at, block.data(), block.size())) return false;
  names.clear();
  for (int i = 0; i < languages; ++i)
    names.push_back(record::GetText(block.data() + i * kLibNameSize, kLibNameSize));
  at += static_cast<int64_t>(block.size());
  return true;
}

TLibElementHead TakeElementHead(const uint8_t* p) {
  TLibElementHead h;
  h.KeyName = record::GetText(p, kLibNameSize);
  h.DataSize = record::GetInt32(p + 64);
  h.FirstOffset = record::GetInt32(p + 68);
  h.SecondOffset = record::GetInt32(p + 72);
  h.Options = record::GetInt32(p + 76);
  h.NominalHeight = record::GetInt32(p + 80);
  h.NominalWidth = record::GetInt32(p + 84);
  h.Price = record::GetInt32(p + 88);
  return h;
}

}  // namespace

// Each call gives a separate source with its own file handle, so no library file is held open
// between loads.
std::unique_ptr<TLibSource> TLibrary::Open() const {
  if (Image) return std::make_unique<ImageSource>(Image);
  auto file = std::make_unique<FileSource>(Path);
  if (!file->IsOpen()) return nullptr;
  return file;
}

const std::string& NameInLanguage(const std::vector<std::string>& names, int language) {
  // Static because the function returns a reference, which must outlive the call when there is no
  // name to refer to.
  static const std::string none;
  if (names.empty()) return none;
  if (language < 0 || static_cast<std::size_t>(language) >= names.size()) return names.front();
  return names[static_cast<std::size_t>(language)];
}

bool ReadLibraryIndex(TLibSource& source, TLibrary& library, TLibraryProblem& problem) {
  uint8_t head[TLibHead::Size];
  if (!source.ReadAt(0, head, sizeof head)) {
    problem.Reason = TLibraryProblem::NoHead;
    return false;
  }
  library.Head.KeyName = record::GetText(head, kLibNameSize);
  library.Head.ElementCount = record::GetInt32(head + 64);
  library.Head.LanguageCount = record::GetInt16(head + 68);
  const int languages = library.Head.LanguageCount;
  if (library.Head.ElementCount < 0 || languages < 0) {
    problem.Reason = TLibraryProblem::NegativeCount;
    return false;
  }
  // From here the position moves over names, heads and data. With two languages the first element
  // head starts at 70 + 128 = 198, its names at 298 and its data at 426; 50 bytes of data put the
  // next head at 476.
  int64_t at = TLibHead::Size;
  if (!ReadNames(source, at, languages, library.Names)) {
    problem.Reason = TLibraryProblem::EndsInNames;
    return false;
  }
  // Every element takes at least its head: a damaged count cannot make the list grow beyond
  // what the bytes hold.
  library.Elements.clear();
  // A count of 1000000 in a file of 1000 bytes reserves just 10 entries; the loop then fails at
  // the first element that is not fully there.
  library.Elements.reserve(static_cast<std::size_t>(
      std::min<int64_t>(library.Head.ElementCount, source.Size() / TLibElementHead::Size)));
  for (int32_t i = 0; i < library.Head.ElementCount; ++i) {
    uint8_t bytes[TLibElementHead::Size];
    TLibElementEntry entry;
    if (!source.ReadAt(at, bytes, sizeof bytes)) {
      problem.Reason = TLibraryProblem::EndsInElement;
      problem.Element = i + 1;
      return false;
    }
    at += TLibElementHead::Size;
    entry.Head = TakeElementHead(bytes);
    if (!ReadNames(source, at, languages, entry.Names)) {
      problem.Reason = TLibraryProblem::EndsInElement;
      problem.Element = i + 1;
      return false;
    }
    // The data itself is skipped, so this check is what finds a file cut off inside it. It also
    // keeps the position within the source for the next round.
    if (entry.Head.DataSize < 0 || entry.Head.DataSize > source.Size() - at) {
      problem.Reason = TLibraryProblem::DataBeyondEnd;
      problem.Element = i + 1;
      return false;
    }
    at += entry.Head.DataSize;
    library.Elements.push_back(std::move(entry));
  }
  return true;
}

// Builds a line such as "Bild 3: endet in Element 2"; an empty File selects the image number as
// the label.
std::string TLibraryProblem::Text() const {
  std::string text = File.empty() ? ChildText("LibImage", "Bild ") + std::to_string(Image) : File;
  text += ": ";
  const std::string element = std::to_string(Element);
  switch (Reason) {
    // The literal is split because a hex escape takes in every hex digit that follows, and the two
    // letters f would become part of it.
    case CannotOpen: return text + ChildText("LibCannotOpen", "kann nicht ge\xF6" "ffnet werden");
    case NoHead: return text + ChildText("LibNoHead", "kein Bibliothekskopf");
    case NegativeCount: return text + ChildText("LibNegativeCount", "negative Anzahl");
    case EndsInNames: return text + ChildText("LibEndsInNames", "endet in den Namen der Bibliothek");
    case EndsInElement: return text + ChildText("LibEndsInElement", "endet in Element ") + element;
    case DataBeyondEnd:
      return text + ChildText("LibDataBeyondEnd1", "Daten von Element ") + element +
             ChildText("LibDataBeyondEnd2", " hinter dem Ende");
  }
  return text;
}

TLibElementIO::TLibElementIO(const std::filesystem::path& folder) {
  for (const std::filesystem::path& path : platform::ListFiles(folder, "*.QXL")) {
    TLibrary library;
    library.Path = path;
    FileSource source(path);
    if (!source.IsOpen()) {
      Problems.push_back({.File = path.filename().string(), .Reason = TLibraryProblem::CannotOpen});
      continue;
    }
    Add(std::move(library), &source, {.File = path.filename().string()});
  }
}

TLibElementIO::TLibElementIO(const std::vector<std::string>& images) {
  for (std::size_t i = 0; i < images.size(); ++i) {
    TLibrary library;
    library.Image = std::make_shared<const std::string>(images[i]);
    ImageSource source(library.Image);
    Add(std::move(library), &source, {.Image = static_cast<int32_t>(i + 1)});
  }
}

// Defined here, where THPGLFile is a complete type, because destroying the cached drawings needs
// it and the header only declares it.
TLibElementIO::~TLibElementIO() = default;

// The problem arrives with its file name or image number filled in, and a failed read adds the
// reason. Both lists grow together, which keeps drawings_[i] the cache of libraries_[i], with one
// empty slot per element.
void TLibElementIO::Add(TLibrary library, TLibSource* source, TLibraryProblem problem) {
  if (ReadLibraryIndex(*source, library, problem)) {
    drawings_.emplace_back(library.Elements.size());
    libraries_.push_back(std::move(library));
  } else {
    Problems.push_back(std::move(problem));
  }
}

const TLibrary* TLibElementIO::GetLibrary(int index) const {
  if (index < 0 || index >= GetLibraryCount()) return nullptr;
  return &libraries_[static_cast<std::size_t>(index)];
}

// GetLibrary serves as the range check, so current_ is either -1 or a valid index. LoadVector and
// LoadPicture depend on this when they use the current library without a null check.
void TLibElementIO::SelectLibrary(int index) { current_ = GetLibrary(index) ? index : -1; }

int TLibElementIO::GetElementCount() const {
  const TLibrary* library = GetLibrary(current_);
  return library ? static_cast<int>(library->Elements.size()) : 0;
}

const TLibElementEntry* TLibElementIO::GetElement(int index) const {
  const TLibrary* library = GetLibrary(current_);
  if (!library || index < 0 || index >= static_cast<int>(library->Elements.size())) return nullptr;
  return &library->Elements[static_cast<std::size_t>(index)];
}

int TLibElementIO::FindLibrary(std::string_view key) const {
  for (int i = 0; i < GetLibraryCount(); ++i)
    if (libraries_[static_cast<std::size_t>(i)].Head.KeyName == key) return i;
  return -1;
}

int TLibElementIO::FindElement(std::string_view key) const {
  for (int i = 0; i < GetElementCount(); ++i)
    if (GetElement(i)->Head.KeyName == key) return i;
  return -1;
}

// The old stream and drawing pointer are dropped before anything can fail, so a failed load never
// leaves the previous element's drawing behind. Options is set as soon as the element is found;
// the sizes and the reference point change only when LoadPicture succeeds. For a vector element
// angle and second have no effect.
int TLibElementIO::LoadElementData(int element, int angle, bool second) {
  stream_.clear();
  stream_.shrink_to_fit();
  position_ = 0;
  VectorDrawing = nullptr;
  const TLibElementEntry* entry = GetElement(element);
  if (!entry) return 0;
  Options = entry->Head.Options;
  if (entry->Head.IsVector()) return LoadVector(element, entry->Head);
  return LoadPicture(entry->Head, angle, second);
}

int TLibElementIO::LoadVector(int element, const TLibElementHead& head) {
  // A reference to the cache slot: it is filled only at the end, so after a failure it stays null
  // and the next call tries again.
  std::unique_ptr<THPGLFile>& cached =
      drawings_[static_cast<std::size_t>(current_)][static_cast<std::size_t>(element)];
  if (!cached) {
    // A memory image of the document format without options: the drawing record right
    // after the 8-byte header. The data size is checked against the file before it is read.
    const std::unique_ptr<TLibSource> source = GetLibrary(current_)->Open();
    const int64_t offset = head.SecondOffset;
    // The data must hold at least the 8-byte header and a 6-byte record head, 14 bytes in all.
    if (!source || offset < 0 ||
        head.DataSize < TCodeRead::HeaderSize + TCodeRead::RecordHeadSize ||
        head.DataSize > source->Size() - offset)
      return 0;
    std::vector<uint8_t> image(static_cast<std::size_t>(head.DataSize));
    if (!source->ReadAt(offset, image.data(), image.size())) return 0;
    auto drawing = std::make_unique<THPGLFile>();
    try {
      TCodeRead reader(image.data(), head.DataSize);
      uint8_t record[TCodeRead::RecordHeadSize];
      if (reader.ReadBytes(record, sizeof record) != TCodeRead::RecordHeadSize ||
          record::GetInt16(record) != RecordHpglFile)
        return 0;
      drawing->Read(&reader);
      // Damage shows in two ways: a short read only marks the reader as failed, while bad counts
      // throw TLoadError. Both must end in 0.
      if (reader.Failed()) return 0;
    } catch (const TLoadError&) {
      return 0;  // damaged counts or blocks
    }
    // Pen 4 marks what is only shown: white, no engraving colour, no cutter.
    for (std::size_t i = 0; i < drawing->PenParts.size() && i < drawing->PenAssigns.size(); ++i) {
      if (drawing->PenParts[i].Pen != 4) continue;
      TPenAssign& pen = drawing->PenAssigns[i];
      pen.Color = 0xFFFFFF;
      pen.ColorNumber = TPenAssign::NoColor;
      pen.CutterValue = 0;
    }
    // The pen changes above are made before caching, so they happen once per drawing. The object
    // lives on the heap, and VectorDrawing stays valid while this reader exists.
    cached = std::move(drawing);
  }
  VectorDrawing = cached.get();
  return 1;
}

int TLibElementIO::LoadPicture(const TLibElementHead& head, int angle, bool second) {
  namespace wmf = platform::wmf;
  const int64_t offset = second ? head.SecondOffset : head.FirstOffset;
  const std::unique_ptr<TLibSource> source = GetLibrary(current_)->Open();
  uint8_t headers[wmf::kRecordsStart];
  if (!source || offset < 0 || !source->ReadAt(offset, headers, sizeof headers)) return 0;
  // The metafile's own size in words covers its 18-byte header and the records; the size
  // is checked against the file before anything is allocated for it. The stream counts in
  // 32 bits.
  const uint64_t words = record::GetUInt32(headers + wmf::kSizeField);
  // Computed in 64 bits, so doubling a 32-bit word count cannot wrap.
  const uint64_t total = wmf::kPlaceableSize + 2 * words;
  // The lower limit guarantees that the picture has room for the headers copied into it below: 9
  // words are 18 bytes, a header without records, and fewer are refused.
  if (words * 2 < wmf::kHeaderSize || total > static_cast<uint64_t>(source->Size() - offset) ||
      total > INT32_MAX)
    return 0;
  std::vector<uint8_t> picture(static_cast<std::size_t>(total));
  std::copy(std::begin(headers), std::end(headers), picture.begin());
  if (!source->ReadAt(offset + wmf::kRecordsStart, picture.data() + wmf::kRecordsStart,
                      picture.size() - wmf::kRecordsStart))
    return 0;
  const auto prepared =
      PrepareLibraryPicture(picture, angle, head.NominalWidth, head.NominalHeight);
  if (!prepared) return 0;
  RefX = prepared->RefX;
  RefY = prepared->RefY;
  RotatedWidth = prepared->RotatedWidth;
  RotatedHeight = prepared->RotatedHeight;
  Width = prepared->Width;
  Height = prepared->Height;
  // The stream takes the bytes only after the preparation has succeeded; until then it stays
  // empty.
  stream_ = std::move(picture);
  return 1;
}

// The position may lie before the start or beyond the end after a Seek; both give 0 bytes, as does
// a count of 0 or less.
int32_t TLibElementIO::Read(void* buffer, int32_t count) {
  if (position_ < 0) return 0;
  const int64_t left = static_cast<int64_t>(stream_.size()) - position_;
  const int64_t n = std::min<int64_t>(count, left);
  if (n <= 0) return 0;
  std::memcpy(buffer, stream_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return static_cast<int32_t>(n);
}

int64_t TLibElementIO::Seek(int64_t offset, int origin) {
  const int64_t size = static_cast<int64_t>(stream_.size());
  switch (origin) {
    case 0: position_ = offset; break;
    case 1:
      // On overflow the position stops at the limit in the direction of the offset instead of
      // wrapping round to the other side.
      if (__builtin_add_overflow(position_, offset, &position_))
        position_ = offset < 0 ? INT64_MIN : INT64_MAX;
      break;
    case 2:
      // The offset counts backwards from the end: in a stream of 100 bytes, 30 gives position 70
      // and -30 gives 130. Subtracting a negative offset moves forward, hence the upper limit for
      // it.
      if (__builtin_sub_overflow(size, offset, &position_))
        position_ = offset < 0 ? INT64_MAX : INT64_MIN;
      break;
    default: break;
  }
  return position_;
}

int32_t TLibElementIO::Write(const void*, int32_t) { return 0; }
