// A Poisson simulator on the multigrid toolbox, for the toolbox's tests and the multigrid
// benchmark: -Laplace(u) = f on the unit square (cube), u = g on the boundary with
// u = sin(pi x) sin(pi y) + x y (in 3-D sin(pi x) sin(pi y) sin(pi z), in 1-D sin(pi x) + x),
// linear triangles (tetrahedra, or another 3-D element type; 1-D segments) on uniformly refined
// levels of a box grid of cells x cells (x cells) boxes; the solver, preconditioner, sweeps and
// smoother from the menu, the coarsest level solved by Gaussian elimination (or the smoother's
// method). Every level's essential values come from mgFillEssBC.
#pragma once

#include <cmath>
#include <vector>

#include "TestSupport.h"
#include "bt/Format.h"
#include "fem/DegFreeFE.h"
#include "fem/FEM.h"
#include "fem/FiniteElement.h"
#include "fem/GridFE.h"
#include "fem/LinEqAdmFE.h"
#include "la/Vec.h"
#include "linsol/gen/IterativeSolver.h"
#include "linsol/gen/LinEqAdm.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/alg/MLIter.h"
#include "multilevel/alg/PrecML.h"
#include "multilevel/udc/MGtools.h"

namespace mltest {

struct PoissonMGOptions {
  int levels = 3;
  const char* solver = "MLIter";
  const char* prec = "PrecNone";
  const char* sweeps = "[1,1]";
  const char* smoother = "SSOR";
  double tol = 1e-10; // relative residual
  int dim = 2;
  int cells = 2;                             // boxes per side of the coarsest grid
  bool lineqadmMat = true;                   // the finest level uses the administrator's matrix
  const char* relaxation = "1.0";            // of SOR and SSOR smoothers
  const char* monitor = "CMRelTrueResidual"; // b - A x recomputed; "CMRelResidual": the solver's
  GridCollector* grids = nullptr;            // levels made by the caller (then no grid answers)
  const char* storage = "MatSparse";         // every level's matrix type
  const char* element3 = "ElmT4n3D";         // the elements of the 3-D box
  bool gaussCoarse = true; // Gaussian elimination on level 1; else the smoother's method
  bool pivoting = false;   // the answer "pivoting allowed" of every level's matrix
};

class PoissonMG : public FEM {
public:
  qvtest::CommandLine line{{"qvtest"}}; // the menu reads the program's command line
  MenuSystem menu;
  Vec_double u; // before the administrator that refers to it
  LinEqAdmFE lineq{EXTERNAL_SOLUTION};
  Handle_MGtools mg;
  int dim;
  std::vector<int> assembled; // the levels in the order mgFillEssBC was asked for them
  std::vector<int> levelDuringAssembly;
  bool record = true; // record the levels (the tests) or not (the benchmark)

  double exact(const GridFE& g, int n) const {
    const double x = g.getCoor(n, 1);
    if (dim == 1)
      return std::sin(M_PI * x) + x;
    const double y = g.getCoor(n, 2);
    if (dim == 3)
      return std::sin(M_PI * x) * std::sin(M_PI * y) * std::sin(M_PI * g.getCoor(n, 3));
    return std::sin(M_PI * x) * std::sin(M_PI * y) + x * y;
  }

  // The menu answered and read: the grid hierarchy is made here. The multilevel factories must
  // be installed (init_multilevel) for the multilevel names.
  explicit PoissonMG(const PoissonMGOptions& o, bool structure = true) : dim(o.dim) {
    LinEqAdm::allowMenuChanges();
    LinEqAdm::fullMenu(true, 1);
    menu.init("Test", "TEST");
    LinEqAdmFE::defineStatic(menu, 1);
    MGtools::defineStatic(menu, 1, false);
    menu.set("matrix type", o.storage);
    menu.set("basic method", o.solver);
    menu.set("max iterations", "200");
    menu.set("startvector mode", "ZERO_START");
    menu.set("preconditioning type", o.prec);
    menu.set("no of additional convergence monitors", "1");
    menu.set("#1: convergence monitor name", o.monitor);
    menu.set("#1: convergence tolerance", aform("%g", o.tol));
    const int c = o.cells;
    menu.set("pivoting allowed", o.pivoting ? "true" : "false");
    menu.set("gridfile",
             o.dim == 3 ? aform("P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=%s "
                                "div=[%d,%d,%d] grading=[1,1,1]",
                                o.element3, c, c, c)
             : o.dim == 1
                 ? aform("P=PreproBox | d=1 [0,1] | d=1 e=ElmB2n1D div=[%d] grading=[1]", c)
                 : aform("P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[%d,%d] "
                         "grading=[1,1]",
                         c, c));
    menu.set("refinement", o.dim == 3 ? "[2,2,2]" : o.dim == 1 ? "[2]" : "[2,2]");
    menu.set("no of grid levels", aform("%d", o.levels));
    menu.set("sweeps", o.sweeps);
    menu.set("smoother basic method", o.smoother);
    menu.set("smoother relaxation parameter", o.relaxation);
    menu.set("coarse grid solver", o.gaussCoarse ? "true" : "false");
    menu.set("coarse grid basic method", "GaussElim");
    lineq.scan(menu);
    mg.rebind(o.grids ? new MGtools(*this, *o.grids, "MGtools") : new MGtools(*this, "MGtools"));
    mg->useLinEqAdmMat(o.lineqadmMat);
    mg->attach(lineq);
    mg->scan(menu);
    if (MLIter* it = lineq.getSolver().cast2MLIter())
      it->attach(mg->getMLSolver());
    if (String(o.prec) == "PrecML")
      lineq.getPrec(true)->cast2PrecML()->attach(mg->getMLSolver());
    if (structure)
      initStructure();
  }

  // The toolbox's level structure and the solution vector on the finest level.
  void initStructure() {
    mg->initStructure();
    u.redim(mg->getDof(mg->getNoOfSpaces()).getTotalNoDof());
    u.fill(0.0);
    lineq.attach(u);
  }

  void mgFillEssBC(int level) override {
    if (record) {
      assembled.push_back(level);
      levelDuringAssembly.push_back(mg->getCorrentGridLevel());
    }
    DegFreeFE& d = mg->getDof(level);
    const GridFE& g = d.grid();
    d.initEssBC();
    for (int n = 1; n <= g.getNoNodes(); ++n)
      if (g.boNode(n))
        d.fillEssBC(n, 1, exact(g, n));
  }

  void integrands(ElmMatVec& em, const FiniteElement& fe) override {
    if (record)
      levelDuringAssembly.push_back(mg->getCorrentGridLevel());
    const int nbf = fe.getNoBasisFunc(), nsd = fe.getNoSpaceDim();
    const double w = fe.detJxW();
    const Ptv0ddouble& x = fe.getGlobalEvalPt();
    double f = nsd * M_PI * M_PI;
    for (int d = 1; d <= nsd; ++d)
      f *= std::sin(M_PI * x(d));
    // Rows of the derivatives and of the element matrix (one-based): tests compile unoptimized.
    const double* const* dN = fe.dN().getPtr1();
    const double* N = fe.N().getPtr0() - 1;
    double* const* A = em.A.getPtr1();
    for (int i = 1; i <= nbf; ++i) {
      for (int j = 1; j <= nbf; ++j) {
        double s = 0;
        for (int d = 1; d <= nsd; ++d)
          s += dN[i][d] * dN[j][d];
        A[i][j] += s * w;
      }
      em.b(i) += f * N[i] * w;
    }
  }

  // Assembles every level and solves; true on convergence.
  bool solve() {
    mg->makeSystemMl(false);
    return lineq.solve(true);
  }
  int iterations() { return lineq.getSolver().cast2IterativeSolver()->getItCount(); }
};

} // namespace mltest
