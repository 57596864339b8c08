#include "exchange/ArgumentBlock.h"

#include <algorithm>
#include <map>

#include "platform/core/record.h"
#include "platform/qt/SharedMapping.h"

namespace {

struct HeldBlock {
  platform::SharedMapping Mapping;
  std::string Text;
};

// The blocks this process sent, by name. Like the handles of a Windows program they are
// held until the process ends, so a receiver can read them as long as the sender lives
// (a posted message is read after the sender went on). Their handles close when the
// process exits; a block whose last holder that was is removed with its path. The blocks of
// a process that died without exiting are removed by the next start
// (SharedMapping::RemoveAbandoned).
std::map<std::string, HeldBlock>& SentBlocks() {
  static std::map<std::string, HeldBlock> blocks;
  return blocks;
}

}  // namespace

std::string TArgumentBlock::Name(int64_t senderHandle, int64_t index) {
  return "Quellix" + std::to_string(senderHandle) + std::to_string(index);
}

void TArgumentBlock::Encode(std::string_view text, std::span<uint8_t, Size> block) {
  platform::record::PutText(block.data(), Size, text);
}

std::optional<std::string> TArgumentBlock::Decode(std::span<const uint8_t> bytes) {
  const size_t n = std::min(bytes.size(), Size);
  std::string text = platform::record::GetText(bytes.data(), n);
  // A text that fills the block has no terminator: not an argument a sender wrote.
  if (text.size() == n) return std::nullopt;
  return text;
}

bool CreateArgumentBlock(int64_t senderHandle, int64_t index, std::string_view text,
                         std::string& error) {
  if (text.empty()) {
    error = "the argument is empty";
    return false;
  }
  if (text.size() > TArgumentBlock::MaxText) {
    error = "the argument is " + std::to_string(text.size()) + " bytes long; at most " +
            std::to_string(TArgumentBlock::MaxText) + " can be handed on";
    return false;
  }
  if (text.find('\0') != std::string_view::npos) {
    error = "the argument holds a NUL byte";
    return false;
  }
  const std::string name = TArgumentBlock::Name(senderHandle, index);
  auto& blocks = SentBlocks();
  if (auto it = blocks.find(name); it != blocks.end()) {
    if (it->second.Text == text) return true;
    error = "the block " + name + " already holds another argument";
    return false;
  }
  platform::SharedMapping mapping = platform::SharedMapping::Create(name, TArgumentBlock::Size);
  if (!mapping) {
    error = "the block " + name + " cannot be created";
    return false;
  }
  if (mapping.AlreadyExisted()) {
    // Someone else's block: writing into it would change what its sender handed on.
    error = "a block named " + name + " exists already";
    return false;
  }
  platform::SharedView view = mapping.Map(platform::MappingAccess::ReadWrite);
  if (!view.WritableData() || view.Size() < TArgumentBlock::Size) {
    error = "the block " + name + " cannot be mapped";
    return false;
  }
  TArgumentBlock::Encode(text, std::span<uint8_t, TArgumentBlock::Size>(view.WritableData(),
                                                                        TArgumentBlock::Size));
  view.Unmap();
  blocks.emplace(name, HeldBlock{std::move(mapping), std::string(text)});
  return true;
}

std::optional<std::string> ReadArgumentBlock(uintptr_t wParam, intptr_t lParam) {
  const int64_t index = lParam & TArgumentBlock::IndexMask;
  const std::string name = TArgumentBlock::Name(static_cast<int64_t>(wParam), index);
  platform::SharedMapping mapping =
      platform::SharedMapping::Open(name, platform::MappingAccess::ReadOnly);
  if (!mapping) return std::nullopt;
  platform::SharedView view = mapping.Map(platform::MappingAccess::ReadOnly);
  if (!view) return std::nullopt;
  return TArgumentBlock::Decode(std::span<const uint8_t>(view.Data(), view.Size()));
}
