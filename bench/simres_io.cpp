// Simres datasets: 100 time levels of a 10^6-node finite-element field written in binary
// bodies (native and XDR) and read back by name and time into the same field, beside a plain
// fwrite and fread of the same bytes in the same run. Reports MB/s of the field values.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "fem/FieldFE.h"
#include "fem/GridFE.h"
#include "fem/SimplexGridUtil.h"
#include "simres/SimResFile.h"

namespace {

constexpr int levels = 100;
constexpr int side = 1000; // nodes per direction

struct Scratch {
  std::filesystem::path path, old;
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvbenchXXXXXX").string();
    path = mkdtemp(pattern.data());
    old = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~Scratch() {
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

void dataset(benchmark::State& state, const char* binaryFormat) {
  Scratch dir;
  if (binaryFormat)
    setenv("QV_BINARY_FORMAT", binaryFormat, 1);
  else
    unsetenv("QV_BINARY_FORMAT");
  Handle_GridFE grid(new GridFE());
  simplextest::triangles(grid.getRef(), side - 1, side - 1);
  Handle_FieldFE u(new FieldFE(grid.getRef(), "u"));
  for (int n = 1; n <= u->getNoValues(); ++n)
    u->valuePoint(n) = std::sin(0.001 * n);
  FieldFE back;
  int run = 0;
  for (auto _ : state) {
    const String name = aform("bench%d", ++run);
    {
      SimResFile s(name, false);
      s.setStorageMode(BINARY, BINARY);
      for (int k = 0; k < levels; ++k)
        SimResFile::writeField(u.getRef(), s, "u", 0.1 * k, "level");
    }
    SimResFile s(name, false);
    for (int k = 0; k < levels; ++k) {
      double t = 0.1 * k;
      SimResFile::readField(back, s, "u", t, false);
    }
    benchmark::DoNotOptimize(back.values()(1));
  }
  const double bytes = 2.0 * levels * 8.0 * u->getNoValues();
  state.counters["MB/s"] =
      benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The same bytes through stdio alone.
void plainStdio(benchmark::State& state) {
  Scratch dir;
  std::vector<double> v(static_cast<size_t>(side) * side);
  for (size_t i = 0; i < v.size(); ++i)
    v[i] = std::sin(0.001 * double(i));
  for (auto _ : state) {
    std::FILE* f = std::fopen("plain", "wb");
    for (int k = 0; k < levels; ++k)
      std::fwrite(v.data(), sizeof(double), v.size(), f);
    std::fclose(f);
    f = std::fopen("plain", "rb");
    for (int k = 0; k < levels; ++k)
      benchmark::DoNotOptimize(std::fread(v.data(), sizeof(double), v.size(), f));
    std::fclose(f);
  }
  const double bytes = 2.0 * levels * 8.0 * double(v.size());
  state.counters["MB/s"] =
      benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(plainStdio)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(dataset, native, nullptr)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(dataset, xdr, "xdr")->Unit(benchmark::kMillisecond)->Iterations(2);
