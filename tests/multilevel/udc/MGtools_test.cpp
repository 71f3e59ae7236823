// The multigrid toolbox under a Poisson simulator on uniformly refined triangle levels of the
// unit square: the toolbox as the solver (MLIter) and as the preconditioner of conjugate
// gradients (PrecML) agree with Gaussian elimination; iteration counts that do not grow with the
// number of levels; which levels an assembly touches; the smoothing and transfer requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "bt/AddressChecked.h"
#include "bt/Errors.h"
#include "bt/MemoryLimit.h"
#include "bt/OpSysUtil.h"
#include "bt/ReportCapture.h"
#include "fem/MxFEM.h"
#include "la/FactStrategy.h"
#include "la/MatSparse.h"
#include "la/Matrix.h"
#include "multilevel/alg/NonLinML.h"
#include "multilevel/initQvMultilevel.h"
#include "multilevel/udc/MultilevelMasters.h"
#include "multilevel/udc/PoissonMG.h"

using mltest::MultilevelMasters;
using mltest::PoissonMG;
using mltest::PoissonMGOptions;

namespace {

// The finest level's system solved by Gaussian elimination on the same grid.
Vec_double gaussSolution(int levels) {
  PoissonMG p({levels, "GaussElim", "PrecNone"});
  EXPECT_TRUE(p.solve());
  return p.u;
}

// The ways of using the toolbox these tests try: the solver and the preconditioner with SSOR
// sweeps and a stop on b - Ax, the solver with over-relaxed Gauss-Seidel sweeps, and CG stopping
// on its own residual.
struct Use {
  const char* name;
  const char* solver;
  const char* smoother;
  const char* relaxation;
  const char* monitor;
  bool cg() const { return std::string(solver) == "ConjGrad"; }
  PoissonMGOptions options(int levels) const {
    PoissonMGOptions o{levels, solver, cg() ? "PrecML" : "PrecNone", "[1,1]", smoother};
    o.relaxation = relaxation;
    o.monitor = monitor;
    return o;
  }
};
const Use uses[] = {
    {"MLIter, SSOR", "MLIter", "SSOR", "1.0", "CMRelTrueResidual"},
    {"CG+PrecML, SSOR", "ConjGrad", "SSOR", "1.0", "CMRelTrueResidual"},
    {"MLIter, SOR 1.15", "MLIter", "SOR", "1.15", "CMRelTrueResidual"},
    {"CG+PrecML, CG's residual", "ConjGrad", "SSOR", "1.0", "CMRelResidual"},
};

double maxNodeDiff(const Vec_double& a, const Vec_double& b) {
  double m = 0;
  for (int i = 1; i <= a.size(); ++i)
    m = std::max(m, std::fabs(a(i) - b(i)));
  return m;
}

} // namespace

TEST(MGtools, MultigridSolverAndPreconditionerAgreeWithGaussianElimination) {
  MultilevelMasters ml;
  const int levels = 4;
  const Vec_double ref = gaussSolution(levels);
  for (const Use& c : uses) {
    PoissonMGOptions o = c.options(levels);
    PoissonMG p(o);
    EXPECT_TRUE(p.solve()) << c.name;
    EXPECT_LE(maxNodeDiff(p.u, ref), 1e-9) << c.name;
    EXPECT_LE(p.iterations(), c.cg() ? 10 : 20) << c.name;
  }
}

// V cycles with one sweep before and after: the iterations to a relative residual of 1e-8 stay
// within one of each other from 2 to 6 levels (CG with the cycle as preconditioner: from 3
// levels on).
TEST(MGtools, IterationCountsDoNotGrowWithTheNumberOfLevels) {
  MultilevelMasters ml;
  for (const Use& c : uses) {
    std::vector<int> counts;
    for (int levels = 2; levels <= 6; ++levels) {
      PoissonMGOptions o = c.options(levels);
      o.tol = 1e-8;
      o.cells = 4;
      PoissonMG p(o);
      EXPECT_TRUE(p.solve()) << c.name;
      counts.push_back(p.iterations());
    }
    // CG over very few unknowns (two levels) ends a step or two earlier.
    const auto first = counts.begin() + (c.cg() ? 1 : 0);
    const int lo = *std::min_element(first, counts.end());
    const int hi = *std::max_element(first, counts.end());
    EXPECT_LE(hi - lo, 1) << c.name << ": " << ::testing::PrintToString(counts);
    EXPECT_LE(hi, 10) << c.name;
  }
}

// Conjugate gradients preconditioned by the cycle, with the coarsest level solved by the
// smoother's method (the toolbox's default): every storage takes the iterations the
// compressed-row storage takes, within one, or is refused by the set-up check with the report its
// first solve gave. A smoother that factorizes leaves the matrices of the cycle's residuals and of
// the outer solver as they are.
TEST(MGtools, EveryStorageTakesTheIterationsOfTheCompressedRows) {
  MultilevelMasters ml;
  const char* const storages[] = {"Mat", "MatDense", "MatBand", "MatSparse", "MatStructSparse"};
  for (const char* smoother : {"GaussElim", "SSOR", "Jacobi"})
    for (int levels = 1; levels <= 2; ++levels) {
      const auto options = [&](const char* storage) {
        PoissonMGOptions o{levels, "ConjGrad", "PrecML", "[1,1]", smoother};
        o.cells = 4;
        o.storage = storage;
        o.gaussCoarse = false;
        return o;
      };
      PoissonMG sparse(options("MatSparse"));
      ASSERT_TRUE(sparse.solve()) << smoother << levels;
      const int reference = sparse.iterations();
      for (const char* storage : storages) {
        const std::string what =
            std::string(storage) + " " + smoother + " " + std::to_string(levels);
        PoissonMG p(options(storage));
        ReportCapture cap;
        const bool refused =
            std::string(storage) == "MatStructSparse" && std::string(smoother) == "GaussElim";
        EXPECT_EQ(p.mg->canServeLevels(true), !refused) << what;
        if (refused) {
          ASSERT_EQ(cap.reports().size(), 2u) << what;
          EXPECT_EQ(cap.reports()[0].location, "MatStructSparse::factLU") << what;
          EXPECT_EQ(cap.reports()[0].text, "Sorry, this functionality is not implemented");
          EXPECT_EQ(cap.reports()[1].text,
                    "the matrix type MatStructSparse cannot be solved by GaussElim on grid level "
                    "1 of " +
                        std::to_string(levels) +
                        " (the answers \"matrix type\" and \"smoother basic method\")");
          continue;
        }
        EXPECT_TRUE(p.solve()) << what;
        EXPECT_LE(std::abs(p.iterations() - reference), 1) << what << " vs " << reference;
        EXPECT_TRUE(cap.empty()) << what << ": " << (cap.empty() ? "" : cap.last().text);
      }
    }
}

// makeSystemMl(true) assembles levels 1..n-1 only, and while level k is assembled the toolbox
// reports k as its current level; afterwards 0.
TEST(MGtools, CoarseOnlyAssemblyStopsBelowTheFinestLevel) {
  MultilevelMasters ml;
  PoissonMG p({4});
  p.mg->makeSystemMl(true);
  EXPECT_EQ(p.assembled, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.mg->getCorrentGridLevel(), 0);
  int k = 0;
  for (size_t i = 0; i < p.levelDuringAssembly.size(); ++i) {
    const int l = p.levelDuringAssembly[i];
    ASSERT_GE(l, k) << i;
    k = l;
  }
  EXPECT_EQ(k, 3);
  p.assembled.clear();
  p.mg->makeSystemMl(false);
  EXPECT_EQ(p.assembled, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(p.mg->getCorrentGridLevel(), 0);
}

namespace {

// The Poisson simulator as a mixed-element one: its mixed assembly records the level, the
// integrand object and the calculator it was given and assembles the ordinary element systems.
class MixedPoisson : public PoissonMG, public MxFEM {
public:
  using PoissonMG::PoissonMG;
  MxFEM* cast2MxFEM() const override { return const_cast<MixedPoisson*>(this); }
  void makeSystemMx(DegFreeFE& d, Matrix_double& A, Vector_double& b, MxIntegrandCalc& ic,
                    MxElmMatVecCalc& ec) override {
    calls.push_back({mg->getCorrentGridLevel(), &ic, &ec, true});
    FEM::makeSystem(d, A, b);
  }
  void makeSystemMx(DegFreeFE& d, Matrix_double& A, MxIntegrandCalc& ic,
                    MxElmMatVecCalc& ec) override {
    calls.push_back({mg->getCorrentGridLevel(), &ic, &ec, false});
    FEM::makeSystem(d, A);
  }
  struct Call {
    int level;
    const void *ic, *ec;
    bool withVector;
  };
  std::vector<Call> calls;
};

struct NoIntegrands : MxIntegrandCalc {
  void integrands(MxElmMatVec&, const MxFiniteElement&) override {}
};
struct NoCalc : MxElmMatVecCalc {
  void calcElmMatVec(int, MxElmMatVec&, MxFiniteElement&, MxIntegrandCalc&, MxFEM&) override {}
};

} // namespace

// The mixed-element assembly: every level through the simulator's mixed assembly with the
// integrands and calculator given; the finest into the administrator, so that the cycle solves
// the simulator's system (and agrees with Gaussian elimination); coarse levels only on request;
// without the administrator's matrix the finest level gets its matrix alone.
TEST(MGtools, MixedElementAssemblyOnEveryLevel) {
  MultilevelMasters ml;
  const Vec_double ref = gaussSolution(4);
  NoIntegrands ic;
  NoCalc ec;
  MixedPoisson p({4, "MLIter", "PrecNone"});
  p.mg->makeSystemMl(ic, ec, true);
  ASSERT_EQ(p.calls.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(p.calls[k - 1].level, k);
    EXPECT_EQ(p.calls[k - 1].ic, &ic);
    EXPECT_EQ(p.calls[k - 1].ec, &ec);
    EXPECT_TRUE(p.calls[k - 1].withVector);
  }
  EXPECT_EQ(p.mg->getCorrentGridLevel(), 0);
  p.calls.clear();
  p.mg->makeSystemMl(ic, ec, false);
  ASSERT_EQ(p.calls.size(), 4u);
  EXPECT_EQ(p.calls[3].level, 4);
  EXPECT_TRUE(p.calls[3].withVector);
  EXPECT_EQ(p.assembled, (std::vector<int>{1, 2, 3, 1, 2, 3, 4}));
  EXPECT_TRUE(p.lineq.solve(true));
  EXPECT_LE(maxNodeDiff(p.u, ref), 1e-9);
  EXPECT_LE(p.iterations(), 20);

  PoissonMGOptions own;
  own.lineqadmMat = false;
  MixedPoisson q(own);
  q.mg->makeSystemMl(ic, ec, false);
  ASSERT_EQ(q.calls.size(), 3u);
  EXPECT_EQ(q.calls[2].level, 3);
  EXPECT_FALSE(q.calls[2].withVector);
}

// A simulator that is not a mixed-element one: reported, nothing assembled.
TEST(MGtools, MixedElementAssemblyNeedsAMixedSimulator) {
  MultilevelMasters ml;
  PoissonMG p({3});
  NoIntegrands ic;
  NoCalc ec;
  ReportCapture cap;
  p.mg->makeSystemMl(ic, ec, false);
  ASSERT_EQ(cap.count(ReportCapture::ERROR_RET), 1u);
  EXPECT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "macro CAST_PTR");
  EXPECT_EQ(cap.last().text,
            "File udc/MGtools, line 421, cannot cast pointer of type FEM to MxFEM");
  EXPECT_TRUE(p.assembled.empty());
}

// Sweeps [2,0]: post-smoothing above level 1 does nothing and says so; pre-smoothing runs.
TEST(MGtools, NoPostSmoothingWithZeroSweeps) {
  MultilevelMasters ml;
  PoissonMG p({3, "MLIter", "PrecNone", "[2,0]"});
  p.mg->makeSystemMl(false);
  MGtools& mg = *p.mg;
  EXPECT_EQ(mg.getNoOfSweeps(PRE_SMOOTHING), 2);
  EXPECT_EQ(mg.getNoOfSweeps(POST_SMOOTHING), 0);
  const int m = mg.getDof(2).getTotalNoDof();
  Handle<Vec_double> xv(new Vec_double(m)), bv(new Vec_double(m));
  xv->fill(0.5);
  bv->fill(1.0);
  LinEqVector x(*xv), b(*bv);
  EXPECT_FALSE(mg.solveSubSystem(b, x, 2, USER_START, POST_SMOOTHING));
  for (int i = 1; i <= m; ++i)
    ASSERT_EQ((*xv)(i), 0.5);
  EXPECT_TRUE(mg.solveSubSystem(b, x, 2, USER_START, PRE_SMOOTHING));
  EXPECT_NE((*xv)(m / 2), 0.5);
  EXPECT_TRUE(p.solve()); // the cycle without post-smoothing still converges
}

// Prism levels of the unit cube (each prism of a level cut into eight of the next): V cycles
// reach the solution Gaussian elimination gives on the finest grid made alone (the box of its
// divisions split into prisms), node for node by place, in few cycles (measured 7 on two levels
// and 10 on three; hexahedra on the same levels take 5 and 8, and 8 on four levels).
TEST(MGtools, PrismLevelsSolveAsTheFinestGridAlone) {
  MultilevelMasters ml;
  // The values of the finest level of p by the lattice point of their node (spacing 1/D).
  const auto byPlace = [](PoissonMG& p, int D) {
    const GridFE& g = p.mg->getGrid(p.mg->getNoOfSpaces());
    std::map<std::array<long, 3>, double> v;
    for (int n = 1; n <= g.getNoNodes(); ++n)
      v[{std::lround(g.getCoor(n, 1) * D), std::lround(g.getCoor(n, 2) * D),
         std::lround(g.getCoor(n, 3) * D)}] = p.u(n);
    return v;
  };
  std::vector<int> cycles;
  for (int levels = 2; levels <= 3; ++levels) {
    PoissonMGOptions o{levels, "MLIter", "PrecNone", "[1,1]", "SSOR"};
    o.dim = 3;
    o.element3 = "ElmBT6n3D";
    PoissonMG mg(o);
    ASSERT_TRUE(mg.solve()) << levels;
    cycles.push_back(mg.iterations());
    const int D = o.cells << (levels - 1);
    o.levels = 1;
    o.cells = D;
    o.solver = "GaussElim";
    PoissonMG alone(o);
    ASSERT_TRUE(alone.solve()) << levels;
    const auto a = byPlace(mg, D), b = byPlace(alone, D);
    ASSERT_EQ(a.size(), size_t((D + 1) * (D + 1) * (D + 1))) << levels;
    ASSERT_EQ(b.size(), a.size()) << levels;
    double diff = 0, top = 0;
    for (const auto& [place, value] : b) {
      ASSERT_EQ(a.count(place), 1u) << levels;
      diff = std::max(diff, std::fabs(a.at(place) - value));
      top = std::max(top, std::fabs(value));
    }
    EXPECT_GT(top, 0.5) << levels;
    EXPECT_LE(diff, 1e-8 * top) << levels;
  }
  EXPECT_LE(cycles[0], 8) << ::testing::PrintToString(cycles);
  EXPECT_LE(cycles[1], 11) << ::testing::PrintToString(cycles);
}

// The set-up's memory check on the band of a 200 x 200 box of triangles on one level (the
// largest band a run took before the check), with the room a matrix may take cut to what a
// 4 GB address space leaves, where a band of 16.5 GB is refused: the band passes, its matrix is
// made, and it holds what the check counted (403 stored diagonals of 40401 rows, and the row
// table).
TEST(MGtools, TheBandOfA200By200GridPassesTheMemoryCheck) {
  MultilevelMasters ml;
  OpSysUtil::capBytesAvailable(4e9);
  PoissonMGOptions o{1, "GaussElim", "PrecNone"};
  o.cells = 200;
  o.storage = "MatBand";
  o.lineqadmMat = false;
  PoissonMG p(o);
  OpSysUtil::capBytesAvailable(HUGE_VAL);
  EXPECT_TRUE(p.mg->canServeLevels(true));
  const Matrix_double& A = p.mg->getLinEqSystem(1).A().mat(1, 1);
  ASSERT_NE(A.cast2MatBand_double(), nullptr);
  EXPECT_EQ(A.getNoRows(), 40401);
  EXPECT_EQ(p.mg->getMatrix_prm(1).bandwidth, 202);
  const double bytes = 8.0 * 40401 * (403 + 1);
  EXPECT_DOUBLE_EQ(A.getStorage() * 1048576.0 + 8.0 * 40401, bytes);
  EXPECT_DOUBLE_EQ(A.storageBytesFor(p.mg->getMatrix_prm(1)), bytes);
}

// The bytes the library's vectors and matrices hold now, by its accounting of their arrays.
double arrayBytesInUse() {
  return double(VecSimplest_double::nbytes - VecSimplest_double::nbytes_dealloc) +
         double(VecSimplest_int::nbytes - VecSimplest_int::nbytes_dealloc) +
         double(MatSimplest_double::nbytes - MatSimplest_double::nbytes_dealloc) +
         double(MatSimplest_int::nbytes - MatSimplest_int::nbytes_dealloc);
}

// The bytes of level k's matrix (and of the copy its level solver factorizes, where the factors
// would replace the entries, or of the sparse LU's workspace that GaussElim, the level's or the
// administrator's on the matrix it shares, makes beside it) made as a run makes it: the numbering's
// layout of the level's storage and settings (the administrator's own routine, as its first
// assembly lays out the finest matrix), then the matrix; measured by the accounting of the arrays
// that stay. The rows are added to rows.
double levelBytesMade(mltest::PoissonMG& p, int k, bool shared, double& rows) {
  const Matrix_prm_double& level = shared ? p.lineq.getMatrixPrm() : p.mg->getMatrix_prm(k);
  Handle_Matrix_prm_double q(Matrix_prm_double::construct());
  q->storage = level.storage;
  q->symm_storage = level.symm_storage;
  q->pivot_allowed = level.pivot_allowed;
  q->amd_algorithm = level.amd_algorithm;
  const double before = arrayBytesInUse();
  p.mg->getDof(k).updateMatrixPrm(*q);
  Handle_Matrix_double A(q->create());
  double copies = 1, factors = 0;
  Handle_Matrix_double copy;
  const bool levelGauss = p.mg->getLinEqSolver_prm(k).solver_classname == "GaussElim";
  const bool gauss =
      levelGauss || (shared && p.lineq.getSolverPrm().solver_classname == "GaussElim");
  if (levelGauss && A->factorsReplaceEntries(LU_FACT)) {
    A->makeItSimilar(copy);
    copies = 2;
  } else if (MatSparse_double* s = A->cast2MatSparse_double(); gauss && s) {
    // the sparse LU's own workspace, as factLU reserves it on the identity in this pattern
    s->fill(0.0);
    for (int i = 1; i <= s->getNoRows(); ++i)
      s->elm(i, i) = 1.0;
    FactStrategy lu;
    lu.fact_tp = LU_FACT;
    qvtest::CaptureStdout out;
    EXPECT_TRUE(s->factorize(lu));
    factors = 8.0 * s->getLUsize();
  } else if (MatSparse_double* s = A->cast2MatSparse_double();
             s && (p.mg->getLinEqSolver_prm(k).solver_classname == "AMG" ||
                   (shared && p.lineq.getSolverPrm().solver_classname == "AMG"))) {
    // the arrays the multigrid routine is first given in 3-D: A and JA of 2 (5n + 3 nnz)
    // entries, IA of 4.4n + 1, U and F of 4.4n, IG of 12.8n
    const double n = s->getNoRows(), nnz = s->getNoNonzeroes(), a = 2 * (5 * n + 3 * nnz);
    factors = 8.0 * (a + 2 * std::floor(4.4 * n)) +
              4.0 * (std::floor(4.4 * n) + 1 + a + n + std::floor(11.8 * n));
  }
  rows += copies * q->nrows;
  return arrayBytesInUse() - before + factors;
}

// The set-up's memory check against the bytes the levels' matrices really take, for every
// storage on 1 to 3 levels in 1-D to 3-D (the band also with pivoting, level 1 solved by
// Gaussian elimination on a copy; the finest level the administrator's or the toolbox's own):
// with the room cut to a byte less than they take the check refuses the hierarchy, with the room
// cut to what they take and their row tables it passes. So no matrix made after the check is
// larger than the check priced it, nor priced far above what it takes.
TEST(MGtools, TheMemoryCheckPricesEveryStorageAsItIsMade) {
  MultilevelMasters ml;
  struct Storage {
    const char* name;
    bool pivoting;
  };
  const Storage storages[] = {{"Mat", false},       {"MatBand", false},         {"MatBand", true},
                              {"MatSparse", false}, {"MatStructSparse", false}, {"MatDiag", false},
                              {"MatTri", false}};
  for (int dim = 1; dim <= 3; ++dim)
    for (int levels = 1; levels <= 3; ++levels)
      for (const Storage& s : storages)
        for (const bool shared : {true, false}) {
          const std::string what = aform("%s%s, %d-D, %d levels, %s finest matrix", s.name,
                                         s.pivoting ? " with pivoting" : "", dim, levels,
                                         shared ? "the administrator's" : "the toolbox's")
                                       .c_str();
          PoissonMGOptions o{levels, "MLIter", "PrecNone"};
          o.dim = dim;
          o.storage = s.name;
          o.pivoting = s.pivoting;
          o.lineqadmMat = shared;
          // A band wider than its matrix is warned about wherever one is made.
          const auto errors = [](const ReportCapture& cap) {
            std::vector<ReportCapture::Report> found;
            for (const ReportCapture::Report& r : cap.reports())
              if (r.location != "MatBand::validAttributes")
                found.push_back(r);
            return found;
          };
          double made = 0, rows = 0;
          {
            ReportCapture cap;
            PoissonMG p(o);
            for (int k = 1; k <= levels; ++k)
              made += levelBytesMade(p, k, shared && k == levels, rows);
            EXPECT_TRUE(errors(cap).empty()) << what << ": " << errors(cap).front().text;
          }
          ASSERT_GT(made, 0) << what;
          {
            PoissonMG p(o, false);
            OpSysUtil::capBytesAvailable(made - 1);
            ReportCapture cap;
            p.initStructure();
            OpSysUtil::capBytesAvailable(HUGE_VAL);
            ASSERT_EQ(cap.reports().size(), 1u) << what;
            EXPECT_EQ(cap.last().location, "MGtools::initStructure") << what;
            EXPECT_NE(
                cap.last().text.find(aform("the matrix type %s of grid level ", s.name).c_str()),
                std::string::npos)
                << what << ": " << cap.last().text;
            EXPECT_FALSE(p.mg->canServeLevels(false)) << what;
          }
          {
            PoissonMG p(o, false);
            // the row tables (and the row starts of a pattern), which the accounting leaves out
            OpSysUtil::capBytesAvailable(made + 8 * rows + 64 * levels);
            ReportCapture cap;
            p.initStructure();
            OpSysUtil::capBytesAvailable(HUGE_VAL);
            EXPECT_TRUE(errors(cap).empty()) << what << ": " << errors(cap).front().text;
          }
        }
}

// The sparse LU's workspace is priced before anything is made, on a level factorized by its level
// solver GaussElim and on a finest level the administrator solves directly (3-D, where the fill
// is well above the matrix), and so are the arrays of the algebraic multigrid routine on a finest
// level the administrator solves by AMG: with the room cut to a byte less than matrices and
// workspaces take the check refuses the hierarchy, naming the factors or the arrays (the LU's
// "at least": its count stops past the room), and the remedies that apply to the sparse storage
// with the answer that chose the solver; with the room cut to what they take and their row
// tables it passes.
TEST(MGtools, TheSparseLUAndAMGWorkspacesArePricedBeforeAnything) {
  MultilevelMasters ml;
  struct Row {
    const char* name;
    int levels;
    const char* solver;
    bool gaussCoarse;
    bool shared; // the finest level uses the administrator's matrix
    bool atLeast;
    const char* remedies;
  };
  const Row rows[] = {
      {"the level solver GaussElim", 1, "MLIter", true, false, true,
       "); an iterative solver makes no factors and fewer grid levels or a coarser grid have "
       "fewer rows (the answers \"coarse grid basic method\", \"no of grid levels\" and "
       "\"gridfile\")"},
      {"the finest level solved directly", 1, "GaussElim", false, true, true,
       "); an iterative solver makes no factors and fewer grid levels or a coarser grid have "
       "fewer rows (the answers \"basic method\", \"no of grid levels\" and \"gridfile\")"},
      {"the finest level solved by AMG", 1, "AMG", false, true, false,
       "); an iterative solver makes no factors and fewer grid levels or a coarser grid have "
       "fewer rows (the answers \"basic method\", \"no of grid levels\" and \"gridfile\")"}};
  for (const Row& row : rows) {
    PoissonMGOptions o{row.levels, row.solver, "PrecNone"};
    o.dim = 3;
    o.cells = 6;
    o.gaussCoarse = row.gaussCoarse;
    o.lineqadmMat = row.shared;
    double made = 0, rowCount = 0;
    {
      PoissonMG p(o);
      for (int k = 1; k <= row.levels; ++k)
        made += levelBytesMade(p, k, row.shared && k == row.levels, rowCount);
    }
    {
      PoissonMG p(o, false);
      OpSysUtil::capBytesAvailable(made - 1);
      ReportCapture cap;
      p.initStructure();
      OpSysUtil::capBytesAvailable(HUGE_VAL);
      ASSERT_EQ(cap.reports().size(), 1u) << row.name;
      EXPECT_EQ(cap.last().location, "MGtools::initStructure") << row.name;
      const std::string named = std::string(row.solver) == "AMG"
                                    ? " and the arrays its solver AMG works in, more than"
                                    : " and the factors its solver GaussElim makes, more than";
      EXPECT_NE(cap.last().text.find(named), std::string::npos)
          << row.name << ": " << cap.last().text;
      // The sparse LU's count stops past the room: what it needs is at least that; the room of
      // the arrays of AMG is counted whole. The sparse storage is not offered to itself.
      EXPECT_EQ(cap.last().text.find(" needs at least ") != std::string::npos, row.atLeast)
          << row.name << ": " << cap.last().text;
      EXPECT_NE(cap.last().text.find(row.remedies), std::string::npos)
          << row.name << ": " << cap.last().text;
    }
    {
      PoissonMG p(o, false);
      OpSysUtil::capBytesAvailable(made + 8 * rowCount + 64 * row.levels);
      ReportCapture cap;
      p.initStructure();
      OpSysUtil::capBytesAvailable(HUGE_VAL);
      EXPECT_TRUE(cap.reports().empty()) << row.name << ": " << cap.last().text;
      EXPECT_TRUE(p.mg->canServeLevels(false)) << row.name;
    }
  }
}

// Hierarchies the room a matrix may take cannot hold, refused before any matrix is made, naming
// the level: two dense levels that each fit in the room alone but not together (the room cut to
// the finest level's matrix: the report names the levels below it); and one dense level that
// needs three quarters of the memory the run may have, less than all of it but more than the
// half a matrix may take (the solves need the other half).
TEST(MGtools, HierarchiesBeyondTheRoomAreRefused) {
  MultilevelMasters ml;
  struct Row {
    const char* name;
    int levels;
    int cells;
    double cap; // the room cut to this (bytes; 0: cut to the finest level alone)
    std::vector<std::string> refusal;
  };
  double memory = OpSysUtil::physicalMemory();
  if (const double limit = memorylimit::controlGroupLimit(); limit > 0)
    memory = std::min(memory, limit);
  // n rows of n + 1 entries (the row table) at three quarters of the memory
  const int side = int(std::sqrt(0.75 * memory / 8.0)) - 1;
  const int halfCells = int(std::sqrt(double(side))) - 1;
  const std::vector<Row> rows = {
      {"two levels together",
       2,
       8,
       0,
       {"the matrix type Mat of grid level 2 of 2 needs ", "for its 289 rows",
        ", less the 5.31e-05 GB of the levels below it)"}},
      {"three quarters of the memory",
       1,
       halfCells,
       HUGE_VAL,
       {"the matrix type Mat of grid level 1 of 1 needs ",
        aform("for its %d rows", (halfCells + 1) * (halfCells + 1)).c_str(),
        aform("more than the %s a matrix", aform("%.3g GB", memory / 2e9).c_str()).c_str()}},
  };
  for (const Row& row : rows) {
#if QV_ADDRESS_CHECKED
    if (row.cap == HUGE_VAL)
      continue; // a check that let it through would make the matrix
#endif
    PoissonMGOptions o{row.levels, "MLIter", "PrecNone"};
    o.cells = row.cells;
    o.storage = "Mat";
    o.lineqadmMat = false;
    o.gaussCoarse = false;
    double room = row.cap;
    if (room == 0) {
      PoissonMG p(o);
      double below = 0, belowRows = 0, finestRows = 0;
      for (int k = 1; k < row.levels; ++k)
        below += levelBytesMade(p, k, false, belowRows);
      room = levelBytesMade(p, row.levels, false, finestRows) + 8 * finestRows + 64;
      ASSERT_GT(below, 0) << row.name;
      ASSERT_GT(room, below + 8 * belowRows + 64) << row.name << ": each level alone fits";
    }
    PoissonMG p(o, false);
    OpSysUtil::capBytesAvailable(room);
    ReportCapture cap;
    p.initStructure();
    OpSysUtil::capBytesAvailable(HUGE_VAL);
    ASSERT_EQ(cap.reports().size(), 1u) << row.name;
    EXPECT_EQ(cap.last().location, "MGtools::initStructure") << row.name;
    for (const std::string& part : row.refusal)
      EXPECT_NE(cap.last().text.find(part), std::string::npos)
          << row.name << ": " << part << " in " << cap.last().text;
    EXPECT_FALSE(p.mg->canServeLevels(false)) << row.name;
  }
}

// The figures the room of the next test's runs is made of (in place of the system's).
Matrix_double::MemoryFigures givenFigures;

// The room a matrix may take is half the least of the machine's memory and the memory limit of
// the run's control group, or what the address space leaves where that is less: with the figures
// given to the room in place of the system's, two dense levels (a machine of 64 GB, no limit) pass
// the set-up's check; a control-group limit whose half is a byte less than the levels' matrices
// take (on the same machine) refuses them, naming the limit, as does a machine of that memory or
// an address space that leaves that little; a limit whose half holds them and their row tables
// lets them pass. A limit between half and all of the machine's memory is halved too: on a
// machine whose half holds the levels, a limit above that half whose half does not refuses them.
TEST(MGtools, TheControlGroupsLimitBoundsTheRoom) {
  MultilevelMasters ml;
  PoissonMGOptions o{2, "MLIter", "PrecNone"};
  o.cells = 8;
  o.storage = "Mat";
  o.lineqadmMat = false;
  o.gaussCoarse = false;
  double made = 0, need = 0; // the levels' matrices, and with their row tables
  {
    PoissonMG p(o);
    double rows = 0;
    for (int k = 1; k <= 2; ++k)
      made += levelBytesMade(p, k, false, rows);
    need = made + 8 * rows + 64 * 2;
  }
  const double machine = 64e9;
  // A machine whose half holds the levels and their row tables, and a limit of more than that
  // half whose half is a byte less than the levels' matrices.
  const double holding = 2 * need, above = 2 * made - 2;
  ASSERT_GT(above, holding / 2);
  ASSERT_LT(above, holding);
  struct Row {
    Matrix_double::MemoryFigures figures;
    const char* bound; // named by the refusal; null: the levels pass
  };
  const Row rows[] = {
      {{machine, 0, HUGE_VAL}, nullptr},
      {{machine, 2 * need, HUGE_VAL}, nullptr},
      {{machine, 2 * made - 2, HUGE_VAL}, "half the memory limit of the run's control group"},
      {{2 * made - 2, 0, HUGE_VAL}, "half the memory of the machine"},
      {{2 * made - 2, machine, HUGE_VAL}, "half the memory of the machine"},
      {{machine, machine, made - 1}, "what the run's address-space limit leaves"},
      {{holding, 0, HUGE_VAL}, nullptr},
      {{holding, above, HUGE_VAL}, "half the memory limit of the run's control group"},
  };
  for (const Row& row : rows) {
    const std::string what = aform("machine %.0f, limit %.0f, mappable %g", row.figures.machine,
                                   row.figures.groupLimit, row.figures.mappable)
                                 .c_str();
    givenFigures = row.figures;
    Matrix_double::setMemoryFigures([] { return givenFigures; });
    PoissonMG p(o, false);
    ReportCapture cap;
    p.initStructure();
    Matrix_double::setMemoryFigures(nullptr);
    if (!row.bound) {
      EXPECT_TRUE(cap.reports().empty()) << what << ": " << cap.last().text;
      EXPECT_TRUE(p.mg->canServeLevels(false)) << what;
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u) << what;
    EXPECT_EQ(cap.last().location, "MGtools::initStructure") << what;
    EXPECT_NE(cap.last().text.find(
                  aform("a matrix may take in this run (%s, less the ", row.bound).c_str()),
              std::string::npos)
        << what << ": " << cap.last().text;
    EXPECT_FALSE(p.mg->canServeLevels(false)) << what;
    // A set-up made again of answers whose set-up passed is not checked against the room.
    Matrix_double::setMemoryFigures([] { return givenFigures; });
    PoissonMG again(o, false);
    ReportCapture none;
    again.mg->initStructure(true, false);
    Matrix_double::setMemoryFigures(nullptr);
    EXPECT_TRUE(none.reports().empty()) << what << ": " << none.last().text;
    EXPECT_TRUE(again.mg->canServeLevels(false)) << what;
  }
}

// Transfers go between neighbouring levels only; storage is counted once, work both ways.
TEST(MGtools, TransfersBetweenNeighboursOnly) {
  MultilevelMasters ml;
  PoissonMG p({3});
  MGtools& mg = *p.mg;
  EXPECT_EQ(mg.getStorageTransfer(2, 1), 0.0);
  EXPECT_GT(mg.getStorageTransfer(1, 2), 0.0);
  EXPECT_EQ(mg.getWorkTransfer(2, 1, APPLY_PREC_WORK), mg.getWorkTransfer(1, 2, APPLY_PREC_WORK));
  EXPECT_EQ(mg.getWorkTransfer(3, 1, APPLY_PREC_WORK), 0);
  const int n3 = mg.getDof(3).getTotalNoDof(), n1 = mg.getDof(1).getTotalNoDof();
  Handle<Vec_double> a(new Vec_double(n3)), c(new Vec_double(n1));
  a->fill(1.0);
  LinEqVector from(*a), to(*c);
  ReportCapture cap;
  EXPECT_THROW(mg.transfer(from, 3, to, 1, false, CYCLE_TRANSFER), QvException);
  ASSERT_EQ(cap.count(ReportCapture::FATAL), 1u);
  EXPECT_EQ(cap.last().location, "MGtools:: transfer");
  EXPECT_EQ(cap.last().text, "from 3 to 1");
}

// The toolbox's menu with the administrator's, answered as given, and a toolbox on a simulator
// that assembles nothing.
struct ToolboxMenu {
  qvtest::CommandLine line{{"qvtest"}};
  MenuSystem menu;
  LinEqAdmFE lineq{EXTERNAL_SOLUTION};
  class NoFEM : public FEM {
  } fem;
  MGtools mg{fem, "MGtools"};
  explicit ToolboxMenu(std::vector<std::pair<const char*, const char*>> answers) {
    LinEqAdm::allowMenuChanges();
    LinEqAdm::fullMenu(true, 1);
    menu.init("Test", "TEST");
    LinEqAdmFE::defineStatic(menu, 1);
    MGtools::defineStatic(menu, 1, false);
    for (const auto& [item, answer] : answers)
      menu.set(item, answer);
    lineq.scan(menu);
    mg.attach(lineq);
  }
};

// With the default answers: one unknown per node, one sweep each way, and the coarsest level
// runs the smoother's method.
TEST(MGtools, DefaultAnswers) {
  MultilevelMasters ml;
  ToolboxMenu t({{"smoother basic method", "SSOR"}, {"coarse grid basic method", "ConjGrad"}});
  MGtools& mg = t.mg;
  EXPECT_TRUE(mg.scan(t.menu));
  EXPECT_EQ(mg.getNoOfSweeps(PRE_SMOOTHING), 1);
  EXPECT_EQ(mg.getNoOfSweeps(POST_SMOOTHING), 1);
  EXPECT_EQ(mg.getNoOfSpaces(), 1);
  EXPECT_EQ(mg.getLinEqSolver_prm(1).solver_classname, "SSOR");
  EXPECT_EQ(mg.comment(), "MGtools");
  EXPECT_TRUE(mg.ok(1));
}

// Grid answers that build no usable level: scan reports it and fails, the toolbox stays
// empty, and what needs the levels is refused or stops the run with a message.
TEST(MGtools, NoGridLevelsNoToolbox) {
  MultilevelMasters ml;
  const std::pair<const char*, const char*> cases[] = {
      {"no of grid levels", "0"},
      {"no of grid levels", "-3"},
      {"no of grid levels", "abc"},
  };
  for (const auto& answer : cases) {
    ToolboxMenu t({answer});
    ReportCapture cap;
    EXPECT_FALSE(t.mg.scan(t.menu)) << answer.second;
    ASSERT_GE(cap.count(ReportCapture::ERROR), 2u) << answer.second;
    EXPECT_EQ(cap.last().location, "MGtools::scan");
    EXPECT_NE(cap.last().text.find("the multigrid toolbox is not set up"), std::string::npos);
    EXPECT_EQ(t.mg.getNoOfSpaces(), 0);
    cap.clear();
    t.mg.initStructure();
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "MGtools::initStructure");
    EXPECT_THROW(t.mg.getMLSolver(), QvException);
    ASSERT_EQ(cap.count(ReportCapture::FATAL), 1u);
    EXPECT_EQ(cap.last().location, "MGtools::getMLSolver");
  }
}

// insertEssBC2zero zeroes exactly the unknowns with essential conditions; a vector of another
// length is reported and left alone; a level without conditions is left alone.
TEST(MGtools, InsertEssBC2zeroClearsThePrescribedUnknowns) {
  MultilevelMasters ml;
  PoissonMG p({2});
  MGtools& mg = *p.mg;
  for (int level = 1; level <= 2; ++level) {
    p.mgFillEssBC(level);
    const DegFreeFE& d = mg.getDof(level);
    const GridFE& g = d.grid();
    VecSimple_double v(d.getTotalNoDof());
    for (int i = 1; i <= v.size(); ++i)
      v(i) = i + 0.5;
    mg.insertEssBC2zero(v, level);
    int zeros = 0;
    for (int n = 1; n <= g.getNoNodes(); ++n) {
      EXPECT_EQ(v(n), g.boNode(n) ? 0.0 : n + 0.5) << level << " " << n;
      zeros += g.boNode(n);
    }
    // The square of 2 x 2 boxes and its refinement: 8 and 16 boundary nodes.
    EXPECT_EQ(zeros, level == 1 ? 8 : 16);
  }
  ReportCapture cap;
  VecSimple_double shorter(3);
  shorter.fill(1.0);
  mg.insertEssBC2zero(shorter, 1);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "DegFreeFE::getEssBC");
  EXPECT_EQ(cap.last().text, "vector has length 3 while DegFreeFE object has 9 dofs.");
  EXPECT_EQ(shorter(1), 1.0);
  mg.getDof(1).initEssBC();
  VecSimple_double free(9);
  free.fill(1.0);
  mg.insertEssBC2zero(free, 1);
  EXPECT_EQ(free(1), 1.0);
}

// Restriction is the transposed prolongation whatever the transfer is for: on levels without
// hanging nodes the coarse entries at prescribed values keep what the defect gives them (the
// coarse rows of those entries are identities, no other row sees their columns, and zeroing them
// saves no cycle).
TEST(MGtools, RestrictionIsTheSameForEveryTransferMode) {
  MultilevelMasters ml;
  PoissonMG p({2});
  MGtools& mg = *p.mg;
  const int n2 = mg.getDof(2).getTotalNoDof(), n1 = mg.getDof(1).getTotalNoDof();
  Handle<Vec_double> fine(new Vec_double(n2)), a(new Vec_double(n1)), b(new Vec_double(n1));
  fine->fill(1.0);
  LinEqVector from(*fine), cycle(*a), nested(*b);
  mg.transfer(from, 2, cycle, 1, false, CYCLE_TRANSFER);
  mg.transfer(from, 2, nested, 1, false, NESTED_TRANSFER);
  for (int n = 1; n <= n1; ++n) {
    EXPECT_EQ((*a)(n), (*b)(n)) << n;
    EXPECT_GT((*a)(n), 1.0) << n; // each coarse node gathers itself and its fine neighbours
  }
}
