#pragma once
// The panel dialog ("Eigenschaften der Frontplatte" / "Frontpanel Properties"): the outline's
// shape, height and width (also as 19-inch height and width units), corner radii, thickness,
// material and colour from the material table of the machining kind, the machining kind, the
// production remark and two document options, with a preview of the outline and a live check
// of the size against the chosen thickness's limits.
//
// Unlike the other element dialogs it edits plain members, not a working element: the
// document window hands the outline in (HandIn), shows the dialog and on mrOK takes the
// members back (TakeBack), then recalculates the outline and switches the document's machining
// kind. The choice of material, colour and thickness is TMaterialChoice (MaterialChoice.h),
// which the document window also uses for a price without showing the dialog.
//
// `Busy` keeps the handlers that recompute the preview quiet while code writes controls;
// between two shows it stays set. `Ready` only gates the unit combo.
//
// A material table without materials, a material without colours or a colour without
// thicknesses leaves nothing to choose: the check label says so and OK stays disabled, at
// every access level.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "designer/Dialogs/Common/ElementDlg.h"
#include "panel/files/MaterialChoice.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class TIntegerEdit;
class QToolButton;
class TBorder;
class TNumberEdit;
class TPlatte;
class TPreviewBox;

class TEditBorderDlg : public TElementDlg {
 public:
  static constexpr int kHelpContext = 100;
  // The access level at which sizes beyond the thickness's limits are accepted.
  static constexpr int kUnlimitedSizeLevel = 64;

  explicit TEditBorderDlg(TPrompts& prompts, QWidget* parent = nullptr);
  ~TEditBorderDlg() override;

  // The document window's part: the outline and the document's customer-material and
  // in-fill options into the dialog, and after mrOK the dialog's values into the outline
  // (recalculated) and the options.
  void HandIn(const TBorder& outline, bool customerMaterial, bool fillEngravings);
  void TakeBack(TBorder& outline, bool& customerMaterial, bool& fillEngravings) const;

  // The text of a material-choice message in the current language.
  static std::string MessageText(TMaterialChoice::TMessage message);

  // Members the document window fills and reads (lengths in µm).
  std::unique_ptr<TPlatte> Preview;
  TBorder* PreviewBorder = nullptr;  // owned by Preview
  std::unique_ptr<TMaterialChoice> Material;  // material, colours and thicknesses shown
  bool Busy = true;
  uint8_t PanelUnit = 0;
  int MaterialNumber = 1;
  int ColorNumber = -1;  // -1: none chosen yet
  int32_t PreisBasis = 0;
  int32_t PreisVolumen = 0;
  int32_t PreisFlaeche = 0;
  int32_t Dichte = 0;
  int32_t Farbe = 0;
  int32_t Thickness = -1;  // -1: none chosen yet
  // The depth of the document's deepest plane (pocket), set by the document window before
  // each show; 0: none. A thickness at or under it fails the check (PlaneTooDeep).
  int32_t DeepestPlane = 0;
  int32_t PanelHeight = 100000;
  int32_t PanelWidth = 100000;
  std::array<int32_t, 10> Special{};  // [0..3] corner radii, [4] radii differ, rest kept

  // Handlers.
  void FormShow() override;
  void FormClose() override;
  void OKBtnClick() override;  // the document window takes the values back
  std::vector<QWidget*> StoredTextFields() const override;
  void UpdatePre();
  void ComboBoxEChange();
  void EditSpezial1Change();
  void CheckSameVClick();
  void ComboMatClick();
  void ComboFarbeClick();
  void ComboDClick();
  void ComboFertTypeChange();
  void ComboSystemChange();
  void Radio3HEClick();
  void Radio6HEClick();
  void EditHEChange();
  void EditTEChange();

  // Routines.
  static double HeightFromHE(int system, int he);  // millimetres
  void ReadControls();
  void WriteControls(int unit);
  void UpdatePreview();
  // The size against the material's limits, the corner radii against the size (at most
  // half the shorter side) and the thickness against the deepest plane (it must stay
  // thicker); the result on the error line, OK waiting on an error.
  void CheckSizes();
  // The thickness OK would take back (µm): ComboD's text, else `Thickness`.
  int32_t ChosenThickness() const;
  // The largest corner radius that the outline's shape uses (µm; 0 for an ellipse).
  int32_t LargestRadius() const;
  void LoadMaterials();
  void LoadColors();
  void FillThicknesses();
  void TakeColorValues();
  void ClearColors();
  // A thickness text of ComboD (millimetres, the language's separator) in µm; -1 when it
  // is no number.
  static int32_t ThicknessOfText(const QString& text);

  // Controls, named as their object names.
  QComboBox* ComboForm = nullptr;
  TNumberEdit* EditH = nullptr;
  TNumberEdit* EditB = nullptr;
  QToolButton* CalcHBtn = nullptr;
  QToolButton* CalcBBtn = nullptr;
  QComboBox* ComboBoxE = nullptr;
  QLabel* LabelBE = nullptr;
  QComboBox* ComboD = nullptr;
  QComboBox* ComboMat = nullptr;
  QComboBox* ComboFarbe = nullptr;
  QCheckBox* CheckKdMat = nullptr;
  QGroupBox* GroupBox19 = nullptr;
  QComboBox* ComboSystem = nullptr;
  QRadioButton* Radio3HE = nullptr;
  QRadioButton* Radio6HE = nullptr;
  TIntegerEdit* EditHE = nullptr;
  TIntegerEdit* EditTE = nullptr;
  QLabel* LabelTE = nullptr;
  QGroupBox* GroupSpezial = nullptr;
  std::array<TNumberEdit*, 4> EditSpezial{};  // EditSpezial1 .. EditSpezial4
  std::array<QLabel*, 4> LabelESpezial{};
  QCheckBox* CheckSameV = nullptr;
  QComboBox* ComboFertType = nullptr;
  QLabel* LabelFert = nullptr;
  QPlainTextEdit* MemoBemerk = nullptr;
  QCheckBox* CheckGravAus = nullptr;
  QFrame* Panel1 = nullptr;
  TPreviewBox* PaintBox = nullptr;

 protected:
  void Translate() override;

 private:
  void BuildControls();
  // Shows and drains the material choice's messages.
  void ShowMaterialMessages();
  // The material choice's lists and selections into the combos.
  void ShowColors();
  void ShowThicknesses();
};
