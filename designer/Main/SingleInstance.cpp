/*
 * Decides what a second start sends to the program already running and reports what could not be
 * sent. HandOverToRunningInstance obtains the window and calls ForwardCommandLine with it; the
 * positions refused there come back in THandover, and RefusedArgumentsText turns them into a
 * message.
 */
#include "designer/Main/SingleInstance.h"

#include "designer/Main/MainTexts.h"
#include "exchange/ArgumentBlock.h"
#include "exchange/Messages.h"

TForwardOutcome ForwardCommandLine(const std::vector<std::string>& arguments,
                                   TMessageTransport& transport, bool send) {
  if (arguments.empty()) {
    TForwardOutcome outcome;
    outcome.Delivered = transport.Deliver(MSG_ACTIVATE, 0, 0, true);
    return outcome;
  }
  const auto rule = [](char letter) {
    switch (letter) {
      case 'C': return TSwitchEffect{MSG_FILE_CREATE, 0};
      case 'I': return TSwitchEffect{MSG_FILE_INFOS, 0};
      default: return TSwitchEffect{};
    }
  };
  return ForwardArguments(arguments, transport, send, MSG_OPEN_FILE, rule);
}

THandover HandOverToRunningInstance(const std::vector<std::string>& arguments,
                                    std::chrono::milliseconds patience) {
  THandover handover;
  handover.HandedOver = ::HandOverToRunningInstance(
      kInstanceName,
      [&](TMessageTransport& window) {
        const TForwardOutcome outcome = ForwardCommandLine(arguments, window, true);
        // Assigned, not appended, so a repeated attempt would leave only the positions of the last
        // one.
        handover.Refused = outcome.Refused;
        return outcome.Delivered;
      },
      patience);
  return handover;
}

std::string RefusedArgumentsText(const std::vector<std::string>& arguments,
                                 const std::vector<int>& refused) {
  std::string text;
  for (const int position : refused) {
    // Positions count from 1; one outside the list is skipped.
    if (position < 1 || static_cast<size_t>(position) > arguments.size()) continue;
    const std::string& argument = arguments[static_cast<size_t>(position) - 1];
    // A path too long for its block is shown by its beginning only, cut between characters.
    std::string shown = argument;
    if (shown.size() > 80) {
      // Bytes of the form 10xxxxxx continue a UTF-8 character. With a two-byte character at bytes
      // 79 and 80, the cut moves from 80 to 79 and drops that character whole.
      size_t cut = 80;
      while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
      shown = shown.substr(0, cut) + "...";
    }
    // Judged by the full argument, because the shortened copy no longer tells its length.
    const char* reason = argument.size() > TArgumentBlock::MaxText ? "ArgumentTooLong"
                                                                    : "ArgumentNoBlock";
    if (!text.empty()) text += "\n\n";
    text += MainTexts().GetText("ArgumentRefused1") + shown + MainTexts().GetText("ArgumentRefused2") +
            MainTexts().GetText(reason);
  }
  return text;
}
