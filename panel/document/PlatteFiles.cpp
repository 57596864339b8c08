// TPlatte: loading and saving document files, writing and reading memory images.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <stdexcept>

#include "panel/document/Platte.h"
#include "panel/elements/ElementFactory.h"
#include "panel/elements/PanelOutline.h"
#include "panel/files/CodeStream.h"
#include "panel/files/OptionsRecord.h"
#include "panel/files/Progress.h"
#include "platform/core/safefile.h"

void TPlatte::LinkElement(TElement* element) {
  element->Next = nullptr;
  if (Last) {
    Last->Next = element;
  } else {
    First = element;
  }
  Last = element;
  ++ElementCount;
}

TElement* TPlatte::LoadDocument(const std::filesystem::path& fileName, TOptionsRecord* options) {
  TCodeRead reader(fileName);
  return LoadElements(&reader, options);
}

TElement* TPlatte::LoadElements(TCodeRead* reader, TOptionsRecord* options) {
  DocumentVersion = reader->Version;
  if (reader->Failed()) throw TLoadError(TLoadError::Damaged);
  reader->ReadOptions(options);
  if (reader->Failed()) throw TLoadError(TLoadError::Damaged);
  if (HpglStore) HpglStore->ClearIds();

  const int32_t count = reader->GetHeader().Count;
  TElement* first = nullptr;
  // Into an empty document the extent grows with each element while it is still in the
  // cache, instead of in a walk over the whole document afterwards.
  const bool wasEmpty = First == nullptr;
  TExtentBounds bounds;
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TElement> element = ReadElement(reader, this);
    if (!element) throw TLoadError(TLoadError::Damaged);
    // Everything in the program takes the first element of a document for its outline.
    if (i == 0 && element->Type != etBorder) throw TLoadError(TLoadError::Damaged);
    // In 64 bits: i x 100 overflows 32 bits for the counts a damaged header may claim.
    if (ProgressSet(static_cast<int32_t>(int64_t{i} * 100 / count))) {
      throw TLoadError(TLoadError::Cancelled);
    }
    // Every element's load ends in its Recalc: the element arrives calculated.
    TElement* added = element.release();
    LinkElement(added);
    if (wasEmpty) AddToExtent(bounds, added);
    if (!first) first = added;
  }
  if (wasEmpty) {
    // What Changed does, its walk done above.
    MarkUsedHpglFiles();
    SetExtentAndFit(bounds);
  } else {
    Changed();
  }
  if (const auto* outline = dynamic_cast<const TPanelOutline*>(First)) {
    SetMachiningKind(outline->GetMachiningKind());
  }
  return first;
}

int32_t TPlatte::SaveDocument(const std::filesystem::path& fileName, const TOptionsRecord* options,
                              platform::ContentStamp* written) {
  platform::ReplaceFailure failure;
  const platform::ReplaceResult result = platform::ReplaceFile(fileName, [&](std::ostream& out) {
    TCodeWrite writer(out, ElementCount, true);
    const TOptionsRecord zeros;
    writer.WriteOptions(options ? options : &zeros);
    NumberHpglFiles(false);
    MarkUsedHpglFiles();
    if (HpglStore) HpglStore->Write(&writer);
    for (TElement* e = First; e; e = e->Next) {
      // The next element is fetched from memory while this one is written: on a large
      // document the walk would otherwise wait for every element in turn.
      if (e->Next) __builtin_prefetch(e->Next);
      WriteElement(&writer, e);
    }
    writer.Finish();
    // A stream that failed tells the system's reason through the result; any other failure
    // of the writer is raised here.
    if (writer.Failed() && out) throw TSaveError(TSaveError::WriteFailed);
  }, failure, written);
  switch (result) {
    case platform::ReplaceResult::Written:
      return 0;
    case platform::ReplaceResult::CannotCreate:
      throw TSaveError(TSaveError::CannotCreate, failure.Error);
    case platform::ReplaceResult::CannotReplace:
      // A file the user may not write was not opened for writing at all.
      if (failure.Error == EACCES) throw TSaveError(TSaveError::CannotCreate, failure.Error);
      break;
    case platform::ReplaceResult::WriteFailed:
      break;
  }
  throw TSaveError(TSaveError::WriteFailed, failure.Error);
}

int32_t TPlatte::GetImageSize() {
  int64_t size = 0;
  if (!Selection.empty()) {
    NumberHpglFiles(true);
    size = TCodeWrite::HeaderSize + 1;
    for (TElement* e : Selection) size += int64_t{e->GetSaveSize()} + TCodeRead::RecordHeadSize;
  } else {
    NumberHpglFiles(false);
    size = TCodeWrite::HeaderSize + 1 + TOptionsRecord::Size;
    for (TElement* e = First; e; e = e->Next) {
      size += int64_t{e->GetSaveSize()} + TCodeRead::RecordHeadSize;
    }
  }
  if (HpglStore) size += HpglStore->GetSaveSize();
  // An image beyond 2 GB cannot be written; the writer then reports that it did not fit.
  return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
}

int32_t TPlatte::WriteToBuffer(void* image, int32_t capacity, const TOptionsRecord* options) {
  const bool selection = !Selection.empty();
  const int32_t count = selection ? static_cast<int32_t>(Selection.size()) : ElementCount;
  TCodeWrite writer(image, count, capacity, false);
  if (selection) {
    writer.WriteOptions(nullptr);  // a selection never carries options
    NumberHpglFiles(true);
    if (HpglStore) HpglStore->Write(&writer);
    for (TElement* e : Selection) WriteElement(&writer, e);
  } else {
    writer.WriteOptions(options);
    NumberHpglFiles(false);
    if (HpglStore) HpglStore->Write(&writer);
    for (TElement* e = First; e; e = e->Next) WriteElement(&writer, e);
  }
  writer.Finish();
  return writer.Failed() ? 0 : static_cast<int32_t>(writer.GetImagePosition());
}

std::vector<uint8_t> TPlatte::WriteImage(const TOptionsRecord* options) {
  std::vector<uint8_t> image(static_cast<size_t>(GetImageSize()));
  const int32_t written = WriteToBuffer(image.data(), static_cast<int32_t>(image.size()), options);
  // Only an element whose Save writes more than its GetSaveSize gets here.
  if (written == 0) throw std::logic_error("the memory image is larger than its computed size");
  image.resize(static_cast<size_t>(written));
  return image;
}

void TPlatte::ReadFromBuffer(const void* image, int32_t size, TOptionsRecord* options) {
  // Data that is no panel document changes nothing, not even the selection.
  TCodeRead::CheckMagic(image, size);
  ClearSelection();
  TCodeRead reader(image, size);
  const int32_t count = reader.GetHeader().Count;
  reader.ReadOptions(options);
  if (HpglStore) HpglStore->ClearIds();
  std::vector<std::unique_ptr<TElement>> pasted;
  bool damaged = reader.Failed();
  try {
    // Every record takes at least its head from the image, so a damaged count ends with the
    // image.
    for (int32_t i = 0; i < count && !damaged; ++i) {
      std::unique_ptr<TElement> element = ReadElement(&reader, this);
      if (!element) {
        damaged = true;  // the image ended before its counted elements
        break;
      }
      if (element->Type == etBorder) continue;  // the outline of a whole document stays out
      pasted.push_back(std::move(element));
    }
  } catch (...) {
    InsertPasted(std::move(pasted));
    throw;
  }
  InsertPasted(std::move(pasted));
  if (damaged) throw TLoadError(TLoadError::Damaged);
}
