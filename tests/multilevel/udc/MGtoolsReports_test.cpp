// What the multigrid toolbox says about itself: its printout before and after the level
// structure exists, its parameter printout, the settings another toolbox takes over, and every
// report of its check on level 2 and above with the result each leads to.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "multilevel/udc/MultilevelMasters.h"
#include "multilevel/udc/PoissonMG.h"

using mltest::PoissonMG;
using mltest::PoissonMGOptions;

namespace {

using Masters = mltest::MultilevelMasters;

// The toolbox's tables, reached through pointers to its members.
struct Inside : MGtools {
  static VecSimplest_Handle_LinEqMatrix& matricesOf(MGtools& m) { return m.*(&Inside::matrices); }
  static VecSimplest_Handle_Proj& projsOf(MGtools& m) { return m.*(&Inside::projs); }
  static VecSimplest_Handle_Matrix_prm_double& matrixPrmsOf(MGtools& m) {
    return m.*(&Inside::matrix_prms);
  }
  static VecSimplest_Handle_LinEqVector& solsOf(MGtools& m) { return m.*(&Inside::sols); }
  static VecSimplest_Handle_LinEqVector& rhssOf(MGtools& m) { return m.*(&Inside::rhss); }
  static VecSimplest_Handle_LinEqSolver& solversOf(MGtools& m) { return m.*(&Inside::solvers); }
  static VecSimplest_Handle_LinEqSolver_prm& solverPrmsOf(MGtools& m) {
    return m.*(&Inside::solver_prms);
  }
  static VecSimplest_Handle_LinEqSystemStd& systemsOf(MGtools& m) { return m.*(&Inside::systems); }
  static VecSimplest_Handle_DegFreeFE& dofsOf(MGtools& m) { return m.*(&Inside::dofs); }
  static Handle_MLSolver& mlsolverOf(MGtools& m) { return m.*(&Inside::mlsolver); }
  static Handle_LinEqAdmFE& lineqadmOf(MGtools& m) { return m.*(&Inside::lineqadm); }
};

std::string printed(MGtools& mg, int level) {
  return qvtest::written([&](Os& os) { mg.print(os, level); });
}

} // namespace

// print: the description, the method and the grids; "not initiated" before the structure; on
// level 2 the systems, the level solvers and the projections.
TEST(MGtoolsReports, Print) {
  Masters ml;
  PoissonMG p({3}, false);
  MGtools& mg = *p.mg;
  const std::string head =
      "MGtools\nMultilevel method: " + std::string(mg.getMLSolver().description().c_str()) + "\n";
  auto grids = [&mg](int level) { return qvtest::printed(mg.getGridCollector(), level); };
  EXPECT_EQ(printed(mg, 1), head + grids(1) + "The datastructure has not been initiated yet \n");
  p.initStructure();
  p.mg->makeSystemMl(false);
  EXPECT_EQ(printed(mg, 1), head + grids(1));
  std::string want = head + grids(2) + "LinEqSystem on grid level number: 1\n" +
                     "LinEqSystem on grid level number: 2\n";
  for (int i = 1; i <= 3; ++i)
    want += "LinEqSolver on grid level number: " + std::to_string(i) + "\n" +
            qvtest::written([&](Os& os) { Inside::solversOf(mg)(i)->debugPrint(os, 2); });
  want += " projection (1)   ok\n projection (2)   ok\n";
  EXPECT_EQ(printed(mg, 2), want);
  // A toolbox that fails its check prints nothing.
  MGtools bare(p, "bare");
  ReportCapture cap;
  EXPECT_EQ(printed(bare, 1), "");
  EXPECT_EQ(cap.last().text, "Attach or initialize a GridCollector object");
}

// printParameters: the coarsest grid, the method, its parameters, then the finest level's
// (smoother) and the coarsest level's solver parameters.
TEST(MGtoolsReports, PrintParameters) {
  Masters ml;
  PoissonMGOptions o;
  o.smoother = "SOR";
  PoissonMG p(o);
  MGtools& mg = *p.mg;
  ASSERT_EQ(mg.getLinEqSolver_prm(3).solver_classname, "SOR");
  ASSERT_EQ(mg.getLinEqSolver_prm(1).solver_classname, "GaussElim");
  const std::string want = qvtest::printed(mg.getGridCollector(), 1) +
                           "Multilevel method: " + mg.getMLSolver().description().c_str() +
                           "\nMultilevel parameters\n" + qvtest::printed(mg.getMLSolver_prm()) +
                           "Smoother parameters\n" + qvtest::printed(mg.getLinEqSolver_prm(3)) +
                           "Coarse grid parameters\n" + qvtest::printed(mg.getLinEqSolver_prm(1));
  EXPECT_EQ(qvtest::written([&](Os& os) { mg.printParameters(os); }), want);
  EXPECT_NE(want.find("SOR"), std::string::npos);
  EXPECT_NE(want.find("GaussElim"), std::string::npos);
}

// copyParameters: sweeps, unknowns per node, the administrator and the level count; copies of
// the method's, the matrices' and the level solvers' parameters (as many matrix parameters as
// levels without the administrator's matrix, one fewer with it); a fresh projection choice.
TEST(MGtoolsReports, CopyParameters) {
  Masters ml;
  for (bool own : {true, false}) {
    PoissonMGOptions o;
    o.sweeps = "[2,3]";
    o.lineqadmMat = own;
    PoissonMG p(o);
    MGtools& from = *p.mg;
    from.getProj_prm().classname = "ProjInterpSparseHier";
    MGtools to(p, "copy");
    to.copyParameters(from);
    EXPECT_EQ(to.getNoOfSweeps(PRE_SMOOTHING), 2);
    EXPECT_EQ(to.getNoOfSweeps(POST_SMOOTHING), 3);
    EXPECT_EQ(to.getNoOfSpaces(), 3);
    EXPECT_EQ(&to.getLinEqAdm(), &p.lineq);
    EXPECT_NE(&to.getMLSolver_prm(), &from.getMLSolver_prm());
    EXPECT_EQ(to.getMLSolver_prm().classname, from.getMLSolver_prm().classname);
    EXPECT_EQ(to.getMLSolver().description(), from.getMLSolver().description());
    ASSERT_EQ(Inside::matrixPrmsOf(to).size(), own ? 2 : 3);
    for (int i = 1; i <= Inside::matrixPrmsOf(to).size(); ++i) {
      EXPECT_NE(&to.getMatrix_prm(i), &from.getMatrix_prm(i));
      EXPECT_EQ(to.getMatrix_prm(i).storage, from.getMatrix_prm(i).storage);
      EXPECT_NE(to.getMatrix_prm(i).sparse_adrs.getPtr(),
                from.getMatrix_prm(i).sparse_adrs.getPtr());
    }
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NE(&to.getLinEqSolver_prm(i), &from.getLinEqSolver_prm(i));
      EXPECT_EQ(to.getLinEqSolver_prm(i).solver_classname,
                from.getLinEqSolver_prm(i).solver_classname);
    }
    EXPECT_EQ(to.getLinEqSolver_prm(1).solver_classname, "GaussElim");
    to.getLinEqSolver_prm(2).solver_classname = "Jacobi";
    EXPECT_EQ(from.getLinEqSolver_prm(2).solver_classname, "SSOR");
    EXPECT_EQ(to.getProj_prm().classname, "ProjInterpSparse");
    EXPECT_NE(&to.getProj_prm(), &from.getProj_prm());
  }
}

// ok(2) of an assembled toolbox is true and silent; each missing piece gives its report, and
// the missing administrator, matrices, projections, matrix parameters, solution vectors and the
// whole right-hand side table end the check with false.
TEST(MGtoolsReports, CheckOnLevelTwo) {
  Masters ml;
  struct Case {
    const char* what;
    std::function<void(MGtools&)> remove;
    std::string text;
    bool result;
  };
  const Case cases[] = {
      {"nothing", [](MGtools&) {}, "", true},
      {"administrator", [](MGtools& m) { Inside::lineqadmOf(m).detach(); },
       "MGtools description=\"MGtools\" LinEqAdmFE is not attached", false},
      {"solver", [](MGtools& m) { Inside::mlsolverOf(m).detach(); },
       "Attach or initialize the MLSolver", true},
      {"matrices", [](MGtools& m) { Inside::matricesOf(m).makeNew(0); },
       "VecSimplest of LinEqMatrixs not ok, call redim", false},
      {"matrix 2", [](MGtools& m) { Inside::matricesOf(m)(2).detach(); },
       "LinEqMatrix 2 not ok, call redim", false},
      {"projections", [](MGtools& m) { Inside::projsOf(m).makeNew(0); },
       "VecSimplest of Projs not ok, call redim", false},
      {"projection 1", [](MGtools& m) { Inside::projsOf(m)(1).detach(); },
       "Proj 1 not ok, call redim", false},
      {"matrix parameters", [](MGtools& m) { Inside::matrixPrmsOf(m).makeNew(0); },
       "VecSimplest of Matrix_prms not ok, call redim", false},
      {"matrix parameters 2", [](MGtools& m) { Inside::matrixPrmsOf(m)(2).detach(); },
       "Matrix_prm 2 not ok, call redim", false},
      {"solutions", [](MGtools& m) { Inside::solsOf(m).makeNew(0); },
       "VecSimplest of solution LinEqVectors not ok, call redim", false},
      {"solution 1", [](MGtools& m) { Inside::solsOf(m)(1).detach(); },
       "solution LinEqVector 1 not ok, call redim", false},
      {"right-hand sides", [](MGtools& m) { Inside::rhssOf(m).makeNew(0); },
       "VecSimplest of right hand side LinEqVectors not ok, call redim", false},
      {"right-hand side 2", [](MGtools& m) { Inside::rhssOf(m)(2).detach(); },
       "right hand side LinEqVector 2 not ok, call redim", true},
      {"solvers", [](MGtools& m) { Inside::solversOf(m).makeNew(0); },
       "VecSimplest of LinEqSolvers not ok, call redim", true},
      {"solver 1", [](MGtools& m) { Inside::solversOf(m)(1).detach(); },
       "LinEqSolver 1 not ok, call redim", true},
      {"solver parameters", [](MGtools& m) { Inside::solverPrmsOf(m).makeNew(0); },
       "VecSimplest of LinEqSolver_prms not ok, call redim", true},
      {"solver parameters 2", [](MGtools& m) { Inside::solverPrmsOf(m)(2).detach(); },
       "LinEqSolver_prm 2 not ok, call redim", true},
      {"systems", [](MGtools& m) { Inside::systemsOf(m).makeNew(0); },
       "VecSimplest of LinEqSystems not ok, call redim", true},
      {"system 1", [](MGtools& m) { Inside::systemsOf(m)(1).detach(); },
       "LinEqSystem 1 not ok, call redim", true},
      {"numberings", [](MGtools& m) { Inside::dofsOf(m).makeNew(0); },
       "VecSimplest of DegFreeFEs not ok, call redim", true},
      {"numbering 2", [](MGtools& m) { Inside::dofsOf(m)(2).detach(); },
       "DegFreeFE 2 not ok, call redim", true},
  };
  for (const Case& c : cases) {
    PoissonMG p({3});
    p.mg->makeSystemMl(false);
    c.remove(*p.mg);
    for (int level : {2, 3}) {
      ReportCapture cap;
      EXPECT_EQ(p.mg->ok(level), c.result) << c.what;
      if (c.text.empty()) {
        EXPECT_TRUE(cap.empty()) << c.what;
        continue;
      }
      ASSERT_EQ(cap.reports().size(), 1u) << c.what;
      EXPECT_EQ(cap.last().kind, ReportCapture::WARNING) << c.what;
      EXPECT_EQ(cap.last().location, "MGtools::ok") << c.what;
      EXPECT_EQ(cap.last().text, c.text) << c.what;
    }
  }
}
