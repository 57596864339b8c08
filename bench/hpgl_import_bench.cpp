// Importing HP-GL plots: a generated plot of about a million vectors (short strokes of
// several pens with pen-up moves between them, and some arcs, as engraving plots are made)
// read from a file into a document's store; then ordering its strokes into a tool path and
// storing the drawing as a document record and reading it back.
//
// "vectors/s" counts the drawn line and arc commands of the plot.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "panel/Hpglfile/HpglFiles.h"
#include "panel/files/CodeStream.h"
#include "panel/files/Progress.h"

namespace {

// A progress dialog that only counts: what the import pays for showing progress.
class CountingProgress : public TProgressDisplay {
 public:
  void Show(const std::string&) override {}
  void SetProgress(int32_t, const std::string&) override { ++shown; }
  void ProcessMessages() override {}
  bool Cancelled() override { return false; }
  void Close() override {}
  int shown = 0;
};

struct GeneratedPlot {
  std::string text;
  int64_t vectors = 0;
};

// Strokes of 4 to 8 vectors placed over a 400 x 300 mm plate, one pen in eight per stroke,
// every tenth stroke ending in an arc.
GeneratedPlot Generate(int64_t wanted) {
  GeneratedPlot plot;
  plot.text = "IN;SP1;PA0,0;";
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> x(0, 16000), y(0, 12000), step(-120, 120), pen(1, 8), count(4, 8);
  const auto put = [&plot](const char* text, int64_t number) {
    plot.text += text;
    plot.text += std::to_string(number);
  };
  for (int64_t stroke = 0; plot.vectors < wanted; ++stroke) {
    if (stroke % 50 == 0) put("SP", pen(rng));
    int px = x(rng), py = y(rng);
    put("PU", px);
    put(",", py);
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
      px += step(rng);
      py += step(rng);
      put(i ? "," : ";PD", px);
      put(",", py);
    }
    plot.vectors += n;
    if (stroke % 10 == 0) {
      // The centre at least 30 plotter units away, so that the arc is never empty.
      put(";AR", 30 + rng() % 90);
      put(",", step(rng));
      plot.text += ",120";
      ++plot.vectors;
    }
    plot.text += ";";
  }
  plot.text += "PU0,0;SP0;";
  return plot;
}

// The plot of `vectors` vectors, written once to a file beside the other temporary files.
const std::filesystem::path& PlotFile(int64_t vectors, int64_t* drawn) {
  static std::filesystem::path path;
  static int64_t made = -1;
  static int64_t count = 0;
  if (made != vectors) {
    const GeneratedPlot plot = Generate(vectors);
    path = std::filesystem::temp_directory_path() / ("qx_bench_" + std::to_string(vectors) + ".plt");
    std::ofstream(path, std::ios::binary)
        .write(plot.text.data(), static_cast<std::streamsize>(plot.text.size()));
    made = vectors;
    count = plot.vectors;
  }
  *drawn = count;
  return path;
}

int64_t Commands(const THPGLFile& file) {
  int64_t n = 0;
  for (const TPenPart& pen : file.PenParts) {
    for (const TDrawPart& part : pen.DrawParts) n += static_cast<int64_t>(part.Commands.size());
  }
  return n;
}

void BM_ImportPlot(benchmark::State& state) {
  int64_t vectors = 0;
  const std::filesystem::path& path = PlotFile(state.range(0), &vectors);
  CountingProgress progress;
  TInstallProgressDisplay installed(&progress);
  for (auto _ : state) {
    THPGLFiles store;
    ProgressStart("Import");
    THPGLFile* file = store.AddFile(path);
    ProgressEnd();
    if (Commands(*file) != vectors) state.SkipWithError("the plot did not import whole");
    benchmark::DoNotOptimize(file);
  }
  state.counters["vectors/s"] =
      benchmark::Counter(static_cast<double>(vectors), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["progress_updates"] =
      static_cast<double>(progress.shown) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ImportPlot)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_OrderDrawParts(benchmark::State& state) {
  int64_t vectors = 0;
  const std::filesystem::path& path = PlotFile(state.range(0), &vectors);
  for (auto _ : state) {
    state.PauseTiming();
    THPGLFile file(path);
    state.ResumeTiming();
    file.OrderDrawParts();
    benchmark::DoNotOptimize(file.PenParts.data());
  }
  state.counters["vectors/s"] =
      benchmark::Counter(static_cast<double>(vectors), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OrderDrawParts)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_StoreAndReadRecord(benchmark::State& state) {
  int64_t vectors = 0;
  const THPGLFile file(PlotFile(state.range(0), &vectors));
  const auto size = static_cast<int32_t>(file.GetSaveSize());
  std::vector<uint8_t> image(static_cast<size_t>(TCodeWrite::HeaderSize) + 1 + static_cast<size_t>(size));
  for (auto _ : state) {
    {
      TCodeWrite writer(image.data(), 0, static_cast<int32_t>(image.size()));
      writer.WriteOptions(nullptr);
      file.Write(&writer);
    }
    TCodeRead reader(image.data(), static_cast<int32_t>(image.size()));
    reader.ReadOptions(nullptr);
    uint8_t head[TCodeRead::RecordHeadSize];
    reader.ReadBytes(head, TCodeRead::RecordHeadSize);
    THPGLFile back;
    back.Read(&reader);
    if (reader.Failed() || Commands(back) != vectors) state.SkipWithError("the record did not read back");
  }
  state.counters["vectors/s"] =
      benchmark::Counter(static_cast<double>(vectors), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StoreAndReadRecord)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
