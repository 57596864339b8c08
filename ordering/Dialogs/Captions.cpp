/*
 * Walks all descendants of a form, nested ones included, and replaces a caption only where the
 * table has a key for it.
 */
#include "ordering/Dialogs/Captions.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>

#include "platform/qt/Translation.h"

void TranslateControls(QWidget& form, const TTranslation& texts) {
  const std::string formName = form.objectName().toStdString();
  if (texts.HasKey(formName)) form.setWindowTitle(texts.GetQText(formName));
  for (QWidget* child : form.findChildren<QWidget*>()) {
    const std::string key = formName + "." + child->objectName().toStdString();
    // An unnamed child would give the key "FormHistory.", so it is skipped; a missing key leaves
    // the existing caption.
    if (child->objectName().isEmpty() || !texts.HasKey(key)) continue;
    const QString text = texts.GetQText(key);
    if (auto* label = qobject_cast<QLabel*>(child)) label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(child)) button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(child)) group->setTitle(text);
  }
}
