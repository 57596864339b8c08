// The order history file: any lines are taken; listed entries have a reference and can be
// removed; an entry added saves to bytes that read back with it.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/order_errors.h"
#include "ordering/History/HistoryList.h"

std::vector<std::string> qxfuzz::Seeds() {
  // Written by the history's own writer.
  THistoryList history;
  for (const char* reference : {"4711", "4712", "4713"}) {
    THistoryEntry e;
    e.ProjectName = "Frontplatte=Ger\xE4t";
    e.Reference = reference;
    e.OrderFile = "/home/anna/Auftrag.vza";
    e.ProfileText = "Werkstatt";
    e.PriceText = "12,50 EUR";
    e.Online = true;
    history.AddEntry(e);
  }
  history.RemoveEntry(THistoryList::EntryNumber(1));
  return {history.Bytes(), "EntryX=99999\r\n99999Ref=1\r\n00000sHFileName=/h/a.vza\r\n"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  static const bool ready = (QuietErrorDisplay(), true);
  (void)ready;
  THistoryList history;
  history.Assign(THistoryList::SplitLines(Text(data, size)));
  QX_FUZZ_CHECK(history.LastEntry >= -1, "a last entry or none");
  for (const THistoryEntry& e : history.Listed()) {
    QX_FUZZ_CHECK(!e.Reference.empty(), "a listed entry has a reference");
    history.RemoveEntry(e.Number);
  }
  (void)history.FiledOrderFiles();
  THistoryEntry added;
  added.Reference = "9";
  if (history.AddEntry(added)) {
    THistoryList back;
    back.Assign(THistoryList::SplitLines(history.Bytes()));
    QX_FUZZ_CHECK(back.LastEntry == history.LastEntry && back.Value(added.Number, "Ref") == "9",
                  "an added entry saves and reads back");
  }
  return 0;
}
