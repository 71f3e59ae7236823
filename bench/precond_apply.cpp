// Preconditioner cost on Poisson matrices (2-D 5-point, 3-D 7-point, 10^4 to 10^6 rows): one
// application of the Jacobi, SSOR and RILU preconditioners and the RILU set-up (copy and
// incomplete factorization), each next to the matrix-vector product of the same matrix through
// the same block interface. Reported per run: rows, microseconds per operation and the ratio to
// one product ("products"), so a preconditioned step's cost reads directly in products.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "PoissonCsr.h"
#include "datastruct/LinEqMatrix.h"
#include "datastruct/LinEqVector.h"
#include "la/Vec.h"
#include "linsol/prec/Precond.h"
#include "linsol/prec/Precond_prm.h"

namespace {

using Clock = std::chrono::steady_clock;

// The matrix as a one-block system matrix, a right-hand side and a result vector.
struct Problem {
  int n;
  Handle_Matrix_double A;
  Handle_LinEqMatrix M;
  Handle_LinEqVector x, y;
  explicit Problem(const qvbench::Csr& m) : n(m.n), A(qvbench::toMatSparse(m)) {
    M.rebind(new LinEqMatrix(*A));
    Handle_Vector_double xv(new Vec_double(n)), yv(new Vec_double(n));
    x.rebind(new LinEqVector(*xv));
    y.rebind(new LinEqVector(*yv));
    Vec_double& xd = static_cast<Vec_double&>(x->vec(1));
    for (int i = 1; i <= n; ++i)
      xd(i) = 1.0 + 1e-3 * (i % 17);
    *y = 0.0;
  }
  // Seconds of one product y = A x, the best of a few.
  double productSeconds() {
    double best = 1e300;
    for (int rep = 0; rep < 5; ++rep) {
      const auto t0 = Clock::now();
      M->prod(*x, *y);
      best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
      benchmark::DoNotOptimize(y.getPtr());
    }
    return best;
  }
};

void report(benchmark::State& state, const Problem& p, double sec, double product) {
  const double per = sec / double(state.iterations());
  state.counters["rows"] = p.n;
  state.counters["us_per_op"] = per * 1e6;
  state.counters["products"] = per / product;
}

Handle_Precond built(const char* name, Handle_Precond_prm& prm, Problem& p) {
  prm.rebind(new Precond_prm());
  prm->preconditioner = name;
  Handle_Precond c(prm->create());
  c->redim(*p.x);
  PrecBasis basis;
  basis.attach(*p.M, true);
  c->init(basis);
  return c;
}

qvbench::Csr matrix(benchmark::State& state, int dim) {
  return qvbench::poisson(int(state.range(0)), dim);
}

// One application y = C x of the named preconditioner.
void runApply(benchmark::State& state, int dim, const char* name) {
  Problem p(matrix(state, dim));
  Handle_Precond_prm prm;
  Handle_Precond c = built(name, prm, p);
  const double product = p.productSeconds();
  double sec = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    c->apply(*p.x, *p.y);
    sec += std::chrono::duration<double>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(p.y.getPtr());
  }
  report(state, p, sec, product);
}

// The product itself, for the table.
void runProduct(benchmark::State& state, int dim) {
  Problem p(matrix(state, dim));
  const double product = p.productSeconds();
  double sec = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    p.M->prod(*p.x, *p.y);
    sec += std::chrono::duration<double>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(p.y.getPtr());
  }
  report(state, p, sec, product);
}

// The RILU set-up: the private copy of A and its incomplete factorization.
void runRiluSetup(benchmark::State& state, int dim) {
  Problem p(matrix(state, dim));
  Handle_Precond_prm prm;
  Handle_Precond c = built("PrecRILU", prm, p);
  const double product = p.productSeconds();
  PrecBasis basis;
  basis.attach(*p.M, true);
  double sec = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    c->init(basis);
    sec += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  report(state, p, sec, product);
}

void BM_Product2D(benchmark::State& s) {
  runProduct(s, 2);
}
void BM_Product3D(benchmark::State& s) {
  runProduct(s, 3);
}
void BM_Jacobi2D(benchmark::State& s) {
  runApply(s, 2, "PrecJacobi");
}
void BM_Jacobi3D(benchmark::State& s) {
  runApply(s, 3, "PrecJacobi");
}
void BM_SSOR2D(benchmark::State& s) {
  runApply(s, 2, "PrecSSOR");
}
void BM_SSOR3D(benchmark::State& s) {
  runApply(s, 3, "PrecSSOR");
}
void BM_RILU2D(benchmark::State& s) {
  runApply(s, 2, "PrecRILU");
}
void BM_RILU3D(benchmark::State& s) {
  runApply(s, 3, "PrecRILU");
}
void BM_RILUSetup2D(benchmark::State& s) {
  runRiluSetup(s, 2);
}
void BM_RILUSetup3D(benchmark::State& s) {
  runRiluSetup(s, 3);
}

// 10^4, 10^5 and 10^6 rows in 2-D and in 3-D.
void sizes2D(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(317)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
void sizes3D(benchmark::internal::Benchmark* b) {
  b->Arg(22)->Arg(47)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK(BM_Product2D)->Apply(sizes2D);
BENCHMARK(BM_Jacobi2D)->Apply(sizes2D);
BENCHMARK(BM_SSOR2D)->Apply(sizes2D);
BENCHMARK(BM_RILU2D)->Apply(sizes2D);
BENCHMARK(BM_RILUSetup2D)->Apply(sizes2D);
BENCHMARK(BM_Product3D)->Apply(sizes3D);
BENCHMARK(BM_Jacobi3D)->Apply(sizes3D);
BENCHMARK(BM_SSOR3D)->Apply(sizes3D);
BENCHMARK(BM_RILU3D)->Apply(sizes3D);
BENCHMARK(BM_RILUSetup3D)->Apply(sizes3D);
} // namespace
