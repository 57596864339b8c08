#pragma once
// The choice of material, colour and thickness for a panel outline, as the panel dialog makes
// it when it opens, and as the document window makes it for a price without showing the
// dialog. No widgets: the caller shows the lists, the selections and the messages.
//
// LoadMaterials finds the outline's material number in the table of its machining kind; a
// number that is not there takes the material with the nearest number (NoMat). SelectMaterial
// lists that material's colours and selects the colour with the wanted number (the last of
// equal numbers); without one the first colour (NoColor, unless no colour was chosen yet,
// -1). SelectColor lists the colour's thicknesses and selects the one nearest to the wanted
// thickness (the first of equal distances; NoThickFit when it differs); a thickness of -1
// selects none. Each step tells the user at most once, through the messages it queues.
//
// Thicknesses count as the lists show them: millimetres with two decimals, so a thickness is
// taken to whole hundredths of a millimetre (halves away from zero).
//
// A table without materials, a material without colours or a colour without thicknesses
// leaves nothing to choose: Fault() says which, and nothing further is selected.
#include <cstdint>
#include <string>
#include <vector>

#include "panel/files/Material.h"

class TMaterialChoice {
 public:
  enum TMessage : uint8_t {
    MsgNoMat,       // the material number is not in the table: the nearest material is used
    MsgNoColor,     // the colour number is not offered: the first colour is used
    MsgNoThickFit,  // the thickness is not offered: the nearest one is used
  };
  enum TFault : uint8_t {
    FaultNone,
    FaultNoMaterials,    // the table has no material (file missing or empty)
    FaultNoColors,       // the material offers no colour
    FaultNoThicknesses,  // the colour offers no thickness
  };

  // The table of machining kind `kind` (0 milling, 1 laser).
  explicit TMaterialChoice(uint8_t kind);

  // The material numbered `materialNumber`, then SelectMaterial.
  void LoadMaterials(int materialNumber, int colorNumber, int32_t thickness);
  // Material `index` of the table with its colours, then SelectColor of colour `colorNumber`.
  void SelectMaterial(int index, int colorNumber, int32_t thickness);
  // Colour `index` of Colors() with its thicknesses, then the one nearest to `thickness`.
  void SelectColor(int index, int32_t thickness);
  // Thickness `index` of Thicknesses(), or -1 for none.
  void SelectThickness(int index);

  // Messages queued since the last call, in the order they arose.
  std::vector<TMessage> TakeMessages();

  TFault Fault() const { return fault_; }
  uint8_t Kind() const { return kind_; }
  // Material names by data language, in table order.
  const std::vector<std::string>& MaterialNames() const { return materialNames_; }
  int MaterialIndex() const { return materialIndex_; }
  // "Nummer" of the selected material; -1 without one.
  int MaterialNumber() const;
  const TMatColorList& Colors() const { return colors_; }
  int ColorIndex() const { return colorIndex_; }
  const TMaterialColor* SelectedColor() const;
  // The selected colour's thicknesses as listed (µm, whole hundredths of a millimetre).
  const std::vector<int32_t>& Thicknesses() const { return thicknesses_; }
  int ThicknessIndex() const { return thicknessIndex_; }
  // The selected colour's row at the selected thickness; null without one.
  const TMatDicke* SelectedRow() const;
  // The selected thickness (µm), or -1.
  int32_t Thickness() const;

  // A thickness as a list shows it: two decimals of a millimetre, in micrometres.
  static int32_t ListedThickness(int32_t thickness);

 private:
  TMaterial table_;
  uint8_t kind_;
  TFault fault_ = FaultNone;
  std::vector<std::string> materialNames_;
  int materialIndex_ = -1;
  TMatColorList colors_;
  int colorIndex_ = -1;
  std::vector<int32_t> thicknesses_;
  int thicknessIndex_ = -1;
  std::vector<TMessage> messages_;
};
