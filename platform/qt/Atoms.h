#pragma once
// The global atom table shared by every process of this user: names with a 16-bit number
// and a reference count. Names compare without case (Windows-1252 letters), at most 255
// bytes, no NUL or line break. The table survives processes that end without deleting
// their atoms, as the Windows table does: a program uses that to notice a running (or
// crashed) instance of itself.
//
// The table is one file under RuntimeDir(), replaced whole (write, then rename) under a
// lock file, so a process killed in the middle never leaves it half written.
#include <cstdint>
#include <string_view>

namespace platform {

// 0 is "no atom"; string atoms are numbered from 0xC000 as on Windows.
using GlobalAtom = uint16_t;

// GlobalAddAtom: adds the name with count 1, or raises the count of the existing entry
// (whose number is returned). 0 when the name is unusable, the table is full, or the
// runtime folder cannot be used (reason in the Qt warning log).
GlobalAtom AddGlobalAtom(std::string_view name);

// GlobalFindAtom: the number of the name, or 0 when it is not in the table.
GlobalAtom FindGlobalAtom(std::string_view name);

// GlobalDeleteAtom: lowers the count of the atom and removes it at 0. False when no such
// atom exists.
bool DeleteGlobalAtom(GlobalAtom atom);

}  // namespace platform
