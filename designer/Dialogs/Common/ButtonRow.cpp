/*
 * Creates the buttons without texts and hands them out through the reference parameters; row and
 * buttons have no parent until the caller puts the row into a dialog's layout.
 */
#include "designer/Dialogs/Common/ButtonRow.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include "platform/qt/Named.h"

QHBoxLayout* MakeButtonRow(QPushButton*& ok, QPushButton*& cancel, QPushButton** help) {
  auto* row = new QHBoxLayout;
  ok = Named(new QPushButton, "OKBtn");
  ok->setDefault(true);
  cancel = Named(new QPushButton, "CancelBtn");
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  if (help) {
    *help = Named(new QPushButton, "HelpBtn");
    row->addWidget(*help);
  }
  return row;
}
