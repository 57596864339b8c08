// The HPGL engraving and HPGL files dialogs through their handlers, on small plot files of our
// own imported into a document's store.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "designer/Dialogs/Common/NumberEdit.h"
#include "designer/Dialogs/Common/PaintBox.h"
#include "designer/Dialogs/Elements/EditHPGLFilesDlg.h"
#include "designer/Dialogs/Elements/EditHPGLGravurDlg.h"
#include "engraving_fixture.h"
#include "panel/Hpglfile/HpglFiles.h"
#include "panel/document/Platte.h"
#include "panel/elements/Border.h"
#include "tests/support/form_picture.h"
#include "tests/support/recording_canvas.h"

namespace {

// Plotter units are 25 µm. Pens 1, 2 and 5; pen 5 draws a cross, pen 2 a single stroke.
constexpr const char* kPens = "IN;SP1;PU0,0;PD400,0,400,400,0,0;SP2;PU0,0;PD0,400;SP5;PU0,200;PD400,200;PU200,0;PD200,400;";
// One pen: a square of 25.4 mm.
constexpr const char* kInchSquare = "IN;SP1;PU0,0;PD1016,0,1016,1016,0,1016,0,0;";
// Two pens, each a cross: pens 3 and 4.
constexpr const char* kCrosses = "IN;SP3;PU0,100;PD200,100;PU100,0;PD100,200;SP4;PU0,50;PD100,50;PU50,0;PD50,100;";

// The progress dialog as the engine sees it: captions shown, and a Cancel the test presses.
class RecordingProgress : public TProgressDisplay {
 public:
  void Show(const std::string& caption) override { captions.push_back(caption); }
  void SetProgress(int32_t, const std::string&) override {}
  void ProcessMessages() override {}
  // The import asks this while it works, so setting cancel before an import acts like a press of
  // the button.
  bool Cancelled() override { return cancel; }
  // Counted so that a test can compare it with the number of captions, one for each Show.
  void Close() override { ++closed; }
  std::vector<std::string> captions;
  bool cancel = false;
  int closed = 0;
};

// Counts the strokes drawn on it.
class StrokeCanvas : public qxtest::RecordingCanvas {
 public:
  // Counts the line and passes it on, so the base canvas still records it. A polyline or polygon
  // counts as one stroke however many points it has.
  void LineTo(int x, int y) override {
    ++strokes;
    RecordingCanvas::LineTo(x, y);
  }
  void Polyline(std::span<const platform::CanvasPoint>) override { ++strokes; }
  void Polygon(std::span<const platform::CanvasPoint>) override { ++strokes; }
  int strokes = 0;
};

// Holds a document with its HPGL store, an engraving that belongs to it, and the two dialogs.
// Show() does the part of the calling window; the plots are small files written to the test's
// directory and imported through the store, and the installed progress display records what the
// import reports.
class HpglDialogTest : public dialogtest::EngravingTest {
 protected:
  void SetUp() override {
    EngravingTest::SetUp();
    InsertEngravingCutters(cutters_);
    document_ = std::make_unique<TPlatte>();
    // The document's store comes from the factory installed by services_, so the cast to
    // THPGLFiles must succeed for the tests to reach its files.
    store_ = dynamic_cast<THPGLFiles*>(document_->GetHpglStore());
    ASSERT_NE(store_, nullptr);
    engraving_ = std::make_unique<THPGLGravur>(document_.get());
    engraving_->Unit = UnitMillimetre;
  }
  void TearDown() override {
    // The engraving was made with a pointer to the document, so it goes first.
    engraving_.reset();
    document_.reset();
    EngravingTest::TearDown();
  }
  std::filesystem::path Plot(const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir_.path() / name;
    // Binary mode writes the bytes unchanged. The temporary stream is closed at the end of this
    // statement, so the file is complete when the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Goes straight to the store, without the files dialog and its messages.
  THPGLFile* Import(const std::string& name, const std::string& text) { return store_->AddFile(Plot(name, text)); }
  // The caller's part of a show (the document window's edit event).
  void Show() {
    dialog_.HpglFiles = store_;
    dialog_.Element = engraving_.get();
    dialog_.Cutters = &cutters_;
    filesDlg_.Document = document_.get();
    dialog_.FormShow();
  }
  std::string Cell(int row, int column) const {
    const QTableWidgetItem* item = dialog_.PenGrid->item(row, column);
    // A cell that was never filled has no item and reads as an empty text.
    return item ? item->text().toStdString() : std::string();
  }
  std::vector<std::string> Items(const QComboBox* box) const {
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
    return items;
  }
  void ChooseFile(int index) {
    dialog_.ComboFiles->setCurrentIndex(index);
    dialog_.ComboFilesChange();
  }

  // Must be in place before SetUp constructs the document, which gets its HPGL store from this
  // factory.
  TInstallDocumentServices services_{TDocumentServices{
      .MakeHpglStore = [] { return std::unique_ptr<THpglStore>(std::make_unique<THPGLFiles>()); }}};
  RecordingProgress progress_;
  // Takes the address of progress_, which is therefore declared before it.
  TInstallProgressDisplay installProgress_{&progress_};
  TCutters cutters_;
  std::unique_ptr<TPlatte> document_;
  THPGLFiles* store_ = nullptr;
  std::unique_ptr<THPGLGravur> engraving_;
  TEditHPGLFilesDlg filesDlg_{prompts_};
  // Keeps hold of filesDlg_, which it opens from EditFilesBtn, so that dialog is declared first.
  TEditHPGLGravurDlg dialog_{prompts_, filesDlg_};
};

TEST_F(HpglDialogTest, EveryPenGetsARowAndOnlyCrossingPensAreOfferedAsReference) {
  THPGLFile* file = Import("pens.plt", kPens);
  for (TPenAssign& pen : file->PenAssigns) pen.CutterValue = 400;
  file->PenAssigns[1].ColorName = "Rot";
  engraving_->File = file;
  // The engraving gets its own copy of the pens. The dialog edits neither copy until OK.
  engraving_->PenAssigns = file->PenAssigns;
  Show();
  ASSERT_EQ(dialog_.PenGrid->rowCount(), 3);
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(Cell(1, 0), "2");
  // Rows follow the order of the pens in the plot and not their numbers: pen 5 is row 2, which is
  // why ReferencePart is 2 after its cross is chosen.
  EXPECT_EQ(Cell(2, 0), "5");
  EXPECT_EQ(Cell(1, 1), "Stichel 0,4");
  EXPECT_EQ(Cell(1, 2), "Rot");
  EXPECT_EQ(dialog_.PenGrid->horizontalHeaderItem(1)->text().toStdString(), "Werkzeug");
  // Pen 1 draws a closed triangle and pen 2 a single stroke, so pen 5 alone has two strokes that
  // cross.
  EXPECT_EQ(Items(dialog_.ComboPenCross), std::vector<std::string>{"Stift 5"});
  EXPECT_TRUE(dialog_.RadioPenCross->isEnabled());
  EXPECT_TRUE(dialog_.RadioCenter->isChecked());
  EXPECT_EQ(dialog_.ComboBoxF->count(), 3) << "cutters of kind 0 and 1";
  EXPECT_TRUE(dialog_.OKBtn->isEnabled());

  // Pen 2 gets another cutter and colour; the cross of pen 5 becomes the reference.
  dialog_.PenGrid->setCurrentCell(1, 0);
  // Choosing a row loads its cutter and colour into the combos, which from then on edit that row.
  EXPECT_EQ(dialog_.ComboBoxF->currentText().toStdString(), "Stichel 0,4");
  EXPECT_EQ(dialog_.ComboFarbe->currentText().toStdString(), "Rot");
  dialog_.ComboBoxF->setCurrentIndex(0);
  dialog_.ComboBoxFChange();
  dialog_.ComboFarbe->setCurrentIndex(1);
  dialog_.ComboFarbeChange();
  EXPECT_EQ(Cell(1, 1), "Fraeser 1");
  EXPECT_EQ(Cell(1, 2), "Schwarz");
  dialog_.ComboPenCross->setCurrentIndex(0);
  dialog_.ComboPenCrossChange();
  // Picking a cross also switches the reference from the centre to the cross.
  EXPECT_TRUE(dialog_.RadioPenCross->isChecked());
  dialog_.CheckDrawCross->click();
  EXPECT_EQ(engraving_->PenAssigns[1].CutterValue, 400) << "nothing before OK";

  dialog_.OKBtn->click();
  EXPECT_EQ(dialog_.result(), mrOK);
  // The first entry of ComboBoxF is the cutter Fraeser 1 with a value of 1000, which replaces the
  // 400 of before.
  EXPECT_EQ(engraving_->PenAssigns[1].CutterValue, 1000);
  EXPECT_EQ(engraving_->PenAssigns[1].CutterKind, kCutterMilling);
  EXPECT_EQ(engraving_->PenAssigns[1].ColorName, "Schwarz");
  EXPECT_EQ(engraving_->PenAssigns[1].ColorNumber, 1);
  EXPECT_EQ(engraving_->ReferenceMode, THPGLGravur::RefCross);
  EXPECT_EQ(engraving_->ReferencePart, 2);
  EXPECT_TRUE(engraving_->DrawReference);
  EXPECT_EQ(dialog_.HpglFiles, nullptr) << "forgotten on closing";
}

TEST_F(HpglDialogTest, AnotherDrawingAndBackRestoresTheElementsOwnPens) {
  THPGLFile* pens = Import("pens.plt", kPens);
  THPGLFile* crosses = Import("crosses.plt", kCrosses);
  // The drawing's pen gets 1000 and the element's pens get 400, so the cell text tells whose pens
  // the grid shows.
  crosses->PenAssigns[0].CutterValue = 1000;
  engraving_->File = pens;
  engraving_->PenAssigns = pens->PenAssigns;
  for (TPenAssign& pen : engraving_->PenAssigns) pen.CutterValue = 400;
  engraving_->ReferenceMode = THPGLGravur::RefCross;
  engraving_->ReferencePart = 2;
  Show();
  EXPECT_TRUE(dialog_.RadioPenCross->isChecked());

  // Another drawing brings its own pens and its own crosses into the dialog, but the element's
  // settings must be remembered for the way back.
  ChooseFile(1);
  EXPECT_EQ(dialog_.PenGrid->rowCount(), 2);
  EXPECT_EQ(Cell(0, 1), "Fraeser 1") << "the drawing's own pens";
  EXPECT_EQ(Items(dialog_.ComboPenCross), (std::vector<std::string>{"Stift 3", "Stift 4"}));
  // Back on the element's drawing the grid shows its 400 again and the reference is part 2, not
  // the defaults of a newly chosen drawing.
  ChooseFile(0);
  EXPECT_EQ(dialog_.PenGrid->rowCount(), 3);
  EXPECT_EQ(Cell(0, 1), "Stichel 0,4");
  EXPECT_EQ(dialog_.PreviewGravur->ReferencePart, 2);
  EXPECT_EQ(dialog_.ComboPenCross->currentText().toStdString(), "Stift 5");
  dialog_.OKBtn->click();
  EXPECT_EQ(engraving_->File, pens);
  EXPECT_EQ(engraving_->PenAssigns[0].CutterValue, 400);
}

TEST_F(HpglDialogTest, TheScaleShowsWholeTenthsAndZeroKeepsOkDisabled) {
  engraving_->File = Import("square.plt", kInchSquare);
  // A shown 50 is stored as 500, so 1005 is finer than the text 100,0 tells. OK must not read the
  // unedited field back, or the scale would become 1000.
  engraving_->Scale = 1005;
  Show();
  EXPECT_EQ(dialog_.EditScale->text().toStdString(), "100,0");
  dialog_.OKBtn->click();
  EXPECT_EQ(engraving_->Scale, 1005) << "unless the field is edited";

  Show();
  // A scale of zero leaves nothing to draw: OK is disabled and the preview stays empty until a
  // usable number is entered.
  dialog_.EditScale->setValue(0);
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  // A blank preview.
  StrokeCanvas blank;
  dialog_.PaintBox->PaintTo(blank);
  EXPECT_EQ(blank.strokes, 0);
  // The first OK left mrOK in the dialog. It is cleared so that the click on the disabled button
  // can be seen to do nothing.
  dialog_.setResult(mrNone);
  dialog_.OKBtn->click();
  EXPECT_EQ(dialog_.result(), mrNone);
  EXPECT_EQ(engraving_->Scale, 1005);
  dialog_.EditScale->setValue(50);
  EXPECT_TRUE(dialog_.OKBtn->isEnabled());
  StrokeCanvas drawn;
  dialog_.PaintBox->PaintTo(drawn);
  EXPECT_GT(drawn.strokes, 0);
  dialog_.OKBtn->click();
  EXPECT_EQ(engraving_->Scale, 500);
}

TEST_F(HpglDialogTest, TheSizeLabelFollowsTheUnitAndTheLanguage) {
  struct Case {
    int language;
    uint8_t unit;
    const char* plot;
    const char* label;
  };
  // With 25 µm to a plotter unit, 1016 units are 25.4 mm or 1.0000 inch, and 40000 units are
  // 1000,00 mm.
  const Case cases[] = {
      {kLanguageEnglish, UnitInch, kInchSquare, "1.0000x1.0000\""},
      {kLanguageGerman, UnitMillimetre, "IN;SP1;PU0,0;PD40000,0,40000,40000;", "1000,00x1000,00 mm"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SwitchLanguage(c.language);
    engraving_->File = Import("size" + std::to_string(n++) + ".plt", c.plot);
    engraving_->Unit = c.unit;
    Show();
    EXPECT_EQ(dialog_.LabelSize->text().toStdString(), c.label);
  }
}

TEST_F(HpglDialogTest, AnEmptyStoreOffersImportOnly) {
  Show();
  // The only entry is a hint and not a drawing, so OK stays disabled and there is no size to show.
  EXPECT_EQ(Items(dialog_.ComboFiles), std::vector<std::string>{"<Keine HPGL-Dateien vorhanden. Bitte einlesen...>"});
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  EXPECT_TRUE(dialog_.LabelSize->text().isEmpty());
  EXPECT_FALSE(dialog_.ComboBoxF->isEnabled());

  // The files dialog imports a plot; back here it can be chosen.
  prompts_.openAnswers.push_back(Plot("pens.plt", kPens));
  // Takes the place of the files dialog's modal loop: it fills the dialog, imports the plot queued
  // in openAnswers and closes it with OK.
  prompts_.modal = [&](QDialog& d) {
    auto& files = dynamic_cast<TEditHPGLFilesDlg&>(d);
    files.FormShow();
    files.LoadBtn->click();
    files.OKBtn->click();
    return d.result();
  };
  dialog_.EditFilesBtn->click();
  ASSERT_EQ(prompts_.dialogs.size(), 1u);
  EXPECT_EQ(prompts_.dialogs[0].Filter, "HPGL-Plotdateien (*.plt)|*.plt|Alle Dateien (*.*)|*.*");
  // One import reports two stages, reading the plot and then sorting its strokes.
  EXPECT_EQ(progress_.captions, (std::vector<std::string>{"Importiere HPGL-Datei", "Sortiere HPGL-Daten"}));
  ASSERT_EQ(dialog_.ComboFiles->count(), 1);
  // The imported drawing replaces the hint but is not chosen by itself, so OK waits for the user's
  // choice.
  EXPECT_EQ(dialog_.ComboFiles->currentIndex(), -1);
  EXPECT_FALSE(dialog_.OKBtn->isEnabled());
  ChooseFile(0);
  EXPECT_TRUE(dialog_.OKBtn->isEnabled());
  EXPECT_EQ(dialog_.PenGrid->rowCount(), 3);
  dialog_.OKBtn->click();
  EXPECT_EQ(engraving_->File, store_->GetFile(0));
  // The engraving had no pens before; choosing the drawing gave it one for each of the three pens.
  EXPECT_EQ(engraving_->PenAssigns.size(), 3u);
}

TEST_F(HpglDialogTest, WithoutCuttersThePensKeepTheirCutter) {
  TCutters none;
  THPGLFile* file = Import("pens.plt", kPens);
  engraving_->File = file;
  engraving_->PenAssigns = file->PenAssigns;
  // A value that none of the later combo entries can supply, so it can only survive by being left
  // alone.
  engraving_->PenAssigns[0].CutterValue = 300;
  Show();
  // Show() has set the usual cutters. They are replaced by the empty list and the form is filled
  // once more.
  dialog_.Cutters = &none;
  dialog_.FormShow();
  EXPECT_EQ(dialog_.ComboBoxF->count(), 0);
  EXPECT_EQ(Cell(0, 1), "");
  dialog_.PenGrid->setCurrentCell(0, 0);
  // With an empty combo there is no selection, and the handler must leave the pen of the current
  // row as it is.
  dialog_.ComboBoxFChange();
  dialog_.OKBtn->click();
  EXPECT_EQ(engraving_->PenAssigns[0].CutterValue, 300);
}

// ---- the files dialog --------------------------------------------------------------------

class HpglFilesDialogTest : public HpglDialogTest {
 protected:
  void ShowFiles() {
    filesDlg_.HpglFiles = store_;
    filesDlg_.Document = document_.get();
    filesDlg_.FormShow();
  }
  // The path is queued first, because the button's handler asks for a file at once.
  void Load(const std::filesystem::path& path) {
    prompts_.openAnswers.push_back(path);
    filesDlg_.LoadBtnClick();
  }
};

TEST_F(HpglFilesDialogTest, ImportErrorsNameTheirCauseAndKeepOneCopy) {
  struct Case {
    const char* name;
    std::function<std::filesystem::path()> file;
    std::string text;
  };
  const std::filesystem::path missing = dir_.path() / "fehlt.plt";
  // The files are functions so that each is written, and cancel set, only when its case runs. The
  // second plot has another name but the same content, and is recognised by that. In the last,
  // 99999999 units of 25 µm are about 2500 m, far beyond the limit of 10000 mm.
  const Case cases[] = {
      {"first import", [&] { return Plot("pens.plt", kPens); }, ""},
      {"the same plot again", [&] { return Plot("pens2.plt", kPens); },
       "Diese HPGL-Datei wurde bereits Importiert."},
      {"a file that is not there", [&] { return missing; },
       "Kann die Datei '" + missing.string() + "' nicht finden."},
      {"cancelled", [&] {
         // Set just before this import; the loop clears it after Load, so the next case is not
         // cancelled too.
         progress_.cancel = true;
         return Plot("big.plt", std::string("IN;SP1;PU0,0;") + std::string(20000, ';') + "PD10,10;");
       },
       "Abbruch durch Benutzer"},
      {"a plot larger than any panel",
       [&] { return Plot("riesig.plt", "PD99999999,99999999;PD-99999999,5;"); },
       "Die Zeichnung der HPGL-Datei '" + (dir_.path() / "riesig.plt").string() +
           "' ist größer als jede Frontplatte (höchstens 10000 x 10000 mm). Sie wurde nicht eingelesen."},
  };
  ShowFiles();
  for (const Case& c : cases) {
    prompts_.boxes.clear();
    const std::filesystem::path path = c.file();
    // Only a failing import opens a message box, so only then is an answer queued.
    if (!c.text.empty()) prompts_.answers.push_back(mrOK);
    Load(path);
    progress_.cancel = false;
    // The first import adds the one drawing. Each later case must leave the store and the list at
    // that count.
    EXPECT_EQ(store_->GetCount(), 1) << c.name;
    EXPECT_EQ(filesDlg_.ListBoxFiles->count(), 1) << c.name;
    if (c.text.empty()) {
      EXPECT_TRUE(prompts_.boxes.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(prompts_.boxes.size(), 1u) << c.name;
    EXPECT_EQ(prompts_.boxes[0].text, c.text) << c.name;
    EXPECT_EQ(prompts_.boxes[0].title, "Fehler beim Importieren") << c.name;
    EXPECT_EQ(prompts_.boxes[0].icon, TMessageIcon::Error) << c.name;
  }
  // An import that fails or is cancelled must close its progress as well, so there are as many
  // closings as captions.
  EXPECT_EQ(progress_.closed, static_cast<int>(progress_.captions.size())) << "every progress closed";
  // The refusal in English.
  SwitchLanguage(kLanguageEnglish);
  prompts_.boxes.clear();
  prompts_.answers.push_back(mrOK);
  // Uses the file that the last case of the loop has written.
  Load(dir_.path() / "riesig.plt");
  EXPECT_EQ(store_->GetCount(), 1);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, "The drawing of the HPGL-File '" + (dir_.path() / "riesig.plt").string() +
                                        "' is larger than any front panel (at most 10000 x 10000 mm). It was not "
                                        "imported.");
  EXPECT_EQ(prompts_.boxes[0].title, "Error while importing the HPGL-File");
  SwitchLanguage(kLanguageGerman);
  // A cancelled open dialog only refills the list.
  prompts_.openAnswers.push_back(std::nullopt);
  filesDlg_.LoadBtnClick();
  EXPECT_EQ(store_->GetCount(), 1);
}

TEST_F(HpglFilesDialogTest, OnlyUnusedDrawingsCanBeDeleted) {
  THPGLFile* used = Import("pens.plt", kPens);
  Import("square.plt", kInchSquare);
  auto* engraving = new THPGLGravur(document_.get());
  engraving->File = used;
  document_->AppendElement(engraving);  // marks its drawing used
  store_->GetFile(1)->Used = true;       // left over from a cancelled dialog
  ShowFiles();
  filesDlg_.ListBoxFiles->setCurrentRow(0);
  // The first drawing is used by the appended engraving, so it cannot be deleted.
  EXPECT_FALSE(filesDlg_.DeleteBtn->isEnabled());
  // Calls the handler directly, past the disabled button: it has to refuse on its own, and the
  // count stays at 2.
  filesDlg_.DeleteBtnClick();
  EXPECT_EQ(store_->GetCount(), 2);
  filesDlg_.ListBoxFiles->setCurrentRow(1);
  // Used was set by hand above, but no element has this drawing. The show must work out the use
  // from the document again.
  EXPECT_TRUE(filesDlg_.DeleteBtn->isEnabled());
  // A drawing the opening dialog holds stays as well.
  filesDlg_.Kept = {store_->GetFile(1)};
  // The row does not change, so no selection signal comes; the handler is called to judge the
  // button again.
  filesDlg_.ListBoxFilesClick();
  EXPECT_FALSE(filesDlg_.DeleteBtn->isEnabled());
  filesDlg_.Kept.clear();
  filesDlg_.ListBoxFilesClick();
  filesDlg_.DeleteBtn->click();
  EXPECT_EQ(store_->GetCount(), 1);
  EXPECT_EQ(store_->GetFile(0), used);
  EXPECT_EQ(filesDlg_.ListBoxFiles->count(), 1);
}

TEST_F(HpglFilesDialogTest, UpperCaseSOrdersTheSelectedDrawingAgain) {
  Import("pens.plt", kPens);
  ShowFiles();
  filesDlg_.ListBoxFiles->setCurrentRow(0);
  // The import has sorted the strokes once already. Its captions are dropped so that the one found
  // below comes from the key.
  progress_.captions.clear();
  filesDlg_.ListBoxFilesKeyPress('s');
  EXPECT_TRUE(progress_.captions.empty());
  filesDlg_.ListBoxFilesKeyPress('S');
  EXPECT_EQ(progress_.captions, std::vector<std::string>{"Sortiere HPGL-Daten"});
}

TEST_F(HpglDialogTest, PicturesInBothLanguages) {
  THPGLFile* file = Import("pens.plt", kPens);
  engraving_->File = file;
  engraving_->PenAssigns = file->PenAssigns;
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SwitchLanguage(language);
    const std::string suffix = language == kLanguageGerman ? "_de" : "_en";
    // The pointers are set here without Show(), since FormPicture brings the form up itself.
    dialog_.HpglFiles = store_;
    dialog_.Element = engraving_.get();
    dialog_.Cutters = &cutters_;
    const QImage picture = qxtest::FormPicture(dialog_, "EditHPGLGravurDlg" + suffix);
    EXPECT_EQ(dialog_.windowTitle().toStdString(),
              language == kLanguageGerman ? "Eigenschaften der HPGL-Gravur" : "HPGL engraving property");
    // The preview draws the drawing: some pixel of the box differs from its background.
    bool inked = false;
    const QPoint origin = dialog_.PaintBox->mapTo(&dialog_, QPoint(0, 0));
    // A pixel near the corner stands for the background; the search below stops at the first one
    // that differs.
    const QRgb background = picture.pixel(origin + QPoint(2, 2));
    for (int y = 0; y < dialog_.PaintBox->height() && !inked; ++y)
      for (int x = 0; x < dialog_.PaintBox->width() && !inked; ++x)
        inked = picture.pixel(origin + QPoint(x, y)) != background;
    EXPECT_TRUE(inked);
    dialog_.hide();
    filesDlg_.HpglFiles = store_;
    filesDlg_.Document = document_.get();
    qxtest::FormPicture(filesDlg_, "EditHPGLFilesDlg" + suffix);
    EXPECT_EQ(filesDlg_.ListBoxFiles->count(), 1);
    filesDlg_.hide();
  }
}

// Pens with a white in-fill show in the preview: drawn on the panel's colour, or where white
// would not show on it, on a grey that shows it.
TEST_F(HpglDialogTest, PensWithAWhiteInFillShowInThePreview) {
  THPGLFile* file = Import("pens.plt", kPens);
  engraving_->File = file;
  engraving_->PenAssigns = file->PenAssigns;
  // First a document without an outline, marked by -1, then a white panel and a black one.
  for (const int32_t panelColour : {-1, 0xFFFFFF, 0x000000}) {
    SCOPED_TRACE(panelColour);
    // The outline is appended once, in the second round. In the third it is found as the first
    // element and only gets another colour.
    if (panelColour >= 0 && !document_->GetFirstElement()) {
      auto* outline = new TBorder(document_.get());
      outline->Recalc();
      document_->AppendElement(outline);
    }
    if (auto* outline = dynamic_cast<TBorder*>(document_->GetFirstElement())) outline->Color = panelColour;
    Show();
    dialog_.show();
    ASSERT_EQ(dialog_.PenGrid->rowCount(), 3);
    // The list must offer white under its German name, as the language is not switched here.
    const int white = dialog_.ComboFarbe->findText(QStringLiteral("Weiß"));
    ASSERT_GE(white, 0);
    // Every pen turns white, so the white pixels counted below can come from any stroke and none
    // is drawn in another colour.
    for (int row = 0; row < 3; ++row) {
      dialog_.PenGrid->setCurrentCell(row, 0);
      dialog_.ComboFarbe->setCurrentIndex(white);
      dialog_.ComboFarbeChange();
    }
    // A fixed pixel format, so that the colours can be compared bit by bit once the top byte is
    // masked off.
    const QImage box = qxtest::WidgetPicture(*dialog_.PaintBox).convertToFormat(QImage::Format_RGB32);
    const QRgb background = box.pixel(2, 2);
    int inked = 0;
    for (int y = 0; y < box.height(); ++y)
      for (int x = 0; x < box.width(); ++x) inked += (box.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(inked, 20) << "the white strokes are drawn";
    EXPECT_NE(background & 0xFFFFFF, 0xFFFFFFu) << "on something else than white";
    if (panelColour == 0x000000) EXPECT_EQ(background & 0xFFFFFF, 0u) << "a black panel sets white off";
    // Cancel keeps the white out of the engraving, and the next round starts from the same pens.
    dialog_.CancelBtn->click();
  }
}

// The import's file dialog offers its file types in the program's language.
TEST_F(HpglDialogTest, TheImportsFileTypesFollowTheLanguage) {
  filesDlg_.Document = document_.get();
  filesDlg_.HpglFiles = store_;
  // Both file dialogs are cancelled. Nothing is imported, and only the filter each was opened with
  // matters.
  prompts_.openAnswers = {std::nullopt, std::nullopt};
  filesDlg_.LoadBtnClick();
  // The switch falls between two clicks on the same dialog, so the filter must be built at each
  // click and not kept from the first.
  SwitchLanguage(kLanguageEnglish);
  filesDlg_.LoadBtnClick();
  ASSERT_EQ(prompts_.dialogs.size(), 2u);
  EXPECT_EQ(prompts_.dialogs[0].Filter, "HPGL-Plotdateien (*.plt)|*.plt|Alle Dateien (*.*)|*.*");
  EXPECT_EQ(prompts_.dialogs[1].Filter, "HPGL plot files (*.plt)|*.plt|All files (*.*)|*.*");
}

}  // namespace
