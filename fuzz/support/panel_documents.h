#pragma once
// Panel documents for the document targets: the shipped configuration in place, documents
// of every element class made and written by the engine's own writers, and the round trip
// that a document which loads must survive.
#include <cstdint>
#include <string>
#include <vector>

#include "panel/files/OptionsRecord.h"

class TBorder;
class TPlatte;

namespace qxfuzz {

// The shipped installation's tables, fonts and libraries, and an HPGL store for every
// document, installed as the design program does at start; once per process.
void UseShippedConfiguration();

// The documents the seeds are made of: every element class, several of each kind that the
// record layout distinguishes, nested groups, a long remark, and one document long enough
// for several compressed blocks.
std::vector<std::vector<uint8_t>> SampleFiles();   // as SaveDocument writes them (compressed)
std::vector<std::vector<uint8_t>> SampleImages();  // memory images: whole documents and selections

// A new panel outline of width x height micrometres, appended to the empty `doc`.
TBorder* AddOutline(TPlatte& doc, int32_t width, int32_t height);

// What a loaded document is used for: every element drawn, measured, checked and hit, and
// the whole document drawn.
void UseElements(TPlatte& doc);

// Everything a document stores, as one whole-document image (selection cleared).
std::vector<uint8_t> StoredImage(TPlatte& doc, const TOptionsRecord* options);

inline std::string AsString(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace qxfuzz
