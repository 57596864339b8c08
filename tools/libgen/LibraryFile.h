#pragma once
// Writers of the default library: the pictures of a part (placeable metafiles) and the
// library file that holds the parts (layout in panel/files/LibElementIO.h).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/libgen/Description.h"

class THPGLFile;

namespace libgen {

// Pictures are drawn in units of 10 µm, vector drawings in micrometres.
constexpr int kUnitsPerInch = 2540;
constexpr int kMicronsPerUnit = 10;

// The box of a part's cut-outs in picture units, y down, as its pictures hold it.
struct UnitBox {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
};
UnitBox PartBox(const Part& part);

// The part as a placeable metafile: its cut-outs outlined in black, filled white in the
// colour picture and not filled in the outline picture, and a cross in the marker colour
// at its reference point.
std::string Picture(const Part& part, bool colour);

// The part as an HP-GL plot: its cut-outs in pen 1 (arcs as arcs), a cross in pen 8 at its
// reference point.
std::string HpglText(const Part& part);
// The part as the vector data of a library element: the plot imported and stored as one
// drawing record in a memory image of the document format (DrawingImage).
std::string VectorImage(const Part& part);
std::string DrawingImage(const THPGLFile& drawing);

// One element of a library file: its head values and its data.
struct ElementData {
  std::string Key;
  std::vector<std::string> Names;
  int32_t Options = 0;
  int32_t Price = 0;
  int32_t NominalWidth = 0;
  int32_t NominalHeight = 0;
  bool Vector = false;
  std::string First;   // outline picture (pictures only)
  std::string Second;  // colour picture, or the vector record's memory image
};

// The bytes of a library file.
std::string LibraryFile(const std::string& key, const std::vector<std::string>& names,
                        const std::vector<ElementData>& elements);

// Every library of the description: its file name (key + ".QXL") and its bytes.
struct GeneratedFile {
  std::string Name;
  std::string Bytes;
};
std::vector<GeneratedFile> GenerateLibraries(const Description& description);

}  // namespace libgen
