// The main window serving the ordering tool's panel-data area ("/I") and the panel-creation
// area ("/C") in this process: the test plays the ordering tool's window and writes the
// areas; prices come from a price calculation that knows each panel by its width.
#include <QtGui/QAction>
#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <algorithm>
#include <functional>
#include <ostream>
#include <map>
#include <utility>

#include "exchange/ArgumentBlock.h"
#include "exchange/Messages.h"
#include "exchange/PanelDataArea.h"
#include "main_fixture.h"
#include "panel/elements/Hole.h"
#include "tests/exchange/panel_areas.h"
#include "tests/support/quit_while_shown.h"

namespace {

using designertest::WindowTest;

// Prices a panel by its width; the discount text is the same for every panel.
class PriceByWidth : public TPriceCalculation {
 public:
  PriceByWidth(const std::map<int32_t, double>& prices, std::string scale, const TElement* outline)
      : scale_(std::move(scale)) {
    const auto* border = dynamic_cast<const TBorder*>(outline);
    const auto it = border ? prices.find(border->Width) : prices.end();
    total_ = it == prices.end() ? 0 : it->second;
  }
  void PriceElement(TElement*) override {}
  void AddEngravingExtras() override {}
  void Finish(int) override {}
  std::string GetDiscountScale() override { return scale_; }
  double GetTotal() override { return total_; }

 private:
  std::string scale_;
  double total_ = 0;
};

class PanelDataTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    paneltest::LightenFirstColour(Install());
    TDocumentServices services = DocumentServices();
    services.MakePriceCalculation = [this](const TPriceRequest& request) -> std::unique_ptr<TPriceCalculation> {
      return std::make_unique<PriceByWidth>(prices_, scale_, request.Outline);
    };
    install_.emplace(services);
    peer_.Register("Ordnix3.0");
  }
  void TearDown() override {
    peer_.Unregister();
    install_.reset();
    WindowTest::TearDown();
  }

  std::filesystem::path Save(const std::string& name, const paneltest::TestPanel& panel) {
    return paneltest::SavePanel(Install() / "Frontplatten" / name, panel);
  }

  // The ordering tool's request, line indexes from 40.
  void Request(const std::vector<std::string>& paths) {
    area_.Close();
    records_ = paths.size();
    area_ = paneltest::WritePanelDataRequest(paths, 40);
  }
  TFileInfo Record(size_t k) {
    platform::SharedView view = area_.Map();
    return DecodeFileInfo(paneltest::InfoRecord(view, k));
  }
  std::vector<int32_t> Statuses(size_t count) {
    std::vector<int32_t> statuses;
    for (size_t k = 0; k < count; ++k) statuses.push_back(Record(k).Status);
    return statuses;
  }
  void AskForPanelData() { Form().Dispatch({MSG_FILE_INFOS, 0, 0, 0, false}); }
  int WindowCount() { return static_cast<int>(Form().MDIArea->subWindowList().size()); }

  std::map<int32_t, double> prices_;
  std::string scale_ = "1=0\n10=5000";
  std::optional<TInstallDocumentServices> install_;
  platform::SharedMapping area_;
  // The ordering tool's window: counts the ready messages and notes the statuses then.
  int ready_ = 0;
  std::vector<int32_t> statusesAtReady_;
  size_t records_ = 0;
  platform::MessageWindow peer_{[this](const platform::WindowMessage& m) -> intptr_t {
    if (m.message == MSG_INFOS_READY) {
      ++ready_;
      statusesAtReady_ = Statuses(records_);
    }
    return 0;
  }};
};

TEST_F(PanelDataTest, EachRecordGetsItsDocumentsFiguresAndTheToolHearsOnceAfterTheLast) {
  const paneltest::TestPanel firstPanel{.Remark = "\xC4nderung: " + std::string(2000, 'r'), .GravurAus = true,
                                        .KdMat = false};
  const paneltest::TestPanel secondPanel{.Width = 120000, .Height = 80000, .Thickness = 3000, .Colour = 2,
                                         .Remark = "kurz", .GravurAus = false, .KdMat = true};
  const std::string first = Save("Erste.vzk", firstPanel).string();
  const std::string second = Save("Zweite.vzk", secondPanel).string();
  prices_ = {{100000, 12.125}, {120000, 12.124}};
  const std::string missing = (Install() / "Frontplatten" / "weg.vzk").string();
  Request({first, missing, second});
  prompts_.answers = {mrOK};  // the missing document is reported by its window

  AskForPanelData();

  EXPECT_EQ(Statuses(3), (std::vector<int32_t>{kFileInfoFilled, kFileInfoCannotOpen, kFileInfoFilled}));
  EXPECT_EQ(ready_, 1);
  EXPECT_EQ(statusesAtReady_, Statuses(3)) << "sent after the last record was filled";
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_NE(prompts_.boxes[0].text.find("weg.vzk"), std::string::npos);
  EXPECT_EQ(WindowCount(), 2) << "documents opened for panel data stay open";

  paneltest::ExpectRecord(Record(0), {.Path = first, .LineIndex = 40, .MaterialNumber = 1, .ColourNumber = 1,
                                      .HeightUm = 100000, .WidthUm = 100000, .ThicknessUm = 2000, .Price = 1213,
                                      .DiscountText = scale_, .Remark = firstPanel.Remark.substr(0, 1023),
                                      .Weight = 54,  // 1 dm x 1 dm x 0.02 dm at 27
                                      .Flags = kFileInfoInFill, .Status = kFileInfoFilled});
  paneltest::ExpectRecord(Record(1), {.Path = missing, .LineIndex = 41, .Status = kFileInfoCannotOpen});
  paneltest::ExpectRecord(Record(2), {.Path = second, .LineIndex = 42, .MaterialNumber = 1, .ColourNumber = 2,
                                      .HeightUm = 80000, .WidthUm = 120000, .ThicknessUm = 3000, .Price = 1212,
                                      .DiscountText = scale_, .Remark = "kurz",
                                      .Weight = PanelWeightFigure(80000, 120000, 3000, 2700),
                                      .Flags = kFileInfoCustomerMaterial, .Status = kFileInfoFilled});
}

TEST_F(PanelDataTest, AnOpenDocumentIsServedFromItsWindowAndAModifiedOneFromItsSavedFile) {
  const std::filesystem::path file = Save("Offen.vzk", {});
  prices_ = {{100000, 10.0}, {150000, 99.0}};
  std::string error;
  ASSERT_TRUE(CreateArgumentBlock(620005, 1, file.string(), error)) << error;
  Form().Dispatch({MSG_OPEN_FILE, 620005, 1, 620005, true});
  ASSERT_EQ(WindowCount(), 1);
  TDocumentWindow* window = Form().ActiveDocument();

  // The same path in other letters: no second window, the saved figures.
  std::string upper = file.string();
  upper.replace(upper.size() - 9, 9, "OFFEN.VZK");
  Request({upper});
  AskForPanelData();
  EXPECT_EQ(WindowCount(), 1);
  EXPECT_EQ(Record(0).Status, kFileInfoFilled);
  EXPECT_EQ(Record(0).WidthUm, 100000);
  EXPECT_EQ(Record(0).Price, 1000);

  // Changed but not saved: the order embeds the saved bytes, so their figures count.
  dynamic_cast<TBorder*>(window->PanelDoc().GetFirstElement())->Width = 150000;
  window->DocumentChanged();
  ASSERT_TRUE(window->Modified());
  Request({file.string()});
  AskForPanelData();
  EXPECT_EQ(WindowCount(), 1);
  EXPECT_EQ(Record(0).Status, kFileInfoFilled);
  EXPECT_EQ(Record(0).WidthUm, 100000);
  EXPECT_EQ(Record(0).Price, 1000);
  EXPECT_EQ(dynamic_cast<TBorder*>(window->PanelDoc().GetFirstElement())->Width, 150000) << "the window keeps its change";
  EXPECT_TRUE(window->Modified());
  EXPECT_EQ(ready_, 2);
}

// Two windows of one file (File>Open twice): the second saves a changed panel, and the first,
// unchanged, shows the panel as it was. Or a window whose file another program wrote, or
// removed. The ordering tool gets the figures of the file as it is on disk, which its order
// embeds; the stale window is neither asked nor changed, and a window that shows the file
// comes to the front.
TEST_F(PanelDataTest, AWindowLeftBehindByItsFileIsNotAskedForTheFigures) {
  struct Case {
    const char* name;
    bool secondWindowSaves;  // else another program changes the file (or removes it)
    bool removed;
    int32_t status, width, price;
  };
  const Case cases[] = {
      {"the second window saved the file", true, false, kFileInfoFilled, 150000, 1699},
      {"another program wrote the file", false, false, kFileInfoFilled, 150000, 1699},
      {"the file is gone", false, true, kFileInfoCannotOpen, 0, 0},
  };
  prices_ = {{100000, 15.76}, {150000, 16.99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_.reset();
    prompts_.boxes.clear();
    const std::filesystem::path file = Save("Zweimal.vzk", {});
    prompts_.openAnswers = {file};
    Form().FileOpenItemClick();
    auto* first = dynamic_cast<TMDIChild*>(Form().ActiveDocument());
    ASSERT_NE(first, nullptr);
    TDocumentWindow* front = first;
    if (c.secondWindowSaves) {
      prompts_.openAnswers = {file};
      Form().FileOpenItemClick();
      auto* second = dynamic_cast<TMDIChild*>(Form().ActiveDocument());
      ASSERT_NE(second, first);
      dynamic_cast<TBorder*>(second->PanelDoc().GetFirstElement())->Width = 150000;
      second->DocumentChanged();
      ASSERT_TRUE(second->SavePanel());
      EXPECT_TRUE(Form().Action("PreisBtn")->text().startsWith(QStringLiteral("16,99 ")));
      // The first window is the active one when the request comes.
      Form().MDIArea->setActiveSubWindow(Form().MDIArea->subWindowList().front());
      ASSERT_EQ(Form().ActiveDocument(), first);
      front = second;
    } else if (c.removed) {
      std::filesystem::remove(file);
      prompts_.answers = {mrOK};  // the missing file is reported
    } else {
      Save("Zweimal.vzk", {.Width = 150000});
    }
    const int windows = WindowCount();
    const int readyBefore = ready_;

    Request({file.string()});
    AskForPanelData();

    EXPECT_EQ(Record(0).Status, c.status);
    EXPECT_EQ(Record(0).WidthUm, c.width) << "the figures of the file on disk";
    EXPECT_EQ(Record(0).Price, c.price);
    EXPECT_EQ(ready_, readyBefore + 1);
    EXPECT_EQ(WindowCount(), windows) << "no window is opened for it";
    EXPECT_EQ(Form().ActiveDocument(), front);
    EXPECT_EQ(dynamic_cast<TBorder*>(first->PanelDoc().GetFirstElement())->Width, 100000) << "the window is left as it is";
    EXPECT_FALSE(first->Modified());
    EXPECT_EQ(prompts_.boxes.size(), c.removed ? 1u : 0u);
    if (!c.removed) {
      // What the order embeds: the file's own panel.
      TPlatte onDisk;
      TOptionsRecord record;
      ASSERT_NE(onDisk.LoadDocument(file, &record), nullptr);
      EXPECT_EQ(dynamic_cast<TBorder*>(onDisk.GetFirstElement())->Width, 150000);
    }
    prompts_.answers.clear();
    Form().close();
  }
}

// The close asks about a changed document; while its question shows, the ordering tool asks
// for panel data ("Preise Aktualisieren") and a second start hands on a path. The panel data
// comes from the files, with no window opened or brought to the front; the path is refused as
// by a program that is not running. The answer to the question alone decides: No and Yes end
// the program, Cancel keeps it with its window, and requests are served as before.
TEST_F(PanelDataTest, ARequestUnderTheClosesQuestionOpensNothingAndTheAnswerDecides) {
  for (const qxtest::CloseAnswer& c : qxtest::kCloseAnswers) {
    SCOPED_TRACE(c.name);
    form_.reset();
    prompts_.boxes.clear();
    const std::filesystem::path file = Save("Offen.vzk", {});
    const std::filesystem::path other = Save("Andere.vzk", {.Width = 120000});
    prices_ = {{100000, 10.0}, {120000, 5.0}, {150000, 99.0}};
    prompts_.openAnswers = {file};
    Form().FileOpenItemClick();
    TDocumentWindow* window = Form().ActiveDocument();
    ASSERT_NE(window, nullptr);
    dynamic_cast<TBorder*>(window->PanelDoc().GetFirstElement())->Width = 150000;
    window->DocumentChanged();
    std::string error;
    ASSERT_TRUE(CreateArgumentBlock(620011, 1, other.string(), error)) << error;
    Request({other.string(), file.string()});
    const int readyBefore = ready_;
    intptr_t openAnswer = 0;
    int windowsUnder = -1;
    prompts_.answers = {c.answer};
    prompts_.whileShown = {[&] {
      AskForPanelData();
      openAnswer = Form().Dispatch({MSG_OPEN_FILE, 620011, 1, 620011, true});
      windowsUnder = WindowCount();
    }};

    EXPECT_EQ(qxtest::CloseByCloseBox(Form()), c.closes);

    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, "Datei schließen");
    EXPECT_EQ(windowsUnder, 1) << "nothing opened under the question";
    EXPECT_EQ(openAnswer, kRequestRefused);
    EXPECT_EQ(Statuses(2), (std::vector<int32_t>{kFileInfoFilled, kFileInfoFilled}));
    EXPECT_EQ(Record(0).WidthUm, 120000);
    EXPECT_EQ(Record(0).Price, 500);
    EXPECT_EQ(Record(1).WidthUm, 100000) << "the saved file, not the window's change";
    EXPECT_EQ(Record(1).Price, 1000);
    EXPECT_EQ(ready_, readyBefore + 1);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(Form().isVisible(), !c.closes);
    EXPECT_EQ(WindowCount(), c.closes ? 0 : 1);
    TPlatte onDisk;
    TOptionsRecord record;
    ASSERT_NE(onDisk.LoadDocument(file, &record), nullptr);
    EXPECT_EQ(dynamic_cast<TBorder*>(onDisk.GetFirstElement())->Width, c.saved ? 150000 : 100000);
    if (!c.closes) {
      // Kept: requests are served again, through the windows.
      EXPECT_EQ(Form().Dispatch({MSG_OPEN_FILE, 620011, 1, 620011, true}), 0);
      EXPECT_EQ(WindowCount(), 2);
      prompts_.answers = {mrNo};
      Form().close();
    }
  }
}

// What the main window shows of the active document: the price button, the status bar and
// every command with its caption and state.
struct ShownState {
  std::vector<std::string> items;
  bool operator==(const ShownState&) const = default;
};

ShownState Shown(const TMainForm& form) {
  ShownState state;
  for (const QLabel* label : form.findChildren<QLabel*>())
    if (label->objectName().startsWith(QStringLiteral("StatusPanel")))
      state.items.push_back(label->objectName().toStdString() + "=" + label->text().toStdString());
  for (const QAction* action : form.findChildren<QAction*>())
    if (!action->objectName().isEmpty())
      state.items.push_back(action->objectName().toStdString() + "=" + action->text().toStdString() +
                            (action->isEnabled() ? " on" : " off") + (action->isVisible() ? " shown" : " hidden"));
  for (const std::string& file : form.Settings.RecentFiles) state.items.push_back("recent=" + file);
  std::sort(state.items.begin(), state.items.end());
  return state;
}

std::ostream& operator<<(std::ostream& out, const ShownState& state) {
  for (const std::string& item : state.items) out << "\n  " << item;
  return out;
}

TEST_F(PanelDataTest, TheSavedFileReadForTheOrderLeavesTheMainWindowShowingTheModifiedDocument) {
  const std::filesystem::path file = Save("Offen.vzk", {});
  const std::filesystem::path other = Save("Andere.vzk", {.Width = 120000});
  prices_ = {{100000, 19.58}, {120000, 5.0}, {150000, 19.99}};
  std::string error;
  ASSERT_TRUE(CreateArgumentBlock(620007, 1, other.string(), error)) << error;
  ASSERT_TRUE(CreateArgumentBlock(620007, 2, file.string(), error)) << error;
  Form().Dispatch({MSG_OPEN_FILE, 620007, 1, 620007, true});
  Form().Dispatch({MSG_OPEN_FILE, 620007, 2, 620007, true});
  ASSERT_EQ(WindowCount(), 2);
  TDocumentWindow* window = Form().ActiveDocument();
  ASSERT_EQ(window->FileName(), file.string());
  // An unsaved change that the price button shows; the tool's hint in the status bar.
  dynamic_cast<TBorder*>(window->PanelDoc().GetFirstElement())->Width = 150000;
  window->DocumentChanged();
  Form().Action("InsertHoleItem")->trigger();
  const ShownState before = Shown(Form());
  const QString price = Form().Action("PreisBtn")->text();
  EXPECT_TRUE(price.startsWith(QStringLiteral("19,99 "))) << price.toStdString();

  Request({file.string()});
  AskForPanelData();
  EXPECT_EQ(Record(0).Price, 1958) << "the order's figures come from the saved file";
  EXPECT_EQ(Form().Action("PreisBtn")->text(), price);
  EXPECT_EQ(Shown(Form()), before);
  EXPECT_EQ(Form().ActiveDocument(), window);
  EXPECT_TRUE(window->Modified());
}

// Messages run while a document loads (its progress display lets them): a request for the
// document being loaded waits for its load.
class MessagesDuringLoad : public TProgressDisplay {
 public:
  explicit MessagesDuringLoad(std::function<void()> messages) : messages_(std::move(messages)) {}
  void Show(const std::string&) override {}
  void SetProgress(int32_t, const std::string&) override {}
  void ProcessMessages() override {
    if (messages_) std::exchange(messages_, {})();
  }
  bool Cancelled() override { return false; }
  void Close() override {}

 private:
  std::function<void()> messages_;
};

TEST_F(PanelDataTest, ADocumentStillLoadingIsServedAfterItsLoad) {
  const std::filesystem::path file = Save("Lang.vzk", {.Width = 150000});
  prices_ = {{150000, 7.5}};
  Request({file.string()});
  Form();
  MessagesDuringLoad progress([&] {
    ASSERT_EQ(WindowCount(), 1) << "the window is listed while it loads";
    AskForPanelData();
    EXPECT_EQ(Record(0).Status, kFileInfoWaiting);
  });
  const TInstallProgressDisplay installProgress(&progress);
  prompts_.openAnswers = {file};
  Form().FileOpenItemClick();
  EXPECT_EQ(WindowCount(), 1);
  EXPECT_EQ(Record(0).Status, kFileInfoFilled);
  EXPECT_EQ(Record(0).WidthUm, 150000);
  EXPECT_EQ(Record(0).Price, 750);
  EXPECT_EQ(ready_, 1);
}

TEST_F(PanelDataTest, ALongDiscountTextKeepsItsWholeStepsThatFit) {
  const std::string file = Save("Staffel.vzk", {}).string();
  prices_ = {{100000, 1.0}};
  scale_ = "1=0";
  for (int quantity = 10; scale_.size() < 600; quantity += 10) scale_ += "\n" + std::to_string(quantity) + "=1250";
  scale_ += "\n5000=*";
  Request({file});
  AskForPanelData();
  const std::string text = Record(0).DiscountText;
  EXPECT_LE(text.size(), 511u);
  EXPECT_GT(text.size(), 500u);
  EXPECT_EQ(scale_.compare(0, text.size() + 1, text + "\n"), 0) << "ends after a whole step";
}

TEST_F(PanelDataTest, AnAreaClaimingMoreRecordsThanItHoldsIsServedAsFarAsItGoes) {
  const std::string file = Save("Eins.vzk", {}).string();
  prices_ = {{100000, 5.0}};
  Request({file, std::string(600, 'p')});  // the second path fills its slot, no NUL
  {
    const platform::SharedView view = area_.Map();
    platform::record::PutInt32(view.WritableData(), 1000);
    std::fill_n(view.WritableData() + 4 + kFileInfoSize, kFileInfoPathSlot, uint8_t{'p'});
  }
  prompts_.answers = {mrOK};
  AskForPanelData();
  EXPECT_EQ(Statuses(2), (std::vector<int32_t>{kFileInfoFilled, kFileInfoCannotOpen}));
  EXPECT_EQ(ready_, 1);

  // Without an area nothing happens.
  area_.Close();
  AskForPanelData();
  EXPECT_EQ(WindowCount(), 1);
}

// The panel-creation area of a program outside the system.
TEST_F(PanelDataTest, CreationRecordsMakeUntitledPanelsWithTheirSizesAndElements) {
  const std::vector<TFileCreateInfo> records = {
      {.Path = (Install() / "Neu1.vzk").string(), .HeightUm = 80000, .WidthUm = 100000, .RadiusUm = 2000,
       .Definition = "B 10 20 3.2;"},
      {.Path = (Install() / "Neu2.vzk").string(), .HeightUm = 40000, .WidthUm = 60000, .RadiusUm = 0,
       .Definition = ""},
      {.Path = (Install() / "Neu3.vzk").string(), .HeightUm = 40000, .WidthUm = 60000, .RadiusUm = 0,
       .Definition = "Q 1 2;"},
  };
  const platform::SharedMapping area = paneltest::WriteFileCreateArea(records);
  Form().Dispatch({MSG_FILE_CREATE, 0, 0, 0, false});
  const std::vector<TDocumentWindow*> documents = Form().Documents();
  ASSERT_EQ(documents.size(), 3u);
  for (size_t k = 0; k < documents.size(); ++k) {
    TDocumentWindow* doc = documents[k];
    EXPECT_EQ(doc->FileName(), records[k].Path);
    auto* outline = dynamic_cast<TBorder*>(doc->PanelDoc().GetFirstElement());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->Height, records[k].HeightUm);
    EXPECT_EQ(outline->Width, records[k].WidthUm);
    EXPECT_EQ(outline->Thickness, 2000);
    EXPECT_EQ(outline->Params[TBorder::ParamRadius1], records[k].RadiusUm);
    EXPECT_TRUE(doc->Modified());
    EXPECT_FALSE(std::filesystem::exists(records[k].Path)) << "untitled until saved";
  }
  auto* hole = dynamic_cast<THole*>(documents[0]->PanelDoc().GetFirstElement()->Next);
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->Diameter, 3200);
  EXPECT_EQ(hole->Position.x, 10000);
  EXPECT_EQ(hole->Position.y, 20000);
  EXPECT_EQ(hole->Next, nullptr);
  EXPECT_EQ(documents[1]->PanelDoc().GetFirstElement()->Next, nullptr);
  EXPECT_EQ(documents[2]->PanelDoc().GetFirstElement()->Next, nullptr) << "an invalid text inserts nothing";
}

}  // namespace
