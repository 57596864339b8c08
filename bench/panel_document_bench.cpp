// Saving and loading panel documents, and flattening arcs.
//
// The document writer works in blocks of 51,200 bytes, so the memory a save needs beyond the
// document itself stays bounded whatever the document's size; the "save_peak_bytes" counter
// shows the most memory held at once during a save.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include <zlib.h>

#include "panel/Grafik/DrawArea.h"
#include "panel/document/Platte.h"
#include "bench/bench_documents.h"
#include "bench/thread_clock.h"

namespace {

using bench::FillDocument;
using bench::FillMixedDocument;
std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};
std::atomic<long long> g_allocations{0};

}  // namespace

// Counts live heap bytes; the size sits in front of each block.
void* operator new(std::size_t size) {
  auto* p = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (!p) throw std::bad_alloc();
  *p = size;
  ++g_allocations;
  long long now = g_current += static_cast<long long>(size);
  long long peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}

void operator delete(void* block) noexcept {
  if (!block) return;
  auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(block) - sizeof(std::max_align_t));
  g_current -= static_cast<long long>(*p);
  std::free(p);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {


void BM_SaveDocument(benchmark::State& state) {
  TPlatte doc;
  FillDocument(doc, static_cast<int>(state.range(0)));
  const auto file = std::filesystem::temp_directory_path() / "qx_bench_save.vzk";
  long long peak = 0;
  for (auto _ : state) {
    const long long before = g_current.load();
    g_peak = before;
    doc.SaveDocument(file, nullptr);
    peak = std::max(peak, g_peak.load() - before);
  }
  state.counters["save_peak_bytes"] = static_cast<double>(peak);
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}
BENCHMARK(BM_SaveDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadDocument(benchmark::State& state) {
  const auto file = std::filesystem::temp_directory_path() / "qx_bench_load.vzk";
  {
    TPlatte doc;
    FillDocument(doc, static_cast<int>(state.range(0)));
    doc.SaveDocument(file, nullptr);
  }
  for (auto _ : state) {
    TPlatte doc;
    doc.LoadDocument(file, nullptr);
    benchmark::DoNotOptimize(doc.GetElementCount());
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_LoadDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Saving and loading the mixed document (bench_documents.h) against zlib compressing and
// uncompressing the same record bytes (the uncompressed memory image of the document) in the
// same iteration: the format's own work beyond compression is the difference.
// "ratio_to_zlib" is (save + load) / (compress + uncompress); "load_allocations_per_element"
// counts the blocks a load takes from the general heap (elements come from their own pool),
// over the elements it reads.
void BM_SaveLoadAgainstZlib(benchmark::State& state) {
  using Clock = bench::ThreadClock;
  TPlatte doc;
  FillMixedDocument(doc, static_cast<int>(state.range(0)));
  const std::vector<uint8_t> image = doc.WriteImage(nullptr);
  const auto file = std::filesystem::temp_directory_path() / "qx_bench_saveload.vzk";
  std::vector<Bytef> packed(compressBound(static_cast<uLong>(image.size())));
  std::vector<Bytef> unpacked(image.size());
  double document = 0, zlib = 0, save = 0;
  long long loadAllocations = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    doc.SaveDocument(file, nullptr);
    const double saveSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    {
      TPlatte loaded;
      const long long before = g_allocations.load();
      loaded.LoadDocument(file, nullptr);
      loadAllocations = g_allocations.load() - before;
      benchmark::DoNotOptimize(loaded.GetElementCount());
    }
    const double documentSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(packed.data(), &packedSize, image.data(), static_cast<uLong>(image.size()));
    uLongf unpackedSize = static_cast<uLongf>(unpacked.size());
    uncompress(unpacked.data(), &unpackedSize, packed.data(), packedSize);
    benchmark::DoNotOptimize(unpacked.data());
    const double zlibSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    document += documentSeconds;
    save += saveSeconds;
    zlib += zlibSeconds;
    state.SetIterationTime(documentSeconds);
  }
  state.counters["zlib_ms"] = zlib / static_cast<double>(state.iterations()) * 1e3;
  // The save ends in a flush to the disk before the old file is replaced; the wait for the
  // disk is not the thread's processor time and is not counted.
  state.counters["save_ms"] = save / static_cast<double>(state.iterations()) * 1e3;
  state.counters["ratio_to_zlib"] = document / zlib;
  state.counters["load_allocations_per_element"] =
      static_cast<double>(loadAllocations) / static_cast<double>(state.range(0));
  std::filesystem::remove(file);
}
BENCHMARK(BM_SaveLoadAgainstZlib)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A full circle flattened at the screen's resolution: pieces of about 6 x resolution.
void BM_FlattenCircle(benchmark::State& state) {
  TDrawArea area;
  const int radius = static_cast<int>(state.range(0));
  for (auto _ : state) {
    area.ResetExtents();
    area.MoveTo(radius, 0);
    area.Arc(0, 6.283185307179586, radius, 1);
    benchmark::DoNotOptimize(area.PathLength);
  }
}
BENCHMARK(BM_FlattenCircle)->Arg(1000)->Arg(100000)->Arg(1000000);

}  // namespace
