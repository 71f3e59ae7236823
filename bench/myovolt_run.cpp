// Whole runs of the monodomain simulator on the Beeler-Reuter slab of cases/beeler-slab.i (a
// 40 x 20 sheet of linear triangles, dt = 0.1 ms, conjugate gradients with RILU) and on a grid
// four times larger: node-steps per second of the run, and the CPU seconds of the cell steps, the
// assembly and the solves per step; the matrix is assembled once while dt and k stay.
#include <benchmark/benchmark.h>

#include <string>

#include "bt/RunSettings.h"
#include "didivutor/Myovolt.h"
#include "fem/GridFE.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {

char benchName[] = "myovolt_run";
char* benchArgv[] = {benchName, nullptr};

void slabRun(benchmark::State& state) {
  const int nx = int(state.range(0)), ny = nx / 2, steps = int(state.range(1));
  cl_argc = 1;
  cl_argv = benchArgv;
  casename = "benchslab";
  s_o.rebind(String(""));
  double nodeSteps = 0, cells = 0, assembly = 0, solves = 0, assemblies = 0;
  for (auto _ : state) {
    MenuSystem menu;
    menu.init("Multigrid monodomain solver", "Myovolt");
    Myovolt sim(String("Beeler"));
    sim.attach(menu);
    sim.define(menu, 1);
    const std::string grid = "P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[" +
                             std::to_string(nx) + "," + std::to_string(ny) + "] grading=[1,1]";
    const std::string time = "dt=0.1 t in [0," + std::to_string(0.1 * steps) + "]";
    menu.set("gridfile", grid.c_str());
    menu.set("time parameters", time.c_str());
    menu.set("time points for plot", "NONE");
    menu.set("matrix type", "MatSparse");
    menu.set("basic method", "ConjGrad");
    menu.set("preconditioning type", "PrecRILU");
    menu.set("Cells ICfile", "0");
    sim.scan();
    sim.solveProblem();
    s_o.rebind(String(""));
    nodeSteps += double(sim.getGrid().getNoNodes()) * sim.getNoSolves();
    cells += sim.getCellTime();
    assembly += sim.getAssemblyTime();
    solves += sim.getSolveTime();
    assemblies += sim.getNoMatrixAssemblies();
  }
  const double runs = double(state.iterations());
  state.counters["node_steps_per_s"] = benchmark::Counter(nodeSteps, benchmark::Counter::kIsRate);
  state.counters["cell_s_per_step"] = cells / (runs * steps);
  state.counters["assembly_s_per_step"] = assembly / (runs * steps);
  state.counters["solve_s_per_step"] = solves / (runs * steps);
  state.counters["matrix_assemblies"] = assemblies / runs;
}

} // namespace

// The demo's grid (250 x 125) and one four times larger (500 x 250), 20 steps each.
BENCHMARK(slabRun)->Args({250, 20})->Args({500, 20})->Unit(benchmark::kSecond)->Iterations(1);
