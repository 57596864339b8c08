#pragma once
// Messages understood by the peer program's window (and by the test's own windows).
#include <cstdint>

namespace ipcpeer {

// Result = wParam * 1000 + lParam.
constexpr uint32_t kEcho = 0x8101;
// Printed as "got <message> <wParam> <lParam> <sender> <sent|posted>"; result 7.
constexpr uint32_t kRecord = 0x8102;
// Sends kEcho(wParam, lParam) to the first window of the configured partner class and
// returns its result + 1 (-1 when that send failed).
constexpr uint32_t kCallBack = 0x8103;
// Posts kRecord(0, lParam) to the partner, then returns 5: the post must arrive only after
// the sender's send has returned.
constexpr uint32_t kPostBack = 0x8104;

}  // namespace ipcpeer
