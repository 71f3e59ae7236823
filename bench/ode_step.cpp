// One step of every ODE solver on a small coupled linear system y' = A y (tridiagonal A, 10 or
// 100 unknowns): time per step, evaluations of f per step and heap allocations per step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "ode/ExplicitODEeqUDC.h"
#include "ode/ExplicitODEsolver.h"
#include "ode/ODEsolver_prm.h"

namespace {

std::atomic<long long> allocations{0};

// A chain of weakly coupled decays: f_i = 0.1 (y_(i-1) - 2 y_i + y_(i+1)) - 0.01 y_i.
class Chain : public ExplicitODEeqUDC {
public:
  explicit Chain(int n) : n_(n) {}
  int evalSize() const override { return n_; }
  int evalNoDiscrite() const override { return 0; }
  void setIV(DynamicState& s) override {
    for (int i = 1; i <= n_; ++i)
      s.y(i) = 1.0 + 0.01 * i;
    s.time() = 0;
  }
  void setParameters(Ptv0ddouble&) override {}
  void evalStateDot(Vec_double& ydot, const DynamicState& s) override {
    const double* y = s.yvec().getPtr0();
    double* f = ydot.getPtr0();
    const int n = n_;
    for (int i = 0; i < n; ++i) {
      const double left = i > 0 ? y[i - 1] : 0.0;
      const double right = i + 1 < n ? y[i + 1] : 0.0;
      f[i] = 0.1 * (left - 2 * y[i] + right) - 0.01 * y[i];
    }
  }

private:
  int n_;
};

const char* const names[] = {"Euler1",        "Euler2",         "RungeKutta23",   "RungeKutta4",
                             "RungeKuttaF45", "RungeKuttaCK45", "RungeKuttaDP45", "AdamsMoulton4"};

// Arguments: method index, unknowns, 1 for a step with error estimate.
void BM_OdeStep(benchmark::State& state) {
  const char* name = names[state.range(0)];
  const int n = int(state.range(1));
  const bool estimate = state.range(2) != 0;
  Chain problem(n);
  ODEsolver_prm prm;
  prm.classname = name;
  prm.problem.rebind(problem);
  Handle_ODEsolver solver(createODEsolver(prm));
  for (int k = 0; k < 4; ++k) // Adams past its start phase
    solver->advance(1e-3);
  const int work0 = solver->getWork();
  const long long alloc0 = allocations.load();
  const int handles0 = HandleId::howManyHandles();
  for (auto _ : state) {
    if (estimate)
      benchmark::DoNotOptimize(solver->advanceE(1e-3));
    else
      solver->advance(1e-3);
  }
  const double steps = double(state.iterations());
  state.counters["evals_per_step"] = double(solver->getWork() - work0) / steps;
  state.counters["allocs_per_step"] = double(allocations.load() - alloc0) / steps;
  state.counters["shared_objects_per_step"] = double(HandleId::howManyHandles() - handles0) / steps;
  state.SetLabel(std::string(name) + (estimate ? " advanceE" : " advance"));
}

void methodArgs(benchmark::internal::Benchmark* b) {
  for (int m = 0; m < 8; ++m)
    for (int n : {10, 100})
      for (int e : {0, 1})
        b->Args({m, n, e});
}

} // namespace

// Counts every heap allocation of the program (shared objects are counted by HandleId), so
// that a step's share can be reported.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // both come from malloc above
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

BENCHMARK(BM_OdeStep)->Apply(methodArgs);
