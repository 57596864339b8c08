/*
 * Translates between Windows virtual-key codes and Qt keys, and names a key by going through its
 * Qt key. Letters, digits and function keys are computed from their code ranges; the remaining
 * keys come from one table, read in both directions. The keypad flag travels beside the Qt key
 * because Qt gives a pad key and its twin in the main block the same code.
 */
#include "platform/qt/KeyNames.h"

#include <QKeySequence>

namespace platform {

namespace {

struct KeyPair {
  int Vk;
  int Qt;
  bool Keypad;
};

// Order matters: searches take the first match. 0x0D stands twice, so it becomes Key_Return, while
// Key_Enter still finds its way back to 0x0D.
constexpr KeyPair kKeys[] = {
    {0x08, Qt::Key_Backspace, false},  {0x09, Qt::Key_Tab, false},
    {0x0C, Qt::Key_Clear, false},      {0x0D, Qt::Key_Return, false},
    {0x0D, Qt::Key_Enter, true},       {0x13, Qt::Key_Pause, false},
    {0x14, Qt::Key_CapsLock, false},   {0x1B, Qt::Key_Escape, false},
    {0x20, Qt::Key_Space, false},      {0x21, Qt::Key_PageUp, false},
    {0x22, Qt::Key_PageDown, false},   {0x23, Qt::Key_End, false},
    {0x24, Qt::Key_Home, false},       {0x25, Qt::Key_Left, false},
    {0x26, Qt::Key_Up, false},         {0x27, Qt::Key_Right, false},
    {0x28, Qt::Key_Down, false},       {0x2C, Qt::Key_Print, false},
    {0x2D, Qt::Key_Insert, false},     {0x2E, Qt::Key_Delete, false},
    {0x2F, Qt::Key_Help, false},       {0x6A, Qt::Key_Asterisk, true},
    {0x6B, Qt::Key_Plus, true},        {0x6C, Qt::Key_Comma, true},
    {0x6D, Qt::Key_Minus, true},       {0x6E, Qt::Key_Period, true},
    {0x6F, Qt::Key_Slash, true},       {0x90, Qt::Key_NumLock, false},
    {0x91, Qt::Key_ScrollLock, false}, {0xBA, Qt::Key_Semicolon, false},
    {0xBB, Qt::Key_Plus, false},       {0xBC, Qt::Key_Comma, false},
    {0xBD, Qt::Key_Minus, false},      {0xBE, Qt::Key_Period, false},
    {0xBF, Qt::Key_Slash, false},      {0xC0, Qt::Key_QuoteLeft, false},
    {0xDB, Qt::Key_BracketLeft, false}, {0xDC, Qt::Key_Backslash, false},
    {0xDD, Qt::Key_BracketRight, false}, {0xDE, Qt::Key_Apostrophe, false},
    {0xE2, Qt::Key_Less, false},
};

}  // namespace

int QtKeyFromVirtualKey(int vk, bool* keypad) {
  if (keypad) *keypad = false;
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;  // Qt uses the same codes
  if (vk >= 0x60 && vk <= 0x69) {
    if (keypad) *keypad = true;
    return Qt::Key_0 + (vk - 0x60);
  }
  // F1 to F24: 0x87 - 0x70 = 23 steps after Key_F1.
  if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + (vk - 0x70);
  for (const auto& k : kKeys) {
    if (k.Vk == vk) {
      if (keypad) *keypad = k.Keypad;
      return k.Qt;
    }
  }
  return 0;
}

// The flag picks between twins: Key_5 gives 0x65 from the pad, else 0x35; Key_Plus gives 0x6B or
// 0xBB.
int VirtualKeyFromQtKey(int qtKey, bool keypad) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return keypad ? 0x60 + (qtKey - Qt::Key_0) : qtKey;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
  // A key the pad shares with the main block: the pad's code when it came from the pad.
  for (const auto& k : kKeys)
    if (k.Qt == qtKey && k.Keypad == keypad) return k.Vk;
  // No row agrees with the flag, so the key alone decides: Key_Left reported with the keypad
  // modifier still gives 0x25.
  for (const auto& k : kKeys)
    if (k.Qt == qtKey) return k.Vk;
  return 0;
}

std::string KeyNameText(int vk) {
  bool keypad = false;
  const int key = QtKeyFromVirtualKey(vk, &keypad);
  if (key == 0) return {};
  const QString name = QKeySequence(key).toString(QKeySequence::NativeText);
  if (name.isEmpty()) return {};
  // 0x61 becomes "Num " and the name of Key_1, which tells it from the digit in the main block.
  return ((keypad ? QStringLiteral("Num ") : QString()) + name).toStdString();
}

}  // namespace platform
