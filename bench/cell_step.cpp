// The per-node cell step of the cell layer (load a node's state, integrate over one step of the
// diffusion, store it): microseconds per node-step, right-hand-side evaluations per node-step and
// heap allocations per node-step for Beeler-Reuter, Luo-Rudy and Winslow (explicit, SDIRK, and
// SDIRK with the hand-made Jacobian), from a resting and an upstroke state; beside a plain C loop
// of the Beeler-Reuter equations with explicit steps (its cost per evaluation is the yardstick)
// and the STREAM triad of this machine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "StreamTriad.h"
#include "bt/RunSettings.h"
#include "cellmodel/Beeler.h"
#include "cellmodel/LuoRudy.h"
#include "cellmodel/Winslow.h"
#include "cellmodel/Winslow_opt.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "ode/ODEsolver.h"

namespace {

char progName[] = "cell_step";
char* progArgv[] = {progName, nullptr};

// A model of class M configured from its menu defaults (plus one answer).
template <class M>
std::unique_ptr<M> configured(const char* item = nullptr, const char* answer = nullptr) {
  cl_argc = 1;
  cl_argv = progArgv;
  MenuSystem menu;
  menu.init("cell bench", "bench");
  auto m = std::make_unique<M>();
  m->define(menu, 2);
  if (item)
    menu.set(item, answer);
  s_o.rebind(String(""));
  m->scan(menu);
  return m;
}

// The Beeler-Reuter right-hand side in plain C (the j gate held, as in the model).
inline double brRate(double c1, double c2, double c3, double c4, double c5, double c6, double c7,
                     double V) {
  return (c1 * std::exp(c2 * (V + c3)) + c4 * (V + c5)) / (std::exp(c6 * (V + c3)) + c7);
}
void brRhs(const double* y, double* f) {
  const double V = y[0], Ca = y[1], x1 = y[2], m = y[3], h = y[4], j = y[5], d = y[6], fg = y[7];
  const double e = std::exp(0.04 * (V + 53));
  const double iK1 = 0.35 * (4 * (std::exp(0.04 * (V + 85)) - 1) / (e * e + e) +
                             0.2 * (V + 23) / (1 - std::exp(-0.04 * (V + 23))));
  const double ix1 = x1 * 0.8 * (std::exp(0.04 * (V + 77)) - 1) / std::exp(0.04 * (V + 35));
  const double iNa = (4.0 * m * m * m * h * j + 0.003) * (V - 50);
  const double is = 0.09 * d * fg * (V - (-82.3 - 13.0287 * std::log(Ca)));
  f[0] = -(iNa + iK1 + ix1 + is);
  f[1] = -1e-7 * is + 0.07 * (1e-7 - Ca);
  const double ax1 = brRate(0.0005, 0.083, 50, 0, 0, 0.057, 1, V),
               bx1 = brRate(0.0013, -0.06, 20, 0, 0, -0.04, 1, V);
  const double am = (V + 47) / (1 - std::exp(-0.1 * (V + 47))),
               bm = brRate(40, -0.056, 72, 0, 0, 0, 0, V);
  const double ah = brRate(0.126, -0.25, 77, 0, 0, 0, 0, V),
               bh = brRate(1.7, 0, 22.5, 0, 0, -0.082, 1, V);
  const double ad = brRate(0.095, -0.01, -5, 0, 0, -0.072, 1, V),
               bd = brRate(0.07, -0.017, 44, 0, 0, 0.05, 1, V);
  const double af = brRate(0.012, -0.008, 28, 0, 0, 0.15, 1, V),
               bf = brRate(0.0065, -0.02, 30, 0, 0, -0.2, 1, V);
  f[2] = (1 - x1) * ax1 - x1 * bx1;
  f[3] = (1 - m) * am - m * bm;
  f[4] = (1 - h) * ah - h * bh;
  f[5] = 0;
  f[6] = (1 - d) * ad - d * bd;
  f[7] = (1 - fg) * af - fg * bf;
  f[8] = 0;
}

// Plain C: explicit Euler steps of Beeler-Reuter over an array of nodes; counts evaluations.
void BM_PlainBeelerLoop(benchmark::State& state) {
  const int nodes = 64;
  std::vector<double> y(9 * nodes);
  const double init[9] = {-84, 3e-7, 0.0057, 0.011, 0.988, 1, 0.003, 1, 0};
  for (int n = 0; n < nodes; ++n)
    for (int i = 0; i < 9; ++i)
      y[9 * n + i] = init[i];
  double f[9];
  long evals = 0;
  for (auto _ : state) {
    for (int n = 0; n < nodes; ++n) {
      double* yn = &y[9 * n];
      brRhs(yn, f);
      for (int i = 0; i < 9; ++i)
        yn[i] += 0.01 * f[i];
      ++evals;
    }
    benchmark::DoNotOptimize(y.data());
  }
  state.counters["s_per_eval"] =
      benchmark::Counter(double(evals), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["triad_GBps"] = qvbench::triadBandwidth() * 1e-9;
}

// Models: 0 Beeler, 1 LuoRudy, 2 Winslow explicit, 3 Winslow SDIRK, 4 Winslow_opt SDIRK.
std::unique_ptr<CellModel> makeModel(int k) {
  switch (k) {
  case 0:
    return configured<Beeler>();
  case 1:
    return configured<LuoRudy>();
  case 2:
    return configured<Winslow>("SDIRKsolver", "0");
  case 3:
    return configured<Winslow>();
  default:
    return configured<Winslow_opt>();
  }
}
const char* const modelNames[] = {"Beeler", "LuoRudy", "Winslow explicit", "Winslow SDIRK",
                                  "Winslow_opt SDIRK"};

// Arguments: model, 0 resting / 1 upstroke state. Each iteration steps 16 nodes over 0.1 ms,
// loading and storing every node's state as the cell layer does.
void BM_CellStep(benchmark::State& state) {
  const int k = int(state.range(0));
  const bool upstroke = state.range(1) != 0;
  std::unique_ptr<CellModel> m = makeModel(k);
  const int n = m->evalSize(), iv = m->getTransmembraneIndex();
  const int nodes = 16;
  std::vector<double> store(std::size_t(n) * nodes);
  Ptv0ddouble y(n), aux(8);
  for (int node = 0; node < nodes; ++node)
    for (int i = 1; i <= n; ++i)
      store[std::size_t(i - 1) * nodes + node] = m->getInitialState()(i);
  // Resting: the state after settling at rest; upstroke: the default state (Beeler at -20 mV,
  // Winslow at -35 mV fire) restarted every iteration.
  std::vector<double> start = store;
  if (!upstroke) {
    for (int node = 0; node < nodes; ++node) {
      for (int i = 1; i <= n; ++i)
        y(i) = store[std::size_t(i - 1) * nodes + node];
      y(iv) = k == 1 ? -84 : -90;
      for (int s = 0; s < 20; ++s)
        m->forward(y, s, 1, aux);
      for (int i = 1; i <= n; ++i)
        store[std::size_t(i - 1) * nodes + node] = y(i);
    }
    start = store;
  }
  const int work0 = m->getSolver()->getWork();
  SDIRK* sd = nullptr;
  if (k >= 2)
    sd = static_cast<Winslow*>(m.get())->getSDIRK();
  const long sdEval0 = sd ? sd->getEvaluations() : 0;
  const long alloc0 = qvbench::allocations.load();
  long nodeSteps = 0;
  double t = 100;
  for (auto _ : state) {
    if (upstroke)
      store = start, t = 0;
    for (int node = 0; node < nodes; ++node) {
      for (int i = 1; i <= n; ++i)
        y(i) = store[std::size_t(i - 1) * nodes + node];
      m->setParameters(aux);
      m->forward(y, t, 0.1, aux);
      for (int i = 1; i <= n; ++i)
        store[std::size_t(i - 1) * nodes + node] = y(i);
    }
    t += upstroke ? 0 : 0.1;
    nodeSteps += nodes;
  }
  const double steps = double(nodeSteps);
  const double evals = double(m->getSolver()->getWork() - work0) + steps +
                       double(sd ? sd->getEvaluations() - sdEval0 : 0);
  state.counters["rhs_per_node_step"] = evals / steps;
  state.counters["allocs_per_node_step"] = double(qvbench::allocations.load() - alloc0) / steps;
  state.counters["s_per_node_step"] =
      benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["s_per_eval"] =
      benchmark::Counter(evals, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(modelNames[k]) + (upstroke ? " upstroke" : " resting"));
}

void cellArgs(benchmark::internal::Benchmark* b) {
  for (int k = 0; k < 5; ++k)
    for (int u : {0, 1})
      b->Args({k, u});
}

} // namespace

BENCHMARK(BM_PlainBeelerLoop);
BENCHMARK(BM_CellStep)->Apply(cellArgs)->Unit(benchmark::kMicrosecond);
