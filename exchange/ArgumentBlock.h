#pragma once
// The argument block: one command-line argument handed from one program start to a running
// program. A named shared block of 1024 bytes holding the argument as NUL-terminated text
// (at most 1023 bytes, native path bytes); its name is "Quellix" + the sender's application
// window handle in signed decimal + the argument's index in the sender's command line (1 for
// the first argument; switches count).
//
// The sender creates the block, writes the text and keeps its handle open until the sending
// process ends, so the block outlives the message that names it. The receiver opens the
// block by the name it builds from the message, copies the text and closes its handle. The
// block, with the path in it, is gone once both have closed their handles (the sender's
// close at its exit); only its user can read it while it lives.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct TArgumentBlock {
  static constexpr size_t Size = 1024;
  static constexpr size_t MaxText = Size - 1;
  // The index travels in the low 24 bits of lParam.
  static constexpr intptr_t IndexMask = 0xFFFFFF;

  static std::string Name(int64_t senderHandle, int64_t index);
  // The block's bytes for a text; the text must fit (at most MaxText bytes, no NUL).
  static void Encode(std::string_view text, std::span<uint8_t, Size> block);
  // The text of a block: the bytes before the first NUL within the first Size bytes of
  // `bytes`. Nothing when there is no NUL there (a block that was never ours, or damaged).
  static std::optional<std::string> Decode(std::span<const uint8_t> bytes);
};

// Sender side. Creates the block for the argument and keeps it until the process ends;
// a block of that name already created by this process is reused when it holds the same
// text. False, with the reason in `error`, when the text is empty, longer than 1023 bytes or
// holds a NUL, when another process holds a block of that name, or when the block cannot be
// created.
bool CreateArgumentBlock(int64_t senderHandle, int64_t index, std::string_view text,
                         std::string& error);

// Receiver side: the text of the block that a message names (wParam the sender, lParam the
// index in its low 24 bits). Nothing when the block cannot be opened or holds no text that
// ends within its 1024 bytes.
std::optional<std::string> ReadArgumentBlock(uintptr_t wParam, intptr_t lParam);
