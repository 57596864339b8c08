// The real design program serving the ordering tool: this test stands in for the ordering
// tool (its window class, its panel-data area, its start of "Quellix /I" minimised and its
// 300 ms timer that takes finished records over) and for the outside program of "/C".
#include <gtest/gtest.h>
#include <signal.h>

#include <QtCore/QProcess>
#include <QtCore/QTimer>

#include <map>
#include <string>
#include <vector>

#include "designer/Main/SingleInstance.h"
#include "exchange/Messages.h"
#include "exchange/PanelDataArea.h"
#include "panel/Preis/PreisFraes.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "panel/files/Cutters.h"
#include "panel/files/OptionsRecord.h"
#include "tests/exchange/panel_areas.h"
#include "panel/files/PanelServices.h"
#include "platform/core/record.h"
#include "platform/qt/ProgramStart.h"
#include "platform/qt/SharedMapping.h"
#include "platform/qt/WindowMessages.h"
#include "tests/support/program_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kPatienceMs = qxtest::kProgramPatienceMs;

class PanelDataProcessTest : public qxtest::ProgramProcessTest {
 protected:
  PanelDataProcessTest() : ProgramProcessTest(QStringLiteral(QX_QUELLIX), kInstanceName) {}

  void SetUp() override {
    ProgramProcessTest::SetUp();
    paneltest::LightenFirstColour(Install());
    ASSERT_TRUE(tool_.Register("Ordnix3.0"));
    timer_.setInterval(300);
    QObject::connect(&timer_, &QTimer::timeout, [this] { TakeOver(); });
  }
  void TearDown() override {
    timer_.stop();
    tool_.Unregister();
    ProgramProcessTest::TearDown();
  }

  std::filesystem::path Save(const std::string& name, const paneltest::TestPanel& panel) {
    return paneltest::SavePanel(Install() / "Frontplatten" / name, panel);
  }

  // The price the design program computes for a saved document, on this installation.
  int32_t ExpectedCents(const std::filesystem::path& file, std::string& scale) {
    const std::filesystem::path oldConf = GlobalOptions.ConfPath;
    GlobalOptions.ConfPath = Install();
    TCutters milling("Werkzeug.ini", false);
    TDocumentServices services;
    services.CutterTable = [&](uint8_t kind) { return kind == 0 ? &milling : nullptr; };
    services.MakePriceCalculation = MakePriceCalculation;
    int32_t cents = -1;
    {
      TInstallDocumentServices install(services);
      TPlatte doc;
      TOptionsRecord record;
      doc.LoadDocument(file, &record);
      TOptions options;
      UnpackOptions(options, record);
      cents = PriceInCents(doc.CalcPrice(options.GravurAus, options.KdMat, nullptr, &scale));
    }
    GlobalOptions.ConfPath = oldConf;
    return cents;
  }

  // RequestPanelData, line indexes from 70.
  void Request(const std::vector<std::string>& paths) {
    area_ = paneltest::WritePanelDataRequest(paths, 70);
    count_ = paths.size();
    taken_.clear();
    timer_.start();
  }
  static std::span<uint8_t, kFileInfoSize> Bytes(const platform::SharedView& view, size_t k) {
    return paneltest::InfoRecord(view, k);
  }
  // The ordering tool's timer: every filled or failed record is taken over (status 100);
  // when all are, the request ends and the area is closed.
  void TakeOver() {
    if (!area_) return;
    platform::SharedView view = area_.Map();
    size_t done = 0;
    for (size_t k = 0; k < count_; ++k) {
      const auto bytes = Bytes(view, k);
      const int32_t status = ReadFileInfoStatus(bytes);
      if (status == kFileInfoFilled || status == kFileInfoCannotOpen) {
        taken_[k] = DecodeFileInfo(bytes);
        WriteFileInfoStatus(bytes, kFileInfoConsumed);
      }
      if (ReadFileInfoStatus(bytes) == kFileInfoConsumed) ++done;
    }
    if (done == count_) {
      view.Unmap();
      area_.Close();
      timer_.stop();
    }
  }
  bool RequestDone() const { return !area_ && taken_.size() == count_; }

  std::string Log(QProcess& process) { return log_ += process.readAllStandardError().toStdString(); }
  size_t Occurrences(const std::string& text) const {
    size_t n = 0;
    for (size_t at = log_.find(text); at != std::string::npos; at = log_.find(text, at + 1)) ++n;
    return n;
  }
  static void Close(QProcess& process) {
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    process.waitForFinished(kPatienceMs);
  }

  platform::SharedMapping area_;
  size_t count_ = 0;
  std::map<size_t, TFileInfo> taken_;
  QTimer timer_;
  // The ordering tool's window: notes each ready message with the statuses of that moment.
  std::vector<std::vector<int32_t>> ready_;
  platform::MessageWindow tool_{[this](const platform::WindowMessage& m) -> intptr_t {
    if (m.message == MSG_INFOS_READY) {
      std::vector<int32_t> statuses;
      if (area_) {
        platform::SharedView view = area_.Map();
        for (size_t k = 0; k < count_; ++k) statuses.push_back(ReadFileInfoStatus(Bytes(view, k)));
      }
      ready_.push_back(statuses);
    }
    return 0;
  }};
  std::string log_;
};

TEST_F(PanelDataProcessTest, TheDesignProgramFillsTheRecordsAndTellsTheOrderingToolOnce) {
  const paneltest::TestPanel firstPanel{.Remark = std::string(2000, 'r')};
  const paneltest::TestPanel secondPanel{.Width = 120000, .Height = 80000, .Thickness = 3000, .Colour = 2,
                                         .Remark = "kurz"};
  const std::filesystem::path first = Save("Erste.vzk", firstPanel);
  const std::filesystem::path second = Save("Zweite.vzk", secondPanel);
  std::string firstScale, secondScale;
  const int32_t firstCents = ExpectedCents(first, firstScale);
  const int32_t secondCents = ExpectedCents(second, secondScale);
  ASSERT_GT(firstCents, 0);

  Request({first.string(), second.string()});
  QProcess program;
  {
    const qxtest::ScopedEnv minimised(platform::kStartMinimizedVariable, "1");
    Start(program, {"/I"});
  }
  ASSERT_TRUE(Wait([&] { return RequestDone() || program.state() == QProcess::NotRunning; })) << Log(program);
  ASSERT_TRUE(RequestDone()) << Log(program);
  qxtest::PumpUntil([] { return false; }, 700);  // a second message would come now

  ASSERT_EQ(ready_.size(), 1u) << Log(program);
  for (const int32_t status : ready_[0]) EXPECT_NE(status, kFileInfoWaiting) << "sent after the last record";
  paneltest::ExpectRecord(taken_[0], {.Path = first.string(), .LineIndex = 70, .MaterialNumber = 1, .ColourNumber = 1,
                                      .HeightUm = 100000, .WidthUm = 100000, .ThicknessUm = 2000, .Price = firstCents,
                                      .DiscountText = FitDiscountScale(firstScale),
                                      .Remark = firstPanel.Remark.substr(0, 1023), .Weight = 54,
                                      .Flags = paneltest::FlagsOf(firstPanel), .Status = kFileInfoFilled});
  paneltest::ExpectRecord(taken_[1], {.Path = second.string(), .LineIndex = 71, .MaterialNumber = 1, .ColourNumber = 2,
                                      .HeightUm = 80000, .WidthUm = 120000, .ThicknessUm = 3000, .Price = secondCents,
                                      .DiscountText = FitDiscountScale(secondScale), .Remark = "kurz",
                                      .Weight = 7776,  // 1.2 x 0.8 x 0.03 dm at 2700, in hundredths
                                      .Flags = paneltest::FlagsOf(secondPanel), .Status = kFileInfoFilled});

  // A second request goes to the running program: the first document, named in other
  // letters, is served from its open window.
  std::string upper = first.string();
  upper.replace(upper.size() - 9, 9, "ERSTE.VZK");
  Request({upper});
  QProcess again;
  Start(again, {"/i"});
  // The ordering tool keeps serving its window while the second start waits in its send.
  ASSERT_TRUE(Wait([&] { return again.state() == QProcess::NotRunning; }));
  EXPECT_EQ(again.exitCode(), 0);
  ASSERT_TRUE(Wait([&] { return RequestDone(); })) << Log(program);
  EXPECT_EQ(taken_[0].Status, kFileInfoFilled);
  EXPECT_EQ(taken_[0].Path, upper);
  EXPECT_EQ(taken_[0].Price, firstCents);
  EXPECT_EQ(taken_[0].Weight, 54);
  ASSERT_TRUE(Wait([&] { return ready_.size() == 2; }));
  Log(program);
  EXPECT_EQ(Occurrences("load document " + first.string()), 1u) << "no second window: " << log_;
  EXPECT_EQ(Occurrences("load document " + upper), 0u) << log_;

  // A missing document is reported in a message box, which waits for the user; the records
  // before it are answered, the ordering tool hears nothing until every record is.
  const std::string missing = (Install() / "Frontplatten" / "weg.vzk").string();
  Request({second.string(), missing});
  QProcess third;
  Start(third, {"/I"});  // waits in its send until the box is answered
  ASSERT_TRUE(Wait([&] { return taken_.count(0) > 0; })) << Log(program);
  qxtest::PumpUntil([] { return false; }, 700);
  EXPECT_EQ(taken_.size(), 1u);
  EXPECT_EQ(ready_.size(), 2u);
  EXPECT_EQ(program.state(), QProcess::Running);
  qxtest::KillProgram(program);
  qxtest::KillProgram(third);
}

TEST_F(PanelDataProcessTest, CreationRecordsBecomeNewPanels) {
  const std::vector<TFileCreateInfo> records = {
      {.Path = (Install() / "Neu1.vzk").string(), .HeightUm = 80000, .WidthUm = 100000, .RadiusUm = 2000,
       .Definition = "B 10 20 3.2;"},
      {.Path = (Install() / "Neu2.vzk").string(), .HeightUm = 40000, .WidthUm = 60000, .RadiusUm = 0,
       .Definition = ""},
  };
  const platform::SharedMapping area = paneltest::WriteFileCreateArea(records);
  QProcess program;
  Start(program, {"/C"});
  ASSERT_TRUE(Wait([&] {
    Log(program);
    return Occurrences("elements of record 1 inserted") > 0 || program.state() == QProcess::NotRunning;
  })) << log_;
  EXPECT_EQ(Occurrences("new panel " + records[0].Path), 1u) << log_;
  EXPECT_EQ(Occurrences("new panel " + records[1].Path), 1u) << log_;
  EXPECT_EQ(Occurrences("elements of record 0 inserted"), 1u) << log_;
  EXPECT_EQ(Occurrences("made no panel"), 0u) << log_;
  qxtest::KillProgram(program);
}

}  // namespace
