// The finite-element simulator base: a Poisson simulator's convergence under refinement for
// linear and quadratic elements, the patch test in every storage with direct and iterative
// solvers, the one-element-type assembly path, the log lines and the base's fatal errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../cases/PoissonSim.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/ElmDef_prm.h"
#include "fem/ElmT3n2D.h"
#include "fem/FEM.h"
#include "fem/LinEqAdmFE.h"
#include "fem/SolverAdminUtil.h"
#include "la/LaTestUtil.h"
#include "la/MatSparse.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {

using GridMaker = void (*)(GridFE&, int);
void tri(GridFE& g, int n) {
  asmtest::triGrid(g, n, n);
}
void quad(GridFE& g, int n) {
  asmtest::quadGrid(g, n, n);
}
void tri6(GridFE& g, int n) {
  asmtest::quadraticGrid(g, n, n, true);
}
void quad9(GridFE& g, int n) {
  asmtest::quadraticGrid(g, n, n, false);
}

// Every test runs in a scratch directory (the log) with a command line (the options).
class FEMTest : public ::testing::Test {
protected:
  qvtest::ScratchDir dir;
  latest::FakeCommandLine line;
};

using asmtest::Admin;

} // namespace

TEST_F(FEMTest, ConvergenceUnderRefinement) {
  struct Case {
    const char* type;
    GridMaker make;
    int coarsest; // squares per side; halved spacing twice
    double l2lo, l2hi, h1lo, h1hi;
  };
  const Case cases[] = {
      {"ElmT3n2D", tri, 8, 3.7, 4.3, 1.8, 2.2},
      {"ElmB4n2D", quad, 8, 3.7, 4.3, 1.8, 2.2},
      {"ElmT6n2D", tri6, 4, 7.0, 9.0, 3.6, 4.4},
      {"ElmB9n2D", quad9, 4, 7.0, 9.0, 3.6, 4.4},
  };
  for (const Case& c : cases) {
    std::vector<double> l2, h1;
    for (int n : {c.coarsest, 2 * c.coarsest, 4 * c.coarsest}) {
      GridFE g;
      c.make(g, n);
      ASSERT_EQ(g.getElmType(1), c.type);
      PoissonSim sim; // its solution outlives the administrator, which refers to it
      Admin a("MatSparse", "GaussElim");
      sim.setGrid(g);
      ASSERT_TRUE(sim.solve(a.lineq)) << c.type;
      double e0 = 0, e1 = 0;
      sim.errors(e0, e1);
      l2.push_back(e0);
      h1.push_back(e1);
    }
    for (size_t k = 1; k < l2.size(); ++k) {
      EXPECT_GE(l2[k - 1] / l2[k], c.l2lo) << c.type << " L2 " << k;
      EXPECT_LE(l2[k - 1] / l2[k], c.l2hi) << c.type << " L2 " << k;
      EXPECT_GE(h1[k - 1] / h1[k], c.h1lo) << c.type << " H1 " << k;
      EXPECT_LE(h1[k - 1] / h1[k], c.h1hi) << c.type << " H1 " << k;
    }
  }
}

TEST_F(FEMTest, LinearSolutionInEveryStorageAndSolver) {
  struct Case {
    const char* storage;
    const char* solver;
    const char* prec;
  };
  const Case cases[] = {
      {"MatBand", "GaussElim", "PrecNone"},        {"MatSparse", "GaussElim", "PrecNone"},
      {"MatSparse", "ConjGrad", "PrecRILU"},       {"MatSparse", "GMRES", "PrecSSOR"},
      {"MatStructSparse", "BiCGStab", "PrecNone"}, {"MatStructSparse", "ConjGrad", "PrecJacobi"},
  };
  const GridMaker grids[] = {tri, quad, tri6, quad9};
  for (const Case& c : cases)
    for (GridMaker make : grids) {
      GridFE g;
      make(g, 4);
      PoissonSim sim(PoissonSim::LINEAR);
      Admin a(c.storage, c.solver, c.prec);
      // General sparse storage through a field's numbering (the structured offsets and the
      // band width belong to the special numbering), the others through the special one.
      sim.setGrid(g, std::string(c.storage) == "MatSparse");
      ReportCapture cap;
      ASSERT_TRUE(sim.solve(a.lineq)) << c.storage << " " << c.solver;
      EXPECT_LE(sim.maxNodalError(), 1e-10)
          << c.storage << " " << c.solver << " " << g.getElmType(1).c_str();
      for (const auto& r : cap.reports())
        EXPECT_EQ(r.location, "MenuItemBase::ambigousCommand") << r.text;
    }
}

TEST_F(FEMTest, LogLinesAndScreenLine) {
  GridFE g;
  asmtest::triGrid(g, 2, 2);
  {
    PoissonSim first;
    PoissonSim second(PoissonSim::LINEAR);
    second.setGrid(g);
    Admin a("MatSparse", "GaussElim");
    second.solve(a.lineq);
    qvtest::SetForScope<int> v(verbose, 1);
    qvtest::CaptureStdout out;
    second.solve(a.lineq);
    EXPECT_NE(out.text().find("  FEM::makeSystem (standard): CPU time= "), std::string::npos);
    EXPECT_NE(out.text().find(" basis func evals (total), "), std::string::npos);
    EXPECT_NE(out.text().find(" Jacobian calc (pr. elm.)\n"), std::string::npos);
    EXPECT_GE(second.getCPUtime4makeSystem(), 0.0);
  }
  const std::string log = qvtest::readFile(logfile_name.c_str());
  auto count = [&](const std::string& s) {
    int k = 0;
    for (size_t p = log.find(s); p != std::string::npos; p = log.find(s, p + 1))
      ++k;
    return k;
  };
  EXPECT_EQ(count("\nOptimizations in class FEM:  FEM::optimize=false\n"), 2);
  EXPECT_EQ(count("CPU FEM::makeSystem (standard): "), 2);
}

TEST_F(FEMTest, OneElementTypePathGivesTheStandardSystem) {
  GridFE g;
  asmtest::quadGrid(g, 3, 3);
  PoissonSim sim;
  sim.setGrid(g);
  Admin a("MatSparse", "GaussElim");
  a.lineq.attach(sim.u);
  sim.makeSystem(*sim.dof, a.lineq, true, true, true);
  const MatSparse_double& S = a.lineq.Al().getMatSparse(1, 1);
  std::vector<double> standard(S.startOfAlloc(), S.startOfAlloc() + S.size());
  std::vector<double> b(a.lineq.b().getNoEntries());
  for (size_t i = 0; i < b.size(); ++i)
    b[i] = a.lineq.bl().getVec(1)(int(i) + 1);
  ReportCapture cap;
  sim.makeSystem(*sim.dof, a.lineq, true, true, false);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.last().text, "FEM::makeSystem (standard version) 5th arg false:\nlittle effect "
                             "now of this optimization");
  const MatSparse_double& T = a.lineq.Al().getMatSparse(1, 1);
  for (int k = 1; k <= T.size(); ++k)
    EXPECT_NEAR(T(k), standard[size_t(k - 1)], 1e-13);
  for (size_t i = 0; i < b.size(); ++i)
    EXPECT_NEAR(a.lineq.bl().getVec(1)(int(i) + 1), b[i], 1e-13);
}

TEST_F(FEMTest, BaseOperationsEndTheRun) {
  struct NoIntegrands : FEM {};
  GridFE g;
  asmtest::triGrid(g, 1, 1);
  DegFreeFE dof(g, 1);
  NoIntegrands sim;
  Admin a("MatSparse", "GaussElim");
  ReportCapture cap;
  EXPECT_THROW(sim.makeSystem(dof, a.lineq), QvException);
  EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
  EXPECT_EQ(cap.last().location, "FEM:: integrands (ElmMatVec& elmat, const FiniteElement& fe)");
  EXPECT_THROW(sim.fillEssBC(), QvException);
  EXPECT_EQ(cap.last().location, "fillEssBC ()");
  EXPECT_EQ(cap.last().text, "This routine is not implemented in subclass of FEM.\n");
  EXPECT_THROW(sim.mgFillEssBC(2), QvException);
  EXPECT_EQ(cap.last().location, "mgFillEssBC (SpaceId grid_level)");
  EXPECT_STREQ(sim.getInfo(), "FEM");
  EXPECT_EQ(sim.cast2MxFEM(), nullptr);
}

TEST_F(FEMTest, OptimizeOptionAndAGridWithoutElements) {
  {
    qvtest::CommandLine opt({"qvtest_fem", "--FEM::optimize", "true"});
    qvtest::SetForScope<bool> keep(FEM::optimize, false);
    PoissonSim sim;
    EXPECT_TRUE(FEM::optimize);
  }
  EXPECT_FALSE(FEM::optimize);
  // No elements: the per-element count of the screen line is 0, not a division by zero.
  GridFE g;
  g.redim(2, 1, 0, 3, 1, 3, true);
  g.setElmType(String("ElmT3n2D"));
  PoissonSim sim;
  Admin a("MatSparse", "GaussElim");
  qvtest::SetForScope<int> v(verbose, 1);
  qvtest::CaptureStdout out;
  ReportCapture cap;
  sim.setGrid(g);
  a.lineq.attach(sim.u);
  sim.makeSystem(*sim.dof, a.lineq);
  EXPECT_NE(out.text().find("0 basis func evals (total), 0 Jacobian calc (pr. elm.)\n"),
            std::string::npos)
      << out.text();
  for (const auto& r : cap.reports())
    EXPECT_EQ(r.kind, ReportCapture::ERROR) << r.location << ": " << r.text;
}

namespace {

// A linear triangle whose parameters the application sets, made by a toolbox's element
// factory in place of the catalogue's triangle.
struct AppTriangle : ElmT3n2D {
  bool applicationDepPrms() override { return true; }
};
struct AppElmDef_prm : ElmDef_prm {
  ElmDef_prm* clone() const override { return new AppElmDef_prm(); }
  ElmDef* create() const override { return type == 9 ? new AppTriangle() : ElmDef_prm::create(); }
};

// Records the element types it was asked to complete.
struct Customizer : FEM {
  std::vector<std::string> names;
  std::vector<const ElmDef*> defs;
  void customizeElmDef(ElmDef& def, const String& name) override {
    names.push_back(name.c_str());
    defs.push_back(&def);
  }
};

} // namespace

// An element type with application parameters is handed to the simulator whenever the context
// looks the type up; catalogue types, loads without a simulator and the loads that attach rules
// are not; the base simulator refuses the call.
TEST_F(FEMTest, ElementTypesWithApplicationParametersAreCompletedByTheSimulator) {
  GridFE g;
  asmtest::triGrid(g, 2, 1);
  AppElmDef_prm toolbox;
  ElmDef_prm::registerPrmSubclass(toolbox);
  FiniteElement fe(g, true);
  ElmDef_prm::unregisterPrmSubclass();
  FiniteElement catalogue(g, true);
  Customizer sim;
  fe.redim(1, &sim);
  ASSERT_EQ(sim.names, std::vector<std::string>{"ElmT3n2D"});
  EXPECT_EQ(sim.defs[0], &fe.getElmDef());
  for (int e = 2; e <= g.getNoElms(); ++e)
    fe.redim(e, &sim); // one element type: looked up once
  EXPECT_EQ(sim.names.size(), 1u);
  fe.init();
  fe.redim(3, nullptr);
  EXPECT_EQ(sim.names.size(), 1u);
  fe.init();
  fe.refill(2, &sim, true, true);
  EXPECT_EQ(sim.names.size(), 2u);
  catalogue.redim(1, &sim);
  EXPECT_EQ(sim.names.size(), 2u);

  struct Plain : FEM {
  } plain;
  fe.init();
  ReportCapture cap;
  EXPECT_THROW(fe.redim(1, &plain), QvException);
  EXPECT_EQ(cap.last().location, "FEM::customizeElmDef");
  EXPECT_EQ(cap.last().text, "Must be implemented in the application class, derived from FEM.");
}
