// Reading a project file against writing it, in the same iteration.
//
// A project of panel lines is written and read back; "ratio_read_write" is the time of the
// read (the order made from the file) over the time of the write.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "order/IOUnit/Auftrag.h"
#include "order/IOUnit/AuftragZeile.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_ProjectReadAgainstWrite(benchmark::State& state) {
  const auto file = std::filesystem::temp_directory_path() / "qx_bench_project.vzp";
  std::filesystem::remove(file);
  TAuftrag order(file.string());
  const int lines = static_cast<int>(state.range(0));
  for (int i = 0; i < lines; ++i) {
    auto line = std::make_unique<TFile>();
    line->Path = "/home/panels/Frontplatte " + std::to_string(i) + ".vzk";
    line->Quantity = 1 + i % 7;
    line->WidthUm = 100000 + i;
    line->HeightUm = 50000;
    order.Lines.push_back(std::move(line));
  }
  double read = 0, write = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    order.WriteOrderFile(false);
    const double writeSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    TAuftrag back(file.string());
    const double readSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(back.Lines.size());
    if (back.Lines.size() != order.Lines.size()) state.SkipWithError("the project read back short");
    read += readSeconds;
    write += writeSeconds;
    state.SetIterationTime(readSeconds);
  }
  state.counters["write_ms"] = write / static_cast<double>(state.iterations()) * 1e3;
  state.counters["ratio_read_write"] = read / write;
  std::filesystem::remove(file);
}
BENCHMARK(BM_ProjectReadAgainstWrite)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
