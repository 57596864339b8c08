/*
 * Fills cutter combos and maps their entries back to the table. ListCutters stores each cutter's
 * table index as item data, and FillCutterCombo, SelectedCutter and SelectCutterEntry work through
 * that index because rows and indexes drift apart once cutters are left out. SelectCutterByName
 * and CutterOfText compare names instead. The combo's signals are blocked during changes, so
 * callers' handlers stay quiet.
 */
#include "designer/Dialogs/Common/CutterCombo.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>

#include <cstdlib>

#include "designer/Modulchild/Modulchild.h"
#include "designer/Prompts/Prompts.h"
#include "panel/files/Cutters.h"
#include "panel/files/PanelServices.h"
#include "platform/core/codepage.h"

int ListCutters(QComboBox* combo, const TCutters* table, int maxArt) {
  const QSignalBlocker block(combo);
  combo->clear();
  if (!table) return 0;
  for (int i = 0; i < table->Count(); ++i) {
    const TCutter* cutter = table->GetCutter(i);
    // Skipped cutters still use up an index: Arts 1, 3, 2 with maxArt 2 give rows 0 and 1 carrying
    // the data 0 and 2.
    if (cutter->Art > maxArt) continue;
    combo->addItem(QString::fromStdString(platform::Utf8From1252(cutter->Name(DataLanguage))), i);
  }
  // Qt makes the first entry added to an empty combo current; this undoes it.
  combo->setCurrentIndex(-1);
  return combo->count();
}

int FillCutterCombo(TPrompts& prompts, const TCutters* table, int wanted, QComboBox* combo, int maxArt) {
  ListCutters(combo, table, maxArt);
  int row = -1;
  // A null table leaves the combo empty, so the loop never dereferences it.
  for (int r = 0; r < combo->count() && row < 0; ++r)
    if (table->GetCutter(combo->itemData(r).toInt())->Durchmesser == wanted) row = r;
  if (row < 0) {
    prompts.MessageBox(DataModuleChild().GetText("NoCutter"), QCoreApplication::applicationName().toStdString(),
                       TMessageIcon::None, TMessageButtons::Ok);
    // The nearest-cutter rule over the listed cutters, by their place in the list.
    const TCutterChoice choice = NearestCutter(table, wanted, maxArt);
    if (choice.index >= 0) row = combo->findData(choice.index);
  }
  const QSignalBlocker block(combo);
  combo->setCurrentIndex(row);
  return row;
}

const TCutter* SelectedCutter(const QComboBox* combo, const TCutters* table) {
  if (!table || combo->currentIndex() < 0) return nullptr;
  bool ok = false;
  const int index = combo->currentData().toInt(&ok);
  return ok && index >= 0 ? table->GetCutter(index) : nullptr;
}

int SelectCutterEntry(QComboBox* combo, int cutterIndex) {
  // findData gives -1 for an index that is not listed, which clears the selection too.
  const int row = cutterIndex >= 0 ? combo->findData(cutterIndex) : -1;
  const QSignalBlocker block(combo);
  combo->setCurrentIndex(row);
  return row;
}

int SelectCutterByName(QComboBox* combo, const TCutter* cutter) {
  if (!cutter) return combo->currentIndex();
  const int row = combo->findText(QString::fromStdString(platform::Utf8From1252(cutter->Name(DataLanguage))),
                                  Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (row < 0) return combo->currentIndex();
  const QSignalBlocker block(combo);
  combo->setCurrentIndex(row);
  return row;
}

const TCutter* CutterOfText(const QComboBox* combo, const TCutters* table, bool lastWins) {
  if (!table || combo->currentIndex() < 0) return nullptr;
  const std::string name = platform::To1252(combo->currentText().toStdString());
  if (name.empty()) return nullptr;
  const TCutter* found = nullptr;
  for (int i = 0; i < table->Count(); ++i) {
    const TCutter* cutter = table->GetCutter(i);
    if (cutter->Name(DataLanguage) != name) continue;
    found = cutter;
    // With the names A, B, A, the text A gives index 0, or 2 with lastWins.
    if (!lastWins) break;
  }
  return found;
}
