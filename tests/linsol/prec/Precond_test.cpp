/*
 * Checks the preconditioner parameters, the preconditioners they create, and the linear system
 * that applies them from the left, the right or both sides. A parameter object names the class,
 * create builds it, redim gives it its size, init hands it the basis matrix, and apply computes y
 * = C x. The small matrices are chosen so that results can be worked out by hand, while Poisson
 * matrices serve the sweep over the registered classes and the solve with conjugate gradients.
 * Parameter objects on the stack are shared by the preconditioners and so have to outlive them.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "datastruct/DsTestUtil.h"
#include "datastruct/LinEqSystemPrec.h"
#include "la/LaTestUtil.h"
#include "la/MatSparse.h"
#include "linsol/alg/ConjGrad.h"
#include "linsol/alg/SolverTestUtil.h"
#include "linsol/gen/ResidualMonitors.h"
#include "linsol/prec/PrecAlgebraic.h"
#include "linsol/prec/PrecProcedure.h"
#include "menu/MenuSystem/MenuSystem.h"

using namespace dstest;

namespace {

// y = 2 x, written by the user.
class Doubling : public PrecAction {
public:
  int calls = 0;
  void genAction(LinEqVector& x, LinEqVector& y, TransposeMode) override {
    ++calls;
    // This computes y = 0 * y + 2 * x, so finite old contents of y drop out.
    y.add(0.0, y, 2.0, x);
    x = -1.0; // the input is a copy: the caller's x stays
  }
};

// Checks the defaults as they are printed, then that a class name in the wrong case is refused.
// The refusal both throws and leaves a report listing the legal names.
TEST(Precond_prm, DefaultsPrintAndLegalNames) {
  Handle_Precond_prm p(Precond_prm::construct());
  EXPECT_EQ(qvtest::printed(*p),
            "\nPrecond_prm parameters:\npreconditioner = PrecNone\nleft_prec = true\nauto_init = "
            "true\nfillin_level = 0\nprec_RILU = 0\nprec_SSOR = 1\ninner_steps = 1\n");
  Handle_Precond none(p->create());
  EXPECT_STREQ(none->getInfo(), "PrecNone");
  EXPECT_TRUE(none->autoInit());
  p->preconditioner = "precjacobi";
  ReportCapture cap;
  EXPECT_THROW(p->create(), QvException);
  EXPECT_NE(cap.last().text.find("Legal names are:\nS/PrecNone/PrecUserDefLU/"), std::string::npos);
}

TEST(Precond_prm, MenuAndFillInLevel) {
  latest::FakeCommandLine commandLine;
  ReportCapture cap;
  MenuSystem menu;
  menu.init("Test", "TEST");
  // The menu items have to be defined before they can be set, and set before scan reads them into
  // p.
  Precond_prm::defineStatic(menu, 1);
  menu.set("preconditioning type", "PrecSSOR");
  // Level 2 is accepted by the menu and changed to 0 during the scan, with a report, so the caller
  // goes on with a supported value.
  menu.set("fill-in level", "2");
  menu.set("left preconditioning", "false");
  Precond_prm p;
  p.scan(menu);
  EXPECT_EQ(p.preconditioner, "PrecSSOR");
  EXPECT_FALSE(p.left_prec);
  EXPECT_EQ(p.fillin_level, 0);
  EXPECT_EQ(cap.last().text,
            "only fill-in level = 0 is supported.\nYour choice 2 is therefore altered to 0.");
}

TEST(Precond, OmegaOutsideTheRangeIsReported) {
  Precond_prm p;
  p.prec_SSOR = 2.0;
  ReportCapture cap;
  PrecSSOR s(p);
  EXPECT_EQ(cap.last().location, "PrecSSOR::PrecSSOR");
  // Clearing here makes the last check speak for the second constructor alone: 2.0 is outside the
  // range, 1.0 inside.
  cap.clear();
  p.prec_SSOR = 1.0;
  PrecSSOR ok(p);
  EXPECT_TRUE(cap.empty());
}

// A system with A = diag(2, 4), x = (1, 2) and b = (3, 4). Members are initialised in the order of
// declaration, so sys has to stay last because it is built from the other three.
struct Small {
  Handle_LinEqVector x{blockVec({{1, 2}})};
  Handle_LinEqVector b{blockVec({{3, 4}})};
  LinEqMatrix A{*newMat({{2, 0}, {0, 4}})};
  LinEqSystemPrec sys{A, *x, *b};
};

TEST(LinEqSystemPrec, ModesAndFillers) {
  {
    Small s;
    // The mode is settled by init and not by the constructor. With nothing attached it becomes
    // NO_PREC.
    EXPECT_EQ(s.sys.precMode(), UNKNOWN_PREC);
    s.sys.init();
    EXPECT_EQ(s.sys.precMode(), NO_PREC);
    EXPECT_FALSE(s.sys.hasLeftPrec());
    Handle_LinEqVector y(blockVec({{0, 0}}));
    // Without a preconditioner the application is a plain copy of x to y, and none of the three
    // calls is counted.
    for (int k = 0; k < 3; ++k)
      s.sys.applyPrec(*s.x, *y);
    EXPECT_EQ(s.sys.getApplyLeftCalls(), 0);
    EXPECT_EQ(values(*y), values(*s.x));
  }
  {
    Precond_prm p; // outlives the preconditioner that shares it
    Small s;
    p.preconditioner = "PrecUserDefProc";
    // This flag decides the side on which attach places the preconditioner, here the right one.
    p.left_prec = false;
    Handle_PrecAction act(new Doubling());
    p.prec_action = act;
    s.sys.attach(p);
    s.sys.init();
    EXPECT_EQ(s.sys.precMode(), RIGHT_PREC);
    Handle_LinEqVector r(blockVec({{0, 0}}));
    // A x = (2, 8), so b - A x = (3 - 2, 4 - 8) = (1, -4), and doubling gives (2, -8).
    s.sys.residual(*r, PSEUDO_RES); // C_R (b - A x) = 2 (1, -4)
    EXPECT_EQ(values(*r), (std::vector<double>{2, -8}));
    EXPECT_EQ(s.sys.getApplyRightCalls(), 1);
    // The action overwrites its input with -1. The doubled result shows that the action worked on
    // a copy of r, not on r itself.
    s.sys.applyPrec(*r, *r); // the same vector in and out
    EXPECT_EQ(values(*r), (std::vector<double>{4, -16}));
  }
}

// Runs through the four combinations of sides. Attaching alone leaves the mode unknown; init
// derives it from the sides that are occupied.
TEST(LinEqSystemPrec, ModeAfterInitAndCountedApplications) {
  struct Case {
    bool left, right;
    LinEqPrecMode mode;
  };
  const Case cases[] = {{false, false, NO_PREC},
                        {true, false, LEFT_PREC},
                        {false, true, RIGHT_PREC},
                        {true, true, SPLIT_PREC}};
  for (const Case& c : cases) {
    // Two parameter objects are needed because left_prec holds one side per object, and a split
    // system attaches to both.
    Precond_prm pl, pr; // outlive the preconditioners that share them
    Small s;
    pl.preconditioner = pr.preconditioner = "PrecJacobi";
    pr.left_prec = false;
    if (c.left)
      s.sys.attach(pl);
    if (c.right)
      s.sys.attach(pr);
    EXPECT_EQ(s.sys.precMode(), UNKNOWN_PREC);
    s.sys.init();
    EXPECT_EQ(s.sys.precMode(), c.mode);
    EXPECT_EQ(s.sys.hasLeftPrec(), c.left);
    EXPECT_EQ(s.sys.hasRightPrec(), c.right);
    // Each side is applied once; the identity put on an empty side is not counted.
    Handle_LinEqVector y(blockVec({{0, 0}}));
    s.sys.applyLeftPrec(*s.x, *y);
    s.sys.applyRightPrec(*s.x, *y);
    EXPECT_EQ(s.sys.getApplyLeftCalls(), c.left ? 1 : 0);
    EXPECT_EQ(s.sys.getApplyRightCalls(), c.right ? 1 : 0);
    // The argument true asks for the left side and false for the right. After init a side with
    // nothing attached holds PrecNone, so getPrec can be used on either side.
    EXPECT_STREQ(s.sys.getPrec(true)->getInfo(), c.left ? "PrecJacobi" : "PrecNone");
    EXPECT_STREQ(s.sys.getPrec(false)->getInfo(), c.right ? "PrecJacobi" : "PrecNone");
  }
}

// A one-block vector of n zeros.
LinEqVector* zeros(int n) {
  Handle_Vector_double v(new Vec_double(n));
  v->fill(0.0);
  // The caller takes over the returned object; the tests put it straight into a handle.
  return new LinEqVector(*v);
}

// y = 2 x for the user-defined forms that take an action (with or without their matrix).
class Twice : public PrecAction {
public:
  void genAction(LinEqVector& x, LinEqVector& y, TransposeMode) override { y.add(0.0, y, 2.0, x); }
  // The matrix is ignored, so a class that calls this form gets the same doubling as one that
  // calls genAction.
  void matAction(LinEqMatrix&, LinEqVector& x, LinEqVector& y, TransposeMode) override {
    y.add(0.0, y, 2.0, x);
  }
};

TEST(Precond, EveryPreconditionerAppliesInPlace) {
  // Each registered class, built on the 3 x 3 Poisson matrix (the factor form on its LU
  // factors), gives the same y = C x when x and y are one vector as when they are two.
  Handle_Matrix_double A(soltest::poisson2d(3));
  const int n = 9;
  // The factorization overwrites its matrix, so it works on a dense copy and A remains the Poisson
  // matrix for the other classes.
  Handle_Matrix_double factors(new Mat_double(soltest::dense(*A)));
  FactStrategy lu;
  ASSERT_TRUE(factors->factorize(lu));
  Handle_PrecAction act(new Twice());
  // The names come from the registry, so a newly registered class is tested here without a change,
  // provided that A and the action are enough to build it.
  const StringList names = precondRegistry().names();
  for (int k = 1; k <= names.getNoEntries(); ++k) {
    const String name = names(k);
    Precond_prm p; // outlives the preconditioner
    p.preconditioner = name;
    p.auto_init = false;
    // The action is set for every class alike, which spares the loop a special case for the
    // user-defined forms.
    p.prec_action = act;
    Handle_Precond c(p.create());
    Handle_LinEqVector x(zeros(n));
    // The entries vary from place to place: i = 1, 2, 3 give 1.5, 3, 1. A result with entries
    // mixed up would hardly pass unnoticed.
    for (int i = 1; i <= n; ++i)
      static_cast<Vec_double&>(x->vec(1))(i) = 1.0 + 0.5 * i * (i % 3);
    c->redim(*x);
    PrecBasis basis;
    // The factor form solves with its basis as it stands, so it gets the LU factors; the others
    // get A.
    basis.attach(*new LinEqMatrix(name == "PrecUserDefLU" ? *factors : *A), true);
    c->init(basis);
    Handle_LinEqVector y(zeros(n));
    *y = 0.0;
    // The call with two vectors has to come first, because the next one overwrites x.
    c->apply(*x, *y);
    c->apply(*x, *x);
    EXPECT_EQ(values(*x), values(*y)) << name.c_str();
    // Equal results would prove nothing if both applications had left zeros, so y must also differ
    // from the zero vector.
    EXPECT_NE(values(*y), std::vector<double>(n, 0.0)) << name.c_str();
  }
}

// Three preconditioners share one basis whose matrix is changed behind them. The test fixes which
// of them notice at once and which need another init.
TEST(Precond, ChangedMatrixIsSeenAtTheNextInit) {
  Handle_Matrix_double A(soltest::poisson2d(4));
  const int n = 16;
  Handle_LinEqMatrix M(new LinEqMatrix(*A));
  Handle_LinEqVector x(zeros(n));
  *x = 1.0;
  // Jacobi keeps the inverse diagonal of the shared basis, RILU its factorized copy; SSOR reads
  // the basis at every application.
  PrecBasis basis;
  basis.attach(*M, true);
  std::vector<Handle_Precond> precs;
  for (const char* name : {"PrecJacobi", "PrecRILU", "PrecSSOR"}) {
    // The parameters live under a handle because the preconditioners kept in precs are used after
    // this pass of the loop has ended.
    Handle_Precond_prm p(new Precond_prm());
    p->preconditioner = name;
    Handle_Precond c(p->create());
    c->redim(*x);
    c->init(basis);
    precs.push_back(c);
  }
  // k follows the order of the names above: 0 is Jacobi, 1 is RILU, 2 is SSOR. Each call starts
  // from a fresh y, so no result depends on an earlier one.
  auto applied = [&](int k) {
    Handle_LinEqVector y(zeros(n));
    precs[std::size_t(k)]->apply(*x, *y);
    return values(*y);
  };
  const auto jacobi = applied(0), rilu = applied(1);
  EXPECT_DOUBLE_EQ(jacobi[0], 0.25); // 1 / a(1,1)
  // A is changed in place and M is not rebuilt, so the test relies on M and the basis referring to
  // A's own values.
  A->fill(0.0);
  for (int i = 1; i <= n; ++i) // A becomes 8 I
    static_cast<MatSparse_double&>(*A).elm(i, i) = 8.0;
  // Jacobi and RILU still answer with what they stored at init, so their results are those from
  // before the change.
  EXPECT_EQ(applied(0), jacobi);
  EXPECT_EQ(applied(1), rilu);
  EXPECT_EQ(applied(2), std::vector<double>(n, 0.125));
  // Another init with the same basis is enough to renew the stored data; no new redim is needed as
  // the size is unchanged.
  for (Handle_Precond& c : precs)
    c->init(basis);
  EXPECT_EQ(applied(0), std::vector<double>(n, 0.125));
  EXPECT_EQ(applied(1), std::vector<double>(n, 0.125));
}

TEST(Precond, UserDefinedWithoutActionIsTheIdentity) {
  Precond_prm p;
  p.preconditioner = "PrecUserDefProc";
  Handle_Precond c(p.create());
  // The missing action already shows in ok(), before any application.
  EXPECT_FALSE(c->ok());
  Handle_LinEqVector x(blockVec({{1, 2}}));
  c->redim(*x);
  ReportCapture cap;
  c->apply(*x, *x);
  EXPECT_EQ(values(*x), (std::vector<double>{1, 2}));
  EXPECT_EQ(c->getWork(APPLY_PREC_WORK), 0);
  // The work and storage queries return 0 with a report, so this text has to be read before the
  // next query puts its own in last().
  EXPECT_EQ(cap.last().text, "User defined action, work unknown -  returning 0");
  EXPECT_EQ(c->getStorage(), 0.0);
  EXPECT_EQ(cap.last().text, "Storage unknown, returning 0");
}

TEST(Precond, ProcedureBaseReportsAndAppliesNothing) {
  Precond_prm p;
  PrecProcedure c(p);
  EXPECT_STREQ(c.getInfo(), "PrecProcedure");
  EXPECT_EQ(c.description(), "Description of this preconditioner is not available");
  EXPECT_TRUE(c.ok());
  // y starts with 7s so that a base class that wrote anything at all into it would be caught
  // further down.
  Handle_LinEqVector x(blockVec({{1, 2}})), y(blockVec({{7, 7}}));
  // redim returns true when the shape is new and false when it already fits.
  EXPECT_TRUE(c.redim(*x));
  EXPECT_FALSE(c.redim(*y)); // the same shape again
  PrecBasis basis;
  c.init(basis);
  EXPECT_TRUE(c.isInitialized());
  ReportCapture cap;
  c.apply(*x, *y);
  // One refused application must give exactly one report, hence the count before the texts are
  // compared.
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
  EXPECT_EQ(cap.last().location, "PrecProcedure::apply");
  EXPECT_EQ(cap.last().text, "Can not apply, this is a nonactive base class");
  EXPECT_EQ(values(*y), (std::vector<double>{7, 7}));
  // init before redim reports and goes on.
  PrecProcedure fresh(p);
  fresh.init(basis);
  EXPECT_EQ(cap.last().location, "PrecProcedure::init");
  EXPECT_EQ(cap.last().text, "call redim(x) for init of scratch area");
  EXPECT_TRUE(fresh.isInitialized());
}

// Two forms where the user supplies the finished operator as the basis: an inverse, which is
// multiplied, and LU factors, which are solved with.
TEST(Precond, InverseAndFactorFormsApplyInPlace) {
  Handle_LinEqVector x(blockVec({{4, 8}}));
  // An approximate inverse: y = C x.
  Precond_prm inv;
  inv.preconditioner = "PrecUserDefInv";
  Handle_Precond ci(inv.create());
  PrecBasis bi;
  Handle_Matrix_double inverse(newMat({{0.5, 0}, {0, 0.25}}));
  // The false marks a basis that is not the system matrix. The diagonal inverse turns (4, 8) into
  // (0.5 * 4, 0.25 * 8) = (2, 2).
  bi.attach(*new LinEqMatrix(*inverse), false);
  ci->redim(*x);
  ci->init(bi);
  ci->apply(*x, *x);
  EXPECT_EQ(values(*x), (std::vector<double>{2, 2}));
  // LU factors made by the user: the preconditioner solves with them.
  Precond_prm lu;
  lu.preconditioner = "PrecUserDefLU";
  Handle_Precond cl(lu.create());
  Handle_Matrix_double factors(newMat({{4, 1}, {2, 3}}));
  LinEqMatrix* F = new LinEqMatrix(*factors);
  FactStrategy f;
  // The factorization is done before the matrix becomes the basis, because this form expects
  // finished factors.
  ASSERT_TRUE(F->factorize(f));
  PrecBasis bl;
  bl.attach(*F, false);
  // The solution is (1, 2), as 4 * 1 + 1 * 2 = 6 and 2 * 1 + 3 * 2 = 8.
  Handle_LinEqVector b(blockVec({{6, 8}}));
  cl->redim(*b);
  cl->init(bl);
  cl->apply(*b, *b);
  const auto v = values(*b);
  EXPECT_NEAR(v[0], 1.0, 1e-14);
  EXPECT_NEAR(v[1], 2.0, 1e-14);
}

// The 2 x 2 block matrix has the diagonal blocks 2 and 4. Jacobi would turn (2, 4) into (1, 1), so
// the result (2, 4) shows that the identity was used instead, and the 9s show that y was really
// written.
TEST(Precond, BlockMatrixRefusedGivesTheIdentity) {
  Precond_prm p;
  p.preconditioner = "PrecJacobi";
  Handle_Precond c(p.create());
  LinEqMatrix* M = new LinEqMatrix(2, 2);
  M->attach(*newMat({{2}}), 1, 1);
  M->attach(*newMat({{0}}), 1, 2);
  M->attach(*newMat({{0}}), 2, 1);
  M->attach(*newMat({{4}}), 2, 2);
  PrecBasis pb;
  pb.attach(*M, true);
  Handle_LinEqVector x(blockVec({{2}, {4}})), y(blockVec({{9}, {9}}));
  c->redim(*x);
  c->init(pb);
  ReportCapture cap;
  c->apply(*x, *y);
  EXPECT_EQ(cap.last().text, "not implemented for block matrices");
  EXPECT_EQ(values(*y), (std::vector<double>{2, 4}));
}

TEST(LinEqSystemPrec, PreconditionedConjGrad) {
  // CG on the Poisson matrix with the diagonal scaling given as an approximate inverse.
  const int m = 12, n = m * m;
  Handle_Matrix_double A(soltest::poisson2d(m));
  Vec_double x(n), b(n);
  x.fill(0.0);
  b.fill(1.0);
  Precond_prm p; // outlives the system's preconditioner, which shares it
  LinEqSystemPrec sys(*A, x, b);
  // D is 0.25 I, the inverse of the Poisson diagonal, whose entries are 4.
  Mat_double* D = new Mat_double(n, n);
  D->fill(0.0);
  for (int i = 1; i <= n; ++i)
    (*D)(i, i) = 0.25;
  p.preconditioner = "PrecUserDefInv";
  // D is given as the basis in place of the system matrix, and the false says so. As left_prec
  // keeps its default true, the system ends up in LEFT_PREC.
  sys.attach(p, *D, false);
  Handle_LinEqSolver_prm sp(new LinEqSolver_prm());
  sp->solver_classname = "ConjGrad";
  sp->default_criterion = false;
  Handle_LinEqSolver cg(sp->create());
  cg->cast2IterativeSolver()->attach(*new CMRelResidual(1e-10, ORIGINAL_RES, l2, 100));
  EXPECT_TRUE(cg->solve(sys));
  EXPECT_EQ(sys.precMode(), LEFT_PREC);
  Vec_double r(n);
  A->prod(x, r);
  r.add(b, '-', r);
  // The bound is ten times the monitor's tolerance, because it is checked on a newly computed b -
  // A x. With x = 0 at the start the first residual is b, so the norm of b is the right scale.
  EXPECT_LE(r.norm(l2), 1e-9 * b.norm(l2));
  // One application belongs to the initial residual and one to each iteration.
  EXPECT_EQ(sys.getApplyLeftCalls(), cg->cast2IterativeSolver()->getItCount() + 1);
  LinEqStatBlk stat;
  cg->performance(stat);
  ASSERT_TRUE(stat.left_prec_stat.ok());
  EXPECT_EQ(stat.left_prec_stat->class_name, "PrecUserDefInv");
  EXPECT_EQ(stat.right_prec_stat->class_name, "PrecNone");
  EXPECT_EQ(stat.prec_text, "LEFT_PREC");
  EXPECT_NE(qvtest::printed(stat, true)
                .find("Preconditioning     : LEFT_PREC (left=PrecUserDefInv, right=PrecNone)\n"),
            std::string::npos);
  // A position of 0 means that the short form begins with this text; n = 12 * 12 = 144.
  EXPECT_EQ(qvtest::printed(stat, false).find("ConjGrad, n=144, prec=PrecUserDefInv/PrecNone, it="),
            0u);
}

} // namespace
