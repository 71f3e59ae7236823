// The linear-system administrator: its menu, the objects it builds from the answers, the timed
// and logged solve, advice, and the statistics of the last solve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "la/LaTestUtil.h"
#include "la/Mat.h"
#include "la/MatTri.h"
#include "la/Matrix_prm.h"
#include "linsol/alg/SolverTestUtil.h"
#include "linsol/gen/LinEqAdm.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/MenuTestUtil.h"

namespace {

// A menu with the administrator's tree declared at the top level; every test starts from the
// long menu with one extra monitor submenu.
struct AdmMenu {
  // Declared before the menu, so the command line is in place when the menu is built and goes away
  // after it.
  latest::FakeCommandLine commandLine;
  MenuSystem menu;
  // The order matters. The layout is static and locked once a menu has been defined, so it is
  // first unlocked, then chosen, and only then used by defineStatic to declare the submenus.
  explicit AdmMenu(int ncm = 1) {
    LinEqAdm::allowMenuChanges();
    LinEqAdm::fullMenu(true, ncm);
    menu.init("Test", "TEST");
    LinEqAdm::defineStatic(menu, 1);
  }
};

// The 2-D Poisson problem with b = 1, stored by the caller.
struct Poisson {
  // Must stay the first member: members are initialised in the order of their declaration, and x
  // and b take their length from n.
  int n;
  Handle_Matrix_double A;
  Vec_double x, b;
  explicit Poisson(int m) : n(m * m), A(soltest::poisson2d(m)), x(n), b(n) {
    x.fill(0.0);
    b.fill(1.0);
  }
  // Computes ||b - Ax|| / ||b|| from the stored system, independently of the residual the solver
  // and its monitors work with. The add call overwrites r, which holds Ax, with b - r.
  double relResidual() const {
    Vec_double r(n);
    A->prod(x, r);
    r.add(b, '-', r);
    return r.norm(l2) / b.norm(l2);
  }
};

// Counts the lines that begin with the given text. The search with rfind is limited to position 0,
// so a match further into a line does not count.
int countLines(const std::string& text, const std::string& start) {
  int k = 0;
  for (const auto& l : qvtest::lines(text))
    if (l.rfind(start, 0) == 0)
      ++k;
  return k;
}

TEST(LinEqAdm, PreconditionedSolvesOnEachSide) {
  struct Case {
    const char* solver;
    const char* prec;
    bool left;
    bool caller_right; // the caller attaches Jacobi on the right before scan
    LinEqPrecMode mode;
    const char* precs;
  };
  // The side comes from the menu's left flag, and the statistics name the pair as left/right with
  // PrecNone for an empty side. In the third case the menu puts SSOR on the left while the caller
  // has already attached Jacobi on the right, and the two together make a split preconditioner.
  const Case cases[] = {
      {"ConjGrad", "PrecRILU", true, false, LEFT_PREC, "PrecRILU/PrecNone"},
      {"GMRES", "PrecSSOR", false, false, RIGHT_PREC, "PrecNone/PrecSSOR"},
      {"BiCGStab", "PrecSSOR", true, true, SPLIT_PREC, "PrecSSOR/PrecJacobi"},
  };
  for (const Case& c : cases) {
    qvtest::ScratchDir dir;
    AdmMenu m;
    m.menu.set("basic method", c.solver);
    m.menu.set("max iterations", "200");
    m.menu.set("restart", "true"); // GMRES restarts every "no of search vectors" steps
    m.menu.set("preconditioning type", c.prec);
    m.menu.set("left preconditioning", c.left ? "true" : "false");
    m.menu.set("no of additional convergence monitors", "1");
    m.menu.set("#1: convergence tolerance", "1e-9");
    Poisson p(10);
    Precond_prm jacobi; // outlives the system's preconditioner
    LinEqAdm adm(EXTERNAL_STORAGE);
    if (c.caller_right) {
      jacobi.preconditioner = "PrecJacobi";
      jacobi.left_prec = false;
      adm.attach(jacobi, *p.A, true);
    }
    ReportCapture cap;
    adm.scan(m.menu);
    adm.attach(*p.A, p.x, p.b);
    ASSERT_TRUE(adm.solve(true)) << c.solver;
    EXPECT_EQ(adm.getLinEqSystem().precMode(), c.mode) << c.solver;
    // The bound is ten times looser than the monitor's tolerance of 1e-9, since the monitored
    // residual need not be the true one computed here.
    EXPECT_LE(p.relResidual(), 1e-8) << c.solver;
    int its = 0;
    bool conv = false;
    EXPECT_TRUE(adm.getStatistics(its, conv));
    EXPECT_TRUE(conv);
    EXPECT_GT(its, 0);
    const std::string line = qvtest::printed(adm.getPerformance(), false);
    EXPECT_NE(line.find(std::string("prec=") + c.precs), std::string::npos) << line;
    // The streamed message is evaluated only if the check fails, so reports()[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(cap.reports().empty()) << cap.reports()[0].text;
  }
}

TEST(LinEqAdm, OneLogLinePerSolveAndStatisticsGatheredOnce) {
  qvtest::ScratchDir dir;
  AdmMenu m;
  m.menu.set("basic method", "ConjGrad");
  m.menu.set("preconditioning type", "PrecJacobi");
  Poisson p(6);
  LinEqAdm adm(EXTERNAL_STORAGE);
  ReportCapture cap;
  adm.scan(m.menu);
  adm.attach(*p.A, p.x, p.b);
  // logfile_name is a global; the guard puts the old value back when the test ends, so later tests
  // do not write to this log.
  qvtest::SetForScope<String> log(logfile_name, String("adm.log"));
  EXPECT_TRUE(adm.solve());
  EXPECT_EQ(countLines(qvtest::readFile("adm.log"), "  CPU solve= "), 1);
  LinEqStatBlk& first = adm.getPerformance();
  EXPECT_EQ(first.solver_stat.name, "ConjGrad");
  // getPerformance returns a reference to a block that the administrator keeps. The annotation
  // shows that a second call returns the same statistics: gathering them anew would lose the
  // comment.
  first.annotate("kept until the next solve");
  EXPECT_EQ(adm.getPerformance().comment, "kept until the next solve");
  // The first solve left the solution in x, so it is cleared to give the second solve the same
  // start.
  p.x.fill(0.0);
  EXPECT_TRUE(adm.solve());
  const std::string written = qvtest::readFile("adm.log");
  EXPECT_EQ(countLines(written, "  CPU solve= "), 2);
  // Two lines in total means that the second solve appended to the log and that nothing but the
  // summary lines was written.
  EXPECT_EQ(qvtest::lines(written).size(), 2u);
  EXPECT_GE(adm.getCPUtime4solve(), 0.0);
  EXPECT_TRUE(cap.reports().empty());
}

TEST(LinEqAdm, DirectSolveAndTheBandStorageChange) {
  qvtest::ScratchDir dir;
  AdmMenu m;
  // Gaussian elimination does not go with the structured sparse storage chosen here. scan settles
  // the conflict by changing the storage to MatBand, with one warning, and it also sets the
  // preconditioner to PrecNone although the menu says PrecJacobi.
  m.menu.set("basic method", "GaussElim");
  m.menu.set("matrix type", "MatStructSparse");
  m.menu.set("preconditioning type", "PrecJacobi");
  LinEqAdm adm(INTERNAL_STORAGE);
  ReportCapture cap;
  adm.scan(m.menu);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.reports()[0].location, "LinEqAdm::scan");
  EXPECT_EQ(cap.reports()[0].text, "Your choice of \"MatStructSparse\" for matrix storage and "
                                   "\"GaussElim\"\nas solver is changed to \"MatBand\".");
  EXPECT_EQ(adm.getMatrixPrm().storage, "MatBand");
  EXPECT_EQ(adm.getPrecondPrm().preconditioner, "PrecNone");
  cap.clear();
  // A direct solve: no iterations, converged, and the answer false.
  Poisson p(4); // outlives the administrator, whose system refers to it
  LinEqAdm direct(EXTERNAL_STORAGE);
  // There is no scan for this administrator: attaching a system to the defaults is enough for a
  // solve.
  direct.attach(*p.A, p.x, p.b);
  EXPECT_TRUE(direct.solve());
  EXPECT_LE(p.relResidual(), 1e-13);
  // Both variables start with values that differ from the expected ones, so the checks below show
  // that getStatistics sets them even though it returns false.
  int its = 7;
  bool conv = false;
  EXPECT_FALSE(direct.getStatistics(its, conv));
  EXPECT_EQ(its, 0);
  EXPECT_TRUE(conv);
  EXPECT_TRUE(cap.empty());
}

// Sets the solve time that the advice reads.
class TimedAdm : public LinEqAdm {
public:
  using LinEqAdm::LinEqAdm;
  void setSolveTime(double t) { cpu_solve = t; }
};

TEST(LinEqAdm, AdviceForSlowDirectSolvesAtItsThresholds) {
  struct Case {
    int rows;
    double seconds;
    bool advice;
  };
  // Both limits are strict: advice needs more than 300 rows and more than 200 seconds. 301 rows
  // with 200.5 seconds pass both, while 300 rows or exactly 200.0 seconds each suppress the text.
  const Case cases[] = {{301, 200.5, true}, {300, 200.5, false}, {301, 200.0, false}};
  for (const Case& c : cases) {
    TimedAdm adm(INTERNAL_STORAGE);
    // No matrix is attached, so the row count can only come from the matrix parameters.
    adm.getMatrixPrm().nrows = c.rows;
    adm.setSolveTime(c.seconds);
    const std::string text = adm.adviceText(true).c_str();
    EXPECT_EQ(!text.empty(), c.advice) << c.rows << " " << c.seconds;
    if (c.advice) {
      EXPECT_EQ(text, "\nADVICE from LinEqAdmFE:\nYou are using Gaussian elimination on "
                      "MatBandmatrices,\nand the CPU time is 200.5 seconds. You can probably "
                      "speed up the\nsolution of linear systems by switching to an iterative "
                      "solver.\nAlso switch to a sparse matrix storage format.\nSolver and "
                      "storage format can be set on the LinEqAdm submenu.\n\n");
    }
  }
}

TEST(LinEqAdm, AdviceAfterAFailedIterativeSolve) {
  qvtest::ScratchDir dir;
  struct Case {
    const char* prec;
    int rows; // of the matrix parameters; 0: the attached matrix's
    const char* tail;
  };
  // A missing preconditioner is named first, whatever the iteration limit. With a preconditioner
  // the advice depends on the limit of 3 and the number of unknowns: 64 unknowns leave room to
  // raise the limit to 64, but with 3 unknowns the limit is already as large as the system, so
  // another method is suggested.
  const Case cases[] = {
      {"PrecNone", 0,
       "You are using an iterative solver, but no preconditioning.\nInvoke the Precond submenu "
       "and set a suitable preconditioner.\n"},
      {"PrecJacobi", 0,
       "Max number of iteration of the iterative solver is set to 3\nSince the number of "
       "unknowns is 64,\nyou can set the max number of iterations to 64\n\n"},
      {"PrecJacobi", 3,
       "Max number of iteration of the iterative solver is set to 3\nSince the number of "
       "unknowns is 3,\nthe iterative solver is probably not suitable for the present\nproblem. "
       "Invoke the solver submenu and try another preconditioned\n iterative solver.\n\n"},
  };
  for (const Case& c : cases) {
    AdmMenu m;
    m.menu.set("basic method", "ConjGrad");
    m.menu.set("max iterations", "3");
    m.menu.set("preconditioning type", c.prec);
    m.menu.set("no of additional convergence monitors", "1");
    // A tolerance this small cannot be met within three iterations, so each solve ends at its
    // limit and fails.
    m.menu.set("#1: convergence tolerance", "1e-300");
    Poisson p(8);
    LinEqAdm adm(EXTERNAL_STORAGE);
    adm.getMatrixPrm().nrows = c.rows;
    ReportCapture cap;
    adm.scan(m.menu);
    adm.attach(*p.A, p.x, p.b);
    qvtest::CaptureStdout out;
    bool ok;
    {
      // advice is a global switch. The inner block limits it to the solve, so it is back at its
      // old value before the checks run.
      qvtest::SetForScope<int> advise(advice, 1);
      ok = adm.solve();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.text(),
              std::string("\nADVICE from LinEqAdmFE:\nThe solver ConjGrad failed.\n") + c.tail)
        << c.prec << " " << c.rows;
    EXPECT_TRUE(cap.reports().empty());
  }
}

TEST(LinEqAdm, MenuLayoutSwitches) {
  latest::FakeCommandLine commandLine;
  LinEqAdm::allowMenuChanges();
  ReportCapture cap;
  // A short menu has no monitor submenus, so asking for one with 2 of them contradicts itself. The
  // call warns, and the full menu with two submenus is what remains.
  LinEqAdm::fullMenu(false, 2);
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().location, "LinEqAdm::fullMenu");
  EXPECT_TRUE(LinEqAdm::fullMenuInUse());
  EXPECT_EQ(LinEqAdm::maxNoOfMonitorMenus(), 2);
  MenuSystem menu;
  menu.init("Test", "TEST");
  LinEqAdm::defineStatic(menu, 1);
  cap.clear();
  LinEqAdm::fullMenu(true, 2); // the same layout: silent
  EXPECT_TRUE(cap.empty());
  // The menu has been defined, so both requests are refused: the first differs in the number of
  // submenus, the second in the kind of menu. Each has its own warning text, and the layout stays
  // as it was.
  LinEqAdm::fullMenu(true, 3);
  LinEqAdm::fullMenu(false, 0);
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 2u);
  EXPECT_NE(cap.reports()[0].text.find("same number of\nsubmenus"), std::string::npos);
  EXPECT_NE(cap.reports()[1].text.find("i.e., full or short"), std::string::npos);
  EXPECT_EQ(LinEqAdm::maxNoOfMonitorMenus(), 2);
  // More monitors asked for than the menu has: the warning names both, and two are built.
  menu.set("basic method", "ConjGrad");
  menu.set("no of additional convergence monitors", "3");
  menu.set("#2: convergence monitor name", "CMAbsResidual");
  cap.clear();
  LinEqAdm adm(EXTERNAL_STORAGE);
  adm.scan(menu);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_NE(cap.reports()[0].text.find("monitors (3)\nthan the maximum number allowed (2)"),
            std::string::npos);
  EXPECT_EQ(adm.getMonitorListPrm().getNoEntries(), 2);
  EXPECT_EQ(adm.getMonitorListPrm()(2).monitor_tp, "CMAbsResidual");
  // The layout is shared by all administrators, so the long menu with one monitor submenu is
  // restored for the tests that follow.
  LinEqAdm::allowMenuChanges();
  LinEqAdm::fullMenu(true, 1);
}

TEST(LinEqAdm, ShortMenuAsksForPreconditionerAndMonitorsAfterwards) {
  // The preconditioner and monitor submenus come in a second dialogue, here answered on the
  // command line; a direct solver has none.
  menutest::CommandLine cl(
      {"qvtest", "--iscl", "--prec_tp", "PrecSSOR", "--conv_tolerance", "1e-9"});
  nomenudump = 1;
  LinEqAdm::allowMenuChanges();
  LinEqAdm::fullMenu(false, 0);
  MenuSystem menu;
  menu.init("Test", "TEST");
  LinEqAdm::defineStatic(menu, 1);
  EXPECT_FALSE(LinEqAdm::fullMenuInUse());
  ReportCapture cap;
  menu.set("basic method", "GaussElim");
  LinEqAdm direct(EXTERNAL_STORAGE);
  direct.scan(menu);
  // The command line offers PrecSSOR, but a direct solver opens no second dialogue, so that answer
  // is not read here.
  EXPECT_EQ(direct.getPrecondPrm().preconditioner, "PrecNone");
  // The same menu now names an iterative solver, so scan opens the second dialogue and takes the
  // preconditioner and the tolerance of the monitor from the command line.
  menu.set("basic method", "ConjGrad");
  menu.set("no of additional convergence monitors", "1");
  LinEqAdm adm(EXTERNAL_STORAGE);
  adm.scan(menu);
  EXPECT_EQ(adm.getPrecondPrm().preconditioner, "PrecSSOR");
  ASSERT_EQ(adm.getMonitorListPrm().getNoEntries(), 1);
  EXPECT_EQ(adm.getMonitorListPrm()(1).conv_tolerance, 1e-9);
  EXPECT_TRUE(cap.reports().empty()) << cap.reports()[0].text;
  LinEqAdm::allowMenuChanges();
  LinEqAdm::fullMenu(true, 1);
}

// The number of monitors of a short menu is a menu answer: a count beyond the answer's range
// defines no more submenus than the range allows (two thousand million used to be defined).
TEST(LinEqAdm, ShortMenuBoundsTheMonitorCount) {
  menutest::CommandLine cl({"qvtest", "--iscl"});
  nomenudump = 1;
  LinEqAdm::allowMenuChanges();
  LinEqAdm::fullMenu(false, 0);
  MenuSystem menu;
  menu.init("Test", "TEST");
  LinEqAdm::defineStatic(menu, 1);
  ReportCapture cap;
  menu.set("basic method", "ConjGrad");
  // The number still fits in a 32-bit int, whose maximum is 2147483647, so it is the range check
  // that cuts it to 10 and not an overflow.
  menu.set("no of additional convergence monitors", "2000000000");
  LinEqAdm adm(EXTERNAL_STORAGE);
  adm.scan(menu);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "2000000000 additional convergence monitors were asked for; 10 are "
                             "defined (the range is 0 to 10)");
  EXPECT_EQ(adm.getMonitorListPrm().getNoEntries(), 10);
  LinEqAdm::allowMenuChanges();
  LinEqAdm::fullMenu(true, 1);
}

TEST(LinEqAdm, StatisticsOnlyAfterASolve) {
  ReportCapture cap;
  LinEqAdm adm(EXTERNAL_STORAGE);
  // No solve has been made, so there are no statistics to return, and the call throws instead of
  // handing out an empty block.
  EXPECT_THROW(adm.getPerformance(), QvException);
  EXPECT_EQ(cap.last().location, "LinEqAdm::getPerformance");
  // Reading the settings from an input stream is refused by this class; the menu is the way in.
  EXPECT_THROW(adm.scan(Is(String(""))), QvException);
  EXPECT_EQ(cap.last().location, "LinEqAdm::scan(Is)");
  EXPECT_STREQ(adm.getInfo(), "LinEqAdm");
  EXPECT_EQ(adm.cast2LinEqAdmFE(), nullptr);
  cap.clear();
  // The caller's name is passed on as the location of the report. With no system attached the
  // answer is false, without an exception.
  EXPECT_FALSE(adm.okSystem("here"));
  EXPECT_EQ(cap.last().location, "here");
}

} // namespace

TEST(LinEqAdm, TheSetUpCheckAsksTheStorageAboutTheElementMatricesToCome) {
  // The tridiagonal storage is assembled from two-node elements only: told of three-row element
  // matrices (a triangle grid), the set-up check says no with the report the assembly gives;
  // other storages and two-row element matrices pass, as does an administrator told nothing.
  const std::string refused = "MatTri::assemble: The element matrices must be of size 2!";
  const struct {
    const char* storage;
    int rows;
    bool can;
  } cases[] = {{"MatTri", 3, false}, {"MatTri", 4, false}, {"MatTri", 2, true},
               {"MatTri", 0, true},  {"MatBand", 3, true}, {"MatSparse", 4, true},
               {"Mat", 3, true},     {"MatDiag", 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.storage) + " " + std::to_string(c.rows));
    AdmMenu m;
    m.menu.set("basic method", "ConjGrad");
    m.menu.set("matrix type", c.storage);
    LinEqAdm adm(EXTERNAL_SOLUTION); // the storage answer is read
    adm.scan(m.menu);
    adm.setElementMatrixRows(c.rows);
    // Created after scan, so it holds only what canSolve reports.
    ReportCapture cap;
    EXPECT_EQ(adm.canSolve(), c.can);
    ASSERT_EQ(cap.reports().size(), c.can ? 0u : 1u);
    if (!c.can) {
      EXPECT_EQ(cap.last().location + ": " + cap.last().text, refused);
    }
  }
  // The assembly of a three-node element into the tridiagonal storage gives that report.
  MatTri_double t(4);
  t.fill(0.0);
  Mat_double e(3, 3);
  e.fill(1.0);
  VecSimple_int rows(3);
  // The rows 1 to 3 all lie within the 4 x 4 matrix, so the size of the element matrix is the only
  // reason to refuse. assemble reports this and returns; it does not throw.
  for (int k = 1; k <= 3; ++k)
    rows(k) = k;
  ReportCapture cap;
  t.assemble(e, rows, rows, 0);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location + ": " + cap.last().text, refused);
}
