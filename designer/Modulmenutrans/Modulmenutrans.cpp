/*
 * Spells menu shortcuts in the user's language and converts between Qt key sequences and the
 * numeric values that menus store. ApplyLocalShortCutTexts ties this together: it turns an
 * action's sequence into a value with ShortCutFromKeySequence, has LocalShortCutToText spell that
 * value from the key table, and writes the result behind the tab. KeySequenceFromShortCut goes the
 * opposite way, from value to sequence.
 */
#include "designer/Modulmenutrans/Modulmenutrans.h"

#include <QAction>
#include <QObject>

#include "platform/qt/KeyNames.h"

TDataModuleMenuTrans::TDataModuleMenuTrans()
    : TTranslation("DataModuleMenuTrans", {
          {"BkSp", "Rück", "Back"},
          {"Tab", "Tab", "Tab"},
          {"Enter", "Eingabe", "Enter"},
          {"Esc", "Esc", "Esc"},
          {"Space", "Leertaste", "Space"},
          {"PgUp", "BildHoch", "PageUp"},
          {"PgDn", "BildRunter", "PageDown"},
          {"End", "Ende", "End"},
          {"Home", "Pos1", "Home"},
          {"Left", "Links", "Left"},
          {"Up", "Hoch", "Up"},
          {"Right", "Rechts", "Right"},
          {"Down", "Runter", "Down"},
          {"Ins", "Einfg", "Ins"},
          {"Del", "Entf", "Del"},
          {"Shift+", "Umsch+", "Shift+"},
          {"Ctrl+", "Strg+", "Ctrl+"},
          {"Alt+", "Alt+", "Alt+"},
      }) {}

TDataModuleMenuTrans& DataModuleMenuTrans() {
  static TDataModuleMenuTrans module;
  return module;
}

std::string KeyNameText(int vk) { return platform::KeyNameText(vk); }

std::string LocalShortCutToText(int shortCut) {
  const TDataModuleMenuTrans& t = DataModuleMenuTrans();
  // The low byte is the key and the bits above it are modifiers: 0x605A is key 0x5A (Z) with
  // 0x2000 and 0x4000, spelled "Umsch+Strg+Z" in German.
  const int k = shortCut & 0xFF;
  std::string name;
  switch (k) {
    case 8: name = t.GetTextOrDefault("BkSp"); break;
    case 9: name = t.GetTextOrDefault("Tab"); break;
    case 13: name = t.GetTextOrDefault("Enter"); break;
    case 27: name = t.GetTextOrDefault("Esc"); break;
    case 32: name = t.GetTextOrDefault("Space"); break;
    case 33: name = t.GetTextOrDefault("PgUp"); break;
    case 34: name = t.GetTextOrDefault("PgDn"); break;
    case 35: name = t.GetTextOrDefault("End"); break;
    case 36: name = t.GetTextOrDefault("Home"); break;
    case 37: name = t.GetTextOrDefault("Left"); break;
    case 38: name = t.GetTextOrDefault("Up"); break;
    case 39: name = t.GetTextOrDefault("Right"); break;
    case 40: name = t.GetTextOrDefault("Down"); break;
    case 45: name = t.GetTextOrDefault("Ins"); break;
    case 46: name = t.GetTextOrDefault("Del"); break;
    default:
      // Digits and letters have their ASCII code as virtual key. The keypad digits 96 to 105 get
      // the same names as the top row (98 is "2"), and 112 to 135 become F1 to F24.
      if ((k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z'))
        name = std::string(1, static_cast<char>(k));
      else if (k >= 96 && k <= 105)
        name = std::string(1, static_cast<char>('0' + (k - 96)));
      else if (k >= 112 && k <= 135)
        name = "F" + std::to_string(k - 111);
      else
        name = KeyNameText(k);
  }
  // Without a key name there is no text at all, so a lone "Strg+" cannot appear.
  if (name.empty()) return {};
  std::string prefix;
  if (shortCut & kShortCutShift) prefix += t.GetTextOrDefault("Shift+");
  if (shortCut & kShortCutCtrl) prefix += t.GetTextOrDefault("Ctrl+");
  if (shortCut & kShortCutAlt) prefix += t.GetTextOrDefault("Alt+");
  return prefix + name;
}

int ShortCutFromKeySequence(const QKeySequence& sequence) {
  if (sequence.isEmpty()) return 0;
  // A value has room for one key, so later chords of the sequence are dropped.
  const QKeyCombination combination = sequence[0];
  const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
  const int vk = platform::VirtualKeyFromQtKey(combination.key(), mods.testFlag(Qt::KeypadModifier));
  // Modifiers without a known key make no shortcut, so they are not returned alone.
  if (vk == 0) return 0;
  int shortCut = vk;
  if (mods.testFlag(Qt::ShiftModifier)) shortCut |= kShortCutShift;
  if (mods.testFlag(Qt::ControlModifier)) shortCut |= kShortCutCtrl;
  if (mods.testFlag(Qt::AltModifier)) shortCut |= kShortCutAlt;
  return shortCut;
}

QKeySequence KeySequenceFromShortCut(int shortCut) {
  bool keypad = false;
  const int key = platform::QtKeyFromVirtualKey(shortCut & 0xFF, &keypad);
  if (key == 0) return {};
  Qt::KeyboardModifiers mods;
  // Qt tells keypad keys from their ordinary twins by this modifier, not by the key code.
  if (keypad) mods |= Qt::KeypadModifier;
  if (shortCut & kShortCutShift) mods |= Qt::ShiftModifier;
  if (shortCut & kShortCutCtrl) mods |= Qt::ControlModifier;
  if (shortCut & kShortCutAlt) mods |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

void ApplyLocalShortCutTexts(QObject* root) {
  if (!root) return;
  QList<QAction*> actions = root->findChildren<QAction*>();
  // findChildren leaves out the object it starts from, so a root that is itself an action is added
  // here.
  if (auto* self = qobject_cast<QAction*>(root)) actions.prepend(self);
  for (QAction* action : actions) {
    if (action->shortcut().isEmpty()) continue;
    // Cutting at the first tab keeps repeated calls from piling up texts: "&Undo", tab, "Ctrl+Z"
    // becomes "&Undo", tab, "Strg+Z".
    const QString caption = action->text().section(QLatin1Char('\t'), 0, 0);
    const std::string text = LocalShortCutToText(ShortCutFromKeySequence(action->shortcut()));
    // The tab stays even with an empty text so that the menu shows no English text of its own.
    action->setText(caption + QLatin1Char('\t') + QString::fromStdString(text));
  }
}
