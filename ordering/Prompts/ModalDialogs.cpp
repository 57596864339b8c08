#include "ordering/Prompts/ModalDialogs.h"

#include <QtWidgets/QDialog>

int TQtModalDialogs::ShowModal(QDialog& dialog) { return dialog.exec(); }
