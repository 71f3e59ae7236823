// Reading a grid file of 33,153 nodes and 65,536 triangles (the size of the demo case's finest
// level) through the library's text reader, from the two streams that read grid files: a file
// stream (Myovolt's "gridfile = NAME.grid") and the stdio stream of a dataset (Plotsmith reading
// a dataset's grid, XDR and native), beside two baselines over the same bytes in the same run:
// a plain buffered read, and a read that converts every number with strtol and strtod. Reports
// MB/s of the file.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bt/Is.h"
#include "bt/Os.h"
#include "fem/GridFE.h"
#include "fem/SimplexGridUtil.h"

namespace {

// The grid file, written once in a scratch folder that is removed at exit.
struct GridFile {
  std::filesystem::path dir, path;
  double bytes = 0;
  int nodes = 0;
  GridFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvbenchXXXXXX").string();
    dir = mkdtemp(pattern.data());
    path = dir / "slab.grid";
    GridFE g;
    simplextest::triangles(g, 256, 128, 0.3);
    nodes = g.getNoNodes();
    {
      Os os(String(path.c_str()), NEWFILE);
      g.print(os);
    }
    bytes = static_cast<double>(std::filesystem::file_size(path));
  }
  ~GridFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const GridFile& gridFile() {
  static const GridFile file;
  return file;
}

void rate(benchmark::State& state) {
  state.counters["MB/s"] =
      benchmark::Counter(gridFile().bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The grid read by GridFE::scan from a file stream.
void fileStream(benchmark::State& state) {
  const GridFile& f = gridFile();
  for (auto _ : state) {
    GridFE g;
    g.scan(Is(String(f.path.c_str()), INFILE));
    if (g.getNoNodes() != f.nodes)
      state.SkipWithError("the grid was not read");
    benchmark::DoNotOptimize(g.getCoor(1, 1));
  }
  rate(state);
}

// The grid read by GridFE::scan from a dataset's stdio stream (its header and body are text).
void datasetStream(benchmark::State& state, bool useXdr) {
  const GridFile& f = gridFile();
  for (auto _ : state) {
    GridFE g;
    g.scan(Is(String(f.path.c_str()), ASCII, INFILE, useXdr));
    if (g.getNoNodes() != f.nodes)
      state.SkipWithError("the grid was not read");
    benchmark::DoNotOptimize(g.getCoor(1, 1));
  }
  rate(state);
}

// The same bytes through stdio alone.
void plainRead(benchmark::State& state) {
  const GridFile& f = gridFile();
  std::vector<char> buffer(static_cast<size_t>(f.bytes) + 1);
  for (auto _ : state) {
    std::FILE* file = std::fopen(f.path.c_str(), "r");
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
    std::fclose(file);
  }
  rate(state);
}

// The same bytes read and every number in them converted, with no check of the form: the
// floor of a text reader.
void plainConvert(benchmark::State& state) {
  const GridFile& f = gridFile();
  std::vector<char> buffer(static_cast<size_t>(f.bytes) + 1);
  for (auto _ : state) {
    std::FILE* file = std::fopen(f.path.c_str(), "r");
    const size_t n = std::fread(buffer.data(), 1, buffer.size() - 1, file);
    std::fclose(file);
    buffer[n] = '\0';
    double sum = 0;
    for (char* p = buffer.data(); *p;) {
      if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '-') {
        ++p;
        continue;
      }
      char* end = p;
      const double x = std::strtod(p, &end);
      if (end == p) {
        ++p;
        continue;
      }
      sum += x;
      p = end;
    }
    benchmark::DoNotOptimize(sum);
  }
  rate(state);
}

} // namespace

BENCHMARK(plainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(plainConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(fileStream)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(datasetStream, xdr, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(datasetStream, native, false)->Unit(benchmark::kMillisecond);
