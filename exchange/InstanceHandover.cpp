/*
 * Decides at program start whether a running instance takes over the command line, and holds both
 * ends of that transfer. The atom is tested first, then the window is looked for repeatedly, and
 * the caller's forward function sends the arguments through ForwardArguments or in its own way.
 * The receiving program turns a path message back into text with ReadForwardedArgument.
 */
#include "exchange/InstanceHandover.h"

#include <QtCore/QDebug>
#include <QtCore/QThread>

#include "exchange/ArgumentBlock.h"
#include "exchange/Messages.h"
#include "platform/qt/Atoms.h"

TForwardOutcome ForwardArguments(const std::vector<std::string>& arguments,
                                 TMessageTransport& transport, bool send, uint32_t pathMessage,
                                 const TSwitchRule& rule) {
  TForwardOutcome outcome;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Switches count too: with "/I" followed by "a.vzp", the path has position 2, which also
    // becomes part of its block's name.
    const int position = static_cast<int>(i + 1);
    if (IsCommandLineSwitch(argument)) {
      const TSwitchEffect effect = rule(SwitchLetter(argument));
      // The new path message stays in force for later paths until another switch changes it.
      if (effect.PathMessage != 0) pathMessage = effect.PathMessage;
      // A failed delivery is only noted; the remaining arguments are still sent.
      if (effect.Message != 0 && !transport.Deliver(effect.Message, 0, 0, send))
        outcome.Delivered = false;
      continue;
    }
    switch (ForwardPathArgument(transport, pathMessage, position, argument, send)) {
      case TForwardResult::Delivered: break;
      case TForwardResult::Refused: outcome.Refused.push_back(position); break;
      case TForwardResult::NotDelivered: outcome.Delivered = false; break;
    }
  }
  return outcome;
}

bool HandOverToRunningInstance(std::string_view instanceName, const TForwardToWindow& forward,
                               std::chrono::milliseconds patience) {
  // Without the atom there is nothing to wait for, so a first start goes on without delay.
  if (!platform::FindGlobalAtom(instanceName)) return false;
  const auto end = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (const auto window = platform::FindWindowByClass(instanceName)) {
      TWindowTransport transport(*window);
      // A retry runs forward from its beginning again. Blocks made in an earlier attempt do not
      // stand in the way, as CreateArgumentBlock accepts the same name with the same text.
      if (forward(transport)) return true;
    }
    // Tested after the attempt, so even a patience of zero tries once.
    if (std::chrono::steady_clock::now() >= end) return false;
    // A first instance that is still starting registers its window within moments; asking
    // again at a short pace finds it without spinning a processor for the whole wait.
    QThread::msleep(20);
  }
}

void RemoveInstanceAtoms(std::string_view instanceName) {
  // Stops at the first failed deletion, as the same atom would otherwise be found again without
  // end.
  while (const platform::GlobalAtom atom = platform::FindGlobalAtom(instanceName))
    if (!platform::DeleteGlobalAtom(atom)) break;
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
