// The main window's order list: the row operations and the commands on lines.
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolTip>

#include "order/IOUnit/AuftragZeile.h"
#include "ordering/Main/MainForm.h"
#include "ordering/Main/MainFormParts.h"
#include "ordering/Main/MainTexts.h"
#include "ordering/OrderList/OrderListModel.h"
#include "ordering/Prompts/GoodsDialog.h"
#include "ordering/Prompts/Prompts.h"
#include "platform/qt/ProgramStart.h"

using mainform::FromEngine;

// ---- Row operations ---------------------------------------------------------------------

TRowTexts TMainForm::RowTexts() const {
  TRowTexts texts;
  texts.Currency = platform::Utf8From1252(settings_.CurrencyText);
  texts.Yes = MainTexts().GetText("Ja");
  texts.No = MainTexts().GetText("Nein");
  texts.OwnMaterial = MainTexts().GetText("EigenesMaterial");
  texts.Defect = MainTexts().GetText("Defekt");
  return texts;
}

// structural must be true whenever the number of rows changed, because only then is the model
// reset; otherwise the existing rows just get their texts redrawn. Both ways end in ShowErrors, so
// errors met while filling rows reach the error box.
void TMainForm::ShowRows(bool structural) {
  if (structural)
    model_->Reset();
  else
    model_->TextsChanged();
  ShowErrors();
}

// The box's own count is the index of the next error to add: with 2 entries shown and 5 errors,
// those at 2, 3 and 4 are appended. Entries are matched by count alone, so rows_.Errors has to
// grow at its end for the box to stay in step.
void TMainForm::ShowErrors() {
  while (static_cast<size_t>(LBError->count()) < rows_.Errors.size())
    LBError->addItem(QString::fromStdString(rows_.Errors[static_cast<size_t>(LBError->count())]));
}

// Compares the row count before and after filling: a changed count needs the full reset and
// scrolls to the filled row, an unchanged one redraws that row alone. A negative result names no
// row, so nothing is scrolled to or redrawn singly, but errors are still shown.
void TMainForm::UpdateLine(int row, int line) {
  const int before = rows_.Count();
  const int filled = rows_.UpdateLine(row, line, *Order, RowTexts());
  if (rows_.Count() != before) {
    ShowRows(true);
    if (filled >= 0) dxTL->scrollTo(model_->index(filled, 0));
  } else if (filled >= 0) {
    model_->TextsChanged(filled, filled);
  }
  ShowErrors();
}

void TMainForm::RefreshRows() {
  const int before = rows_.Count();
  rows_.RefreshRows(*Order, RowTexts());
  ShowRows(rows_.Count() != before);
}

// Takes the new line to be the last one in the order. Numbering and the request for panel data are
// left to the caller, so that several files can be added before either runs once.
void TMainForm::AddPanelLine(const std::string& path) {
  Order->AddPanelFile(path);
  UpdateLine(static_cast<int>(Order->Lines.size()) - 1, -1);
}

void TMainForm::RenumberRows(int count) {
  rows_.RenumberRows(*Order, count);
  ShowRows(false);
}

void TMainForm::MarkChangedFiles() {
  // The defect flags are copied first because MarkChangedDocuments alters State in place. They are
  // compared by index afterwards, which relies on the lines keeping their number and order during
  // that call.
  std::vector<bool> defect;
  defect.reserve(Order->Lines.size());
  for (const auto& line : Order->Lines) defect.push_back((line->State & kStateDefect) != 0);
  MarkChangedDocuments(*Order);
  // A line that became defect (its file is gone) shows and counts so at once.
  bool changed = false;
  for (size_t i = 0; i < Order->Lines.size() && !changed; ++i)
    changed = defect[i] != ((Order->Lines[i]->State & kStateDefect) != 0);
  if (changed) {
    RefreshRows();
    RecalcOrder();
  }
  RenumberRows(-1);
}

// Gives -1 both for no selection and for several selected rows, so callers can't tell these two
// apart.
int TMainForm::SingleSelectedRow() const {
  const std::vector<int> selected = dxTL->SelectedRows();
  return selected.size() == 1 ? selected.front() : -1;
}

void TMainForm::SelectRows(const std::vector<int>& rows) {
  QItemSelectionModel* selection = dxTL->selectionModel();
  selection->clearSelection();
  for (int r : rows)
    selection->select(model_->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // NoUpdate moves only the current index; a selecting flag here could undo the selection of
  // several rows built just above.
  if (!rows.empty())
    selection->setCurrentIndex(model_->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
}

// The lines must already be in the order, as they are passed as indexes into Order->Lines. The
// selection is read before the model is reset.
void TMainForm::AddRowsBelowSelection(const std::vector<int>& lines) {
  const std::vector<int> positions = rows_.InsertRows(SingleSelectedRow(), lines, *Order, RowTexts());
  ShowRows(true);
  if (!positions.empty()) dxTL->scrollTo(model_->index(positions.back(), 0));
}

void TMainForm::StartDesigner(const std::vector<std::string>& arguments) {
  if (!platform::StartProgram(settings_.DesignerPath, arguments, platform::ShowMode::Minimized))
    LogErrorNaming(Text("DesignerNotStarted"), settings_.DesignerPath.string());
}

// ---- Commands ---------------------------------------------------------------------------

void TMainForm::ActionAddFileExecute() {
  TFileDialogRequest fileDialog;
  fileDialog.Title = MainTexts().GetText("AddFilesDialog");
  fileDialog.Filter = MainTexts().GetText("AddFilesFilter");
  fileDialog.DefaultExtension = "vzk";
  fileDialog.InitialFolder = settings_.DocumentFolder;
  fileDialog.MultiSelect = true;
  const std::vector<std::filesystem::path> files = prompts_.OpenFileNames(fileDialog);
  if (files.empty()) return;
  // Indexes of the new lines: an order of 3 lines that gets two files yields 3 and 4.
  std::vector<int> lines;
  for (const std::filesystem::path& file : files) {
    Order->AddPanelFile(file.string());
    lines.push_back(static_cast<int>(Order->Lines.size()) - 1);
  }
  AddRowsBelowSelection(lines);
  RequestPanelData();
  RecalcOrder();
  RefreshRows();
  RenumberRows(-1);
  dxTL->clearSelection();
}

void TMainForm::ActionAddItemsExecute() {
  if (!goodsDialog_) return;
  const std::optional<TGoodsChoice> choice = goodsDialog_->Choose(nullptr);
  if (!choice || !choice->Item) return;
  // The line is built and priced outside the order and moved in only after Update succeeds, so a
  // pricing error needs no undoing.
  auto line = std::make_unique<TOtherItem>();
  line->Item = choice->Item;
  line->Parameters = choice->Values;
  try {
    line->Update();
  } catch (const std::exception& e) {
    // The order stays as it was.
    LogError(Text("GoodsNotPriced") + e.what());
    return;
  }
  // Noted before the rows are inserted, since the model reset there may change what is selected.
  const bool single = SingleSelectedRow() >= 0;
  Order->Lines.push_back(std::move(line));
  Order->Modified = true;
  AddRowsBelowSelection({static_cast<int>(Order->Lines.size()) - 1});
  RefreshRows();
  RenumberRows(-1);
  RecalcOrder();
  if (single) dxTL->clearSelection();
}

// A single selected goods line is edited in the goods dialog; any other selection sends the
// documents of its panel lines to the design program. An invalid first row stops the command,
// while later invalid rows and goods lines are just skipped.
void TMainForm::ExecDesignerClick() {
  const std::vector<int> selected = dxTL->SelectedRows();
  if (selected.empty() || !rows_.ValidLine(selected.front(), *Order)) return;
  TAuftragZeile& first = *Order->Lines[static_cast<size_t>(rows_.Row(selected.front()).Line)];

  if (selected.size() == 1 && first.Kind == kLineGoods) {
    auto& goods = static_cast<TOtherItem&>(first);
    if (!goodsDialog_) return;
    // A copy, not a reference: it presets the dialog and is what the line gets back if the new
    // choice can't be priced.
    const TGoodsChoice current{goods.Item, goods.Parameters};
    const std::optional<TGoodsChoice> choice = goodsDialog_->Choose(&current);
    if (!choice || !choice->Item) return;
    goods.Item = choice->Item;
    goods.Parameters = choice->Values;
    try {
      goods.Update();
    } catch (const std::exception& e) {
      goods.Item = current.Item;
      goods.Parameters = current.Values;
      LogError(Text("GoodsNotPriced") + e.what());
      return;
    }
    // A changed article or value is a change of the order like any other.
    Order->Modified = true;
    UpdateLine(selected.front(), -1);
    RecalcOrder();
    return;
  }

  std::vector<std::string> documents;
  for (int row : selected) {
    if (!rows_.ValidLine(row, *Order)) continue;
    const TAuftragZeile& line = *Order->Lines[static_cast<size_t>(rows_.Row(row).Line)];
    if (line.Kind == kLinePanel) documents.push_back(line.PathText());
  }
  dxTL->clearSelection();
  StartDesigner(documents);
}

void TMainForm::dxTLDblClick() { ExecDesignerClick(); }

void TMainForm::RemoveFileClick() {
  const std::vector<int> selected = dxTL->SelectedRows();
  if (selected.empty()) return;
  if (prompts_.MessageBox(MainTexts().GetText("PosLoeschen"), MainTexts().GetText("PosLoeschenTitel"),
                          TMessageIcon::Question, TMessageButtons::YesNo) != mrYes)
    return;
  std::vector<const TAuftragZeile*> removed;
  if (!rows_.RemoveRows(selected, *Order, &removed)) {
    ShowErrors();
    LogError(Text("RowsNotRemoved"));
    return;
  }
  // A request still out for one of them drops its answer.
  link_.Forget(removed);
  // The reset has to be explicit: RefreshRows takes its "before" count after the removal, so it
  // would see no change and only redraw.
  ShowRows(true);
  RefreshRows();
  RenumberRows(-1);
  // The totals lose the removed lines at once.
  RecalcOrder();
}

void TMainForm::dxTLKeyDown(int key) {
  if (key == Qt::Key_Delete) RemoveFileClick();
}

void TMainForm::dxTLDragDrop(const QPoint& position) {
  const std::vector<int> selected = dxTL->SelectedRows();
  if (selected.empty() || !dxTL->currentIndex().isValid()) return;
  const int target = dxTL->RowAt(position);
  // Only -2 cancels the drop; other values, -1 included, go on to MoveRows as the target.
  if (target == -2) return;
  rows_.MoveRows(selected, target);
  // The row order is what a save keeps: a moved row is a change of the project.
  Order->Modified = true;
  dxTL->clearSelection();
  ShowRows(false);
}

// Text that is no number counts as 1, so "abc" gives 1, whereas "-3" leaves the quantity as it was
// and "0" is accepted.
void TMainForm::TColMengeChange(int row, const QString& text) {
  if (row < 0 || row >= rows_.Count() || !rows_.ValidLine(row, *Order)) return;
  TAuftragZeile& line = *Order->Lines[static_cast<size_t>(rows_.Row(row).Line)];
  const int32_t before = line.Quantity;
  // A negative number is no quantity, nor one beyond the largest: the line keeps its own.
  int32_t quantity = TryStrToInt(text.trimmed().toStdString()).value_or(1);
  if (quantity < 0 || quantity > kMaxQuantity) quantity = before;
  if (quantity != before) {
    line.Quantity = quantity;
    Order->Modified = true;
  }
  try {
    // Runs even for an unchanged quantity. If it throws, the earlier quantity is put back, and the
    // row is redrawn either way so the cell shows what the line holds.
    line.Reprice();
  } catch (const std::exception& e) {
    line.Quantity = before;
    LogError(Text("GoodsNotPriced") + e.what());
  }
  UpdateLine(row, -1);
  RecalcOrder();
}

void TMainForm::Button1Click() { RenumberRows(-1); }

void TMainForm::dxTLMouseMove(const QPoint& position) {
  const QModelIndex index = dxTL->indexAt(position);
  QString hint;
  if (index.isValid()) {
    if (!rows_.ValidLine(index.row(), *Order)) return;
    const TAuftragZeile& line = *Order->Lines[static_cast<size_t>(rows_.Row(index.row()).Line)];
    if (index.column() == TColFile)
      hint = QString::fromStdString(LinePathUtf8(line));
    else if (index.column() == TColBemerk)
      hint = FromEngine(line.Remark);
  }
  // Without this early return, each mouse move inside the same cell would hide the tooltip again.
  if (hint == dxTL->toolTip()) return;
  QToolTip::hideText();
  dxTL->setToolTip(hint);
}

void TMainForm::dxTLColumnClick(int column, Qt::SortOrder order) {
  rows_.SortBy(column, order == Qt::AscendingOrder);
  // Selected rows are positions, which stand for other lines after sorting.
  dxTL->clearSelection();
  ShowRows(false);
}

void TMainForm::DropWatch1FilesDropped(const std::vector<std::string>& files) {
  // Files are added one at a time, then numbered and requested once for the whole drop.
  for (const std::string& file : files) AddPanelLine(file);
  RenumberRows(-1);
  RequestPanelData();
}
