#pragma once
// The ordering tool's side of one panel-data request, on the bytes of the shared block:
//   offset 0          int32 record count
//   4 + 2088 k        record k (FileInfo.h), for the k-th panel line that needs data
// and 100 bytes to spare behind the records. The design program fills a record's data and
// then its status; the ordering tool takes a finished record into its line and marks it
// consumed.
//
// The request remembers which line each record was written for. Records are matched to
// lines by that memory, never by the index stored in the shared block, so a record whose
// line was removed (or whose order was replaced) meanwhile is consumed without touching any
// line.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TAuftrag;
class TAuftragZeile;

// Bytes of the block for `count` records.
size_t PanelDataBlockSize(int32_t count);

struct TPanelDataRequest {
  // The line of record k; null once the line is gone.
  std::vector<const TAuftragZeile*> Lines;

  int32_t Count() const { return static_cast<int32_t>(Lines.size()); }
  // The lines are about to be deleted: their records will be dropped.
  void Forget(const std::vector<const TAuftragZeile*>& gone);
  void ForgetAll();
};

// The indices of the panel lines that need data and can be asked for. A line whose
// document path does not fit the record's path slot (511 bytes) cannot be asked for: it is
// marked defect and its path added to `tooLong`.
std::vector<int> LinesToRequest(TAuftrag& order, std::vector<std::string>* tooLong);

// Writes the count and one waiting record per line into `block` (at least
// PanelDataBlockSize(lines) bytes) and returns the request.
TPanelDataRequest WriteRequest(std::span<uint8_t> block, const TAuftrag& order,
                               const std::vector<int>& lines);

struct TConsumeResult {
  int32_t Done = 0;         // records consumed before this call
  int32_t Taken = 0;        // records consumed by this call
  bool RowsDue = false;     // lines changed or still wait: the rows should be refilled
};

// One look at the block: every filled record goes into its line (data, state 0, document
// stamp, new prices for its quantity), every record the design program could not serve
// marks its line defect; both are then marked consumed and the order modified. Records
// consumed earlier are counted as done, so a request ends on the look after its last
// record was taken.
TConsumeResult ConsumeRecords(std::span<uint8_t> block, TAuftrag& order,
                              const TPanelDataRequest& request);
