// Basis functions and their physical derivatives at every integration point of one element,
// for every element type of the catalogue (created by name through the element registry): the
// inner loop of assembly. The counter allocs_per_point shows that nothing is allocated per
// point.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/BasisFuncAtPt.h"
#include "fem/ElmDef_prm.h"
#include "fem/ElmItgRules.h"
#include "fem/HandleElmDefs.h"

namespace {

void allPoints(benchmark::State& state, int type) {
  ReportCapture quiet; // the once-per-run note of the higher-order tensor-product derivatives
  HandleElmDefs h;
  h.refill(type, 2);
  ElmDef& e = h.getRef();
  const int nsd = e.getNoSpaceDim();
  Mat_double X(e.getNoGeomtFunc(), nsd);
  for (int i = 1; i <= X.rows(); ++i)
    for (int d = 1; d <= nsd; ++d)
      X(i, d) = 1.1 * e.getLocalGeomtCoor(i)(d) + 0.05 * ((d * i) % 3);
  // The simplex rules stop at degree 5 (triangles) and 3 (tetrahedra).
  const int highest = e.getDomainShape() == TRIANGLE ? (nsd == 2 ? 5 : 3) : 10;
  const int order = e.getOrder()(1) + 1;
  ElmItgRules rules(GAUSS_POINTS, order > highest ? highest - order : 0);
  rules.refill(e);
  const int np = rules.getNoPoints();
  std::vector<BasisFuncAtPt> at(static_cast<size_t>(np));
  for (auto& a : at)
    a.redim(h);
  long allocated = 0;
  for (auto _ : state) {
    const long before = qvbench::allocations.load(std::memory_order_relaxed);
    for (int p = 1; p <= np; ++p)
      at[static_cast<size_t>(p - 1)].initAtPoint(rules.getPoints()(p), h, X, 0);
    allocated += qvbench::allocations.load(std::memory_order_relaxed) - before;
    benchmark::DoNotOptimize(at[0].dN(1, 1));
  }
  state.SetItemsProcessed(state.iterations() * np);
  state.counters["points"] = np;
  state.counters["allocs_per_point"] =
      static_cast<double>(allocated) / static_cast<double>(state.iterations() * np);
}

// One benchmark per element type (the abstract tensor-product type has no element).
const int registered = [] {
  ElmDef_prm prm;
  for (int type = 1; type <= ElmDef_prm::noElementTypes(); ++type)
    if (type != 23)
      benchmark::RegisterBenchmark(prm.elmTypeName(type), allPoints, type);
  return 0;
}();

} // namespace
