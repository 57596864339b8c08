#pragma once
// Element libraries: read-only files "*.QXL" in the library folder, one library of ready-made
// panel parts (connector cut-outs and the like) per file. TLibElementIO reads the heads and
// names of every library once and keeps them; on demand it prepares one element's drawing,
// either a picture (two placeable metafiles, LibPicture.h) or a vector drawing (an HPGL
// drawing stored as a memory image of the document format). A prepared picture is then read
// like a stream (Read, Seek).
//
// Library file (integers little-endian, no alignment):
//   TLibHead          70 bytes: char[64] key name (NUL-terminated), int32 element count n,
//                     int16 language count L
//   library names     L x 64 bytes: display name per language (0 German, 1 English)
//   n elements        each: TLibElementHead (100 bytes), its L x 64 bytes of display names,
//                     then its data of the size the head gives
//
// TLibElementHead (100 bytes): 0 char[64] key name; 64 int32 data size; 68 int32 file offset
// of the outline picture, or -1 for a vector element; 72 int32 file offset of the colour
// picture, or of the vector record; 76 int32 options; 80 int32 nominal height (µm) or 0;
// 84 int32 nominal width (µm) or 0; 88 int32 price value; 92 8 bytes not read.
//
// Libraries are listed sorted by file name (without case), so which library comes first
// does not depend on the file system. A file that cannot be opened or ends before its last
// element's data is not listed; the reason is kept in Problems.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class THPGLFile;

struct TLibHead {
  static constexpr int Size = 70;
  std::string KeyName;
  int32_t ElementCount = 0;
  int16_t LanguageCount = 0;
};

struct TLibElementHead {
  static constexpr int Size = 100;
  // Bits of Options.
  static constexpr int32_t OptionPrice = 0x100;        // priced as a fixed part
  static constexpr int32_t OptionMirrorX = 0x1000;     // mirrors by negating the angle
  static constexpr int32_t OptionMirrorTurn = 0x2000;  // mirrors by 180 degrees - angle

  std::string KeyName;
  int32_t DataSize = 0;
  int32_t FirstOffset = -1;  // outline picture; negative: a vector element
  int32_t SecondOffset = 0;  // colour picture, or the vector record
  int32_t Options = 0;
  int32_t NominalHeight = 0;
  int32_t NominalWidth = 0;
  int32_t Price = 0;

  bool IsVector() const { return FirstOffset < 0; }
};

// Size of one display name and of a key name field.
constexpr int kLibNameSize = 64;

// Bytes of a library: a file or an image in memory.
class TLibSource {
 public:
  virtual ~TLibSource() = default;
  virtual int64_t Size() const = 0;
  // The n bytes at offset; false when they are not all there.
  virtual bool ReadAt(int64_t offset, uint8_t* out, std::size_t n) = 0;
};

struct TLibElementEntry {
  TLibElementHead Head;
  std::vector<std::string> Names;  // one per language
};

struct TLibrary {
  std::filesystem::path Path;                // the file; empty for an image
  std::shared_ptr<const std::string> Image;  // the bytes of a library given in memory
  TLibHead Head;
  std::vector<std::string> Names;  // one per language
  std::vector<TLibElementEntry> Elements;

  // The bytes of the library, opened anew; null when the file cannot be opened.
  std::unique_ptr<TLibSource> Open() const;
};

// The display name of `language` among `names`, or the first when there are fewer; empty
// without any.
const std::string& NameInLanguage(const std::vector<std::string>& names, int language);

// Reads the heads and names of a library; false, with the reason in `problem`, when the
// bytes end early or hold a negative count or size.
bool ReadLibraryIndex(TLibSource& source, TLibrary& library, std::string& problem);

// Why a library was not listed: the file (or the memory image's number, from 1) and the
// reason with its facts; Text() words it in the user's language (Windows-1252).
struct TLibraryProblem {
  enum TReason { CannotOpen, NoHead, NegativeCount, EndsInNames, EndsInElement, DataBeyondEnd };
  std::string File;    // the file's name, empty for a memory image
  int32_t Image = 0;   // the memory image's number
  TReason Reason = CannotOpen;
  int32_t Element = 0; // the element of EndsInElement and DataBeyondEnd, from 1
  std::string Text() const;
};

class TLibElementIO {
 public:
  // Reads every "*.QXL" library of `folder` (the extension without case).
  explicit TLibElementIO(const std::filesystem::path& folder);
  // Libraries given as byte images, in the order given (tests and fuzzing).
  explicit TLibElementIO(const std::vector<std::string>& images);
  ~TLibElementIO();

  TLibElementIO(const TLibElementIO&) = delete;
  TLibElementIO& operator=(const TLibElementIO&) = delete;

  int GetLibraryCount() const { return static_cast<int>(libraries_.size()); }
  // The library at `index`, or null outside 0..GetLibraryCount()-1.
  const TLibrary* GetLibrary(int index) const;

  // Makes library `index` current; any index outside the list leaves none current.
  void SelectLibrary(int index);
  int GetCurrentIndex() const { return current_; }
  // Elements of the current library; 0 with none current.
  int GetElementCount() const;
  // The current library's element at `index`, or null outside the list.
  const TLibElementEntry* GetElement(int index) const;

  // Index of the first library (in the listed order) whose key name is exactly `key`, or -1.
  int FindLibrary(std::string_view key) const;
  // Index of the first element of the current library whose key name is exactly `key`, or -1.
  int FindElement(std::string_view key) const;

  // Prepares the drawing of element `element` of the current library: for a picture element
  // the outline picture (second false) or the colour picture (second true) for `angle`
  // (1/1000 degree); for a vector element its drawing (VectorDrawing), read once and kept for
  // the whole run, its pen 4 shown white without engraving colour and cutter. 1 when done;
  // 0 when the element is not in the list or its data cannot be used (the stream is empty
  // and VectorDrawing null then).
  int LoadElementData(int element, int angle, bool second);

  // The prepared picture as a stream. Read copies what is left up to count bytes and returns
  // how many; Seek from the start (origin 0), the position (1) or back from the end (2)
  // returns the new position; Write writes nothing.
  int32_t Read(void* buffer, int32_t count);
  int64_t Seek(int64_t offset, int origin);
  int32_t Write(const void* buffer, int32_t count);

  // Results of the last LoadElementData (µm): the reference point from the top-left corner
  // of the turned drawing (y downwards), the turned and the unturned size; the element's
  // options; its vector drawing (owned by the reader), or null.
  int32_t RefX = 0;
  int32_t RefY = 0;
  int32_t RotatedWidth = 0;
  int32_t RotatedHeight = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Options = 0;
  THPGLFile* VectorDrawing = nullptr;

  // Libraries that were not listed, each with its reason.
  std::vector<TLibraryProblem> Problems;

 private:
  void Add(TLibrary library, TLibSource* source, TLibraryProblem problem);
  int LoadPicture(const TLibElementHead& head, int angle, bool second);
  int LoadVector(int element, const TLibElementHead& head);

  std::vector<TLibrary> libraries_;
  // Vector drawings read so far, per library and element.
  std::vector<std::vector<std::unique_ptr<THPGLFile>>> drawings_;
  int current_ = -1;
  std::vector<uint8_t> stream_;
  int64_t position_ = 0;
};
