#include "ordering/Main/SingleInstance.h"

#include <QtCore/QDebug>
#include <QtCore/QThread>

#include "designer/exchange/ArgumentBlock.h"
#include "designer/exchange/Messages.h"
#include "platform/qt/Atoms.h"

bool ForwardCommandLine(const std::vector<std::string>& arguments, TMessageTransport& transport,
                        bool send) {
  if (arguments.empty()) return transport.Deliver(MSG_ACTIVATE, 0, 0, false);
  uint32_t pathMessage = MSG_OPEN_FILE;
  bool delivered = true;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (IsCommandLineSwitch(argument)) {
      if (SwitchLetter(argument) == 'A') pathMessage = MSG_ADD_ORDER;
      continue;
    }
    if (ForwardPathArgument(transport, pathMessage, static_cast<int>(i + 1), argument, send) ==
        TForwardResult::NotDelivered)
      delivered = false;
  }
  return delivered;
}

bool FindRunningInstance(const std::vector<std::string>& arguments) {
  const auto window = platform::FindWindowByClass(kInstanceName);
  if (!window) return false;
  TWindowTransport transport(*window);
  return ForwardCommandLine(arguments, transport, true);
}

bool HandOverToRunningInstance(const std::vector<std::string>& arguments,
                               std::chrono::milliseconds patience) {
  if (!platform::FindGlobalAtom(kInstanceName)) return false;
  const auto end = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (FindRunningInstance(arguments)) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    // A first instance that is still starting registers its window within moments; asking
    // again at a short pace finds it without spinning a processor for the whole wait.
    QThread::msleep(20);
  }
}

std::optional<std::string> ReadForwardedArgument(const platform::WindowMessage& message) {
  const intptr_t index = message.lParam & TArgumentBlock::IndexMask;
  auto text = ReadArgumentBlock(message.wParam, message.lParam);
  if (!text) {
    qCWarning(lcExchange).noquote() << "forwarded argument" << index << "of program"
                                    << message.wParam << "cannot be read; it is ignored";
    return std::nullopt;
  }
  if (text->empty()) {
    qCWarning(lcExchange).noquote() << "forwarded argument" << index << "of program"
                                    << message.wParam << "is empty; it is ignored";
    return std::nullopt;
  }
  return text;
}
