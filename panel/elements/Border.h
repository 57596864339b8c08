#pragma once
// The panel outline (element type etBorder): the panel itself, always the first element of a
// document, with its lower-left corner as reference point. It holds the outline shape (a
// rectangle with four corner radii, or the ellipse inscribed in width x height), thickness,
// material and colour with their prices and density, the machining kind and the production
// remark.
//
// Units: micrometres; prices as the material file gives them (thousandths of the currency
// unit); colours Windows RGB. Texts are Windows-1252.
#include <array>
#include <cstdint>
#include <string>

#include "panel/elements/Element.h"
#include "panel/elements/PanelOutline.h"

class TBorder : public TElement, public TPanelOutline {
 public:
  // Record body: a fixed part, then the remark bytes.
  static constexpr int FixedRecordSize = 351;
  // The remark's length is stored in 16 signed bits; longer remarks are cut to this in the
  // record and in the save size alike.
  static constexpr int MaxRemarkLength = 32767;
  // The stored name fields hold this many bytes including the terminating NUL.
  static constexpr int NameFieldSize = 128;

  enum Shape : uint8_t {
    ShapeRectangle = 0,  // "Rechteckige Grundplatte", corner radii in Params[0..3]
    ShapeEllipse = 1,    // "Elliptische Grundplatte"
  };

  // Machining kinds; each has its own material, cutter and price tables.
  enum Machining : uint8_t {
    MachiningMilling = 0,  // "CNC-Fräsen"
    MachiningLaser = 1,    // "Laserschneiden"
  };

  // Indices of Params.
  enum : int {
    ParamRadius1 = 0,  // lower left
    ParamRadius2 = 1,  // lower right
    ParamRadius3 = 2,  // upper right
    ParamRadius4 = 3,  // upper left
    ParamIndividualRadii = 4,  // 0: all corners take radius 1 ("Identische Werte")
  };

  // A new outline: 100 x 100 mm (unit not set yet counts as millimetres), no thickness,
  // material 1 colour 1 in grey, milling.
  explicit TBorder(TElementOwner* owner);
  // Reads the record body from `reader`, then refreshes the material data.
  TBorder(TElementOwner* owner, TCodeRead* reader);
  ~TBorder() override;

  void Save(TCodeWrite* writer) override;
  void Load(TCodeRead* reader) override;
  int GetSaveSize() override;  // FixedRecordSize + stored remark length
  bool CanMirror() override;
  void MirrorX() override;
  void Recalc() override;
  void Draw(TDrawArea* area, bool full) override;
  void SetUnitDefaults() override;

  // Refreshes colour name, RGB colour, prices and density from the material table of the
  // machining kind. A withdrawn colour is replaced through the material's replacement map
  // (the chain followed until a colour is found); then ColorReplaced is set and
  // ReplacedColorName keeps the name before. A colour that cannot be found, also through a
  // replacement chain that ends nowhere or runs in a circle, changes nothing. The material
  // name is not touched. A broken material file raises TConfigError.
  virtual void UpdateMaterial();

  // TPanelOutline
  int32_t GetThickness() const override { return Thickness; }
  uint8_t GetMachiningKind() const override { return MachiningKind; }

  // Bytes of the remark that go into the record.
  int StoredRemarkLength() const;

  uint8_t ShapeKind = ShapeRectangle;  // other values draw nothing
  int32_t Width = 0;                   // along x before rotation
  int32_t Height = 0;                  // along y before rotation
  int32_t Thickness = -1;              // -1: none chosen yet
  int32_t MaterialNumber = 1;          // "Nummer" of the material; stored in 16 bits
  int32_t ColorNumber = 1;             // N of the colour keys; stored in 16 bits
  int32_t Color = 0xC0C0C0;            // fill colour of the drawing
  int32_t BasePrice = 0;               // "PreisBasis"
  int32_t VolumePrice = 0;             // "PreisVolumen"
  int32_t AreaPrice = 0;               // "PreisFlaeche"
  int32_t Density = 0;                 // "Dichte"; not stored, refreshed from the material file
  std::string MaterialName;            // stored in NameFieldSize bytes
  std::string ColorName;               // in the data language; stored in NameFieldSize bytes
  std::array<int32_t, 10> Params{};    // see the Param indices; [5]..[9] kept as they are
  std::string QuoteMaterialName;       // as the panel dialog shows it; for quotations, not stored
  std::string QuoteColorName;          // as the panel dialog shows it; for quotations, not stored
  std::string Remark;                  // production remark
  uint8_t MachiningKind = MachiningMilling;  // stored in the byte after the remark length
  std::string ReplacedColorName;       // colour name before the last automatic replacement
  bool ColorReplaced = false;          // UpdateMaterial replaced a withdrawn colour
};
