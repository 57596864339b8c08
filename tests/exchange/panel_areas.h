#pragma once
// Shared by the tests of the panel areas: saved documents of known figures, a material file
// whose first colour has a known density, and the areas as the ordering tool and an outside
// program write them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/PanelDataArea.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/files/OptionsRecord.h"
#include "platform/core/record.h"
#include "platform/qt/SharedMapping.h"
#include "tests/support/temp_dir.h"

namespace paneltest {

struct TestPanel {
  int32_t Width = 100000;
  int32_t Height = 100000;
  int32_t Thickness = 2000;
  int32_t Colour = 1;
  std::string Remark;
  bool GravurAus = BuiltInDefaultOptions().GravurAus;
  bool KdMat = BuiltInDefaultOptions().KdMat;
};

// The panel saved by our own writer as `file`, in the first material.
inline std::filesystem::path SavePanel(const std::filesystem::path& file, const TestPanel& panel) {
  TPlatte doc;
  auto* border = dynamic_cast<TBorder*>(doc.NewElement(etBorder, 0, 0, 0, false));
  border->Width = panel.Width;
  border->Height = panel.Height;
  border->Thickness = panel.Thickness;
  border->ColorNumber = panel.Colour;
  border->Remark = panel.Remark;
  border->Recalc();
  TOptions options = BuiltInDefaultOptions();
  options.GravurAus = panel.GravurAus;
  options.KdMat = panel.KdMat;
  TOptionsRecord record;
  PackOptions(options, record);
  doc.SaveDocument(file, &record);
  return file;
}

// Gives the first colour of the first material of the installation's Material.ini the
// density 27, so a panel of 100 x 100 x 2 mm in it weighs 54.
inline void LightenFirstColour(const std::filesystem::path& install) {
  std::string materials = qxtest::ReadAll(install / "Material.ini");
  const size_t at = materials.find("Dichte1=2700");
  ASSERT_NE(at, std::string::npos);
  materials.replace(at, 12, "Dichte1=27");
  std::ofstream(install / "Material.ini", std::ios::binary) << materials;
}

inline std::span<uint8_t, kFileInfoSize> InfoRecord(const platform::SharedView& view, size_t k) {
  return std::span<uint8_t, kFileInfoSize>(view.WritableData() + 4 + k * kFileInfoSize, kFileInfoSize);
}

// The ordering tool's request: its area with one waiting record per path, line indexes
// counted from `firstLine`.
inline platform::SharedMapping WritePanelDataRequest(const std::vector<std::string>& paths, int32_t firstLine) {
  platform::SharedMapping area = platform::SharedMapping::Create(kPanelDataAreaName, paths.size() * kFileInfoSize + 100);
  EXPECT_TRUE(area && !area.AlreadyExisted());
  const platform::SharedView view = area.Map();
  if (!view.IsWritable()) return area;
  platform::record::PutInt32(view.WritableData(), static_cast<int32_t>(paths.size()));
  for (size_t k = 0; k < paths.size(); ++k) {
    TFileInfo info;
    info.Path = paths[k];
    info.LineIndex = firstLine + static_cast<int32_t>(k);
    EncodeFileInfo(info, InfoRecord(view, k));
  }
  return area;
}

// The panel-creation area of a program outside the system.
inline platform::SharedMapping WriteFileCreateArea(const std::vector<TFileCreateInfo>& records) {
  platform::SharedMapping area = platform::SharedMapping::Create(kPanelCreateAreaName, 4 + records.size() * kFileCreateSize);
  const platform::SharedView view = area.Map();
  EXPECT_TRUE(view.IsWritable());
  if (!view.IsWritable()) return area;
  platform::record::PutInt32(view.WritableData(), static_cast<int32_t>(records.size()));
  for (size_t k = 0; k < records.size(); ++k)
    EncodeFileCreateInfo(records[k], std::span<uint8_t, kFileCreateSize>(view.WritableData() + 4 + k * kFileCreateSize,
                                                                        kFileCreateSize));
  return area;
}

// Every field of a record.
inline void ExpectRecord(const TFileInfo& got, const TFileInfo& want) {
  SCOPED_TRACE(want.Path);
  EXPECT_EQ(got.Path, want.Path);
  EXPECT_EQ(got.LineIndex, want.LineIndex);
  EXPECT_EQ(got.MaterialNumber, want.MaterialNumber);
  EXPECT_EQ(got.ColourNumber, want.ColourNumber);
  EXPECT_EQ(got.HeightUm, want.HeightUm);
  EXPECT_EQ(got.WidthUm, want.WidthUm);
  EXPECT_EQ(got.ThicknessUm, want.ThicknessUm);
  EXPECT_EQ(got.Price, want.Price);
  EXPECT_EQ(got.DiscountText, want.DiscountText);
  EXPECT_EQ(got.Remark, want.Remark);
  EXPECT_EQ(got.Weight, want.Weight);
  EXPECT_EQ(got.Flags, want.Flags);
  EXPECT_EQ(got.Status, want.Status);
}

inline int32_t FlagsOf(const TestPanel& panel) {
  return (panel.GravurAus ? kFileInfoInFill : 0) | (panel.KdMat ? kFileInfoCustomerMaterial : 0);
}

}  // namespace paneltest
