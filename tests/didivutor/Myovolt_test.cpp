// The monodomain simulator: the order and lengths of the cell part-steps around the diffusion
// solves (theta 1 and 1/2, with and without output between steps, changing step lengths), the
// refusal of menu values the run cannot use, a Luo-Rudy run conserving the mean, and
// multigrid-preconditioned solves on nested levels against a direct solve.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <vector>

#include "TestSupport.h"
#include "bt/Format.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "datastruct/LinEqSystemPrec.h"
#include "didivutor/Cells.h"
#include "didivutor/Myovolt.h"
#include "didivutor/MyovoltStepBound.h"
#include "didivutor/RunParameters.h"
#include "fem/FieldFE.h"
#include "fem/FieldsFE.h"
#include "fem/GridFE.h"
#include "fem/LinEqAdmFE.h"
#include "gen/TimePrm.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/initQvMultilevel.h"

namespace {

// A simulator that records every cell part-step (start and length) and the potential after
// every step.
class RecordingMyovolt : public Myovolt {
public:
  using Myovolt::Myovolt;
  void cellStep(double t, double h) override {
    calls.push_back({t, h});
    if (stepCells)
      Myovolt::cellStep(t, h);
  }
  void setIC() override {
    Myovolt::setIC();
    if (afterIC)
      afterIC(*this);
  }
  void dumpTrackValues() override {
    Myovolt::dumpTrackValues();
    if (onStep)
      onStep(*this);
  }
  struct Call {
    double t, h;
  };
  std::vector<Call> calls;
  bool stepCells = true;
  std::function<void(RecordingMyovolt&)> onStep;
  std::function<void(RecordingMyovolt&)> afterIC;
  // The potential of a node, now and at the previous step, set to value.
  void setPotential(int node, double value) {
    v->valueNode(node) = v_prev->valueNode(node) = value;
  }
  // The factorizations of the diffusion matrix in the latest solve.
  int lastFactorizations() { return lineq->getLinEqSystem().getFactorizeCalls(); }
};

// One run of the simulator in a scratch directory: the menu defined, the answers set, scanned
// (unless scanned is false).
struct SimRun {
  SimRun(const char* model, std::initializer_list<std::pair<const char*, const char*>> answers,
         bool scanned = true)
      : sim(String(model)) {
    // As the program starts: the multilevel solvers, preconditioner and projections by name.
    initQvMultilevel(0, static_cast<const char**>(nullptr), true);
    menu.init("Multigrid monodomain solver", "Myovolt");
    sim.attach(menu);
    sim.define(menu, 1);
    menu.set("Cells ICfile", "0"); // no stimulus regions
    for (const auto& [item, answer] : answers)
      menu.set(item, answer);
    if (scanned)
      sim.scan();
  }
  qvtest::CommandLine args{{"myovolttest"}};
  qvtest::ScratchDir dir{"qvmyovolt"};
  qvtest::SetForScope<String> log{logfile_name, String("run.qv")};
  qvtest::SetForScope<String> name{casename, String("run")};
  qvtest::CaptureStdout out;
  MenuSystem menu;
  RecordingMyovolt sim;
};

constexpr const char* smallBox =
    "P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[4,4] grading=[1,1]";

} // namespace

TEST(MyovoltTimeLoop, CellPartStepsAroundEveryDiffusionSolve) {
  struct Case {
    const char* theta;
    const char* plotTimes; // ALL: output after every step; NONE: part-steps merged
    const char* time;
    std::vector<std::pair<double, double>> calls;
  };
  const std::vector<Case> cases = {
      {"1",
       "ALL",
       "dt=0.1 t in [0,0.3]",
       {{0, 0.1}, {0.1, 0}, {0.1, 0.1}, {0.2, 0}, {0.2, 0.1}, {0.3, 0}}},
      {"1", "NONE", "dt=0.1 t in [0,0.3]", {{0, 0.1}, {0.1, 0.1}, {0.2, 0.1}, {0.3, 0}}},
      {"0.5",
       "ALL",
       "dt=0.1 t in [0,0.3]",
       {{0, 0.05}, {0.05, 0.05}, {0.1, 0.05}, {0.15, 0.05}, {0.2, 0.05}, {0.25, 0.05}}},
      {"0.5", "NONE", "dt=0.1 t in [0,0.3]", {{0, 0.05}, {0.05, 0.1}, {0.15, 0.1}, {0.25, 0.05}}},
      // A single step: only the part-steps before and after it.
      {"0.5", "NONE", "dt=0.1 t in [0,0.1]", {{0, 0.05}, {0.05, 0.05}}},
      // The step length changes at t = 0.2: every part-step follows the step it belongs to,
      // so the cell time stays with the diffusion time.
      {"0.5",
       "NONE",
       "dt=[0.1 0.05] t in [0 0.2 0.3]",
       {{0, 0.05}, {0.05, 0.1}, {0.15, 0.075}, {0.225, 0.05}, {0.275, 0.025}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("theta ") + c.theta + ", " + c.plotTimes + ", " + c.time);
    SimRun run("Cubic", {{"gridfile", smallBox},
                         {"theta", c.theta},
                         {"time points for plot", c.plotTimes},
                         {"time parameters", c.time}});
    run.sim.stepCells = false;
    run.sim.solveProblem();
    ASSERT_EQ(run.sim.calls.size(), c.calls.size());
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      EXPECT_NEAR(run.sim.calls[i].t, c.calls[i].first, 1e-12) << "call " << i + 1;
      EXPECT_NEAR(run.sim.calls[i].h, c.calls[i].second, 1e-12) << "call " << i + 1;
    }
  }
}

TEST(MyovoltScan, ValuesTheRunCannotUseAreRefusedBeforeAnythingIsMade) {
  // Each refusal is one fatal report of the scan, naming the value, before the grid, the
  // solvers or the dataset are made.
  struct Case {
    const char* item;
    const char* answer;
    const char* text;
  };
  const Case cases[] = {
      {"time parameters", "dt=0 t in [0,1]",
       "the time parameters \"dt=0 t in [0,1]\" are refused: a run needs a time step dt > 0 and "
       "an interval t in [start,stop]"},
      {"time parameters", "dt=-0.1 t in [0,1]",
       "the time parameters \"dt=-0.1 t in [0,1]\" are refused: the time step dt=-0.1 is not a "
       "positive number"},
      {"time parameters", "dt=0.1 t in [0,0]",
       "the time parameters \"dt=0.1 t in [0,0]\" are refused: the time interval [0,0] is empty; "
       "it must be [start,stop] with start < stop"},
      {"time parameters", "dt=[0.1 1e-12] t in [0 1 2]",
       "the time parameters \"dt=[0.1 1e-12] t in [0 1 2]\" are refused: they give 1e+12 "
       "time steps, more than the 2147483646 the step counter holds"},
      // (words after the end of the answer where the reader stops ran before, dropped)
      {"time parameters", "dt=0.1 t in [0,1] dt=0.05",
       "the time parameters \"dt=0.1 t in [0,1] dt=0.05\" are refused: \"dt=0.05\" follows the "
       "time parameters, which end with their interval and at most 1 last step length (the form "
       "is dt=STEP t in [START,STOP] LAST)"},
      {"time parameters", "dt=[0.1 0.05] t in [0 1 2] 0.1 0.05 0.01",
       "the time parameters \"dt=[0.1 0.05] t in [0 1 2] 0.1 0.05 0.01\" are refused: \"0.01\" "
       "follows the time parameters, which end with their interval and at most 2 last step "
       "lengths (the form is dt=[STEPS] t in [TIMES] LAST...)"},
      {"time parameters", "dt=0.1 t in [0,1x]",
       "the time parameters \"dt=0.1 t in [0,1x]\" are refused: number 2 of the time interval "
       "[start,stop] is \"1x\", not a number"},
      {"diffusion coefficient", "-1",
       "the diffusion coefficient \"-1\" is refused: it must be a finite number k >= 0"},
      {"diffusion coefficient", "1e999",
       "the diffusion coefficient \"1e999\" is refused: it must be a finite number k >= 0"},
      {"theta", "-0.5", "theta \"-0.5\" is refused: the theta rule takes a number in [0,1]"},
      {"theta", "", "theta \"\" is refused: the theta rule takes a number in [0,1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " = " + c.answer);
    ReportCapture cap;
    EXPECT_THROW(SimRun("Cubic", {{"gridfile", smallBox}, {c.item, c.answer}}), QvException);
    ASSERT_EQ(cap.reports().size(), 1u) << cap.last().text;
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    EXPECT_EQ(cap.last().location, "Myovolt::scan");
    EXPECT_EQ(cap.last().text, c.text);
  }
  // The limits themselves are taken: theta 0 and 1, the longest run the step counter holds.
  for (const auto& [item, answer] :
       {std::pair{"theta", "0"}, std::pair{"theta", " 1 "},
        std::pair{"time parameters", "dt=1 t in [0,2147483646]"},
        std::pair{"time parameters", " dt = 0.1 , t in [ 0 , 1 ] "},
        std::pair{"time parameters", "dt=0.1 t in [0,1] 0.05"},
        std::pair{"time parameters", "dt=[0.1 0.05] t in [0 1 2] 0.1 "
                                     "0.02"},
        std::pair{"diffusion coefficient", "1e150"},
        // (the answers of curves that ask for none)
        std::pair{"line1: start", " NONE"}, std::pair{"line2: resolution", "31"},
        std::pair{"time series points", "d=2 n=0"}}) {
    SCOPED_TRACE(std::string(item) + " = " + answer);
    ReportCapture cap;
    SimRun run("Cubic", {{"gridfile", smallBox}, {item, answer}});
    EXPECT_EQ(run.sim.getNoLevels(), 1);
    // (theta 0 is warned of: the default step 0.1 exceeds its bound on this grid)
    const bool explicitStep = std::string(item) == "theta" && std::string(answer) == "0";
    EXPECT_EQ(cap.count(ReportCapture::WARNING), explicitStep ? 1u : 0u);
    EXPECT_EQ(cap.reports().size(), cap.count(ReportCapture::WARNING));
  }
}

TEST(MyovoltStepBound, TheLargestEigenvalueOfASmallPair) {
  // Row by row: the 1-D linear element of length h (its pair's largest eigenvalue 12 / h^2),
  // the right triangle of legs h (36 / h^2), a diagonal pair, a mass that is not positive.
  const double h = 0.5;
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* label;
    std::vector<double> K, M;
    double lambda;
  } cases[] = {
      {"segment", {1 / h, -1 / h, -1 / h, 1 / h}, {h / 3, h / 6, h / 6, h / 3}, 12 / (h * h)},
      {"right triangle",
       {1, -0.5, -0.5, -0.5, 0.5, 0, -0.5, 0, 0.5},
       {h * h / 12, h * h / 24, h * h / 24, h * h / 24, h * h / 12, h * h / 24, h * h / 24,
        h * h / 24, h * h / 12},
       36 / (h * h)},
      {"diagonal", {1, 0, 0, 5}, {2, 0, 0, 1}, 5},
      {"a mass that is not positive", {1, 0, 0, 1}, {1, 0, 0, 0}, inf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const int n = int(std::lround(std::sqrt(double(c.K.size()))));
    const double lambda = largestEigenvalueOfPair(c.K.data(), c.M.data(), n);
    if (std::isinf(c.lambda))
      EXPECT_EQ(lambda, c.lambda);
    else
      EXPECT_NEAR(lambda, c.lambda, 1e-12 * c.lambda);
  }
}

TEST(MyovoltStepBound, TheLargestEigenvalueOfABandedPairByItsCounts) {
  // Pairs of half bandwidth 1 and 2 (the 1-D grids of linear and quadratic segments) against
  // the dense routine: the counts of eigenvalues below a value, and the largest within 1e-6 of
  // it and not below.
  for (const int b : {1, 2}) {
    SCOPED_TRACE(b);
    const int n = 9;
    BandMatrix K(n, b), M(n, b);
    std::vector<double> k(n * n, 0.0), m(n * n, 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = i; j <= std::min(n - 1, i + b); ++j) {
        // K: a weighted graph Laplacian (semidefinite); M: diagonally dominant
        const double kij = i == j ? 0 : -(1 + 0.3 * ((i * 7 + j) % 5));
        const double mij = i == j ? 0 : 0.1 + 0.05 * ((i + 3 * j) % 4);
        K(i, j) = k[i * n + j] = k[j * n + i] = kij;
        M(i, j) = m[i * n + j] = m[j * n + i] = mij;
      }
    for (int i = 0; i < n; ++i) {
      double row = 0, off = 0;
      for (int j = 0; j < n; ++j)
        if (j != i)
          row -= k[i * n + j], off += m[i * n + j];
      K(i, i) = k[i * n + i] = row;
      M(i, i) = m[i * n + i] = 2 * off + 1;
    }
    const double largest = largestEigenvalueOfPair(k.data(), m.data(), n);
    EXPECT_EQ(eigenvaluesBelow(K, M, largest * (1 + 1e-9)), n);
    EXPECT_EQ(eigenvaluesBelow(K, M, largest * (1 - 1e-9)), n - 1);
    EXPECT_EQ(eigenvaluesBelow(K, M, 1e-9), 1); // (the constant vector)
    const double banded = largestEigenvalueOfBandPair(K, M, 10 * largest);
    EXPECT_GE(banded, largest);
    EXPECT_LE(banded, largest * (1 + 1e-6));
  }
}

namespace {
constexpr const char* squares =
    "P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmB4n2D div=[8,8] grading=[1,1]";
} // namespace

TEST(MyovoltStepBound, TheBoundOfUniformGridsIsTheirElementsEigenvalue) {
  // Squares of side h: 24 / h^2, the grid's own largest eigenvalue (of the checkerboard
  // potential, zero flux); right triangles of legs h: 36 / h^2, the element's.
  SimRun quads("Cubic", {{"gridfile", squares}});
  EXPECT_NEAR(quads.sim.largestElementEigenvalue(), 24 * 64, 1e-9 * 24 * 64);
  SimRun triangles("Cubic", {{"gridfile", smallBox}});
  EXPECT_NEAR(triangles.sim.largestElementEigenvalue(), 36 * 16, 1e-9 * 36 * 16);
}

namespace {
// The largest eigenvalue of the finest grid's pair (K, M) as a dense problem, its element
// matrices written out here: linear segments on the radius (the 1-D grid is the radius of a disc,
// every integral weighted by r), linear triangles and axis-parallel bilinear boxes.
double gridEigenvalue(GridFE& g) {
  const int n = g.getNoNodes();
  std::vector<double> K(std::size_t(n) * n, 0.0), M(std::size_t(n) * n, 0.0);
  for (int e = 1; e <= g.getNoElms(); ++e) {
    const int m = g.getNoNodesInElm(e);
    std::vector<double> k(std::size_t(m) * m), s(std::size_t(m) * m);
    const auto x = [&](int i, int d) { return g.getCoor(g.loc2glob(e, i), d); };
    if (g.getNoSpaceDim() == 1) {
      const double a = std::min(x(1, 1), x(2, 1)), b = std::max(x(1, 1), x(2, 1)), h = b - a;
      const double left = x(1, 1) < x(2, 1) ? 0 : 1; // the local node at r = a
      const double kk = (a + b) / (2 * h);
      k = {kk, -kk, -kk, kk};
      const double ma = h * (3 * a + b) / 12, mb = h * (a + 3 * b) / 12, mab = h * (a + b) / 12;
      s = left == 0 ? std::vector<double>{ma, mab, mab, mb} : std::vector<double>{mb, mab, mab, ma};
    } else if (m == 3) {
      const double bx[3] = {x(2, 2) - x(3, 2), x(3, 2) - x(1, 2), x(1, 2) - x(2, 2)};
      const double cy[3] = {x(3, 1) - x(2, 1), x(1, 1) - x(3, 1), x(2, 1) - x(1, 1)};
      const double area = std::fabs(bx[0] * cy[1] - bx[1] * cy[0]) / 2;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          k[i * 3 + j] = (bx[i] * bx[j] + cy[i] * cy[j]) / (4 * area);
          s[i * 3 + j] = area / (i == j ? 6 : 12);
        }
    } else {
      // the box [x0, x0 + hx] x [y0, y0 + hy]: products of the 1-D matrices of its sides
      double x0 = x(1, 1), y0 = x(1, 2), x1 = x0, y1 = y0;
      for (int i = 2; i <= 4; ++i) {
        x0 = std::min(x0, x(i, 1)), x1 = std::max(x1, x(i, 1));
        y0 = std::min(y0, x(i, 2)), y1 = std::max(y1, x(i, 2));
      }
      const double hx = x1 - x0, hy = y1 - y0;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          const bool sx = (x(i + 1, 1) == x0) == (x(j + 1, 1) == x0);
          const bool sy = (x(i + 1, 2) == y0) == (x(j + 1, 2) == y0);
          const double kx = (sx ? 1 : -1) / hx, mx = hx / (sx ? 3 : 6);
          const double ky = (sy ? 1 : -1) / hy, my = hy / (sy ? 3 : 6);
          k[i * 4 + j] = kx * my + mx * ky;
          s[i * 4 + j] = mx * my;
        }
    }
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) {
        const std::size_t at = std::size_t(g.loc2glob(e, i + 1) - 1) * n + g.loc2glob(e, j + 1) - 1;
        K[at] += k[i * m + j];
        M[at] += s[i * m + j];
      }
  }
  return largestEigenvalueOfPair(K.data(), M.data(), n);
}
} // namespace

TEST(MyovoltStepBound, TheBoundIsNeverBelowTheGridsEigenvalue) {
  // The bound against the grid's own largest eigenvalue (a dense problem of the whole grid,
  // solved by the routine of the table above): never below it. The element pairs' bound is the
  // grid's on squares; right triangles all split one way lie 28 % above it (36 / h^2 against
  // 28.1 / h^2), their patches of 4 x 4 squares 2 %. A 1-D grid (the radius of a disc) is
  // counted as a whole: the segments next to the axis (whose node at r = 0 carries little mass)
  // would give 450 for the 331.7 of h = 0.2.
  const char* triangles = "P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[8,8] grading=[1,1]";
  const struct {
    const char* label;
    const char* grid;
    bool patches; // the bound of the patches (else the one the step is first checked against)
    double most;  // the largest ratio of the bound to the grid's eigenvalue
  } cases[] = {
      {"squares", squares, false, 1 + 1e-9},
      {"right triangles", triangles, false, 1.29},
      {"segments on the radius", "P=PreproBox | d=1 [0,4] | d=1 e=ElmB2n1D div=[20] grading=[1]",
       false, 1 + 1e-6},
      {"graded segments away from the axis",
       "P=PreproBox | d=1 [1,5] | d=1 e=ElmB2n1D div=[24] grading=[1.5]", false, 1 + 1e-6},
      // (patches of 4 x 4 squares, their halves in the triangles)
      {"patches of squares", squares, true, 1 + 1e-9},
      {"patches of right triangles", triangles, true, 1.03},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SimRun run("Cubic", {{"gridfile", c.grid}});
    const double bound =
        c.patches ? run.sim.largestPatchEigenvalue() : run.sim.largestGridEigenvalueBound();
    const double grid = gridEigenvalue(run.sim.getGrid());
    EXPECT_GE(bound, grid * (1 - 1e-12));
    EXPECT_LE(bound, grid * c.most) << bound / grid;
  }
}

TEST(MyovoltStepBound, AStepBeyondTheBoundIsWarnedOnceAndGrows) {
  // Pure diffusion on the squares of side 1/8 with a checkerboard added to the initial
  // potential: the step bound is 2 / ((1 - 2 theta) k 24 / h^2). A step 3 % under it keeps the
  // potential bounded, 3 % over it makes the checkerboard grow, and is warned of once.
  const struct {
    double theta, k, factor;
    bool over;
  } cases[] = {{0, 1, 0.97, false},
               {0, 1, 1.03, true},
               {0.25, 0.5, 0.97, false},
               {0.25, 0.5, 1.03, true},
               {0.5, 1, 5, false}};
  for (const auto& c : cases) {
    const double lambda = 24 * 64;
    const double bound = c.theta < 0.5 ? 2 / ((1 - 2 * c.theta) * c.k * lambda) : 2 / lambda;
    const double dt = c.factor * bound;
    SCOPED_TRACE(aform("theta=%g k=%g dt=%g", c.theta, c.k, dt).c_str());
    const std::string theta = aform("%g", c.theta).c_str(), k = aform("%g", c.k).c_str();
    const std::string steps = aform("dt=%.17g t in [0,%.17g]", dt, 200 * dt).c_str();
    ReportCapture cap;
    SimRun run("Cubic", {{"gridfile", squares},
                         {"time parameters", steps.c_str()},
                         {"time points for plot", "NONE"},
                         {"theta", theta.c_str()},
                         {"diffusion coefficient", k.c_str()}});
    run.sim.stepCells = false;
    double first = 0, last = 0;
    const auto largest = [](Myovolt& s) {
      double m = 0;
      for (int n = 1; n <= s.getGrid().getNoNodes(); ++n)
        m = std::max(m, std::fabs(s.getV().valueNode(n)));
      return m;
    };
    run.sim.afterIC = [&](RecordingMyovolt& s) {
      const GridFE& g = s.getGrid();
      for (int n = 1; n <= g.getNoNodes(); ++n) {
        const long i = std::lround(8 * g.getCoor(n, 1)), j = std::lround(8 * g.getCoor(n, 2));
        s.setPotential(n, s.getV().valueNode(n) + ((i + j) % 2 ? 1 : -1));
      }
      first = largest(s);
    };
    run.sim.onStep = [&](RecordingMyovolt& s) { last = largest(s); };
    run.sim.solveProblem();
    ASSERT_EQ(run.sim.getNoSolves(), 200);
    if (c.over)
      EXPECT_GT(last, 3 * first);
    else
      EXPECT_LT(last, 1.5 * first);
    ASSERT_EQ(cap.reports().size(), c.over ? 1u : 0u) << cap.last().text;
    if (!c.over)
      continue;
    EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
    EXPECT_EQ(cap.last().location, "Myovolt::scan");
    EXPECT_EQ(cap.last().text,
              aform("the time step dt=%g exceeds %.3g, the bound under which the diffusion step of "
                    "theta=%g is stable on the finest grid (level 1 of 1, diffusion coefficient "
                    "%g): beyond it the potential may oscillate from node to node and grow "
                    "without bound; a step under the bound keeps it stable, or theta=0.5 or more, "
                    "which has no bound",
                    dt, bound, c.theta, c.k)
                  .c_str());
  }
}

TEST(MyovoltScan, NamesChosenFromListsAreCheckedWithTheOtherAnswers) {
  // A name no entry of its item's list has, and a grid or smoothing list that cannot be read,
  // is one error of the answer check, with the family's own report, the item and its legal
  // names; every alternative of a multiple answer is checked, names without their blanks.
  const std::string solvers = "GaussElim, Jacobi, SOR, SSOR, ConjGrad, Symmlq, CGS, BiCGStab, "
                              "TFQMR, MinRes, GMRES, Orthomin, AMG, SymMinRes, MLIter.";
  const auto attachedBy = [](const char* name, const char* whose = "The answer") {
    return std::string("\"") + name +
           "\" applies a matrix or an action that the program attaches to it, and Myovolt "
           "attaches none. " +
           whose +
           " of \"preconditioning type\" must be one of the names Myovolt takes: PrecNone, "
           "PrecUserDefInv, PrecRILU, PrecJacobi, PrecSOR, PrecSSOR, PrecJacobiIter, "
           "PrecSORIter, PrecSSORIter, PrecML.";
  };
  struct Case {
    const char* item;
    const char* answer;
    const char* location;
    std::string text;
  };
  const Case cases[] = {
      {"basic method", "ConjGrd", "LinEqSolver_prm::create",
       "Classname \"ConjGrd\" is not in LinEqSolver hierarchy. The answer of \"basic method\" "
       "must be one of the legal names " +
           solvers},
      {"smoother basic method", " SSORR ", "LinEqSolver_prm::create",
       "Classname \"SSORR\" is not in LinEqSolver hierarchy. The answer of \"smoother basic "
       "method\" must be one of the legal names " +
           solvers},
      {"basic method", "{ConjGrad & BiCGStb}", "LinEqSolver_prm::create",
       "Classname \"BiCGStb\" is not in LinEqSolver hierarchy. Alternative 2 of 2 of the answer "
       "of \"basic method\" must be one of the legal names " +
           solvers},
      // (one report for an item, at its first alternative refused)
      {"matrix type", "{MatSprse & Mat & MatBnd}", "Matrix(Type)::create",
       "The matrix storage scheme is not impl. (class \"MatSprse\"). Alternative 1 of 3 of the "
       "answer of \"matrix type\" must be one of the legal names Mat, MatDense, MatBand, "
       "MatSparse, MatStructSparse, MatDiag, MatTri, MatEBE."},
      {"sweeps", "{[1,1] & [a,1] & [b,1]}", "MGtools::scan",
       "The answer \"[a,1]\" of \"sweeps\" has no number of sweeps in [0,10000] after '['"},
      {"matrix type", "MatSprse", "Matrix(Type)::create",
       "The matrix storage scheme is not impl. (class \"MatSprse\"). The answer of \"matrix "
       "type\" must be one of the legal names Mat, MatDense, MatBand, MatSparse, "
       "MatStructSparse, MatDiag, MatTri, MatEBE."},
      {"preconditioning type", "PrecMLL", "Precond_prm::create",
       "Classname \"PrecMLL\" is not in Precond hierarchy. The answer of \"preconditioning "
       "type\" must be one of the legal names PrecNone, PrecUserDefLU, PrecUserDefInv, "
       "PrecUserDefMat, PrecUserDefProc, PrecRILU, PrecJacobi, PrecSOR, PrecSSOR, "
       "PrecJacobiIter, PrecSORIter, PrecSSORIter, PrecML."},
      // Preconditioners that apply what a program attaches to them: Myovolt attaches none.
      {"preconditioning type", "PrecUserDefLU", "Myovolt::scan", attachedBy("PrecUserDefLU")},
      {"preconditioning type", "PrecUserDefProc", "Myovolt::scan", attachedBy("PrecUserDefProc")},
      {"preconditioning type", "{PrecJacobi & PrecUserDefMat}", "Myovolt::scan",
       attachedBy("PrecUserDefMat", "Alternative 2 of 2 of the answer")},
      {"multilevel method", "Multigridd", "createMLSolver",
       "Classname \"Multigridd\" is not in MLSolver hierarchy. The answer of \"multilevel "
       "method\" must be one of the legal names Multigrid, AddMultigrid, NestedMultigrid, "
       "NonlinearMultigrid, NonlinearDampedMultigrid, FASMultigrid, FASDampedMultigrid, "
       "NestedFASMultigrid, NestedFASDampedMultigrid, SchwarzDD, AddSchwarzDD, SymSchwarzDD, "
       "CoarseAddCoarseSchwarzDD."},
      {"#1: convergence monitor name", "CMRelResidul", "ConvMonitor_prm::create",
       "Classname \"CMRelResidul\" is not in ConvMonitor hierarchy. The answer of \"#1: "
       "convergence monitor name\" must be one of the legal names CMAbsResidual, "
       "CMAbsTrueResidual, CMRelResidual, CMRelResidualUB, CMRelTrueResidual, CMAbsMixResidual, "
       "CMRelMixResidual, CMRelResSolution, CMAbsSeqResidual, CMAbsSeqSolution, "
       "CMRelSeqResidual, CMRelSeqSolution, CMAbsRefSolution, CMRelRefSolution, CMAdaptCGprm."},
      {"solver", "RK45x", "createODEsolver",
       "Cannot make object of class RK45x. The answer of \"solver\" must be one of the legal names "
       "Euler1, Euler2, RungeKutta23, RungeKutta4, RungeKuttaF45, RungeKuttaCK45, RungeKuttaDP45, "
       "AdamsMoulton4."},
      {"coarse grid solver", "maybe", "Myovolt::scan",
       "\"maybe\" is not a legal name. The answer of \"coarse grid solver\" must be one of the "
       "legal names true, false."},
      {"#1: residual type", "ORIGNAL_RES", "Myovolt::scan",
       "\"ORIGNAL_RES\" is not a legal name. The answer of \"#1: residual type\" must be one of "
       "the legal names ORIGINAL_RES, LEFTPREC_RES, PSEUDO_RES."},
      {"symmetric storage", "maybe", "Myovolt::scan",
       "\"maybe\" is not a legal name. The answer of \"symmetric storage\" must be one of the "
       "legal names true, false."},
      {"field storage format", "ASCI", "Myovolt::scan",
       "\"ASCI\" is not a legal name. The answer of \"field storage format\" must be one of the "
       "legal names ASCII, BINARY."},
      {"refinement", "[2,x]", "GridCollector::scan",
       "Number 2 of the answer \"[2,x]\" of \"refinement\" is missing"},
      {"refinement", "[2,101]", "GridCollector::scan",
       "Number 2 of the answer \"[2,101]\" of \"refinement\" is 101, not in [1,100]"},
      {"sweeps", "[a,1]", "MGtools::scan",
       "The answer \"[a,1]\" of \"sweeps\" has no number of sweeps in [0,10000] after '['"},
      {"sweeps", "2[1,1]", "MGtools::scan",
       "The answer \"2[1,1]\" of \"sweeps\" is not of the form [nu,mu]: \"2\" comes before the "
       "'['"},
      // The items read as numbers, each alternative (3OO, l and 1,0e-3 ran as 3, 0 and 1).
      {"max iterations", "3OO", "Myovolt::scan",
       "the answer \"3OO\" of \"max iterations\" is refused: it must be a whole number, found "
       "\"3OO\""},
      {"smoother max iterations", "{1 & l}", "Myovolt::scan",
       "alternative 2 of 2 of a multiple answer: the answer \"l\" of \"smoother max iterations\" "
       "is refused: it must be a whole number, found \"l\""},
      {"#1: convergence tolerance", "1,0e-3", "Myovolt::scan",
       "the answer \"1,0e-3\" of \"#1: convergence tolerance\" is refused: it must be a number, "
       "found \",0e-3\" after 1"},
      {"relative quadrature order", "l", "Myovolt::scan",
       "the answer \"l\" of \"relative quadrature order\" is refused: it must be a whole number, "
       "found \"l\""},
      {"(S)SOR relaxation parameter", "1,5", "Myovolt::scan",
       "the answer \"1,5\" of \"(S)SOR relaxation parameter\" is refused: it must be a number, "
       "found \",5\" after 1"},
      {"cycle type gamma", "2x", "Myovolt::scan",
       "the answer \"2x\" of \"cycle type gamma\" is refused: it must be a whole number, found "
       "\"2x\""},
      {"threshold value", "1e-3 1", "Myovolt::scan",
       "the answer \"1e-3 1\" of \"threshold value\" is refused: it must be a number, found \"1\" "
       "after 1e-3"},
      {"line1: resolution", "31.9", "Myovolt::scan",
       "the answer \"31.9\" of \"line1: resolution\" is refused: it must be a whole number, found "
       "\"31.9\""},
      {"gridfile", "P=PreproBx | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[4,4] grading=[1,1]",
       "Prepro_prm::create",
       "Classname \"PreproBx\" is not in Prepro hierarchy. The answer of \"gridfile\" must name "
       "one of the preprocessors PreproBox, PreproSupElSet, PreproGeomPack, PreproStdGeom, "
       "PreproLaplace, PreproTriangle, PreproGrummp2D."},
      {"no of grid levels", "31", "GridCollector::scan",
       "The answer 31 of \"no of grid levels\" is not in [1,30]"},
      // Lists with more numbers than the item takes.
      {"sweeps", "[1,1,1]", "MGtools::scan",
       "The answer \"[1,1,1]\" of \"sweeps\" holds more than the two numbers of [nu,mu]"},
      {"refinement", "[2,2,2,2]", "GridCollector::scan",
       "The answer \"[2,2,2,2]\" of \"refinement\" holds more than the 3 numbers the item takes"},
      // Boxes whose grid could not be assembled on (every element of det J <= 0).
      {"gridfile", "P=PreproBox | d=2 [0,1]x[1,0] | d=2 e=ElmT3n2D div=[2,2]", "GeometryBox::scan",
       "in the answer \"P=PreproBox | d=2 [0,1]x[1,0] | d=2 e=ElmT3n2D div=[2,2]\" of "
       "\"gridfile\": the interval [1,0] of direction 2 of the box is reversed; a box needs lower "
       "< upper in every direction; the geometry is not changed"},
      {"gridfile",
       "{P=PreproBox | d=1 [0,1] | d=1 e=ElmB2n1D div=[2] & P=PreproBox | d=1 [1,1] | d=1 "
       "e=ElmB2n1D div=[2]}",
       "GeometryBox::scan",
       "in alternative 2 of 2 of the answer \"P=PreproBox | d=1 [1,1] | d=1 e=ElmB2n1D div=[2]\" "
       "of \"gridfile\": the interval [1,1] of direction 1 of the box is empty; a box needs "
       "lower < upper in every direction; the geometry is not changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " = " + c.answer);
    SimRun run("Cubic", {{"gridfile", smallBox}, {c.item, c.answer}}, false);
    const std::string printed = run.out.text();
    ReportCapture cap;
    EXPECT_EQ(runparameters::checkValues(run.menu), 1);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, c.location);
    EXPECT_EQ(cap.last().text, c.text);
    EXPECT_EQ(run.out.text(), printed);
  }
  // Taken: the names with blanks around them, each alternative, the other boolean words, an
  // older solver name create() takes, the largest lists the readers take, a grid file's name
  // (read in the set-up).
  for (const auto& [item, answer] :
       {std::pair{"basic method", " ConjGrad\t"},
        std::pair{"basic method", "{ConjGrad & BiCGStab}"},
        std::pair{"basic method", "Gmres"},
        std::pair{"symmetric storage", "ON"},
        std::pair{"matrix type", "{MatSparse & MatBand}"},
        std::pair{"refinement", "[100,100,100]"},
        std::pair{"refinement", "[2]"},
        std::pair{"sweeps", "[10000,0]"},
        std::pair{"no of grid levels", "30"},
        std::pair{"preconditioning type", "PrecUserDefInv"},
        std::pair{"gridfile", "P= PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[2,2]"},
        std::pair{"gridfile", "box.grid"},
        std::pair{"sweeps", "[1,1] "},
        std::pair{"gridfile", "P=PreproBox | d=1 [-1e-300,0] | d=1 e=ElmB2n1D div=[2]"},
        std::pair{"max iterations", " 300 "},
        std::pair{"max iterations", "+300"},
        std::pair{"smoother max iterations", "{1 & 2}"},
        std::pair{"update frequency", "-1"},
        std::pair{"#1: convergence tolerance", "1e-4"},
        std::pair{"#1: convergence tolerance", "1.0e-4"},
        std::pair{"smoother relaxation parameter", "1."},
        std::pair{"line1: resolution", "31"},
        std::pair{"time series points", "d=2 n=0 (empty set)"}}) {
    SCOPED_TRACE(std::string(item) + " = " + answer);
    SimRun run("Cubic", {{"gridfile", smallBox}, {item, answer}}, false);
    ReportCapture cap;
    EXPECT_EQ(runparameters::checkValues(run.menu), 0);
    EXPECT_TRUE(cap.empty()) << cap.last().text;
  }
}

TEST(MyovoltScan, PlotTimesPastTheEndOfTheRunAreOneWarning) {
  // The times past the last step (by more than half a step, where a time is stored) are named in
  // one warning of the answer check; times the run reaches, ALL and NONE give none.
  const struct {
    const char* time;
    const char* plot;
    const char* warning; // empty: no report
  } cases[] = {
      {"dt=0.5 t in [0,8]", "[0:30,5]",
       "the time points for plot 10, 15, 20, 25 and 30 lie past the end of the run at t=8: no "
       "field is stored at them"},
      // (the loop's last step ends at 1.2, past the stop time 1; 1.2 is stored)
      {"dt=0.3 t in [0,1]", "0 1.2 1.4",
       "the time point for plot 1.4 lies past the end of the run at t=1.2: no field is stored at "
       "it"},
      {"dt=0.1 t in [0,1]", "[0:3,0.25]",
       "the time points for plot 1.25, 1.5, 1.75, 2, ... and 3 (8 times) lie past the end of the "
       "run at t=1: no field is stored at them"},
      {"dt=[0.1 0.05] t in [0 0.1 0.3]", "0.3 0.35",
       "the time point for plot 0.35 lies past the end of the run at t=0.3: no field is stored at "
       "it"},
      {"dt=0.1 t in [0,1]", "[0:1,0.5]", ""},
      {"dt=0.1 t in [0,1]", "1.04", ""},
      {"dt=0.1 t in [0,1]", "ALL", ""},
      {"dt=0.1 t in [0,1]", "NONE", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.time) + ", " + c.plot);
    SimRun run(
        "Cubic",
        {{"gridfile", smallBox}, {"time parameters", c.time}, {"time points for plot", c.plot}},
        false);
    ReportCapture cap;
    EXPECT_EQ(runparameters::checkValues(run.menu), 0);
    if (*c.warning == '\0') {
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
    EXPECT_EQ(cap.last().location, "Myovolt::scan");
    EXPECT_EQ(cap.last().text, c.warning);
  }
  // A later realization with the same times and end is not warned of again; one with other
  // times is, naming the realization.
  SimRun run("Cubic",
             {{"gridfile", smallBox},
              {"time parameters", "dt=0.5 t in [0,8]"},
              {"time points for plot", "0 9"}},
             false);
  const String later = "in realization no. 2 of 2 of the multiple answers";
  ReportCapture cap;
  EXPECT_EQ(runparameters::checkValues(run.menu), 0);
  EXPECT_EQ(runparameters::checkValues(run.menu, later), 0);
  ASSERT_EQ(cap.reports().size(), 1u);
  run.menu.set("time points for plot", "0 10");
  EXPECT_EQ(runparameters::checkValues(run.menu, later), 0);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.last().text, "in realization no. 2 of 2 of the multiple answers: the time point "
                             "for plot 10 lies past the end of the run at t=8: no field is stored "
                             "at it");
}

TEST(MyovoltStartUp, ATemporaryRunPrintsNoBanner) {
  // A temporary start of the multigrid toolbox prints nothing (the banner of a run that is not
  // temporary is checked on the program's output).
  qvtest::CaptureStdout out;
  initQvMultilevel(0, static_cast<const char**>(nullptr), true);
  EXPECT_EQ(out.text(), "");
}

TEST(MyovoltScan, StepsToCoverAnInterval) {
  // Hand values: ten steps of 0.1; 1 + 2 + 4 = 7; 1 + 0.5 = 1.5 (the last step 0.5); steps
  // halving from 1 never cover 2.
  double smallest = 0;
  EXPECT_NEAR(runparameters::stepsToCover(1, 0.1, 1, smallest), 10, 1e-12);
  EXPECT_EQ(smallest, 0.1);
  EXPECT_NEAR(runparameters::stepsToCover(7, 1, 2, smallest), 3, 1e-12);
  EXPECT_EQ(smallest, 1);
  EXPECT_NEAR(runparameters::stepsToCover(1.5, 1, 0.5, smallest), 2, 1e-12);
  EXPECT_EQ(smallest, 0.5);
  EXPECT_TRUE(std::isinf(runparameters::stepsToCover(2, 1, 0.5, smallest)));
}

TEST(MyovoltDiffusion, LuoRudyRunIsPureDiffusion) {
  // The Luo-Rudy membrane never changes the potential (its derivative is the total current
  // times -0.0), so a whole run with its cell steps is diffusion alone with zero flux: the
  // integral of v is conserved and the maximum principle holds for theta 1 on this grid.
  SimRun run("LuoRudy", {{"gridfile", "P=PreproBox | d=2 [0,3]x[0,3] | d=2 e=ElmB4n2D "
                                      "div=[12,12] grading=[1,1]"},
                         {"time parameters", "dt=0.05 t in [0,1]"},
                         {"time points for plot", "NONE"},
                         {"diffusion coefficient", "0.5"}});
  std::vector<double> integrals, maxima;
  auto integral = [](Myovolt& s) {
    // The nodal values weighted by the lumped masses of the uniform box grid.
    const GridFE& g = s.getGrid();
    double sum = 0;
    for (int n = 1; n <= g.getNoNodes(); ++n) {
      const double x = g.getCoor(n, 1), y = g.getCoor(n, 2);
      const double wx = (x == 0 || x == 3) ? 0.5 : 1, wy = (y == 0 || y == 3) ? 0.5 : 1;
      sum += wx * wy * s.getV().valueNode(n);
    }
    return sum;
  };
  run.sim.onStep = [&](RecordingMyovolt& s) {
    integrals.push_back(integral(s));
    double m = -1e300;
    for (int n = 1; n <= s.getGrid().getNoNodes(); ++n)
      m = std::max(m, s.getV().valueNode(n));
    maxima.push_back(m);
  };
  run.sim.solveProblem();
  ASSERT_EQ(integrals.size(), 20u);
  for (std::size_t i = 1; i < integrals.size(); ++i) {
    EXPECT_NEAR(integrals[i], integrals[0], 1e-9 * std::fabs(integrals[0]));
    EXPECT_LE(maxima[i], maxima[i - 1] + 1e-9);
  }
  EXPECT_EQ(run.sim.getSummary().getNoValues(), 20 * 169);
  // The membrane did run: one part-step before the first solve, one merged call between
  // solves and one after the last; the gates moved away from their initial values.
  EXPECT_EQ(run.sim.calls.size(), 21u);
  const FieldsFE& states = run.sim.getCells()->getStates();
  for (int n : {1, 169}) {
    EXPECT_NE(states.component(7).values()(n), 0.0) << n;  // m
    EXPECT_NE(states.component(11).values()(n), 0.0) << n; // d
  }
}

namespace {

// The times at which the potential at given x positions first rises through a level, by linear
// interpolation between the ends of consecutive steps, in a strip [0,length] x [0,0.1] of
// four-node elements with the cubic membrane (setIC excites x < 1).
struct FrontRun {
  FrontRun(double k, int divisions, double dt, double tEnd, std::vector<double> probes_,
           double level_)
      : probes(std::move(probes_)), level(level_) {
    const std::string grid = "P=PreproBox | d=2 [0,10]x[0,0.1] | d=2 e=ElmB4n2D div=[" +
                             std::to_string(divisions) + ",1] grading=[1,1]";
    const std::string time = "dt=" + std::to_string(dt) + " t in [0," + std::to_string(tEnd) + "]";
    const std::string kText = std::to_string(k);
    SimRun run("Cubic", {{"gridfile", grid.c_str()},
                         {"time parameters", time.c_str()},
                         {"time points for plot", "NONE"},
                         {"diffusion coefficient", kText.c_str()},
                         {"basic method", "ConjGrad"},
                         {"matrix type", "MatSparse"}});
    for (double x : probes) {
      int best = 1;
      for (int n = 1; n <= run.sim.getGrid().getNoNodes(); ++n)
        if (std::fabs(run.sim.getGrid().getCoor(n, 1) - x) <
                std::fabs(run.sim.getGrid().getCoor(best, 1) - x) &&
            run.sim.getGrid().getCoor(n, 2) == 0)
          best = n;
      nodes.push_back(best);
    }
    times.assign(probes.size(), -1);
    previous.assign(probes.size(), -1e9);
    double tPrev = 0;
    run.sim.onStep = [&](RecordingMyovolt& s) {
      const double t = s.getTimePrm().time();
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        const double v = s.getV().valueNode(nodes[i]);
        if (times[i] < 0 && v >= level && previous[i] < level)
          times[i] = tPrev + (t - tPrev) * (level - previous[i]) / (v - previous[i]);
        previous[i] = v;
      }
      tPrev = t;
    };
    run.sim.solveProblem();
  }
  // The front speed between the first two probes.
  double speed() const { return (probes[1] - probes[0]) / (times[1] - times[0]); }

  std::vector<double> probes;
  double level;
  std::vector<int> nodes;
  std::vector<double> times, previous;
};

} // namespace

TEST(MyovoltFront, CubicFrontSpeedMatchesTheTravellingWave) {
  // V' = k V'' - A^2 (V - V0)(V - V1)(V - V2) has fronts of speed |A| sqrt(k/2) (V0 + V2 - 2 V1).
  const double A = 0.04, V0 = -85, V1 = -65, V2 = 40;
  const double level = 0.5 * (V0 + V2);
  const FrontRun k1(1.0, 400, 0.005, 4.0, {4, 8}, level);
  const FrontRun k4(4.0, 400, 0.0025, 2.0, {4, 8}, level);
  const double c1 = std::fabs(A) * std::sqrt(1.0 / 2) * (V0 + V2 - 2 * V1);
  ASSERT_GT(k1.times[0], 0);
  ASSERT_GT(k1.times[1], 0);
  ASSERT_GT(k4.times[1], 0);
  EXPECT_NEAR(k1.speed() / c1, 1.0, 0.03) << k1.speed() << " against " << c1;
  EXPECT_NEAR(k4.speed() / (2 * c1), 1.0, 0.03) << k4.speed() << " against " << 2 * c1;
  EXPECT_NEAR(k4.speed() / k1.speed(), 2.0, 0.06);
}

TEST(MyovoltFront, ActivationTimesConvergeUnderRefinement) {
  // The same front on grids of spacing 0.1, 0.05, 0.025: the activation times at two points
  // change less with every halving, by about a factor of four (second order in space).
  std::vector<std::vector<double>> times;
  for (int divisions : {100, 200, 400})
    times.push_back(FrontRun(1.0, divisions, 0.005, 4.0, {4, 8}, -22.5).times);
  for (std::size_t p = 0; p < 2; ++p) {
    const double d1 = std::fabs(times[1][p] - times[0][p]);
    const double d2 = std::fabs(times[2][p] - times[1][p]);
    EXPECT_GT(times[2][p], 0);
    EXPECT_LT(d2, 0.5 * d1) << "point " << p + 1 << ": " << d1 << " then " << d2;
  }
}

namespace {

// Runs the program in the current directory with the menu answered from the given input text;
// the exit status.
int runMyovolt(const std::string& args, const std::string& input) {
  qvtest::writeFile("answers.i", input);
  const std::string cmd = "'" + std::string(QV_BINARY_DIR) + "/Myovolt' " + args +
                          " --nomenudump < answers.i >> stdout.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

} // namespace

TEST(MyovoltProgram, DefaultRunWritesEveryFile) {
  // Links at the hidden names ".lineplots.tmp" and ".errors.tmp" naming a file outside the
  // folder: lineplots and errors are written through temporaries of fresh names, never through
  // a link, so the links and the file they name stay as they were and no temporary is left.
  qvtest::ScratchDir outside{"qvmyovoltoutside", false};
  const std::string victim = outside.file("victim.txt");
  qvtest::writeFile(victim, "someone else's file\n");
  qvtest::ScratchDir dir{"qvmyovoltrun"};
  for (const char* link : {".lineplots.tmp", ".errors.tmp"})
    std::filesystem::create_symlink(victim, link);
  // The default case: nothing answered.
  ASSERT_EQ(runMyovolt("", ""), 0) << qvtest::readFile("stdout.txt");
  for (const char* f : {"DIDIVUTION.qv", "DIDIVUTION.files", ".DIDIVUTION.simres",
                        ".DIDIVUTION.field", ".DIDIVUTION.grid", ".DIDIVUTION.field_ix",
                        ".DIDIVUTION.grid_ix", "points.track", "lineplots"})
    EXPECT_TRUE(std::filesystem::exists(f)) << f;
  const std::string out = qvtest::readFile("stdout.txt");
  EXPECT_NE(out.find("t=0.9\n"), std::string::npos) << out;
  // No report: the stored "ICfile" answer "2Dtorso.ICstim" is region text, two regions whose
  // numbers read 0 (empty balls), echoed before and after the reading.
  EXPECT_EQ(out.find(">>>>>"), std::string::npos) << out;
  const std::size_t regions = out.find("]: ok\n2\n");
  ASSERT_NE(regions, std::string::npos) << out;
  EXPECT_NE(out.find("nsd in readIC: 2\n", regions), std::string::npos) << out;
  // Ten steps of dt = 0.1: one track line each, the last at t = 1.
  const auto track = qvtest::lines(qvtest::readFile("points.track"));
  ASSERT_EQ(track.size(), 10u);
  EXPECT_EQ(track.back().substr(0, 2), "1 ");
  const auto rays = qvtest::lines(qvtest::readFile("lineplots"));
  ASSERT_EQ(rays.size(), 500u);
  double r = 0, v[5];
  ASSERT_EQ(std::sscanf(rays.back().c_str(), "%lf %lf %lf %lf %lf %lf", &r, &v[0], &v[1], &v[2],
                        &v[3], &v[4]),
            6);
  EXPECT_DOUBLE_EQ(r, 4.0);

  // A one-dimensional reference run in the radius stored as the dataset "test", then the
  // default case again with error norms against it: the file "errors".
  ASSERT_EQ(runMyovolt("--casename test --cmt Cubic",
                       "set gridfile = P=PreproBox | d=1 [0,5] | d=1 e=ElmB2n1D div=[50] "
                       "grading=[1]\nsub Cells\nset ICfile = 0\nok\n"),
            0)
      << qvtest::readFile("stdout.txt");
  ASSERT_EQ(runMyovolt("--cmt Cubic", "set compute error norms = true\nsub Cells\nset ICfile = "
                                      "0\nok\n"),
            0)
      << qvtest::readFile("stdout.txt");
  const auto errors = qvtest::lines(qvtest::readFile("errors"));
  ASSERT_EQ(errors.size(), 1u) << qvtest::readFile("stdout.txt");
  double dt = 0, L1 = -1, L2 = -1, Linf = -1;
  int nodes = 0;
  ASSERT_EQ(std::sscanf(errors[0].c_str(), "dt = %lf nodes = %d L1 = %lf L2 = %lf L_inf= %lf", &dt,
                        &nodes, &L1, &L2, &Linf),
            5)
      << errors[0];
  EXPECT_EQ(nodes, 25);
  EXPECT_DOUBLE_EQ(dt, 0.1);
  EXPECT_GE(Linf, L2 * 0.999);
  EXPECT_EQ(qvtest::readFile(victim), "someone else's file\n");
  for (const char* link : {".lineplots.tmp", ".errors.tmp"})
    EXPECT_EQ(std::filesystem::read_symlink(link), victim) << link;
  for (const auto& e : std::filesystem::directory_iterator("."))
    for (const char* stem : {"lineplots.", "errors.", ".lineplots", ".errors"})
      EXPECT_TRUE(e.path().filename().string().rfind(stem, 0) != 0 ||
                  e.path().filename().string().ends_with(".tmp"))
          << e.path();
}

TEST(MyovoltMultigrid, PreconditionedCGOnThreeLevelsMatchesTheDirectSolve) {
  // The same slab run, once on one grid solved directly and once on three nested levels (the
  // finest equal to the direct grid) by conjugate gradients preconditioned with multigrid: the
  // potentials agree node by node to the solver's tolerance, and each solve needs few
  // iterations.
  const char* time = "dt=0.05 t in [0,0.5]";
  std::map<std::pair<long, long>, double> direct;
  auto key = [](GridFE& g, int n) {
    return std::make_pair(std::lround(g.getCoor(n, 1) * 1e6), std::lround(g.getCoor(n, 2) * 1e6));
  };
  {
    SimRun run("Cubic", {{"gridfile", "P=PreproBox | d=2 [0,3]x[0,3] | d=2 e=ElmB4n2D div=[12,12] "
                                      "grading=[1,1]"},
                         {"time parameters", time},
                         {"time points for plot", "NONE"},
                         {"basic method", "GaussElim"}});
    ASSERT_EQ(run.sim.getNoLevels(), 1);
    run.sim.solveProblem();
    GridFE& g = run.sim.getGrid();
    for (int n = 1; n <= g.getNoNodes(); ++n)
      direct[key(g, n)] = run.sim.getV().valueNode(n);
  }
  ASSERT_EQ(direct.size(), 169u);
  SimRun run("Cubic", {{"gridfile", "P=PreproBox | d=2 [0,3]x[0,3] | d=2 e=ElmB4n2D div=[3,3] "
                                    "grading=[1,1]"},
                       {"no of grid levels", "3"},
                       {"refinement", "[2,2]"},
                       {"time parameters", time},
                       {"time points for plot", "NONE"},
                       {"matrix type", "MatSparse"},
                       {"basic method", "ConjGrad"},
                       {"preconditioning type", "PrecML"},
                       {"#1: convergence tolerance", "1e-10"}});
  ASSERT_EQ(run.sim.getNoLevels(), 3);
  int most = 0;
  run.sim.onStep = [&](RecordingMyovolt& s) { most = std::max(most, s.getLastIterations()); };
  run.sim.solveProblem();
  GridFE& g = run.sim.getGrid();
  ASSERT_EQ(g.getNoNodes(), 169);
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    const auto it = direct.find(key(g, n));
    ASSERT_NE(it, direct.end()) << "node " << n << " is not a node of the direct grid";
    EXPECT_NEAR(run.sim.getV().valueNode(n), it->second, 1e-5) << "node " << n;
  }
  EXPECT_GE(most, 1);
  EXPECT_LE(most, 12);
}

TEST(MyovoltTimeLoop, ASolutionThatIsNotFiniteStopsTheRunAtItsStep) {
  // A potential with one entry that is not a number gives a right-hand side, and a solution,
  // with such entries: whichever solver, the run stops in that step with one message naming the
  // step and the solver (it went on, and the cell model failed later with no word of the solve).
  for (const char* method : {"GaussElim", "ConjGrad", "SymMinRes"}) {
    SCOPED_TRACE(method);
    SimRun run("Cubic", {{"gridfile", smallBox},
                         {"time parameters", "dt=0.1 t in [0,0.3]"},
                         {"matrix type", "MatSparse"},
                         {"basic method", method}});
    run.sim.stepCells = false;
    run.sim.afterIC = [](RecordingMyovolt& s) { s.setPotential(7, std::nan("")); };
    ReportCapture cap;
    EXPECT_THROW(run.sim.solveProblem(), QvException);
    // the warnings of an iterative solver that cannot reach its test come before the stop
    ASSERT_EQ(cap.count(ReportCapture::FATAL), 1u);
    EXPECT_EQ(cap.count(ReportCapture::ERROR), 0u);
    EXPECT_EQ(cap.last().location, "Myovolt::solveAtThisTimeStep");
    EXPECT_EQ(cap.last().text, std::string("in time step 1 (t=0 to 0.1) the linear solver ") +
                                   method +
                                   " gave a solution that is not finite; the run is "
                                   "stopped");
    EXPECT_EQ(run.sim.getNoSolves(), 1);
  }
}

TEST(MyovoltTimeLoop, AnElementInvertedAfterTheSetUpStopsTheRunAtTheAssembly) {
  // The set-up checks the grid's elements; the assembly checks them again: a grid whose nodes
  // are mirrored (x to 1 - x) after the set-up (every element inverted) stops
  // the run at the first assembly with one report naming the step and the first element.
  SimRun run("Cubic", {{"gridfile",
                        "P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[2,2] grading=[1,1]"},
                       {"no of grid levels", "1"},
                       {"time parameters", "dt=0.1 t in [0,0.3]"}});
  run.sim.stepCells = false;
  run.sim.afterIC = [](RecordingMyovolt& s) {
    GridFE& g = s.getGrid();
    for (int n = 1; n <= g.getNoNodes(); ++n)
      g.putCoor(1 - g.getCoor(n, 1), n, 1);
  };
  ReportCapture cap;
  EXPECT_THROW(run.sim.solveProblem(), QvException);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
  EXPECT_EQ(cap.last().location, "Myovolt::integrands");
  EXPECT_EQ(cap.last().text.rfind("in time step 1 (t=0 to 0.1), element 1 of the grid on level 1 "
                                  "has det J=-0.25 at a point of its integration, not positive: "
                                  "the element is inverted or flat (its nodes ",
                                  0),
            0u)
      << cap.last().text;
  EXPECT_EQ(run.sim.getNoSolves(), 0);
}

TEST(MyovoltTimeLoop, TheFiniteCheckOfASolutionReadsEveryEntry) {
  // The check after every solve: a solution with one entry that is not finite, wherever that
  // entry is (the last one included), is not finite; one without is.
  const int n = 5;
  Vec_double v(n);
  v.fill(1.0);
  EXPECT_TRUE(allFinite(v));
  for (int at = 1; at <= n; ++at)
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
      SCOPED_TRACE(at);
      v.fill(1.0);
      v(at) = bad;
      EXPECT_FALSE(allFinite(v));
    }
  EXPECT_TRUE(allFinite(Vec_double(0)));
}

TEST(MyovoltTimeLoop, GradedStepsAreSolvedWithTheMatrixOfTheirLength) {
  // Pure diffusion (the cells not stepped) of v = cos(pi x / 4) on a strip [0,4] x [0,0.5] of
  // uniform four-node elements: the nodal cosine is an eigenvector of both the stiffness and the
  // mass matrix, so every implicit step of length dt multiplies it by
  // 1 / (1 + dt lambda), lambda = (6 / h^2) (1 - cos(pi h / 4)) / (2 + cos(pi h / 4)).
  // Graded steps of 0.1, 0.05 and 0.1 again: a direct solver assembles and factorizes once per
  // new step length and solves every other step with the factors it has; direct and iterative
  // solves on one and two levels follow the cosine to the last step.
  struct Row {
    const char* levels;
    const char* storage;
    const char* method;
    bool direct;
  };
  const Row rows[] = {{"1", "MatBand", "GaussElim", true},
                      {"1", "Mat", "GaussElim", true},
                      {"2", "MatBand", "GaussElim", true},
                      {"2", "Mat", "GaussElim", true},
                      {"1", "MatSparse", "ConjGrad", false}};
  const double length = 4, amplitude = 10;
  // Of each row, the potential after each step, node by node.
  std::vector<std::vector<double>> potentials[std::size(rows)];
  for (std::size_t r = 0; r < std::size(rows); ++r) {
    const Row& row = rows[r];
    SCOPED_TRACE(std::string(row.storage) + " " + row.method + " on " + row.levels + " levels");
    SimRun run("Cubic", {{"gridfile", "P=PreproBox | d=2 [0,4]x[0,0.5] | d=2 e=ElmB4n2D div=[16,1] "
                                      "grading=[1,1]"},
                         {"no of grid levels", row.levels},
                         {"time parameters", "dt=[0.1 0.05 0.1] t in [0 1 2 3]"},
                         {"time points for plot", "NONE"},
                         {"matrix type", row.storage},
                         {"basic method", row.method},
                         {"preconditioning type", row.direct ? "PrecNone" : "PrecJacobi"},
                         {"#1: convergence tolerance", "1e-13"}});
    run.sim.stepCells = false;
    GridFE& g = run.sim.getGrid();
    int columns = 0; // nodes along the strip
    for (int n = 1; n <= g.getNoNodes(); ++n)
      columns += g.getCoor(n, 2) == 0;
    const double h = length / (columns - 1), c = std::cos(std::numbers::pi * h / length);
    const double lambda = 6 / (h * h) * (1 - c) / (2 + c);
    const auto mode = [&](int n) { return std::cos(std::numbers::pi * g.getCoor(n, 1) / length); };
    run.sim.afterIC = [&](RecordingMyovolt& s) {
      for (int n = 1; n <= g.getNoNodes(); ++n)
        s.setPotential(n, amplitude * mode(n));
    };
    double expected = amplitude, worst = 0, previousTime = 0;
    int factorizations = 0;
    run.sim.onStep = [&](RecordingMyovolt& s) {
      const double t = s.getTimePrm().time();
      expected /= 1 + (t - previousTime) * lambda;
      previousTime = t;
      factorizations += s.lastFactorizations();
      std::vector<double> v;
      for (int n = 1; n <= g.getNoNodes(); ++n) {
        v.push_back(s.getV().valueNode(n));
        worst = std::max(worst, std::fabs(v.back() - expected * mode(n)));
      }
      potentials[r].push_back(v);
    };
    run.sim.solveProblem();
    EXPECT_EQ(run.sim.getNoSolves(), 40);
    EXPECT_EQ(run.sim.getNoMatrixAssemblies(), 3);
    if (row.direct) {
      EXPECT_EQ(factorizations, 3);
    }
    EXPECT_LT(worst, 1e-9 * amplitude);
  }
  // The direct solves on one level give, step by step and node by node, what the iterative
  // solves give.
  const std::vector<std::vector<double>>& iterative = potentials[4];
  ASSERT_EQ(iterative.size(), 40u);
  for (int r : {0, 1}) {
    ASSERT_EQ(potentials[r].size(), 40u);
    for (std::size_t k = 0; k < 40; ++k)
      for (std::size_t n = 0; n < iterative[k].size(); ++n)
        ASSERT_NEAR(potentials[r][k][n], iterative[k][n], 1e-9 * amplitude)
            << rows[r].storage << ", step " << k + 1 << ", node " << n + 1;
  }
}

TEST(MyovoltTimeLoop, TheBandAndDenseWarningsComeOncePerLayoutInAGradedRun) {
  // Two levels of a line with graded steps: the matrices are assembled at each of the three
  // step lengths, each time redimensioned to the layout they have. The band of the finest
  // matrix of the default storage is wider than the matrix (161 rows), and the dense storage
  // cannot store symmetrically: each matrix says so once, not at every assembly.
  struct Row {
    const char* storage;
    const char* symmetric;
    const char* location; // of the warnings
    std::size_t count;    // the matrices that give it: the finest, or one on each level
  };
  const Row rows[] = {{"MatBand", "false", "MatBand::validAttributes", 1},
                      {"Mat", "true", "Mat(Type)::Mat(Type)", 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.storage);
    ReportCapture cap;
    SimRun run("Cubic",
               {{"gridfile", "P=PreproBox | d=1 [0,20] | d=1 e=ElmB2n1D div=[40] grading=[1]"},
                {"no of grid levels", "2"},
                {"time parameters", "dt=[0.1 0.05 0.1] t in [0 1 2 3]"},
                {"time points for plot", "NONE"},
                {"matrix type", row.storage},
                {"symmetric storage", row.symmetric}});
    run.sim.stepCells = false;
    run.sim.solveProblem();
    EXPECT_EQ(run.sim.getNoMatrixAssemblies(), 3);
    EXPECT_EQ(cap.reports().size(), row.count);
    for (const ReportCapture::Report& r : cap.reports()) {
      EXPECT_EQ(r.kind, ReportCapture::WARNING);
      EXPECT_EQ(r.location, row.location);
    }
  }
}
