#pragma once
// Round hole (element type etHole): a bore of a nominal diameter about its position, which
// may be countersunk for a screw or rivet, threaded and blind. Countersink and thread values
// come from the fixed tables of HoleTables.h unless the user typed them ("free" parameters).
//
// Units: lengths in micrometres, the cone angle in 1/1000 degree (the full angle of the
// cone). Depths are measured from the panel surface downwards.
//
// A cone angle has a cone only strictly between 0 and 180 degrees. Any other value (also the
// 0 that a countersink gets before its table lookup succeeded) has no cone: the cone depth is
// 0 and the countersink is a flat step of the cone diameter down to the flat depth. CheckGeometry
// accepts 0 to 180 degrees inclusive (180 is a flat counterbore; 0, a cone that never narrows,
// is drawn and measured as the same step) and refuses any other angle with CheckConeAngle.
#include <cstdint>

#include "panel/elements/Element.h"

class THole : public TElement {
 public:
  // Record body: a base part, then an extension that only documents of ExtensionVersion
  // and later carry (it is always written).
  static constexpr int BaseRecordSize = 27;
  static constexpr int ExtensionSize = 30;
  static constexpr int RecordSize = BaseRecordSize + ExtensionSize;
  static constexpr int ExtensionVersion = 26;
  // The depth is stored in 24 signed bits.
  static constexpr int32_t MinStoredDepth = -8388608;
  static constexpr int32_t MaxStoredDepth = 8388607;
  // The largest cone angle (a flat counterbore).
  static constexpr int32_t MaxConeAngle = 180000;

  // Results of CheckGeometry.
  enum : int {
    CheckOk = 0,
    CheckNoMillingCutter = -2,  // no milling cutter fits into the bore
    CheckNoThreadCutter = -3,   // no thread cutter for the thread
    CheckConeAngle = -4,        // cone angle below 0 or above 180 degrees
    CheckFlatDepth = -5,        // negative flat depth
  };

  // A new hole: copied from `source` when given (Assign), else diameter 3000, plain, through.
  // Call as THole(owner) for no template.
  explicit THole(TElementOwner* owner, const THole* source = nullptr);
  // Reads the record body from `reader` (the extension only from version 26 on).
  THole(TElementOwner* owner, TCodeRead* reader);
  ~THole() override;

  void Save(TCodeWrite* writer) override;
  void Load(TCodeRead* reader) override;
  int GetSaveSize() override;  // RecordSize
  bool CanMirror() override;
  void MirrorX() override;
  void MirrorY() override;
  bool IsSideIndependent() override;  // only without countersink and thread
  // Looks up missing table values, computes cone depth, core diameter, extent and path length.
  void Recalc() override;
  void Draw(TDrawArea* area, bool full) override;
  int CheckGeometry(TCutters* cutters) override;  // CheckOk or one of the codes above
  // The smallest bore CheckGeometry lets through with `cutters` (the bore is the diameter,
  // the core diameter of a thread or the bore diameter of a countersink): the diameter of
  // the smallest milling cutter, in µm; -1 when no milling cutter fits any bore (no table,
  // or none with a positive diameter).
  static int32_t SmallestBore(const TCutters* cutters);
  void SetUnitDefaults() override;

  // Copies every property of `source` (position, sizes, kinds, free flags, blind, depth,
  // flags, unit), not its angle. Nothing for null.
  virtual void Assign(const THole* source);

  // Bore, cone diameter, flat depth and cone angle from the countersink table: the row of the
  // diameter (its index is returned), or values interpolated between the two rows around it,
  // or the last row's beyond the table (both return -1). Below the first row, or without a
  // table for the kind, nothing changes and -1 is returned.
  int LookupCountersink();
  // The pitch of the first thread row within 10 µm of the diameter, and that row's index;
  // pitch 0 and -1 when none matches.
  int LookupThread();
  // Diameter of the opening at depth `d` below the surface (d limited to the depth of a
  // blind hole): the cone's diameter inside the countersink, else the bore diameter.
  int DiameterAtDepth(int d);
  // How deep into the cone depth `d` lies (limited as above); the cone depth below it.
  int ConeDepthAt(int d);

  // True when the cone angle has a cone (strictly between 0 and 180 degrees).
  bool HasUsableConeAngle() const { return ConeAngle > 0 && ConeAngle < MaxConeAngle; }

  int32_t Diameter = 3000;       // nominal diameter
  int32_t Pitch = 0;             // thread pitch; 0 = look it up
  int32_t BoreDiameter = 0;      // through-bore under a countersink; 0 = look it up
  int32_t ConeDiameter = 0;      // countersink cone at the surface
  int32_t FlatDepth = 0;         // cylindrical part at the surface before the cone
  int32_t ConeAngle = 0;         // full cone angle
  int32_t ConeDepth = 0;         // computed
  int32_t CoreDiameter = 0;      // computed: thread core
  int32_t Depth = 0;             // of a blind hole
  uint8_t CountersinkKind = 0;   // 0 none, 1..kCountersinkKinds
  uint8_t ThreadKind = 0;        // 0 none, 1..kThreadKinds
  bool FreeCountersink = false;  // countersink values typed by the user
  bool FreeThread = false;       // pitch typed by the user
  bool Blind = false;            // the depth applies
};
