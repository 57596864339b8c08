#pragma once
// The goods dialog: one article of the catalogue, chosen in a grid of order numbers and
// names, with the values of up to two of its parameters (a length, for example).
//
// One dialog lives for the whole run, and the chosen article and the parameter values stay
// between showings: a new goods line starts with the article and values of the previous
// use unless the caller presets them. Choosing another row resets both fields to 0; OK
// keeps only the values of the chosen article's parameters. With an empty catalogue there
// is nothing to choose and OK stays disabled.
#include <QtWidgets/QDialog>

#include "order/Meklib/OrderServices.h"
#include "order/OtherItems/PriceFormula.h"
#include "ordering/Prompts/GoodsDialog.h"
#include "platform/qt/Translation.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TModalDialogs;

// Texts of the dialog: captions by "AddItemDlg.<control>", the grid's headers, and the
// parameter texts of the catalogue that have a translation.
const TTranslation& AddItemTexts();

class TAddItemDlg : public QDialog, public TGoodsDialog {
 public:
  // The catalogue is the main window's; neither it nor `dialogs` is owned.
  TAddItemDlg(const TItems& catalogue, TModalDialogs& dialogs, QWidget* parent = nullptr);

  // TGoodsDialog: presets the article and values of `current` (when given), shows the dialog
  // modally and gives the choice on OK.
  std::optional<TGoodsChoice> Choose(const TGoodsChoice* current) override;

  // Handlers.
  void FormShow();                               // fills the grid, restores choice and values
  void GridItemsSelectCell(int column, int row);  // the article of a row
  // The values of the chosen article's parameters; false, taking nothing, while a field
  // shown refuses its text.
  bool OKBtnClick();
  void GridItemsDblClick();                      // OK by double click

  // The state the caller presets and reads.
  TParameterValues Values;       // parameter number -> value
  const TItem* Item = nullptr;   // the chosen article; null until one is chosen
  int FirstNumber = -1;          // parameter numbers of the two fields; -1: no such parameter
  int SecondNumber = -1;

  QTableWidget* GridItems;
  QLabel* Label1;
  QDoubleSpinBox* Edit1;
  QLabel* Label2;
  QDoubleSpinBox* Edit2;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // Escape and the close box answer Cancel

 private:
  const TItems& catalogue_;
  TModalDialogs& dialogs_;
  bool filling_ = false;
};
