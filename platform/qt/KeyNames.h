#pragma once
// Names of keyboard keys for shortcut texts, by Windows virtual-key code (the code menus store
// their shortcuts with). The names are the keyboard's own names of the keys as Qt spells them,
// with "Num " before the keys of the numeric pad.
#include <string>

namespace platform {

// The Qt key of a virtual key, 0 when the key has no counterpart; `keypad` tells whether it
// lies on the numeric pad.
int QtKeyFromVirtualKey(int vk, bool* keypad = nullptr);
// The virtual key of a Qt key (pass whether it came with the keypad modifier), 0 when none.
int VirtualKeyFromQtKey(int qtKey, bool keypad);

// The name of the key (UTF-8), empty when the key is unknown.
std::string KeyNameText(int vk);

}  // namespace platform
