#pragma once
// Fixed countersink and thread tables of round holes. A kind is the position in the hole
// dialog's list, whose entry 0 ("Keine" / "Keines") means none: countersink kinds 1..6,
// thread kinds 1..5. Rows are ordered by nominal diameter, strictly increasing.
//
// Lengths in micrometres, cone angles in 1/1000 degree (full angle). Row names are Windows-1252
// text as the dialog shows them; the fractional inch sizes end with '"'. Labels are the kinds'
// German names; the dialog shows each kind in the program's language from its own texts.
#include <cstdint>
#include <span>

struct TCountersinkRow {
  const char* Name;
  int32_t Nominal;    // screw or rivet diameter
  int32_t Bore;       // through-bore under the countersink
  int32_t Cone;       // cone diameter at the surface
  int32_t FlatDepth;  // cylindrical part at the surface before the cone begins
};

struct TCountersinkTable {
  const char* Label;
  int32_t ConeAngle;
  std::span<const TCountersinkRow> Rows;
};

struct TThreadRow {
  const char* Name;
  int32_t Nominal;
  int32_t Pitch;
};

struct TThreadTable {
  const char* Label;
  std::span<const TThreadRow> Rows;
};

inline constexpr int kCountersinkKinds = 6;
inline constexpr int kThreadKinds = 5;

// The table of a kind; null for 0 (none) and for any kind outside the tables.
const TCountersinkTable* CountersinkTable(int kind);
const TThreadTable* ThreadTable(int kind);
