// Gluing sets of super elements: an n x n array of unit squares, each divided 2 x 2, merged
// into one grid. The time per node stays flat as the set grows from 10^2 to 10^4 super
// elements (the merge looks up a spatial hash, not every collected node).
#include <benchmark/benchmark.h>

#include <string>

#include "bt/Format.h"
#include "fem/GridFE.h"
#include "prep/PreproSupElSet.h"

namespace {

// The set's geometry text: n x n squares, neighbours named across the shared sides.
std::string squares(int n) {
  std::string t = aform(">d=2> >m=1> >n=%d> >i=1 >bnames outer\n", n * n).c_str();
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      std::string sides;
      if (i > 0)
        sides += aform("[3(%d 1)]", j * n + i).c_str();
      if (j > 0)
        sides +=
            std::string(sides.empty() ? "" : "+") + aform("[4(%d 2)]", (j - 1) * n + i + 1).c_str();
      t += aform(">SupEl; >m=0> >e=ElmB4n2D; >b=[1(%s%s%s%s)]; "
                 ">nodes=[1(%d %d)]+[2(%d %d)]+[3(%d %d)]+[4(%d %d)]; >sides=%s;\n",
                 i == n - 1 ? " 1" : "", j == n - 1 ? " 2" : "", i == 0 ? " 3" : "",
                 j == 0 ? " 4" : "", i, j, i + 1, j, i, j + 1, i + 1, j + 1, sides.c_str())
               .c_str();
    }
  return t;
}

std::string partitions(int n) {
  std::string t = aform(">nsd=2; >no_of_supels=%d;\n", n * n).c_str();
  for (int k = 0; k < n * n; ++k)
    t += ">SupEl; >nsd=2> >e=ElmB4n2D; >div=[2,2]; >grad=[1,1];\n";
  return t;
}

void BM_GlueSquares(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  PreproSupElSet p;
  p.geometry().scan(Is(String(squares(n).c_str())));
  p.partition().scan(Is(String(partitions(n).c_str())));
  GridFE g;
  for (auto _ : state) {
    p.generateMesh(g);
    benchmark::DoNotOptimize(g.getNoNodes());
  }
  state.counters["supels"] = n * n;
  state.counters["nodes"] = g.getNoNodes();
  state.SetItemsProcessed(state.iterations() *
                          static_cast<long long>(p.partitionSupElSet().getNoNodes()));
}
BENCHMARK(BM_GlueSquares)->Arg(10)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
