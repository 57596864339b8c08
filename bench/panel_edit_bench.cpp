// The editing commands at 10,000, 50,000 and 200,000 elements of the mixed document
// (bench_documents.h).
//
// Each benchmark runs one command (or the undo or redo of it) on documents of the three sizes
// in the same iteration and reports each size's fastest time and the ratio of the largest to the
// middle size ("walk" is one bare pass over the document, the floor of every command, whose
// own ratio shows what the memory of the larger document costs): a command that touches every
// element and walks the document once costs about four times as much at 200,000 as at
// 50,000; one that walks it once per element, sixteen times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <memory>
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



void SelectAllElements(TPlatte& doc) {
  std::vector<TElement*> holes;
  for (TElement* e = doc.GetFirstElement()->Next; e; e = e->Next) holes.push_back(e);
  doc.SelectList(holes);
}

using Clock = bench::ThreadClock;

// Seconds one phase of `command` takes on a document of `n` elements besides the outline (all
// of them selected).
double TimeCommand(Command command, Phase phase, int n) {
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
  FillMixedDocument(*doc, n);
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
  // The fastest run of each size: on a busy machine a slow run says more about the machine.
  std::array<double, kSizes.size()> fastest;
  fastest.fill(std::numeric_limits<double>::infinity());
  for (auto _ : state) {
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
      const double seconds = TimeCommand(command, phase, kSizes[i]);
      fastest[i] = std::min(fastest[i], seconds);
      if (i + 1 == kSizes.size()) state.SetIterationTime(seconds);
    }
  }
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
