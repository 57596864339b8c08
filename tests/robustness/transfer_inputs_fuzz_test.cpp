// Damaged input of the upload and the order history: replies of the order service, proxy
// settings of the environment, and history files. Each reader ends with a result that keeps
// its promises, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "ordering/History/HistoryList.h"
#include "ordering/Transfer/Reply.h"
#include "ordering/Transfer/SystemProxy.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/robustness/mutate.h"

namespace {

TEST(TransferInputsFuzz, RepliesOfTheService) {
  const std::vector<std::string> seeds = {
      "4711", "-1", "<P>Fehler<BR>Seite</P>", "<html><body><p class=x>Fehler in http://h/x/112.php3</p></body></html>",
      "2147483647", "<pre>\r\n</pre><!-- c -->"};
  for (int i = 0; i < qxfuzz::Cases(6000); ++i) {
    SCOPED_TRACE(i);
    std::mt19937 rng(4711u + static_cast<uint32_t>(i));
    const std::string reply = i % 3 == 0 ? qxfuzz::RandomBytes(rng, 300) : qxfuzz::Mutate(seeds[i % seeds.size()], rng);
    // A reply accepted as a reference must come back unchanged, with nothing trimmed or cut off,
    // and "-1" must not be accepted as one.
    if (const auto reference = ReferenceOfReply(reply)) {
      EXPECT_EQ(*reference, reply);
      EXPECT_NE(reply, "-1");
    }
    const std::string page = ErrorPageText(reply, "http://h/x/112.php3");
    EXPECT_EQ(page.find('<'), std::string::npos) << "every \"<\" opens a tag";
    EXPECT_LE(page.size(), reply.size()) << "a tag leaves fewer characters than it had";
    const std::string shown = ReplyForDisplay(page);
    EXPECT_EQ(shown.find('\0'), std::string::npos);
    std::string host;
    int port = 0;
    // The reply doubles as a proxy setting. Whether or not it parses, the host must not be longer
    // than the text it was taken from.
    ParseProxySetting(reply, host, port);
    EXPECT_LE(host.size(), reply.size());
  }
}

TEST(TransferInputsFuzz, HistoryFiles) {
  qxtest::RecordingErrorDisplay errors;
  // Entry 00001 has an empty reference, so Listed must leave it out, and the name of entry 00002
  // contains a second "=", which belongs to the value.
  const std::string seed =
      "EntryX=00002\r\n00000sPName=A\r\n00000Ref=1\r\n00000sHFileName=/h/a.vza\r\n00000qOnline=1\r\n"
      "00001Ref=\r\n00002sPName=B=C\r\n00002Ref=2\r\n00002sHFileName=/h/b.vza\r\n";
  for (int i = 0; i < qxfuzz::Cases(3000); ++i) {
    SCOPED_TRACE(i);
    std::mt19937 rng(911u + static_cast<uint32_t>(i));
    const std::string bytes = i % 4 == 0 ? qxfuzz::RandomTokens(rng, 400) : qxfuzz::MutateOneLine(seed, rng);
    THistoryList history;
    history.Assign(THistoryList::SplitLines(bytes));
    // LastEntry may be -1 but no lower, whatever number the damaged EntryX line holds.
    EXPECT_GE(history.LastEntry, -1);
    // The listed entries are held in an object of their own, so RemoveEntry can change the history
    // while the loop runs over them.
    const auto listed = history.Listed();
    for (const THistoryEntry& e : listed) {
      EXPECT_FALSE(e.Reference.empty());
      history.RemoveEntry(e.Number);
    }
    (void)history.FiledOrderFiles();
    THistoryEntry added;
    added.Reference = "9";
    // AddEntry may refuse on a damaged history. If it accepts, the history must survive a round
    // trip: its bytes, split and assigned to a fresh list, give the same LastEntry and the
    // reference "9" under the added entry's number.
    if (history.AddEntry(added)) {
      THistoryList back;
      back.Assign(THistoryList::SplitLines(history.Bytes()));
      EXPECT_EQ(back.LastEntry, history.LastEntry);
      EXPECT_EQ(back.Value(added.Number, "Ref"), "9");
    }
  }
}

}  // namespace
