#pragma once
// Shared by the element dialog tests: scripted prompts, the settings and the language put back
// afterwards, the engine's language installed (numbers shown with the language's separator),
// and a small cutter table.
#include <gtest/gtest.h>

#include <QtGui/QPalette>
#include <QtWidgets/QLabel>

#include <memory>
#include <string>

#include "designer/Modulchild/Modulchild.h"
#include "designer/Sprachen/Sprachen.h"
#include "panel/files/Cutters.h"
#include "panel/files/PanelServices.h"
#include "platform/qt/QtCanvas.h"
#include "tests/designer/main/main_fixture.h"

namespace dialogtest {

inline std::unique_ptr<TCutter> Cutter(const char* name, int32_t diameter, int32_t art = kCutterMilling,
                                       int32_t maxPitch = 0) {
  auto c = std::make_unique<TCutter>();
  c->Names = {name, name};
  c->SectionName = name;
  c->Durchmesser = diameter;
  c->Art = art;
  c->MaxGewSteigung = maxPitch;
  return c;
}

// The label's text colour as a Windows RGB value.
inline int32_t TextColor(const QLabel* label) {
  return platform::RgbFromColor(label->palette().color(QPalette::WindowText));
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { SwitchLanguage(kLanguageGerman); }
  void TearDown() override { SwitchLanguage(kLanguageGerman); }

  TScopedSettings settings_;
  TEngineLanguage engineLanguage_;
  TInstallUserLanguage installLanguage_{&engineLanguage_};
  designertest::ScriptedPrompts prompts_;
};

}  // namespace dialogtest
