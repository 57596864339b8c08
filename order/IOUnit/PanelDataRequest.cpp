#include "order/IOUnit/PanelDataRequest.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "order/IOUnit/Auftrag.h"
#include "order/IOUnit/AuftragZeile.h"
#include "order/IOUnit/FileInfo.h"
#include "platform/core/record.h"

namespace {

constexpr size_t kCountSize = 4;
constexpr size_t kSpare = 100;

std::span<uint8_t, kFileInfoSize> Record(std::span<uint8_t> block, int32_t k) {
  return block.subspan(kCountSize + kFileInfoSize * static_cast<size_t>(k)).first<kFileInfoSize>();
}

}  // namespace

size_t PanelDataBlockSize(int32_t count) {
  return static_cast<size_t>(std::max(count, 0)) * kFileInfoSize + kSpare;
}

void TPanelDataRequest::Forget(const std::vector<const TAuftragZeile*>& gone) {
  const std::unordered_set<const TAuftragZeile*> set(gone.begin(), gone.end());
  for (const TAuftragZeile*& line : Lines)
    if (set.count(line)) line = nullptr;
}

void TPanelDataRequest::ForgetAll() { std::fill(Lines.begin(), Lines.end(), nullptr); }

std::vector<int> LinesToRequest(TAuftrag& order, std::vector<std::string>* tooLong) {
  std::vector<int> lines;
  for (size_t i = 0; i < order.Lines.size(); ++i) {
    auto* panel = dynamic_cast<TFile*>(order.Lines[i].get());
    // Goods lines never need data from the design program, whatever a file says.
    if (!panel || !(panel->State & kStateNeedsData)) continue;
    if (panel->Path.size() >= kFileInfoPathSlot) {
      panel->State = kStateDefect;
      if (tooLong) tooLong->push_back(panel->Path);
      continue;
    }
    lines.push_back(static_cast<int>(i));
  }
  return lines;
}

TPanelDataRequest WriteRequest(std::span<uint8_t> block, const TAuftrag& order,
                               const std::vector<int>& lines) {
  TPanelDataRequest request;
  const auto count = static_cast<int32_t>(lines.size());
  if (block.size() < PanelDataBlockSize(count)) return request;
  platform::record::PutInt32(block.data(), count);
  for (int32_t k = 0; k < count; ++k) {
    const auto& line = *order.Lines[static_cast<size_t>(lines[static_cast<size_t>(k)])];
    TFileInfo info;
    info.Path = line.PathText();
    info.LineIndex = lines[static_cast<size_t>(k)];
    info.Status = kFileInfoWaiting;
    EncodeFileInfo(info, Record(block, k));
    request.Lines.push_back(&line);
  }
  return request;
}

TConsumeResult ConsumeRecords(std::span<uint8_t> block, TAuftrag& order,
                              const TPanelDataRequest& request) {
  TConsumeResult result;
  if (block.size() < PanelDataBlockSize(request.Count())) return result;
  std::unordered_map<const TAuftragZeile*, int> indexOf;  // built on the first finished record
  for (int32_t k = 0; k < request.Count(); ++k) {
    const auto record = Record(block, k);
    const int32_t status = ReadFileInfoStatus(record);
    if (status == kFileInfoConsumed) {
      ++result.Done;
      continue;
    }
    result.RowsDue = true;
    if (status != kFileInfoFilled && status != kFileInfoCannotOpen) continue;

    if (indexOf.empty())
      for (size_t i = 0; i < order.Lines.size(); ++i) indexOf[order.Lines[i].get()] = static_cast<int>(i);
    const TAuftragZeile* wanted = request.Lines[static_cast<size_t>(k)];
    const auto found = wanted ? indexOf.find(wanted) : indexOf.end();
    const int i = found != indexOf.end() ? found->second : -1;
    if (auto* panel = i >= 0 ? dynamic_cast<TFile*>(order.Lines[static_cast<size_t>(i)].get()) : nullptr) {
      TFile& line = *panel;
      if (status == kFileInfoFilled) {
        line.TakePanelData(DecodeFileInfo(record));
        line.Update();
        // The new discount table decides the factor for the quantity the line already has.
        line.Reprice();
        line.State = 0;
      } else {
        line.State = kStateDefect;
      }
      // The design program answers from a window it still has open after the file went; the
      // order embeds the saved file, so without it the line is defect. The stamp stored with
      // it is the missing file's, so the file's return counts as a change.
      if (order.PanelFileMissing(i)) line.State = kStateDefect;
      order.StoreFileStamp(i);
      order.Modified = true;
    }
    WriteFileInfoStatus(record, kFileInfoConsumed);
    ++result.Taken;
  }
  return result;
}
