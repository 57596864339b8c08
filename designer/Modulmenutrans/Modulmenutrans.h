#pragma once
// Menu shortcuts spelled in the current language ("Umsch+Strg+Z" / "Shift+Ctrl+Z").
//
// A shortcut value holds the Windows virtual key in its low byte and the modifiers in bits
// 0x2000 (Shift), 0x4000 (Ctrl) and 0x8000 (Alt), the way menus store them. Qt menus show the
// text after a tab in an item's text in place of their own shortcut text, so
// ApplyLocalShortCutTexts gives every action the text of LocalShortCutToText there; the main
// window calls it after building its menus and after every language switch.
#include <QKeySequence>
#include <QString>

#include <string>

#include "designer/Sprachen/Sprachen.h"

class QObject;

inline constexpr int kShortCutShift = 0x2000;
inline constexpr int kShortCutCtrl = 0x4000;
inline constexpr int kShortCutAlt = 0x8000;

// Key names used in shortcut texts (BkSp, Tab, Enter, ..., "Shift+", "Ctrl+", "Alt+").
class TDataModuleMenuTrans : public TTranslation {
 public:
  TDataModuleMenuTrans();
};

TDataModuleMenuTrans& DataModuleMenuTrans();

// The text of a shortcut in the current language (UTF-8); empty when the key has no name.
std::string LocalShortCutToText(int shortCut);
// The name of a key that the table does not name: the keyboard's name, or empty.
std::string KeyNameText(int vk);

// The shortcut value of the first key of a key sequence; 0 when it has none or no virtual key.
int ShortCutFromKeySequence(const QKeySequence& sequence);
// The key sequence of a shortcut value; empty for 0 or a key Qt does not know.
QKeySequence KeySequenceFromShortCut(int shortCut);

// For every action below `root` that has a shortcut: its text becomes the caption (the text
// before any tab) + tab + the shortcut text in the current language.
void ApplyLocalShortCutTexts(QObject* root);
