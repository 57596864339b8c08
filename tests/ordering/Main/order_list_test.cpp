// The order list of the main window, driven through its handlers: what the rows show,
// adding documents and goods below the selection, removing, dragging, quantities, editing
// in the design program or the goods dialog, hints; the band header while the list scrolls.
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>
#include <QtWidgets/QTreeView>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QBackingStore>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>

#include <QtTest/QTest>
#include <QtWidgets/QSpinBox>

#include <cstring>

#include "ordering/Dialogs/NumberFields.h"
#include "window_fixture.h"

namespace {

using mainftest::WindowTest;

// Each test scripts the answers of the fake dialogs (prompts_, goods_) first, calls a handler of
// the form directly, and then compares the texts of the rows with the lines of the order. Both
// sides are checked because a row's place in the list and its line's index in the order can
// differ.
class OrderListTest : public WindowTest {
 protected:
  // Three documents with data: a, b, c.
  std::unique_ptr<TMainForm> WithThree() {
    // Each document is a real file whose content is its own name, and each line is priced 1000.
    // Later totals build on that: 3000 for three lines, 2000 once one is removed.
    auto form = Make();
    for (const char* name : {"a.vzk", "b.vzk", "c.vzk"})
      PanelWithData(*form, dir_.Write(name, name).string(), 1000);
    form->RenumberRows(-1);
    return form;
  }
  // A design program that writes its arguments, one per line, into `file`.
  std::filesystem::path RecordingDesigner(const std::filesystem::path& file) {
    // The quoted "$@" keeps an argument with blanks whole, so one output line stands for one
    // argument. The single quotes let the output path contain blanks too, though not a single
    // quote.
    const auto script = dir_.Write("designer.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" +
                                                      file.string() + "'\n");
    // The script is started as a program through its #! line, which needs the execute permission.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
  }
};

TEST_F(OrderListTest, ColumnsAndWhatTheRowsShow) {
  for (int language : {0, 1}) {
    // Set before Make(), so that the form is built in the language under test.
    SetLanguage(language);
    auto form = Make();
    QAbstractItemModel* model = form->dxTL->model();
    // An assertion that ends the test, because the loop below indexes both caption tables with
    // this count.
    ASSERT_EQ(model->columnCount(), 15);
    const char* german[] = {"Pos", "Datei", "Menge", "Preis", "Rabatt", "Gesamt", "", "*", "Breite",
                            "Höhe", "Dicke", "Auslegen", "KundenMaterial", "Material", "Bemerkung"};
    const char* english[] = {"Pos", "File", "Amount", "Price", "Discount", "Total", "", "*", "Width",
                             "Height", "Thickness", "To Dye", "Customer's Material", "Material", "Remark"};
    for (int c = 0; c < 15; ++c)
      EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString().toStdString(), (language ? english : german)[c]);
    // Hidden columns still count in the model, so the TCol constants remain valid as model
    // columns.
    for (int hidden : {TColFileIndex, TColGewicht, TColCustMat}) EXPECT_TRUE(form->dxTL->isColumnHidden(hidden));
    EXPECT_FALSE(form->LBError->isVisibleTo(form.get()));

    TFile& line = PanelWithData(*form, (dir_.path() / "Front.vzk").string(), 1234);
    line.Quantity = 3;
    // Factors count in 1/100000 of the full price, so 90000 shows as a 10.0% discount. The line's
    // sum is 3 * 1234 = 3702, times 0.9 = 3331.8, rounded to 3332. Rounding each piece first would
    // give 3 * 1111 = 3333 instead.
    line.Factor = 90000;
    // The fields above were written directly, past the handlers, so the row has to be refilled
    // before its cells are read.
    form->UpdateLine(0, -1);
    form->RenumberRows(-1);
    EXPECT_EQ(Cell(*form, 0, TColPos), "  1");
    EXPECT_EQ(Cell(*form, 0, TColFile), "Front.vzk");
    EXPECT_EQ(Cell(*form, 0, TColSum), language ? "33.32 EUR" : "33,32 EUR");
    EXPECT_EQ(Cell(*form, 0, TColRabatt), language ? "10.0%" : "10,0%");
    line.Factor = 95000;
    form->UpdateLine(0, -1);
    EXPECT_EQ(Cell(*form, 0, TColRabatt), language ? "5.0%" : "5,0%");
    EXPECT_EQ(Cell(*form, 0, TColAusl), language ? " No" : " Nein");
    // A line whose document the design program could not open.
    line.State = kStateDefect;
    form->UpdateLine(0, -1);
    EXPECT_EQ(Cell(*form, 0, TColBemerk), language ? "Defective" : "Defekt");
    EXPECT_EQ(Cell(*form, 0, TColPreis), "xx.xx");
  }
}

TEST_F(OrderListTest, PositionsAndTheWaitingMark) {
  auto form = Make();
  // A hundred rows cover positions of one, two and three digits, which are padded on the left to a
  // width of three. The mark of a waiting line follows the number and does not shift it.
  for (int i = 0; i < 100; ++i) PanelWithData(*form, "p" + std::to_string(i) + ".vzk", 100);
  form->Order->Lines[2]->State = kStateNewPanel;
  form->Button1Click();
  EXPECT_EQ(Cell(*form, 0, TColPos), "  1");
  EXPECT_EQ(Cell(*form, 2, TColPos), "  3*");
  EXPECT_EQ(Cell(*form, 9, TColPos), " 10");
  EXPECT_EQ(Cell(*form, 99, TColPos), "100");
}

TEST_F(OrderListTest, DocumentsChosenWithARowSelectedGoBelowItInReverseOrder) {
  auto form = WithThree();
  form->SelectRows({1});
  // One inner list answers one dialog. The three files are never written to disk; the rows need
  // only their names.
  prompts_.openAnswers = {{dir_.path() / "x.vzk", dir_.path() / "y.vzk", dir_.path() / "z.vzk"}};
  form->ActionAddFileExecute();
  ASSERT_EQ(prompts_.dialogs.size(), 1u);
  EXPECT_EQ(prompts_.dialogs[0].Title, "Frontplatten hinzufügen");
  EXPECT_TRUE(prompts_.dialogs[0].MultiSelect);
  EXPECT_EQ(prompts_.dialogs[0].Filter, "Frontplatten (*.vzk)|*.vzk|Alle (*.*)|*.*");
  // The order comes out as if each document were put directly below b in turn: x, then y above x,
  // then z above both.
  EXPECT_EQ(Shown(*form), (std::vector<std::string>{"a.vzk", "b.vzk", "z.vzk", "y.vzk", "x.vzk", "c.vzk"}));
  EXPECT_EQ(Cell(*form, 2, TColPos), "  3*");  // renumbered, waiting for data
  EXPECT_TRUE(form->dxTL->SelectedRows().empty());
  EXPECT_TRUE(form->PanelDataLink().Pending());  // asked for at once

  // Cancelled: nothing changes.
  prompts_.openAnswers = {{}};
  form->ActionAddFileExecute();
  EXPECT_EQ(form->Order->Lines.size(), 6u);
}

TEST_F(OrderListTest, RemovingTheMiddleOfThreeRenumbersAndRecalculates) {
  auto form = WithThree();
  form->RecalcOrder();
  EXPECT_EQ(form->Order->Sum, 3000);
  form->SelectRows({1});
  prompts_.answers = {mrNo};
  // Answered with No, the handler must leave all three lines in place.
  form->RemoveFileClick();
  EXPECT_EQ(form->Order->Lines.size(), 3u);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, "Wollen Sie die markierten Positionen wirklich aus der Vuvorovung löschen?");
  EXPECT_EQ(prompts_.boxes[0].title, "Positionen löschen");

  // Cleared so that the flag found set below can only come from the removal.
  form->Order->Modified = false;
  form->SelectRows({1});
  prompts_.answers = {mrYes};
  form->dxTLKeyDown(Qt::Key_Delete);
  EXPECT_EQ(Shown(*form), (std::vector<std::string>{"a.vzk", "c.vzk"}));
  EXPECT_EQ(Cell(*form, 0, TColPos), "  1");
  EXPECT_EQ(Cell(*form, 1, TColPos), "  2");
  // This looks at the order and not at the row: c has moved up from index 2 to index 1, so the
  // row's binding has to follow it.
  EXPECT_EQ(form->Order->GetLinePath(1), (dir_.path() / "c.vzk").string());
  EXPECT_TRUE(form->Order->Modified);
  // RecalcOrder is not called after the removal, so the new total shows that removing recalculates
  // by itself.
  EXPECT_EQ(form->Order->Sum, 2000);
  EXPECT_EQ(form->LabelZWSum->text().toStdString(), "20,00 EUR");
}

TEST_F(OrderListTest, DraggedRowsMarkTheOrderAndSaveInRowOrder) {
  auto form = WithThree();
  form->Order->Modified = false;
  form->SelectRows({2});
  // Dropping on a row puts the selected row in front of it, here c before a.
  form->dxTLDragDrop(PointOf(*form, 0, TColFile));
  EXPECT_EQ(Shown(*form), (std::vector<std::string>{"c.vzk", "a.vzk", "b.vzk"}));
  EXPECT_TRUE(form->Order->Modified);
  // Positions keep their numbers until the rows are renumbered.
  EXPECT_EQ(Cell(*form, 0, TColPos), "  3");

  // Below the rows: the selected row goes to the end.
  form->SelectRows({0});
  // Three row heights below a point in the third row is past the last row, so the drop position
  // hits no item.
  const QPoint below(PointOf(*form, 2, TColFile) + QPoint(0, 3 * form->dxTL->visualRect(form->dxTL->model()->index(0, 0)).height()));
  form->dxTLDragDrop(below);
  EXPECT_EQ(Shown(*form), (std::vector<std::string>{"a.vzk", "b.vzk", "c.vzk"}));
  // This last drag leaves b a c, which differs from the order in which the documents were added.
  // With a b c, the saved project could not show whether row order or the original line order was
  // written.
  form->SelectRows({1});
  form->dxTLDragDrop(PointOf(*form, 0, TColFile));  // b a c

  const auto project = dir_.path() / "gezogen.vzp";
  prompts_.saveAnswers = {project};
  ASSERT_TRUE(form->FileSaveItemClick());
  // Saving brings the lines into row order, so each row is then bound to the line with its own
  // index, and the TColFileIndex cell has to show that new index.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(form->Rows().Row(r).Line, r);
  EXPECT_EQ(Cell(*form, 1, TColFileIndex), "1");
  // The project is read back into a separate object, so the check covers what was written to the
  // file and not what the form holds.
  TAuftrag saved(project.string());
  ASSERT_EQ(saved.Lines.size(), 3u);
  EXPECT_EQ(FileNameOfPath(saved.GetLinePath(0)), "b.vzk");
  EXPECT_EQ(FileNameOfPath(saved.GetLinePath(1)), "a.vzk");
  EXPECT_EQ(FileNameOfPath(saved.GetLinePath(2)), "c.vzk");
}

TEST_F(OrderListTest, AQuantityChangeRefillsTheRowAndTheTotals) {
  auto form = WithThree();
  auto& line = static_cast<TFile&>(*form->Order->Lines[0]);
  // The table gives no discount from 1 piece and 5000 from 10 pieces. At a quantity of 10 the
  // factor is therefore 100000 - 5000 = 95000, and the line costs 10 * 1000 * 0.95 = 9500.
  line.Discounts = std::make_unique<TRabattStaffel>("1=0\n10=5000");
  form->Order->Modified = false;
  form->TColMengeChange(0, "10");
  EXPECT_EQ(line.Quantity, 10);
  EXPECT_EQ(line.Factor, 95000);
  EXPECT_TRUE(form->Order->Modified);
  EXPECT_EQ(Cell(*form, 0, TColMenge), "10");
  EXPECT_EQ(Cell(*form, 0, TColSum), "95,00 EUR");
  EXPECT_EQ(form->Order->Sum, 9500 + 2000);
  // Not a number: one piece.
  form->TColMengeChange(0, "viele");
  EXPECT_EQ(line.Quantity, 1);
  // A negative number: the quantity stays.
  form->TColMengeChange(0, "-3");
  EXPECT_EQ(line.Quantity, 1);
  // The same again changes nothing.
  form->Order->Modified = false;
  form->TColMengeChange(0, "1");
  EXPECT_FALSE(form->Order->Modified);
}

// A quantity typed into the list's editor as a user types it. A number beyond the largest
// quantity (10 000) stays as typed, marked, with a tooltip that names the limit, and the line
// keeps the quantity it had before that number was typed; Enter leaves it so. Before, the
// fifth "9" was dropped without a word and the totals were for 9 999 pieces.
TEST_F(OrderListTest, AQuantityBeyondTheLargestStaysAsTypedMarkedAndIsNotTaken) {
  // The refused cases matter because their beginnings are valid: "99999" passes through 9999 and
  // "12a" through 12, yet the line must end with 1 and not with such a prefix. 10000 and 10001 lie
  // on either side of the limit.
  const struct {
    const char* keys;      // typed over the selected quantity 1
    const char* text;      // the editor's text
    bool refused;
    int32_t quantity;      // the line's
  } cases[] = {
      {"99999", "99999", true, 1},    {"10000", "10000", false, 10000}, {"10001", "10001", true, 1},
      {"250000", "250000", true, 1},  {"12a", "12a", true, 1},          {"7", "7", false, 7},
      {"0", "0", false, 0},
  };
  for (int language : {0, 1}) {
    SetLanguage(language);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.keys) + " " + std::to_string(language));
      // A new form for each case, so that the quantity starts from 1 again.
      auto form = WithThree();
      form->resize(1000, 600);
      form->show();
      // A widget gets the keyboard focus only in the active window, which setFocus below relies
      // on.
      QApplication::setActiveWindow(form.get());
      QCoreApplication::processEvents();
      const QModelIndex cell = form->dxTL->model()->index(0, TColMenge);
      form->dxTL->setCurrentIndex(cell);
      form->dxTL->edit(cell);
      auto* editor = form->dxTL->findChild<QSpinBox*>(QStringLiteral("TColMengeEditor"));
      ASSERT_NE(editor, nullptr);
      editor->setFocus();
      // With everything selected, the first key replaces the old "1" instead of being added to it.
      editor->selectAll();
      QTest::keyClicks(editor, QString::fromLatin1(c.keys));
      QTest::keyClick(editor, Qt::Key_Return);
      QCoreApplication::processEvents();
      // Looked up again because Enter may close the editor when the number is accepted; the
      // earlier pointer must not be used after that.
      editor = form->dxTL->findChild<QSpinBox*>(QStringLiteral("TColMengeEditor"));
      const int32_t quantity = form->Order->Lines[0]->Quantity;
      EXPECT_EQ(quantity, c.quantity);
      EXPECT_EQ(Cell(*form, 0, TColMenge), std::to_string(c.quantity));
      // No discount applies here, so 7 pieces give 7000 + 2000 = 9000, and 0 pieces leave the 2000
      // of the other two lines.
      EXPECT_EQ(form->Order->Sum, 1000 * c.quantity + 2000) << "the totals are for the line's quantity";
      if (!c.refused) continue;
      ASSERT_NE(editor, nullptr) << "Enter leaves a refused number in its field";
      EXPECT_EQ(editor->text(), c.text);
      EXPECT_TRUE(IsMarkedRefused(editor));
      EXPECT_EQ(editor->toolTip().toStdString(),
                language == 0 ? std::string("Fehler: \"") + c.text + "\" ist hier nicht erlaubt; erlaubt sind ganze Zahlen von 0 bis 10000."
                              : std::string("Error: \"") + c.text + "\" is not allowed here; allowed are whole numbers from 0 to 10000.");
      // The last character taken back: the field takes the number, the mark goes.
      QTest::keyClick(editor, Qt::Key_Backspace);
      const std::string shorter = std::string(c.text).substr(0, std::strlen(c.text) - 1);
      // The letter is looked for first because stoll reads "12a" as 12 without complaint. Of the
      // refused cases, "250000" becomes 25000, which is still too large and keeps its mark;
      // "99999", "10001" and "12a" become valid.
      const bool fits = shorter.find('a') == std::string::npos && std::stoll(shorter) <= 10000;
      EXPECT_EQ(IsMarkedRefused(editor), !fits);
      // Enter is not pressed again: a text that has become valid reaches the line with the
      // keystroke itself.
      if (fits) EXPECT_EQ(form->Order->Lines[0]->Quantity, std::stoll(shorter));
    }
  }
  // The handler takes no quantity beyond the largest either.
  auto form = WithThree();
  form->TColMengeChange(0, "99999");
  EXPECT_EQ(form->Order->Lines[0]->Quantity, 1);
}

TEST_F(OrderListTest, GoodsComeFromTheGoodsDialogBelowTheSelectedRow) {
  auto form = WithThree();
  const TItem* knob = form->Catalogue[0].get();
  const TItem* bolt = form->Catalogue[1].get();
  form->SelectRows({0});
  goods_.answers = {TGoodsChoice{knob, {}}};
  form->ActionAddItemsExecute();
  // The new row stands second in the list, while its line is the last one of the order. The row
  // order and the line order differ from here on.
  EXPECT_EQ(Shown(*form)[1], knob->Name);
  EXPECT_EQ(form->Order->Lines.back()->Price, 250);
  EXPECT_TRUE(form->Order->Modified);
  EXPECT_EQ(form->Order->Sum, 3250);
  EXPECT_TRUE(form->dxTL->SelectedRows().empty());

  // Priced with the values of the dialog; a formula that cannot be priced adds nothing.
  goods_.answers = {TGoodsChoice{bolt, {{1, 4.0}}}, TGoodsChoice{bolt, {{1, 0.0}}}};
  // Each call uses up one scripted answer: this one takes 4.0, the next one 0.0, and the last call
  // of the test finds none, which counts as a cancelled dialog. With no row selected any more, the
  // new row goes to the end.
  form->ActionAddItemsExecute();
  EXPECT_EQ(form->Order->Lines.back()->Price, 250);
  EXPECT_EQ(Shown(*form).back(), bolt->Name);
  // Value 1 of the dialog fills TColBreite and value 2 fills TColHoehe; a value that was not given
  // leaves its cell empty.
  EXPECT_EQ(form->Rows().Row(form->Rows().Count() - 1).Cells[TColBreite], "4,00");
  EXPECT_EQ(form->Rows().Row(form->Rows().Count() - 1).Cells[TColHoehe], "");
  errors_.shown.clear();
  form->ActionAddItemsExecute();
  EXPECT_EQ(form->Order->Lines.size(), 5u);
  ASSERT_EQ(errors_.shown.size(), 1u);
  // Comparing rfind at position 0 with 0 tests for a prefix, so text after the colon may vary. The
  // message is held in Windows-1252, hence the conversion of the expected text.
  EXPECT_EQ(errors_.shown[0].rfind(platform::To1252("Der Artikel kann mit diesen Angaben nicht berechnet werden:"), 0), 0u);

  // Cancelled: nothing.
  form->ActionAddItemsExecute();
  EXPECT_EQ(form->Order->Lines.size(), 5u);
}

TEST_F(OrderListTest, EditingAGoodsLineInItsDialogMarksTheOrder) {
  auto form = Make();
  const TItem* bolt = form->Catalogue[1].get();
  goods_.answers = {TGoodsChoice{bolt, {{1, 4.0}}}};
  form->ActionAddItemsExecute();
  form->Order->Modified = false;
  form->SelectRows({0});
  goods_.answers = {TGoodsChoice{bolt, {{1, 5.0}, {2, 3.0}}}};
  // With a single goods line selected, this command opens the goods dialog instead of starting the
  // design program.
  form->ExecDesignerClick();
  ASSERT_EQ(goods_.shown.size(), 2u);
  // The first entry belongs to the adding above, the second to this edit. It must carry the line's
  // present item and values, and it is tested before being dereferenced.
  ASSERT_TRUE(goods_.shown[1]);
  EXPECT_EQ(goods_.shown[1]->Item, bolt);
  EXPECT_EQ(goods_.shown[1]->Values.at(1), 4.0);
  EXPECT_EQ(form->Order->Lines[0]->Price, 200);
  EXPECT_TRUE(form->Order->Modified);
  EXPECT_EQ(Cell(*form, 0, TColHoehe), "3,00");
  EXPECT_EQ(form->Order->Sum, 200);

  // A value that cannot be priced leaves the line as it was.
  form->SelectRows({0});
  goods_.answers = {TGoodsChoice{bolt, {{1, 0.0}}}};
  form->ExecDesignerClick();
  // The refused value must not reach the line even in part: the parameter stays 5.0 along with the
  // price of 200 that belongs to it.
  EXPECT_EQ(static_cast<TOtherItem&>(*form->Order->Lines[0]).Parameters.at(1), 5.0);
  EXPECT_EQ(form->Order->Lines[0]->Price, 200);
}

TEST_F(OrderListTest, EditingSeveralLinesStartsTheDesignProgramWithThePanelsOnly) {
  const auto out = dir_.path() / "designer-args.txt";
  auto form = Make(RecordingDesigner(out));
  // The two answers are used before and after the panel is added, so the panel lies between two
  // goods lines and the selection has to be filtered on both sides of it.
  goods_.answers = {TGoodsChoice{form->Catalogue[0].get(), {}}, TGoodsChoice{form->Catalogue[0].get(), {}}};
  form->ActionAddItemsExecute();
  // The blank in the name shows whether the path arrives as one argument; split, it would fill two
  // lines of the output.
  const std::string panel = (dir_.path() / "Mit Leerzeichen.vzk").string();
  PanelWithData(*form, panel, 100);
  form->ActionAddItemsExecute();
  form->SelectRows({0, 1, 2});
  form->ExecDesignerClick();
  // The program runs as a process of its own. The shell creates the output file before the first
  // echo writes to it, so the file's existence alone does not mean that the arguments are there.
  ASSERT_TRUE(mainftest::Pump([&] { return std::filesystem::exists(out) && !qxtest::ReadAll(out).empty(); }));
  EXPECT_EQ(qxtest::ReadAll(out), panel + "\n");
  EXPECT_TRUE(form->dxTL->SelectedRows().empty());
  EXPECT_TRUE(goods_.shown.size() == 2u);  // the goods dialog was not shown for the edit
}

TEST_F(OrderListTest, HintsShowThePathAndTheRemark) {
  auto form = WithThree();
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
  // "fe" of "fen" would become part of it.
  form->Order->Lines[1]->Remark = "Bohrung pr\xFC" "fen";  // Windows-1252
  form->UpdateLine(1, -1);
  form->dxTLMouseMove(PointOf(*form, 0, TColFile));
  EXPECT_EQ(form->dxTL->toolTip().toStdString(), (dir_.path() / "a.vzk").string());
  form->dxTL->setColumnWidth(TColBemerk, 80);
  // The remark is the last column and can lie outside the viewport. Its cell has to be scrolled
  // into view before a point in it can be hit.
  form->dxTL->scrollTo(form->dxTL->model()->index(1, TColBemerk));
  form->dxTLMouseMove(PointOf(*form, 1, TColBemerk));
  EXPECT_EQ(form->dxTL->toolTip().toStdString(), "Bohrung prüfen");
  // Moving on to a quantity cell has to empty the hint, or the remark would stay up over a cell it
  // does not belong to.
  form->dxTLMouseMove(PointOf(*form, 1, TColMenge));
  EXPECT_EQ(form->dxTL->toolTip().toStdString(), "");
}

TEST_F(OrderListTest, SortingByAHeaderKeepsTheBindings) {
  auto form = Make();
  const int32_t prices[] = {500, 100, 300};
  for (int i = 0; i < 3; ++i) PanelWithData(*form, "p" + std::to_string(i) + ".vzk", prices[i]);
  form->dxTL->sortByColumn(TColPreis, Qt::AscendingOrder);
  EXPECT_EQ(Shown(*form), (std::vector<std::string>{"p1.vzk", "p2.vzk", "p0.vzk"}));
  form->TColMengeChange(0, "2");
  EXPECT_EQ(form->Order->Lines[1]->Quantity, 2);  // p1's line, not the first line
}

TEST_F(OrderListTest, DroppedDocumentsAreAddedAndAskedFor) {
  auto form = WithThree();
  form->DropWatch1FilesDropped({(dir_.path() / "d1.vzk").string(), (dir_.path() / "d2.txt").string()});
  EXPECT_EQ(Shown(*form).back(), "d2.txt");
  EXPECT_EQ(Cell(*form, 4, TColPos), "  5*");
  // Only the two dropped documents are waiting; the three lines that already have data are not
  // asked for again.
  EXPECT_EQ(form->PanelDataLink().PendingRecords(), 2);
}

// A scroll bar's parts as its style lays them out.
QRect ScrollBarPart(const QScrollBar& bar, QStyle::SubControl part) {
  // The option is filled by hand because QScrollBar's initStyleOption is protected. Range, page
  // step and position have to match the bar, since the style derives the handle's length and place
  // from them. The result is in the bar's own coordinates and holds only until the bar moves.
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.subControls = QStyle::SC_All;
  option.orientation = bar.orientation();
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.sliderPosition = bar.sliderPosition();
  option.sliderValue = bar.value();
  option.singleStep = bar.singleStep();
  option.pageStep = bar.pageStep();
  if (bar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& at) {
  // Qt reports the buttons held after the event, so a release carries none while a press and a
  // move during dragging carry the left one. The button that caused the event is a separate
  // argument and is none for a move.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    held, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

// Lets the window take its posted events and paint what became dirty.
void Settle() {
  // Handling one round of events can post new ones, such as a repaint after a layout change, so a
  // single round may not be enough.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The first column, in device pixels, where `widget` as its window's backing store holds it
// differs from a fresh paint of it; -1 when they agree. The backing store keeps what earlier
// paints and scrolls left, which a fresh grab does not show.
int FirstStaleColumn(QWidget* widget) {
  QWidget* window = widget->window();
  const auto* stored = dynamic_cast<const QImage*>(window->backingStore()->paintDevice());
  // The codes -2 (the backing store is not an image) and -3 (the sizes differ) are not -1 either,
  // so a comparison that could not be made fails the test instead of passing it.
  if (!stored) return -2;
  const qreal ratio = window->devicePixelRatio();
  // Widget coordinates are logical while the backing store is in device pixels: at a ratio of 2, a
  // widget at (10, 20) begins at (20, 40) in the image.
  const QRect area(widget->mapTo(window, QPoint(0, 0)) * ratio, widget->size() * ratio);
  // Both images are brought to one format without alpha, so that equal colours compare equal. The
  // stored state is copied before grab() makes the widget paint.
  const QImage shown = stored->copy(area).convertToFormat(QImage::Format_RGB32);
  const QImage fresh = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (shown.size() != fresh.size()) return -3;
  // Columns form the outer loop, so the first difference found is also the leftmost one.
  for (int x = 0; x < shown.width(); ++x)
    for (int y = 0; y < shown.height(); ++y)
      if (shown.pixel(x, y) != fresh.pixel(x, y)) return x;
  return -1;
}

TEST_F(OrderListTest, TheBandHeaderShowsAfterEverySidewaysScrollWhatAFreshPaintShows) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language ? "English" : "German");
    SetLanguage(language);
    auto form = WithThree();
    form->resize(800, 500);
    form->show();
    // Before the window is exposed, its backing store need not hold anything painted. The handle
    // is tested first because it is null until the native window exists.
    ASSERT_TRUE(mainftest::Pump([&] { return form->windowHandle() && form->windowHandle()->isExposed(); }));
    Settle();
    QWidget* header = form->dxTL->header()->viewport();
    QScrollBar* bar = form->dxTL->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);  // the technical data lie right of the window's edge
    // Compared once before any scrolling, so that a later difference can be put down to the
    // scroll.
    EXPECT_EQ(FirstStaleColumn(header), -1);

    // Small steps with the arrow, then jumps with the handle, right and back left.
    const QPoint arrow = ScrollBarPart(*bar, QStyle::SC_ScrollBarAddLine).center();
    // The loop stops at the right end, where another press would not move the bar and the
    // assertion on its value would fail.
    for (int step = 0; step < 6 && bar->value() < bar->maximum(); ++step) {
      const int before = bar->value();
      SendMouse(bar, QEvent::MouseButtonPress, arrow);
      SendMouse(bar, QEvent::MouseButtonRelease, arrow);
      Settle();
      ASSERT_GT(bar->value(), before);
      EXPECT_EQ(FirstStaleColumn(header), -1) << "arrow step " << step << ", offset " << bar->value();
    }
    // The jumps are distances along the bar in pixels, not scroll offsets. The arrow steps have
    // moved the bar off its left end, so the first jump to the left has room; the order matters
    // because each jump must change the value.
    for (int jump : {-60, 25, 200, -400}) {
      // Fetched anew for each jump because the handle has moved since the last one; a press beside
      // it would page instead of dragging.
      const QPoint handle = ScrollBarPart(*bar, QStyle::SC_ScrollBarSlider).center();
      const int before = bar->value();
      SendMouse(bar, QEvent::MouseButtonPress, handle);
      SendMouse(bar, QEvent::MouseMove, handle + QPoint(jump, 0));
      SendMouse(bar, QEvent::MouseButtonRelease, handle + QPoint(jump, 0));
      Settle();
      ASSERT_NE(bar->value(), before);
      EXPECT_EQ(FirstStaleColumn(header), -1) << "handle moved by " << jump << ", offset " << bar->value();
    }
  }
}

}  // namespace

namespace {

using mainftest::WindowTest;

// The list starts empty here, and the documents arrive as real Qt drag events instead of through
// the drop handler called directly.
class OrderListDropTest : public WindowTest {};

TEST_F(OrderListDropTest, DocumentsDraggedFromTheDesktopOntoTheListAreAdded) {
  auto form = Make();
  const std::string first = dir_.Write("d1.vzk", "x").string();
  const std::string second = dir_.Write("d2.vzk", "y").string();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)), QUrl::fromLocalFile(QString::fromStdString(second))});
  // In a scroll area the viewport receives the drag and drop events, not the view around it.
  QWidget* viewport = form->dxTL->viewport();
  // Sent before the drop, as in a real drag, where Qt delivers a drop only after the drag was
  // accepted. Both events keep just a pointer to the mime data, which therefore has to outlive
  // them.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &drop);
  // With no row selected, the documents keep the order in which they were dropped.
  EXPECT_EQ(Shown(*form), (std::vector<std::string>{"d1.vzk", "d2.vzk"}));
  EXPECT_EQ(form->PanelDataLink().PendingRecords(), 2);
}

}  // namespace
