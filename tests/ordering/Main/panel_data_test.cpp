// The panel-data link against a peer process that answers as the design program does
// (designer_peer.cpp): requests, the timer's looks, lines added or removed meanwhile, a
// design program that never answers, and a block that is still held.
#include <QtCore/QStringList>

#include "exchange/PanelDataArea.h"
#include "ordering/Main/SingleInstance.h"
#include "platform/qt/SharedMapping.h"
#include "window_fixture.h"

namespace {

using mainftest::WindowTest;

class PanelDataTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    form_ = Make(QX_DESIGNER_PEER);
    ASSERT_TRUE(form_->InstanceWindow().Register(kInstanceName));
  }
  void TearDown() override { form_.reset(); }

  std::string Document(const std::string& name) { return dir_.Write(name, "panel " + name).string(); }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    for (const QString& line : QString::fromStdString(qxtest::ReadAll(log_)).split('\n', Qt::SkipEmptyParts))
      lines.push_back(line.toStdString());
    return lines;
  }
  // Waits until the peer has answered `count` requests in all.
  bool Answered(int count) {
    return mainftest::Pump([&] {
      int sent = 0;
      for (const std::string& line : Log()) sent += line == "sent";
      return sent >= count;
    });
  }
  int32_t State(int line) const { return form_->Order->Lines[static_cast<size_t>(line)]->State; }

  std::filesystem::path log_ = dir_.path() / "peer.log";
  qxtest::ScopedEnv logEnv_{"QX_PEER_LOG", log_.string()};
  qxtest::ScopedEnv answersEnv_{"QX_PEER_ANSWERS", std::string("1")};
  std::unique_ptr<TMainForm> form_;
};

TEST_F(PanelDataTest, ThreeLinesAnsweredOneTenOne) {
  setenv("QX_PEER_ANSWERS", "1,10,1", 1);
  for (const char* name : {"a.vzk", "b.vzk", "c.vzk"}) form_->AddPanelLine(Document(name));
  form_->Order->Lines[2]->Quantity = 10;
  form_->RequestPanelData();
  ASSERT_EQ(form_->PanelDataLink().PendingRecords(), 3);
  ASSERT_TRUE(Answered(1)) << ::testing::PrintToString(Log());
  EXPECT_EQ(Log(), (std::vector<std::string>{"start /I", "record " + Document("a.vzk"),
                                             "record " + Document("b.vzk"), "record " + Document("c.vzk"),
                                             "sent"}));

  // The first look takes the records into their lines.
  form_->Timer1Timer();
  EXPECT_EQ(State(0), 0);
  EXPECT_EQ(State(1), kStateDefect);
  EXPECT_EQ(State(2), 0);
  EXPECT_TRUE(form_->PanelDataLink().Pending());
  EXPECT_EQ(form_->Order->Lines[0]->Price, 1000);
  EXPECT_EQ(form_->Order->Lines[0]->Remark, "Entwurf 1");
  EXPECT_EQ(form_->Order->Lines[2]->Factor, 95000);  // ten pieces: the step of the new table
  EXPECT_EQ(Cell(*form_, 0, TColBreite), "100,00");
  EXPECT_EQ(Cell(*form_, 1, TColBemerk), "Defekt");
  EXPECT_EQ(Cell(*form_, 1, TColPreis), "xx.xx");
  EXPECT_TRUE(form_->Order->Modified);

  // The request ends one look later: renumbered and recalculated.
  form_->Timer1Timer();
  EXPECT_FALSE(form_->PanelDataLink().Pending());
  EXPECT_EQ(Cell(*form_, 0, TColPos), "  1");
  EXPECT_EQ(Cell(*form_, 2, TColPos), "  3");
  EXPECT_EQ(form_->Order->Sum, 1000 + 28500);
  EXPECT_EQ(form_->LabelZWSum->text().toStdString(), "295,00 EUR");
  // Nothing more to ask for: no further start.
  form_->Timer1Timer();
  EXPECT_EQ(Log().size(), 5u);
}

// A panel whose file vanished is a defect line out of every total, whatever the design program
// still has open; so it stays in the saved project opened by a new start, and a project saved
// with such a line priced opens with it defect.
TEST_F(PanelDataTest, APanelWhoseFileVanishedIsDefectAndOutOfTheTotals) {
  setenv("QX_PEER_ANSWERS", "1,10", 1);
  const std::string b = Document("B.vzk");
  const std::string never = (dir_.path() / "new1.vzk").string();
  form_->AddPanelLine(b);
  form_->AddPanelLine(never);
  form_->RequestPanelData();
  ASSERT_TRUE(Answered(1));
  form_->Timer1Timer();
  form_->Timer1Timer();
  ASSERT_EQ(State(0), 0);
  ASSERT_EQ(State(1), kStateDefect);
  EXPECT_EQ(form_->LabelZWSum->text().toStdString(), "10,00 EUR");

  // B.vzk is renamed away; the design program, which still shows it, answers with its data.
  std::filesystem::rename(b, dir_.path() / "B-alt.vzk");
  setenv("QX_PEER_ANSWERS", "1", 1);
  form_->RefreshBtnClick();
  EXPECT_EQ(Cell(*form_, 0, TColPos), "  1*");
  EXPECT_EQ(Cell(*form_, 0, TColPreis), "xx.xx");
  ASSERT_TRUE(Answered(2));
  form_->Timer1Timer();
  form_->Timer1Timer();
  const auto expectDefect = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(State(0) & kStateDefect);
    EXPECT_EQ(Cell(*form_, 0, TColPreis), "xx.xx");
    EXPECT_EQ(Cell(*form_, 1, TColPreis), "xx.xx");
    EXPECT_EQ(form_->Order->Sum, 0);
    EXPECT_EQ(form_->LabelZWSum->text().toStdString(), "0,00 EUR");
  };
  expectDefect("answered from the open window");
  EXPECT_EQ(Cell(*form_, 0, TColPos), "  1");
  form_->RefreshBtnClick();
  EXPECT_FALSE(form_->PanelDataLink().Pending()) << "nothing changed since";
  expectDefect("refreshed again");

  // Saved, and opened by a new start.
  const auto project = dir_.path() / "P.vzp";
  prompts_.saveAnswers = {project};
  ASSERT_TRUE(form_->FileSaveItemClick());
  form_.reset();
  form_ = Make(QX_DESIGNER_PEER);
  ASSERT_TRUE(form_->InstanceWindow().Register(kInstanceName));
  form_->ReplaceOrder(project.string());
  expectDefect("after a new start");

  // A project saved with the line priced and the missing file's stamp.
  {
    TAuftrag saved(project.string());
    auto& line = static_cast<TFile&>(*saved.Lines[0]);
    line.State = 0;
    saved.StoreFileStamp(0);
    ASSERT_TRUE(saved.WriteOrderFile(false));
  }
  form_->FileNewItemClick();
  form_->ReplaceOrder(project.string());
  expectDefect("saved priced without its file");
}

TEST_F(PanelDataTest, NoLineNeedingDataStartsNothing) {
  PanelWithData(*form_, Document("a.vzk"), 100);
  form_->RefreshBtnClick();
  EXPECT_FALSE(form_->PanelDataLink().Pending());
  form_->Timer1Timer();
  EXPECT_FALSE(std::filesystem::exists(log_));
}

TEST_F(PanelDataTest, ALineAddedMeanwhileIsRequestedNext) {
  form_->AddPanelLine(Document("a.vzk"));
  form_->RequestPanelData();
  form_->AddPanelLine(Document("b.vzk"));
  form_->RequestPanelData();  // one request at a time
  form_->RenumberRows(-1);
  EXPECT_EQ(form_->PanelDataLink().PendingRecords(), 1);
  EXPECT_EQ(Cell(*form_, 1, TColPos), "  2*");
  // The design program's notice runs the refresh command, which keeps b waiting.
  ASSERT_TRUE(Answered(1));
  EXPECT_EQ(State(1), kStateNewPanel);
  form_->Timer1Timer();
  form_->Timer1Timer();  // the end of the first request starts the next one
  EXPECT_EQ(State(0), 0);
  EXPECT_EQ(form_->PanelDataLink().PendingRecords(), 1);
  ASSERT_TRUE(Answered(2));
  form_->Timer1Timer();
  form_->Timer1Timer();
  EXPECT_EQ(State(1), 0);
  EXPECT_FALSE(form_->PanelDataLink().Pending());
  const std::vector<std::string> log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "record " + Document("a.vzk")), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "record " + Document("b.vzk")), 1);
}

TEST_F(PanelDataTest, ASilentDesignProgramEndsTheRequestWithAMessage) {
  setenv("QX_PEER_ANSWERS", "silent", 1);
  form_->PanelDataLink().SetTimeout(std::chrono::milliseconds(400));
  form_->AddPanelLine(Document("a.vzk"));
  form_->RequestPanelData();
  errors_.shown.clear();
  ASSERT_TRUE(mainftest::Pump([&] {
    form_->Timer1Timer();
    return !errors_.shown.empty();
  }, 20000));
  EXPECT_EQ(errors_.shown[0],
            platform::To1252("Varnoth hat die Daten der Frontplatten nicht geliefert. Mit \"Preise "
                             "Aktualisieren\" werden sie erneut angefordert."));
  EXPECT_FALSE(form_->PanelDataLink().Pending());
  EXPECT_EQ(State(0), kStateNewPanel);  // still waiting for its data

  // A second request works.
  setenv("QX_PEER_ANSWERS", "1", 1);
  form_->RefreshBtnClick();
  ASSERT_TRUE(form_->PanelDataLink().Pending());
  ASSERT_TRUE(Answered(1));
  form_->Timer1Timer();
  form_->Timer1Timer();
  EXPECT_EQ(State(0), 0);
  EXPECT_EQ(errors_.shown.size(), 1u);
}

TEST_F(PanelDataTest, RecordsOfRemovedLinesAreDropped) {
  for (const char* name : {"a.vzk", "b.vzk", "c.vzk"}) form_->AddPanelLine(Document(name));
  form_->RequestPanelData();
  ASSERT_TRUE(Answered(1));
  form_->SelectRows({0});
  prompts_.answers = {mrYes};
  form_->RemoveFileClick();
  form_->Timer1Timer();
  form_->Timer1Timer();
  EXPECT_FALSE(form_->PanelDataLink().Pending());
  ASSERT_EQ(form_->Order->Lines.size(), 2u);
  EXPECT_EQ(form_->Order->Lines[0]->Price, 2000);  // b's answer in b's line
  EXPECT_EQ(form_->Order->Lines[1]->Price, 3000);

  // A replaced order takes nothing of an answer for the old one.
  form_->AddPanelLine(Document("d.vzk"));
  form_->RequestPanelData();
  ASSERT_TRUE(Answered(2));
  prompts_.answers = {mrNo};
  form_->FileNewItemClick();
  form_->AddPanelLine(Document("e.vzk"));
  form_->Timer1Timer();
  EXPECT_EQ(State(0), kStateNewPanel);
  EXPECT_EQ(form_->Order->Lines[0]->Price, 0);
}

TEST_F(PanelDataTest, ABlockStillHeldIsWaitedFor) {
  platform::SharedMapping held = platform::SharedMapping::Create(kPanelDataAreaName, 100);
  ASSERT_TRUE(held);
  form_->AddPanelLine(Document("a.vzk"));
  errors_.shown.clear();
  form_->RequestPanelData();
  EXPECT_FALSE(form_->PanelDataLink().Pending());
  form_->Timer1Timer();
  EXPECT_FALSE(form_->PanelDataLink().Pending());
  EXPECT_TRUE(errors_.shown.empty());
  held.Close();
  form_->Timer1Timer();  // tried again
  EXPECT_TRUE(form_->PanelDataLink().Pending());
  ASSERT_TRUE(Answered(1));
  form_->Timer1Timer();
  EXPECT_EQ(State(0), 0);
}

TEST_F(PanelDataTest, ADesignProgramThatCannotBeStartedIsReported) {
  form_.reset();
  form_ = Make(dir_.path() / "kein-Programm");
  form_->AddPanelLine(Document("a.vzk"));
  errors_.shown.clear();
  form_->RequestPanelData();
  EXPECT_FALSE(form_->PanelDataLink().Pending());
  ASSERT_EQ(errors_.shown.size(), 1u);
  EXPECT_EQ(errors_.shown[0], "Varnoth kann nicht gestartet werden:\n" + (dir_.path() / "kein-Programm").string());
  EXPECT_EQ(State(0), kStateNewPanel);
}

}  // namespace
