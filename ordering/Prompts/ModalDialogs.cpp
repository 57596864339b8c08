#include "ordering/Prompts/ModalDialogs.h"

#include <QtWidgets/QDialog>

int TQtModalDialogs::DoShowModal(QDialog& dialog) { return dialog.exec(); }
