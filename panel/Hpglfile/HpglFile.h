#pragma once
// An imported HP-GL drawing: its strokes grouped per pen, each pen a list of connected
// strokes made of line and arc commands, with bounding boxes, a stroke length per pen, the
// plot's CRC identity and a pen table that gives every pen an engraving colour and a cutter.
//
// Units: coordinates and lengths in micrometres, y up; arc radii signed (positive
// counter-clockwise), as TDrawArea::ArcTo takes them.
//
// Stored as record type 100 of the document stream (little-endian, offsets from the start of
// the record; Read starts after the 6-byte head, which the document reader consumes):
//    0 int16 100            2 int32 record size (6-byte head included; readers ignore it)
//    6 int32 n pens        10 uint32 CRC identity     14 int32 min x, min y, max x, max y
//   30 int16 L (name bytes with the NUL)             32 16 bytes reserved, zero
//   48 name, NUL-terminated; then n pen assignments of 76 bytes; then n pen parts.
// Pen assignment: 0 int32 colour, 4 int16 colour number, 6 char[64] colour name (NUL-ended),
//   70 int32 cutter value, 74 int16 cutter kind.
// Pen part: 0 int32 m draw parts, 4 int32 stroke length / 10, 8 int32 reserved value,
//   12 int32 per-pen minimum, 16 int16 pen number, 18 int32 min x, min y, max x, max y,
//   34 8 bytes zero; then its m draw parts.
// Draw part: 0 int32 k commands, 4 int32 start x, start y, end x, end y; then k commands:
//   uint8 type, int32 x, int32 y, and for an arc (type 10) int32 radius.
// Counts are never trusted ahead of the bytes: a damaged count ends in a failed stream, a
// negative one is damage (TLoadError 10).
#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "panel/Grafik/Point.h"

class TCodeRead;
class TCodeWrite;
class TDrawArea;
class THPGLStream;

enum : uint8_t {
  DrawLine = 1,
  DrawArc = 10,
};

struct TDrawCommand {
  uint8_t Type = DrawLine;
  int32_t X = 0;  // end point
  int32_t Y = 0;
  int32_t Radius = 0;  // arcs only; 0 for lines

  friend bool operator==(const TDrawCommand&, const TDrawCommand&) = default;
};

// Collects record bytes and hands them to the writer in large pieces.
class TRecordBuffer {
 public:
  explicit TRecordBuffer(TCodeWrite* writer);
  ~TRecordBuffer();
  TRecordBuffer(const TRecordBuffer&) = delete;
  TRecordBuffer& operator=(const TRecordBuffer&) = delete;

  // Room for `n` (at most Capacity) bytes, zero-filled; valid until the next call.
  uint8_t* Take(std::size_t n);
  void Flush();

  static constexpr std::size_t Capacity = 65536;

 private:
  TCodeWrite* writer_;
  std::vector<uint8_t> bytes_;
};

// How near a draw part comes to a point: the squared distance and where.
struct TPartDistance {
  static constexpr int32_t AtStart = -1;  // open part: its start is nearest
  static constexpr int32_t AtEnd = -2;    // open part: its end is nearest
  static constexpr int32_t Nowhere = -3;  // closed part without a line or arc

  double Squared = -1;
  int32_t Position = Nowhere;  // for a closed part the index of the nearest command
};

// The squared distance from p to the segment q-v, as the path ordering measures it; `along`
// gets the place of the foot point on the segment (0 at q, 1 at v; 0 when p lies behind q).
double SegmentDistance(TPoint q, TPoint v, TPoint p, double* along = nullptr);

// One connected stroke. Closed when its start equals its end.
class TDrawPart {
 public:
  static constexpr int32_t HeadSize = 20;

  bool IsClosed() const { return Start == End; }
  // The squared distance from `p` to the part: for an open part to its nearer end (a tie
  // gives the end), for a closed part to its nearest line or arc (arcs count as their chords;
  // the first one wins a tie).
  TPartDistance DistanceTo(TPoint p) const;
  // Makes the part begin where `p` is nearest to it: an open part is reversed when its end
  // is nearer; a closed part is restarted at the nearer vertex of the command at `position`.
  void RotateClosedPart(TPoint p, int32_t position);
  // The same stroke run backwards: arcs change their direction.
  void Reverse();
  // Appends `other`, which starts where this part ends.
  void Append(const TDrawPart& other);
  // True when the part has a line or an arc.
  bool Draws() const;

  int64_t GetSaveSize() const;
  void Write(TRecordBuffer& out) const;
  void Read(TCodeRead* reader);

  std::vector<TDrawCommand> Commands;
  TPoint Start;
  TPoint End;
};

// Every stroke of one pen.
class TPenPart {
 public:
  static constexpr int32_t HeadSize = 42;

  // MoveTo the start of each part and its commands; with `fill` a closed part is a contour.
  void Draw(TDrawArea* area, bool fill) const;
  // Orders the parts into a short tool path by nearest neighbour from the pen's lower-left
  // corner; parts that meet are joined. Reports progress; a closed part that draws nothing
  // is dropped.
  void OrderDrawParts();
  // Recognises a reference cross: two straight strokes, one horizontal and one vertical.
  void DetectCross();
  void GrowBounds(TPoint a, TPoint b);
  bool IsEmpty() const { return Max.x < Min.x || Max.y < Min.y; }

  int64_t GetSaveSize() const;
  void Write(TRecordBuffer& out) const;
  void Read(TCodeRead* reader);

  std::vector<TDrawPart> DrawParts;
  TPoint Min{INT_MAX, INT_MAX};  // box of all drawn segment end points
  TPoint Max{INT_MIN + 1, INT_MIN + 1};
  double StrokeLength = 0;  // µm; a multiple of 10 after an import
  int32_t Reserved = 0;     // only stored
  int32_t PenMinimum = 0;   // smallest cutter x 1000 / scale of the engravings; 0 unmarked
  int16_t Pen = 0;
  bool Cross = false;
  TPoint CrossPoint;
};

// One pen's engraving colour and cutter.
struct TPenAssign {
  static constexpr int32_t RecordSize = 76;
  static constexpr int16_t NoColor = -99;  // colour number: no engraving colour
  static constexpr std::size_t NameSize = 64;

  int32_t Color = 0;  // Windows RGB
  int16_t ColorNumber = 0;
  int16_t ColorIndex = 0;             // place in the engraving-colour table; not stored
  std::string ColorName = "Schwarz";  // at most 63 bytes are stored
  int32_t CutterValue = 200;          // cutter diameter, µm
  int16_t CutterKind = 0;
  int16_t CutterIndex = 0;  // place in the cutter table; not stored

  friend bool operator==(const TPenAssign&, const TPenAssign&) = default;
};
using TPenAssigns = std::vector<TPenAssign>;

void WritePenAssigns(TCodeWrite* writer, const TPenAssigns& pens);
void WritePenAssigns(TRecordBuffer& out, const TPenAssigns& pens);
// Reads `count` assignments into `pens`, which ends up with `count` entries when the stream
// holds them; entries already there keep their two indexes. A negative count is damage
// (TLoadError 10); a short read leaves the reader failed.
void ReadPenAssigns(TCodeRead* reader, TPenAssigns& pens, int32_t count);

class THPGLFile {
 public:
  static constexpr int32_t HeadSize = 48;  // record bytes before the name

  // An empty drawing, to be read from a document.
  THPGLFile();
  // No imported plot is wider or higher than this (µm): no panel is ten metres long. Its
  // points lie within MaxPlotCoordinate of the plot's origin, far inside the document's
  // 32-bit coordinates, so that no point was cut at their limits on the way in.
  static constexpr int64_t MaxPlotSize = 10'000'000;
  static constexpr int64_t MaxPlotCoordinate = 1'000'000'000;

  // Imports the plot at `path`. Raises TLoadError 1 when it cannot be opened, 99 when the
  // user cancels in the progress dialog, 21 (HpglTooLarge) when its strokes are larger than
  // MaxPlotSize or reach beyond MaxPlotCoordinate.
  explicit THPGLFile(const std::filesystem::path& path);
  // Imports a plot already in memory; `name` becomes the drawing's name. Raises
  // TLoadError 99 and 21 as above.
  THPGLFile(std::string name, const void* data, std::size_t size);

  THPGLFile(const THPGLFile&) = delete;
  THPGLFile& operator=(const THPGLFile&) = delete;

  // No pens, empty box, plotter state reset.
  void Clear();
  // Current point (0, 0), pen up, absolute, pen 1.
  void ResetState();

  // Building, called by the parser (coordinates in µm).
  void AddPoint(int32_t x, int32_t y, bool penDown, bool relative);
  void AddArc(int32_t cx, int32_t cy, double sweep);
  void AddArcPiece(int32_t x, int32_t y, int32_t radius);
  void AddCommand(uint8_t type, int32_t x, int32_t y, int32_t radius);
  void SelectPen(int16_t number);
  void GrowBounds(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  // Draws every pen part but `skip` (-1 skips none) with the line width of its cutter and,
  // in colour mode, its colour; the caller sets the transform. Pens beyond the end of
  // `pens` draw with the default assignment.
  void Draw(TDrawArea* area, const TPenAssigns& pens, int skip, bool colour) const;

  int GetPenCount() const { return static_cast<int>(PenParts.size()); }
  TPenPart& GetPenPart(int i) { return PenParts[static_cast<std::size_t>(i)]; }
  const TPenPart& GetPenPart(int i) const { return PenParts[static_cast<std::size_t>(i)]; }
  bool IsEmpty() const { return Max.x < Min.x || Max.y < Min.y; }

  void OrderDrawParts();
  void DetectCrosses();

  // Record type 100 (see above); Read starts after the record head and raises TLoadError 10
  // for negative counts.
  void Write(TCodeWrite* writer) const;
  void Read(TCodeRead* reader);
  int64_t GetSaveSize() const;

  // Per-pen minimum: cleared to unmarked, then lowered for every engraving that uses the
  // drawing to cutter x 1000 / scale (INT_MAX for a scale that is not positive).
  void UpdatePenMinimum(const TPenAssigns& pens, int32_t scale);
  void ClearPenMarks();

  std::string Name;  // the path it was imported from
  TPoint Min{INT_MAX, INT_MAX};
  TPoint Max{INT_MIN + 1, INT_MIN + 1};
  TPenAssigns PenAssigns;
  int32_t SaveNumber = 0;  // 0: not to be saved
  int32_t Id = 0;          // read numbering of the store
  uint32_t Crc = 0;        // identity: CRC-32/BZIP2 of the plot's bytes
  bool Used = false;       // an engraving of the document uses it
  std::vector<TPenPart> PenParts;

 private:
  // Runs the command loop over the plot, then finishes pens and measures.
  void Parse(THPGLStream& stream);
  // Reads coordinate pairs until no number follows.
  void AddPairs(THPGLStream& stream);
  TPenPart& CurrentPenPart();

  // Plotter state while a plot is read.
  TPoint CurrentPoint;
  bool PenDown = false;
  bool Relative = false;
  int16_t PenNumber = 1;
  int CurrentPen = -1;  // index of the pen part of PenNumber; -1 not looked up yet
};
