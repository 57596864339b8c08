#pragma once
// D-hole (element type etDHole): a round hole of diameter D about its position with one
// straight flat, or two opposite ones, milled by a cutter of diameter c whose radius rounds
// the corners between flat and circle. With one flat, F is the distance from the far side of
// the circle to the flat; with two, the distance between the flats. The flat is drawn only
// while c <= F < D; otherwise the hole is a plain circle.
//
// Units: micrometres; the angle in 1/1000 degree turns the flat about the position (angle 0:
// the flat on the +x side).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "panel/elements/Element.h"

class TDHole : public TElement {
 public:
  static constexpr int RecordSize = 39;

  // A new D-hole: copied from `source` when given (sizes, flats, angle, cutter, automatic
  // cutter, flags, unit; not the position), else cutter 3000, angle 0, one flat, automatic
  // cutter and the unit defaults. Call as TDHole(owner) for no template.
  explicit TDHole(TElementOwner* owner, const TDHole* source = nullptr);
  // Reads the record body from `reader`.
  TDHole(TElementOwner* owner, TCodeRead* reader);
  ~TDHole() override;

  void Save(TCodeWrite* writer) override;  // mirrors AutoCutter into FlagAutoCutter first
  void Load(TCodeRead* reader) override;
  int GetSaveSize() override;  // RecordSize
  bool CanMirror() override;
  void MirrorX() override;  // SetAngle(180000 - angle)
  // Contour points and cutter radius; the extent is measured by drawing; the path length
  // is measured again on demand.
  void Recalc() override;
  void Draw(TDrawArea* area, bool full) override;
  // The largest milling cutter that fits the flat (up to 2, 2.5 or 3 mm by how much of the
  // circle the flats leave); its diameter becomes CutterDiameter. The cutter's index, or -1
  // (cutter diameter kept) without a table, for diameter 0 or when none fits.
  int SelectCutter(TCutters* cutters) override;
  void SetUnitDefaults() override;

  // Whether the flat is drawn: c <= F < D.
  bool FlatInEffect() const;

  // Old library entries of "D-Bohrungen" name a D-hole in their element key, for example
  // "E10,5x08,0": the 4 characters before the first 'x' give the diameter, the 4 after it the
  // flat distance, each as two digits, a separator and one decimal digit, in millimetres; a
  // key that does not start with 'E' has two flats.
  struct KeyForm {
    int32_t Diameter = 0;
    int32_t FlatDistance = 0;
    bool TwoFlats = false;
  };
  // Nothing for a key without that shape.
  static std::optional<KeyForm> ParseKey(std::string_view key);
  // The D-hole such a key describes, at `position` with the entry's angle and flags, unit mm,
  // automatic cutter, its cutter chosen from `cutters` (the milling table). Null for a key
  // without the expected shape.
  static std::unique_ptr<TDHole> FromKey(TElementOwner* owner, std::string_view key,
                                         TPoint position, int angle, int32_t flags,
                                         TCutters* cutters);

  // Computed contour points, relative to the position and already turned by the angle:
  // [0] P1 where the cutter touches the circle, [1] P2 where it touches the flat, [2] P3 and
  // [3] P4 the same at the other end of the flat, [4] P5 the far side of the circle.
  std::array<TPoint, 5> Points{};
  int32_t CutterRadius = 0;       // computed: half the cutter diameter, truncated
  int32_t Diameter = 10000;       // D
  int32_t FlatDistance = 8000;    // F
  int32_t CutterDiameter = 3000;  // c
  bool TwoFlats = false;
  bool AutoCutter = true;  // the cutter is chosen by SelectCutter
};
