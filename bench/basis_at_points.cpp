// Basis functions and their physical derivatives at every integration point of one element,
// per element type: the inner loop of assembly.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "fem/BasisFuncAtPt.h"
#include "fem/ElmB8n2D.h"
#include "fem/ElmItgRules.h"
#include "fem/ElmT3n2D.h"
#include "fem/ElmT4n3D.h"
#include "fem/ElmTensorProd.h"

namespace {

template <class Element> void allPoints(benchmark::State& state) {
  Element e;
  const int nsd = e.getNoSpaceDim();
  Mat_double X(e.getNoGeomtFunc(), nsd);
  for (int i = 1; i <= X.rows(); ++i)
    for (int d = 1; d <= nsd; ++d)
      X(i, d) = 1.1 * e.getLocalGeomtCoor(i)(d) + 0.05 * ((d * i) % 3);
  ElmItgRules rules;
  rules.refill(e);
  std::vector<BasisFuncAtPt> at(static_cast<size_t>(rules.getNoPoints()));
  for (auto& a : at)
    a.redim(e);
  for (auto _ : state) {
    for (int p = 1; p <= rules.getNoPoints(); ++p)
      at[static_cast<size_t>(p - 1)].initAtPoint(rules.getPoints()(p), e, X, 0);
    benchmark::DoNotOptimize(at[0].dN(1, 1));
  }
  state.SetItemsProcessed(state.iterations() * rules.getNoPoints());
}

} // namespace

BENCHMARK(allPoints<ElmT3n2D>);
BENCHMARK(allPoints<ElmT6n2D>);
BENCHMARK(allPoints<ElmB4n2D>);
BENCHMARK(allPoints<ElmB9n2D>);
BENCHMARK(allPoints<ElmB8n2D>);
BENCHMARK(allPoints<ElmT4n3D>);
BENCHMARK(allPoints<ElmT10n3D>);
BENCHMARK(allPoints<ElmB8n3D>);
BENCHMARK(allPoints<ElmB27n3D>);
