// The editing commands at 10,000, 50,000 and 200,000 elements of the mixed document
// (bench_documents.h).
//
// Each benchmark runs one command (or the undo or redo of it) on documents of the three sizes
// in the same iteration and reports each size's fastest time and the ratio of the largest to the
// middle size ("walk" is one bare pass over the document, the floor of every command, whose
// own ratio shows what the memory of the larger document costs): a command that touches every
// element and walks the document once costs about four times as much at 200,000 as at
// 50,000 when the memory costs the same per element; one that walks it once per element,
// sixteen times.
//
// Every size goes the same way: each run is a process of its own, forked for it, that loads
// the document from a file the document writer wrote at the start, selects every element
// along the list and times the command (appending builds the document: that is its command).
// No run inherits what an earlier one left behind: the element pool's free blocks in the
// order the last document gave them back (a document made from them lies scattered where a
// loaded one lies in order), the heap as the last size grew or trimmed it, or an undo list.
// Each run's heap is first given room backed by memory, as a program that has been editing
// for a while has it (WarmHeap).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "panel/document/Platte.h"
#include "bench/bench_documents.h"
#include "bench/thread_clock.h"

namespace {

using bench::FillMixedDocument;
using bench::MakeMixedElement;
enum Command { kAppend, kInsert, kPaste, kDelete, kGroup, kUngroup, kWalk };
enum Phase { kDo, kUndo, kRedo };

constexpr std::array<int, 3> kSizes{10000, 50000, 200000};

// Runs `run` in a process of its own, forked for it, and returns the seconds it returns; a
// negative number when the process could not be started or `run` failed.
template <typename Run>
double InOwnProcess(Run run) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return -1;
  }
  if (child == 0) {
    close(pipeEnds[0]);
    double seconds = -1;
    try {
      seconds = run();
    } catch (...) {
    }
    const bool sent = write(pipeEnds[1], &seconds, sizeof seconds) == sizeof seconds;
    _exit(sent ? 0 : 1);  // no destructors and exit handlers of the benchmark process
  }
  close(pipeEnds[1]);
  double seconds = -1;
  if (read(pipeEnds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
  close(pipeEnds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return seconds;
}

// One document file per size, written by the document writer in a process of its own (this
// process never makes an element, so its children start with an empty element pool) and
// removed at the end.
class DocumentFiles {
 public:
  DocumentFiles() {
    const std::string stem = "qx_edit_bench_" + std::to_string(getpid()) + "_";
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
      paths_[i] = std::filesystem::temp_directory_path() / (stem + std::to_string(kSizes[i]) + ".vzk");
      const double written = InOwnProcess([&] {
        TPlatte doc;
        FillMixedDocument(doc, kSizes[i]);
        doc.SaveDocument(paths_[i], nullptr);
        return 0.0;
      });
      if (written < 0) ok_ = false;
    }
  }
  ~DocumentFiles() {
    for (const auto& path : paths_) {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  }
  DocumentFiles(const DocumentFiles&) = delete;
  DocumentFiles& operator=(const DocumentFiles&) = delete;

  bool ok() const { return ok_; }
  const std::filesystem::path& operator[](std::size_t i) const { return paths_[i]; }

 private:
  std::array<std::filesystem::path, kSizes.size()> paths_;
  bool ok_ = true;
};

// Gives the heap of a fresh process what the heap of a program that has been editing for a
// while has: room already backed by memory, and blocks of a command's size (a list of 200,000
// references is 1.6 MB) taken from that room and kept there when freed. A fresh process takes
// such blocks from the system as new pages and, at first, gives them back when they are
// freed; the page faults (one per 4 KiB, costly on a virtual machine) would be timed as the
// command's work, several times the work itself at 200,000 elements.
void WarmHeap() {
#ifdef __GLIBC__
  constexpr std::size_t kBlock = std::size_t{16} << 20;
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // glibc's largest: blocks up to 32 MiB from the heap
  mallopt(M_TRIM_THRESHOLD, INT_MAX);   // freed room stays with the process
  std::array<void*, 4> blocks{};
  for (void*& block : blocks) {
    block = std::malloc(kBlock);
    if (block) std::memset(block, 1, kBlock);  // every page backed
    benchmark::DoNotOptimize(block);
  }
  benchmark::ClobberMemory();
  for (void* block : blocks) std::free(block);
#endif
}

void SelectAllElements(TPlatte& doc) {
  std::vector<TElement*> holes;
  for (TElement* e = doc.GetFirstElement()->Next; e; e = e->Next) holes.push_back(e);
  doc.SelectList(holes);
}

using Clock = bench::ThreadClock;

// Seconds one phase of `command` takes on the document of `n` elements besides the outline
// (all of them selected) in `file`; negative when the file did not hold it.
double TimeCommand(Command command, Phase phase, int n, const std::filesystem::path& file) {
  auto doc = std::make_unique<TPlatte>();
  doc->SetUndoLimit(10);
  doc->SetWindowSize(800, 600);
  if (command == kAppend) {
    // Building the document is the command; it has no undo step.
    const auto start = Clock::now();
    FillMixedDocument(*doc, n);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(doc->GetElementCount());
    return seconds;
  }
  doc->LoadDocument(file, nullptr);
  if (doc->GetElementCount() != n + 1) return -1;
  if (command == kWalk) {
    // The floor of every command: one walk over the document (extent and HPGL marks).
    const auto start = Clock::now();
    doc->Changed();
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  std::vector<uint8_t> image;
  if (command == kPaste) {
    SelectAllElements(*doc);
    image = doc->WriteImage(nullptr);
    doc->ClearSelection();
  } else if (command == kUngroup) {
    SelectAllElements(*doc);
    doc->GroupSelection();
    doc->ClearUndo();
  }
  if (command != kPaste && command != kInsert) SelectAllElements(*doc);

  const auto run = [&] {
    switch (command) {
      case kInsert: doc->AddElement(MakeMixedElement(*doc, n), 5000, 5000); break;
      case kPaste: doc->ReadFromBuffer(image.data(), static_cast<int32_t>(image.size()), nullptr); break;
      case kDelete: doc->DeleteSelected(); break;
      case kGroup:
      case kUngroup: doc->GroupSelection(); break;
      default: break;
    }
  };
  Clock::time_point start;
  if (phase == kDo) {
    start = Clock::now();
    run();
  } else {
    run();
    if (phase == kRedo) {
      doc->UndoLast();
      start = Clock::now();
      doc->RedoLast();
    } else {
      start = Clock::now();
      doc->UndoLast();
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  benchmark::DoNotOptimize(doc->GetElementCount());
  return seconds;
}

void BM_Edit(benchmark::State& state) {
  const auto command = static_cast<Command>(state.range(0));
  const auto phase = static_cast<Phase>(state.range(1));
  static const DocumentFiles files;
  if (!files.ok()) {
    state.SkipWithError("the benchmark documents could not be written");
    return;
  }
  // The fastest run of each size: on a busy machine a slow run says more about the machine.
  std::array<double, kSizes.size()> fastest;
  fastest.fill(std::numeric_limits<double>::infinity());
  bool failed = false;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
      const double seconds = InOwnProcess([&] {
        WarmHeap();
        return TimeCommand(command, phase, kSizes[i], files[i]);
      });
      if (seconds < 0) {
        state.SkipWithError("a run failed");
        failed = true;
        break;
      }
      fastest[i] = std::min(fastest[i], seconds);
      if (i + 1 == kSizes.size()) state.SetIterationTime(seconds);
    }
    if (failed) break;
  }
  if (failed) return;
  state.counters["ms_10k"] = fastest[0] * 1e3;
  state.counters["ms_50k"] = fastest[1] * 1e3;
  state.counters["ms_200k"] = fastest[2] * 1e3;
  state.counters["ratio_200k_50k"] = fastest[2] / fastest[1];
  static constexpr const char* kNames[] = {"append", "insert", "paste", "delete", "group", "ungroup", "walk"};
  static constexpr const char* kPhases[] = {"do", "undo", "redo"};
  state.SetLabel(std::string(kNames[command]) + " " + kPhases[phase]);
}
BENCHMARK(BM_Edit)
    ->ArgsProduct({{kWalk, kAppend, kPaste}, {kDo}})
    ->ArgsProduct({{kInsert, kDelete, kGroup, kUngroup}, {kDo, kUndo, kRedo}})
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace
