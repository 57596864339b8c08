/*
 * Tells switches from paths and carries a path to another program in two steps: the text goes into
 * a named argument block, then a message gives the sender handle and index from which the receiver
 * rebuilds that name. The transport supplies the handle and delivers the message.
 */
#include "exchange/CommandLine.h"

#include <QtCore/QDebug>
#include <QtCore/QString>

#include "exchange/ArgumentBlock.h"
#include "exchange/Messages.h"

Q_LOGGING_CATEGORY(lcExchange, "qx.exchange", QtWarningMsg)

namespace {
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

bool IsCommandLineSwitch(std::string_view argument) {
  return argument.size() == 2 && (argument[0] == '/' || argument[0] == '-') &&
         IsAsciiLetter(argument[1]);
}

char SwitchLetter(std::string_view argument) {
  if (!IsCommandLineSwitch(argument)) return 0;
  const char c = argument[1];
  // Upper case by offset within ASCII, independent of the locale: 'i' - 'a' + 'A' gives 'I'.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int64_t TWindowTransport::SenderHandle() const { return platform::ApplicationWindowHandle(); }

bool TWindowTransport::Deliver(uint32_t message, uintptr_t wParam, intptr_t lParam, bool send) {
  if (send) {
    // A sent message needs an answer other than kRequestRefused to count as delivered. A posted
    // one brings no answer back, so a refusal goes unseen there.
    const std::optional<intptr_t> result = platform::SendWindowMessage(target_, message, wParam, lParam);
    return result && *result != kRequestRefused;
  }
  return platform::PostWindowMessage(target_, message, wParam, lParam);
}

TForwardResult ForwardPathArgument(TMessageTransport& transport, uint32_t message, int index,
                                   std::string_view path, bool send) {
  const int64_t sender = transport.SenderHandle();
  std::string error;
  // The block must exist before the message leaves, since the receiver may open it at once.
  if (!CreateArgumentBlock(sender, index, path, error)) {
    qCWarning(lcExchange).noquote()
        << "argument" << index << "not handed on:" << QString::fromStdString(error);
    return TForwardResult::Refused;
  }
  const bool delivered =
      transport.Deliver(message, static_cast<uintptr_t>(sender), static_cast<intptr_t>(index), send);
  return delivered ? TForwardResult::Delivered : TForwardResult::NotDelivered;
}
