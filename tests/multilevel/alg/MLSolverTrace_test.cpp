// The multilevel solvers' calls to their user code, recorded: the cycles' level visits, the
// zero-start branches, one level, the Schwarz sweeps; the parameter object and its factory; the
// checks of ok() and the reports of the base classes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/LaTestUtil.h"
#include "la/Vec.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/alg/MLSolver.h"
#include "multilevel/alg/NonlinearMultigrid.h"

using namespace qvtest;

namespace {

// A user code of n spaces with vectors of length 1 that records every call as a word:
// "S<space><P|Q|U><start>" for solveSubSystem (P pre-, Q post-smoothing, U subspace solve; start
// Z zero, U user, R restart), "R<space>" residual, "M<space>" matVec, "T<from><to><vector>[+]" a
// transfer of b, x, r or another vector (o), "Z<space>" setStart with zero.
class Recorder : public MLSolverUDC {
public:
  int n;
  bool smoothResult = true;
  std::vector<std::string> calls;
  std::vector<Handle_LinEqVector> x, b;

  explicit Recorder(int spaces) : n(spaces) {
    for (int i = 0; i < n; ++i) {
      Handle<Vec_double> xv(new Vec_double(1)), bv(new Vec_double(1));
      xv->fill(1.0);
      bv->fill(1.0);
      x.push_back(Handle_LinEqVector(new LinEqVector(*xv)));
      b.push_back(Handle_LinEqVector(new LinEqVector(*bv)));
    }
  }
  void attach(MLSolver& s, bool all_valid = true) {
    s.attachUserCode(*this);
    for (int i = 1; i <= n; ++i) {
      s.attachLinSol(*x[size_t(i - 1)], i);
      s.attachLinRhs(*b[size_t(i - 1)], i, all_valid || i == n);
    }
    s.init();
  }
  std::string name(const LinEqVector& v) const {
    for (int i = 0; i < n; ++i) {
      if (&v == x[size_t(i)].getPtr())
        return "x";
      if (&v == b[size_t(i)].getPtr())
        return "b";
    }
    return "o";
  }
  static char startChar(StartVectorMode m) {
    return m == ZERO_START ? 'Z' : (m == USER_START ? 'U' : (m == RE_START ? 'R' : '?'));
  }
  // The calls joined by blanks.
  std::string trace() const {
    std::string t;
    for (const std::string& c : calls)
      t += (t.empty() ? "" : " ") + c;
    return t;
  }
  int count(const std::string& prefix) const {
    int k = 0;
    for (const std::string& c : calls)
      k += c.rfind(prefix, 0) == 0;
    return k;
  }

  int getNoOfSpaces() const override { return n; }
  void setStart(LinEqVector& v, int space, StartVectorMode mode) override {
    calls.push_back(std::string(mode == ZERO_START ? "Z" : "U") + std::to_string(space));
    MLSolverUDC::setStart(v, space, mode);
  }
  bool solveSubSystem(LinEqVector&, LinEqVector&, int space, StartVectorMode start,
                      MLSolverMode mode) override {
    const char kind = mode == PRE_SMOOTHING ? 'P' : (mode == POST_SMOOTHING ? 'Q' : 'U');
    calls.push_back("S" + std::to_string(space) + kind + startChar(start));
    return smoothResult;
  }
  void residual(LinEqVector&, LinEqVector&, LinEqVector&, int space) override {
    calls.push_back("R" + std::to_string(space));
  }
  void matVec(const LinEqVector&, LinEqVector&, int space) override {
    calls.push_back("M" + std::to_string(space));
  }
  bool transfer(const LinEqVector& from, int f, LinEqVector&, int t, bool add,
                MLTransferMode) override {
    calls.push_back("T" + std::to_string(f) + std::to_string(t) + name(from) + (add ? "+" : ""));
    return true;
  }
  int getWorkTransfer(int, int, PrecondWork) const override { return 10; }
  double getStorageTransfer(int, int) const override { return 1.0; }
  int getWorkSolve(int space, PrecondWork) const override { return space; }
  double getStorageSolve(int) const override { return 2.0; }
};

// The solver shares its parameter object, which lives as long as the solver holds it.
Handle_MLSolver make(const char* method, int gamma = 1, int nested = 1) {
  Handle_MLSolver_prm p(new MLSolver_prm());
  p->classname = method;
  p->gamma = gamma;
  p->nestedcycles = nested;
  return Handle_MLSolver(p->create());
}

} // namespace

TEST(MLSolverTrace, WCycleVisitsTheMiddleLevelTwice) {
  Recorder u(3);
  Handle_MLSolver s = make("Multigrid", 2);
  u.attach(*s);
  ASSERT_TRUE(s->solve(USER_START));
  EXPECT_EQ(u.trace(), "S3PU R3 T32o "
                       "S2PZ R2 T21o S1PZ T12x+ S2QU "
                       "S2PU R2 T21o S1PZ T12x+ S2QU "
                       "T23x+ S3QU");
  EXPECT_EQ(u.count("S1"), 2);
  // Two levels: level 1 once, whatever gamma is.
  Recorder two(2);
  Handle_MLSolver w = make("Multigrid", 3);
  two.attach(*w);
  w->solve(ZERO_START);
  EXPECT_EQ(two.trace(), "S2PZ R2 T21o S1PZ T12x+ S2QU");
  // The work of a W cycle: W = gamma W + solve + two transfers per level.
  EXPECT_EQ(s->getWork(APPLY_PREC_WORK), 2 * (2 * 1 + 2 + 20) + 3 + 20);
}

TEST(MLSolverTrace, ZeroStartWithoutSmoothingRestrictsTheRightHandSide) {
  Recorder u(2);
  u.smoothResult = false;
  Handle_MLSolver s = make("Multigrid");
  u.attach(*s);
  u.x[1]->getVec(1)(1) = 5.0;
  s->solve(ZERO_START);
  EXPECT_EQ(u.trace(), "S2PZ T21b S1PZ T12x+ S2QU");
  EXPECT_EQ(u.x[1]->getVec(1)(1), 0.0);
  // The FAS cycle in that case zeroes the coarse approximation and keeps x.
  Recorder f(2);
  f.smoothResult = false;
  Handle_MLSolver fas = make("FASMultigrid");
  f.attach(*fas, false);
  f.x[1]->getVec(1)(1) = 5.0;
  fas->solve(ZERO_START);
  EXPECT_EQ(f.trace(), "S2PZ T21b M1 S1PU T12x+ S2QU");
  EXPECT_EQ(f.x[1]->getVec(1)(1), 5.0);
}

TEST(MLSolverTrace, OneLevelIsOneSmoothingCall) {
  const std::pair<const char*, const char*> cases[] = {{"Multigrid", "S1PU"},
                                                       {"AddMultigrid", "S1UU"},
                                                       {"NestedMultigrid", "S1PU"},
                                                       {"FASMultigrid", "S1PU"},
                                                       {"FASDampedMultigrid", "S1PU"}};
  for (const auto& [method, trace] : cases) {
    Recorder u(1);
    Handle_MLSolver s = make(method);
    u.attach(*s);
    EXPECT_TRUE(s->solve(USER_START)) << method;
    EXPECT_EQ(u.trace(), trace) << method;
  }
  // The methods that keep coarse approximations refuse one level.
  for (const char* method : {"NonlinearMultigrid", "NestedFASMultigrid"}) {
    Recorder u(1);
    Handle_MLSolver s = make(method);
    u.attach(*s);
    ReportCapture rc;
    EXPECT_FALSE(s->solve(USER_START)) << method;
    EXPECT_EQ(rc.count(ReportCapture::WARNING), 1u);
    EXPECT_TRUE(u.calls.empty());
  }
}

TEST(MLSolverTrace, NestedIterationCyclesEachLevel) {
  Recorder u(3);
  Handle_MLSolver s = make("NestedMultigrid", 1, 2);
  u.attach(*s, false);
  ASSERT_TRUE(s->solve(ZERO_START));
  // Coarse right-hand sides restricted once; two cycles on level 2, one on level 3.
  EXPECT_EQ(u.trace(), "T32b T21b S1PZ T12x "
                       "S2PU R2 T21o S1PZ T12x+ S2QU S2PU R2 T21o S1PZ T12x+ S2QU T23x "
                       "S3PU R3 T32o S2PZ R2 T21o S1PZ T12x+ S2QU T23x+ S3QU");
  // An invalid finest right-hand side stops the solve with a warning.
  s->newLinRhs();
  u.calls.clear();
  ReportCapture rc;
  EXPECT_FALSE(s->solve(ZERO_START));
  EXPECT_EQ(rc.last().text, "rhs 3 invalid, no solution");
  EXPECT_TRUE(u.calls.empty());
}

TEST(MLSolverTrace, AdditiveCycleSmoothsEveryLevelOnce) {
  Recorder u(3);
  Handle_MLSolver s = make("AddMultigrid");
  u.attach(*s);
  ASSERT_TRUE(s->solve(USER_START));
  EXPECT_EQ(u.trace(), "R3 T32o S3UU T21b S2UZ S1UZ T12x+ T23x+");
}

TEST(MLSolverTrace, NonlinearCyclesFormTheCoarseImages) {
  Recorder u(2);
  Handle_MLSolver s = make("NonlinearMultigrid");
  u.attach(*s);
  ASSERT_TRUE(s->solve(ZERO_START));
  EXPECT_EQ(u.trace(), "S1PZ T12x M1 S2PU R2 T21o S1PU T12x+ S2QU");
  u.calls.clear();
  Handle_MLSolver f = make("NestedFASMultigrid");
  u.attach(*f);
  ASSERT_TRUE(f->solve(ZERO_START));
  EXPECT_EQ(u.trace(), "S1PZ T12x S2PU R2 T21o T21x M1 S1PU T12x+ S2QU");
  // The nonlinear methods are multiplicative cycles of their own, not nested iteration.
  for (const char* method :
       {"NonlinearMultigrid", "NestedFASMultigrid", "FASMultigrid", "NestedFASDampedMultigrid",
        "FASDampedMultigrid", "NonlinearDampedMultigrid"}) {
    Handle_MLSolver m = make(method);
    EXPECT_NE(dynamic_cast<NonlinearMultigrid*>(m.getPtr()), nullptr) << method;
    EXPECT_NE(dynamic_cast<Multigrid*>(m.getPtr()), nullptr) << method;
    EXPECT_EQ(dynamic_cast<NestedMultigrid*>(m.getPtr()), nullptr) << method;
  }
}

TEST(MLSolverTrace, SchwarzSweeps) {
  struct Case {
    const char* method;
    int spaces;
    StartVectorMode mode;
    const char* trace;
    bool line;
  };
  const Case cases[] = {
      // Two subdomains from a user start: start vectors, subdomain rhs, then per subdomain its own
      // values and its neighbour's, the solve; the sum.
      {"SchwarzDD", 3, USER_START, "U3 T31x T32x T11x T21x+ S1UU T22x T12x+ S2UU T13x+ T23x+",
       true},
      {"SchwarzDD", 3, ZERO_START, "Z2 S1UZ T12x+ S2UU T13x+ T23x+", true},
      {"SchwarzDD", 2, USER_START, "U2 T21x T11x S1UU T12x+", true},
      {"AddSchwarzDD", 3, USER_START, "U3 T31x T32x S1UU S2UU T13x+ T23x+", false},
      // 2m-1 subdomain solves, each after a global residual.
      {"SymSchwarzDD", 4, ZERO_START,
       "Z4 Z1 Z2 Z3 R4 T41o S1PZ T14x+ R4 T42o S2PZ T24x+ R4 T43o S3PZ T34x+ R4 T42o S2PZ T24x+ "
       "R4 T41o S1PZ T14x+",
       true},
      // One subdomain and the coarse space 2.
      {"CoarseAddCoarseSchwarzDD", 3, USER_START,
       "R3 T32o S2UZ T23x+ R3 T31o S1UU T13x+ R3 T32o S2UZ T23x+", false},
  };
  for (const Case& c : cases) {
    Recorder u(c.spaces);
    Handle_MLSolver s = make(c.method);
    u.attach(*s);
    CaptureStdout out;
    ASSERT_TRUE(s->solve(c.mode)) << c.method;
    EXPECT_EQ(u.trace(), c.trace) << c.method;
    const std::string line =
        std::string("DBP alg/SchwarzDD[") +
        (std::string(c.method) == "SchwarzDD" ? "46]: SchwarzDD" : "242]: SymSchwarzDD") +
        ":: solve\n";
    EXPECT_EQ(out.text(), c.line ? line : "") << c.method;
    // An invalid global right-hand side: a warning, nothing done.
    s->newLinRhs();
    u.calls.clear();
    ReportCapture rc;
    EXPECT_FALSE(s->solve(USER_START));
    EXPECT_EQ(rc.last().text, "rhs invalid, no solution");
    EXPECT_TRUE(u.calls.empty());
  }
}

TEST(MLSolver_prm, ParametersFactoryAndPrint) {
  MLSolver_prm p;
  CaptureStdout out;
  p.print(s_o);
  EXPECT_EQ(out.text(), "Parameters for MLSolver:\n>gamma = 1\n>nestedcycles = 1\n>sigma = 1\n");
  EXPECT_EQ(validationString(p.hier()),
            String("S/Multigrid/AddMultigrid/NestedMultigrid/NonlinearMultigrid/"
                   "NonlinearDampedMultigrid/FASMultigrid/FASDampedMultigrid/NestedFASMultigrid/"
                   "NestedFASDampedMultigrid/SchwarzDD/AddSchwarzDD/SymSchwarzDD/"
                   "CoarseAddCoarseSchwarzDD/"));
  for (const String* n = const_cast<StringList&>(p.hier()).start(); n;
       n = const_cast<StringList&>(p.hier()).next()) {
    p.classname = *n;
    Handle_MLSolver s(p.create());
    EXPECT_EQ(String(s->getInfo()), *n);
    EXPECT_FALSE(s->description().empty());
  }
  p.classname = "AddMultigrid";
  Handle_MLSolver_prm c(p.clone());
  EXPECT_EQ(c->classname, String("Multigrid"));
  ReportCapture rc;
  p.classname = "Schwarz";
  EXPECT_THROW(p.create(), QvException);
  EXPECT_EQ(rc.last().location, "createMLSolver");
  EXPECT_EQ(rc.last().text, "Classname \"Schwarz\" is not in MLSolver hierarchy");
}

TEST(MLSolver, OkNamesTheFirstMissingPiece) {
  Handle_MLSolver s = make("Multigrid");
  ReportCapture rc;
  EXPECT_EQ(s->getNoOfSpaces(), 0);
  EXPECT_EQ(rc.last().text, "udc not set");
  EXPECT_FALSE(s->ok());
  EXPECT_EQ(rc.last().text, "You have forgotten to call attachUserCode.");
  Recorder u(3);
  s->attachUserCode(u);
  EXPECT_FALSE(s->ok());
  EXPECT_EQ(rc.last().text, "Not initialized.");
  s->attachLinSol(*u.x[0], 1);
  s->attachLinRhs(*u.b[0], 1, true);
  s->MLSolver::init();
  EXPECT_FALSE(s->ok());
  EXPECT_EQ(rc.last().text, "You have forgotten to call attachLinSol for space no 2.");
  // A solve refuses to run on what ok() finds missing; a new number of spaces asks for init.
  EXPECT_FALSE(s->solve(USER_START));
  EXPECT_EQ(rc.last().text, "You have forgotten to call attachLinSol for space no 2.");
  Recorder v(3), w(2);
  v.attach(*s);
  EXPECT_TRUE(s->ok());
  s->attachUserCode(w);
  EXPECT_FALSE(s->ok());
  EXPECT_EQ(rc.last().text, "Not initialized.");
  // The base user code: its own reports.
  rc.clear();
  u.MLSolverUDC::residual(*u.b[0], *u.x[0], *u.x[1], 1);
  EXPECT_EQ(rc.last().text, "not implemented");
  EXPECT_FALSE(u.MLSolverUDC::ok(1));
  u.MLSolverUDC::setStart(*u.x[0], 1, RHS_START);
  EXPECT_EQ(rc.last().text, "Unknown StartVectorMode value, using input vector");
  EXPECT_EQ(u.x[0]->getVec(1)(1), 1.0);
}

TEST(MLSolver_prm, MenuAnswersOutOfRangeAreCorrected) {
  latest::FakeCommandLine commandLine;
  MenuSystem menu;
  menu.init("Test", "TEST");
  MLSolver_prm::defineStatic(menu, 1);
  menu.set("multilevel method", "SchwarzDD");
  menu.set("cycle type gamma", "0");
  menu.set("nested cycles", "3");
  menu.set("nonlinear damping", "-2");
  MLSolver_prm p;
  ReportCapture rc;
  p.scan(menu);
  EXPECT_EQ(p.classname, String("SchwarzDD"));
  EXPECT_EQ(p.gamma, 1);
  EXPECT_EQ(p.nestedcycles, 3);
  EXPECT_EQ(p.sigma, 1.0);
  ASSERT_EQ(rc.reports().size(), 2u);
  EXPECT_EQ(rc.reports()[0].text, "\"gamma\" must be positive. Adjusted to 1.");
  EXPECT_EQ(rc.reports()[1].text, "\"sigma\" must be positive. Adjusted to 1.");
  MLSolver_prm q;
  q = p;
  EXPECT_EQ(q.classname, String("SchwarzDD"));
  EXPECT_EQ(q.nestedcycles, 3);
}
