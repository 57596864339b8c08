// Reading the order engine's files against writing them, in the same iteration.
//
// Project file: a project of panel lines is written and read back; "ratio_read_write" is the
// time of the read (the order made from the file) over the time of the write.
//
// Order file: an order of panel lines, each with a panel document of its own, is written as
// an order file (which embeds every document) and read back with extraction of every
// document into a fresh folder, after the look for documents of an earlier extraction that
// the ordering tool's command makes first; "ratio_read_write" is the fastest read with
// extraction over the fastest write: both are mostly the kernel's and the disk's work, and on
// a busy machine a slow round says more about the machine than about either.
//
// Extracted again: the same into the folder of the first extraction, whose documents are all
// the order's copies: each is compared with its copy and left as it is ("ratio_read_write"
// over the same write).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "order/IOUnit/Auftrag.h"
#include "order/IOUnit/AuftragZeile.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void AddPanelLines(TAuftrag& order, int lines, const fs::path& folder) {
  for (int i = 0; i < lines; ++i) {
    auto line = std::make_unique<TFile>();
    line->Path = (folder / ("Frontplatte " + std::to_string(i) + ".vzk")).string();
    line->Quantity = 1 + i % 7;
    line->WidthUm = 100000 + i;
    line->HeightUm = 50000;
    order.Lines.push_back(std::move(line));
  }
}

void BM_ProjectReadAgainstWrite(benchmark::State& state) {
  const auto file = fs::temp_directory_path() / "qx_bench_project.vzp";
  fs::remove(file);
  TAuftrag order(file.string());
  AddPanelLines(order, static_cast<int>(state.range(0)), "/home/panels");
  double read = 0, write = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    order.WriteOrderFile(false);
    const double writeSeconds = SecondsSince(start);
    start = Clock::now();
    TAuftrag back(file.string());
    const double readSeconds = SecondsSince(start);
    benchmark::DoNotOptimize(back.Lines.size());
    if (back.Lines.size() != order.Lines.size()) state.SkipWithError("the project read back short");
    read += readSeconds;
    write += writeSeconds;
    state.SetIterationTime(readSeconds);
  }
  state.counters["write_ms"] = write / static_cast<double>(state.iterations()) * 1e3;
  state.counters["ratio_read_write"] = read / write;
  fs::remove(file);
}
BENCHMARK(BM_ProjectReadAgainstWrite)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Panel documents of a few kilobytes, each with bytes of its own.
void WriteDocuments(const fs::path& folder, int count) {
  fs::create_directories(folder);
  std::string bytes(3000, '\0');
  for (int i = 0; i < count; ++i) {
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k * 31 + i) & 0xFF);
    std::ofstream(folder / ("Frontplatte " + std::to_string(i) + ".vzk"), std::ios::binary)
        << bytes;
  }
}

// The fastest read and write of the runs (seconds) and their ratio, the figure the goal names.
void ReportReadAgainstWrite(benchmark::State& state, double read, double write) {
  state.counters["read_ms"] = read * 1e3;
  state.counters["write_ms"] = write * 1e3;
  state.counters["ratio_read_write"] = read / write;
}

int CountFiles(const fs::path& folder) {
  std::error_code ec;
  int n = 0;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
  return n;
}

void BM_OrderFileExtractAgainstWrite(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const auto root = fs::temp_directory_path() / "qx_bench_order";
  fs::remove_all(root);
  WriteDocuments(root / "documents", lines);
  const auto file = root / "Auftrag.vza";
  TAuftrag order((root / "Auftrag.vzp").string());
  AddPanelLines(order, lines, root / "documents");
  order.OrderFilePath = file.string();
  double read = std::numeric_limits<double>::infinity(), write = read;
  for (auto _ : state) {
    ::sync();  // what earlier rounds left to the disk is not timed in this one
    auto start = Clock::now();
    const bool written = order.WriteOrderFile(true);
    const double writeSeconds = SecondsSince(start);
    if (!written) state.SkipWithError("the order file was not written");

    TProject project(file.string(), false);
    fs::remove_all(project.TargetFolder);  // every round extracts into a new folder
    ::sync();
    start = Clock::now();
    // A new folder holds nothing to compare.
    if (!project.ExistingDocuments().empty()) state.SkipWithError("documents in a new folder");
    const bool extracted = project.ExtractAll();
    const double readSeconds = SecondsSince(start);
    if (!extracted || project.Lines.size() != order.Lines.size() ||
        CountFiles(project.TargetFolder) != lines)
      state.SkipWithError("the order file read back short");
    read = std::min(read, readSeconds);
    write = std::min(write, writeSeconds);
    state.SetIterationTime(readSeconds);
  }
  ReportReadAgainstWrite(state, read, write);
  fs::remove_all(root);
}
BENCHMARK(BM_OrderFileExtractAgainstWrite)
    ->Arg(1000)
    ->Arg(10000)
    ->MinTime(2.0)  // several rounds even of the large order: the disk's times vary
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_OrderFileExtractAgainAgainstWrite(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const auto root = fs::temp_directory_path() / "qx_bench_order_again";
  fs::remove_all(root);
  WriteDocuments(root / "documents", lines);
  const auto file = root / "Auftrag.vza";
  TAuftrag order((root / "Auftrag.vzp").string());
  AddPanelLines(order, lines, root / "documents");
  order.OrderFilePath = file.string();
  {
    TProject first((root / "Auftrag.vza").string(), false);
    if (!order.WriteOrderFile(true) || !first.ExtractAll()) state.SkipWithError("no first extraction");
  }
  double read = std::numeric_limits<double>::infinity(), write = read;
  for (auto _ : state) {
    ::sync();
    auto start = Clock::now();
    const bool written = order.WriteOrderFile(true);
    const double writeSeconds = SecondsSince(start);
    if (!written) state.SkipWithError("the order file was not written");

    TProject project(file.string(), false);
    ::sync();
    start = Clock::now();
    // As the ordering tool's command: every document equal to its copy is kept.
    for (const TExistingDocument& document : project.ExistingDocuments()) {
      if (document.Differs) state.SkipWithError("a document differs from its copy");
      project.KeptDocuments.insert(document.Name);
    }
    const bool extracted = project.ExtractAll();
    const double readSeconds = SecondsSince(start);
    if (!extracted || project.Lines.size() != order.Lines.size() ||
        project.KeptDocuments.size() != static_cast<size_t>(lines))
      state.SkipWithError("the order file read back short");
    read = std::min(read, readSeconds);
    write = std::min(write, writeSeconds);
    state.SetIterationTime(readSeconds);
  }
  ReportReadAgainstWrite(state, read, write);
  fs::remove_all(root);
}
BENCHMARK(BM_OrderFileExtractAgainAgainstWrite)
    ->Arg(1000)
    ->Arg(10000)
    ->MinTime(2.0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
