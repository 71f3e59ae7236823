/*
 * Ties a left and a right preconditioner to the system and combines them with products by A. The
 * attach overloads turn their arguments into a Precond, mostly with a PrecBasis, and attachSide
 * stores them by side. init sizes and builds the attached sides, gives the others an identity and
 * sets sysprec_mode; it has to run before the products, because it also sizes pwork. The apply
 * methods count their calls, and getWork turns the counts into work.
 */
#include "datastruct/LinEqSystemPrec.h"

#include "bt/ArrayStorage.h"
#include "bt/Errors.h"
#include "bt/Format.h"

LinEqSystemPrec::LinEqSystemPrec(LinEqStorageMode mode) : LinEqSystemStd(mode) {
  // Replaces the NO_PREC set by the base constructor. The getPrec methods take UNKNOWN_PREC to
  // mean that init has not run.
  sysprec_mode = UNKNOWN_PREC;
}

LinEqSystemPrec::LinEqSystemPrec(LinEqMatrix& A, LinEqVector& x, LinEqVector& b)
    : LinEqSystemStd(A, x, b) {
  sysprec_mode = UNKNOWN_PREC;
}

LinEqSystemPrec::LinEqSystemPrec(Matrix_double& A, Vector_double& x, Vector_double& b)
    : LinEqSystemStd(A, x, b) {
  sysprec_mode = UNKNOWN_PREC;
}

LinEqSystemPrec::~LinEqSystemPrec() = default;

// ------------------------------------------------------------------ attaching

void LinEqSystemPrec::attachSide(Precond& p, const PrecBasis* basis) {
  // Attaching to a side twice replaces its first preconditioner. Without a basis the side keeps
  // the one it already had.
  if (p.left()) {
    Cleft.rebind(p);
    if (basis)
      ApbLeft = *basis;
    attachedCleft = true;
  } else {
    Cright.rebind(p);
    if (basis)
      ApbRight = *basis;
    attachedCright = true;
  }
}

namespace {
// The result is a report, not a barrier: the attach methods ignore it and store the basis anyway.
bool basisOk(const PrecBasis& pb) {
  if (pb.Apb.ok())
    return true;
  warningFP("LinEqSystemPrec::attach", "This PrecBasis (Apb) is not initialized");
  return false;
}
} // namespace

void LinEqSystemPrec::attach(Precond_prm& p) {
  // A missing matrix is not fatal here, because Apb_is_A makes initSide use the matrix attached by
  // then.
  if (!Amat.ok())
    warningFP("LinEqSystemPrec::attach",
              "The system matrix is not initialized and can not be used as basis for the "
              "preconditioner. Either attach system matrix, or an alternative PrecBasis");
  PrecBasis pb;
  pb.Apb = Amat;
  pb.Apb_is_A = true;
  Handle_Precond c(p.create());
  attachSide(*c, &pb);
}

void LinEqSystemPrec::attach(Precond_prm& p, PrecBasis& pb) {
  basisOk(pb);
  Handle_Precond c(p.create());
  attachSide(*c, &pb);
}

void LinEqSystemPrec::attach(Precond_prm& p, LinEqMatrix& M, bool isA) {
  PrecBasis pb;
  pb.attach(M, isA);
  Handle_Precond c(p.create());
  attachSide(*c, &pb);
}

void LinEqSystemPrec::attach(Precond_prm& p, Matrix_double& M, bool isA) {
  PrecBasis pb;
  // The basis is read at init, after this method has returned, so the LinEqMatrix around M is made
  // on the heap and not as a local.
  pb.attach(*new LinEqMatrix(M), isA);
  Handle_Precond c(p.create());
  attachSide(*c, &pb);
}

void LinEqSystemPrec::attach(Precond& p, PrecBasis& pb) {
  basisOk(pb);
  attachSide(p, &pb);
}

void LinEqSystemPrec::attach(Precond& p) {
  attachSide(p, nullptr);
}

void LinEqSystemPrec::attach(Precond& p, LinEqMatrix& M, bool isA) {
  PrecBasis pb;
  pb.attach(M, isA);
  attachSide(p, &pb);
}

void LinEqSystemPrec::attach(Precond& p, Matrix_double& M, bool isA) {
  PrecBasis pb;
  pb.attach(*new LinEqMatrix(M), isA);
  attachSide(p, &pb);
}

// Works like attach(p), but gives no warning when A is not attached yet.
void LinEqSystemPrec::attachOnA(Precond_prm& p) {
  PrecBasis pb;
  pb.Apb = Amat;
  pb.Apb_is_A = true;
  Handle_Precond c(p.create());
  attachSide(*c, &pb);
}

Handle_Precond LinEqSystemPrec::getPrec(bool left) {
  if (sysprec_mode == UNKNOWN_PREC) {
    if (!Cleft.ok())
      errorFP("LinEqSystemPrec::getPrec", "returning empty handle!");
    return Cleft;
  }
  return left ? Cleft : Cright;
}

void LinEqSystemPrec::getPrec(LinEqMatrix& M, String& name, bool left) const {
  // Before init a handle may be empty, so M and name are left untouched. Afterwards both handles
  // are set, since initSide gives an unattached side a PrecNone.
  if (sysprec_mode == UNKNOWN_PREC) {
    warningFP("LinEqSystemPrec::getPrec", "Sorry, the preconditioners are not initialized yet");
    return;
  }
  (left ? Cleft : Cright)->get(M, name);
}

// ------------------------------------------------------------------ life cycle

void LinEqSystemPrec::initSide(bool left) {
  Handle_Precond& C = left ? Cleft : Cright;
  PrecBasis& basis = left ? ApbLeft : ApbRight;
  if (left ? attachedCleft : attachedCright) {
    if (basis.Apb_is_A && Amat.ok())
      basis.Apb = Amat; // the matrix attached now, also when A was attached after C
    // redim comes first so that the preconditioner has its size when it is built. With
    // compute_prec off the build is skipped and C keeps what it computed before.
    C->redim(*sol);
    if (C->autoInit() && compute_prec)
      C->init(basis);
    return;
  }
  // The identity lets the apply methods use their handle without a test. The attached flag stays
  // false, so the side still counts as unpreconditioned in sysprec_mode and in the call counters.
  Handle_Precond_prm p(Precond_prm::construct());
  p->preconditioner = "PrecNone";
  p->left_prec = left;
  C.rebind(p->create());
}

void LinEqSystemPrec::init() {
  // The base version of ok is asked, because the one of this class would fail on a side that
  // initSide has not filled yet.
  if (!LinEqSystemStd::ok())
    errorFP("LinEqSystemPrec::init", "The system Ax = b is not ok");
  matvecCalls = factorizeCalls = forwbackCalls = 0;
  applyLeftCalls = applyRightCalls = 0;
  initSide(true);
  initSide(false);
  // A right preconditioner alone gives RIGHT_PREC and none at all NO_PREC, whatever identities
  // initSide made.
  sysprec_mode = attachedCleft ? (attachedCright ? SPLIT_PREC : LEFT_PREC)
                               : (attachedCright ? RIGHT_PREC : NO_PREC);
  if (sol.ok() && sol->ok()) {
    // The guard ends with this block, so it covers the sizing of pwork and nothing after it.
    const qv::UntouchedArrays untouched; // written only by the preconditioned products
    pwork.redim(*sol);
  }
}

bool LinEqSystemPrec::sidesOk() const {
  bool good = true;
  const char* where = "LinEqSystemPrec::ok";
  const auto side = [&](const Handle_Precond& C, const char* name) {
    if (!C.ok()) {
      errorFP(where,
              "%s is empty. Something is wrong with the initialization\nof the preconditioner. "
              "NOTE: This ok must not be called before\nLinEqSolver::solve!",
              name);
      good = false;
    } else if (!C->ok()) {
      errorFP(where, "%s->ok() is false.", name);
      good = false;
    }
  };
  side(Cleft, "Cleft");
  side(Cright, "Cright");
  return good;
}

bool LinEqSystemPrec::ok() const {
  bool good = LinEqSystemStd::ok();
  if (!good)
    errorFP("LinEqSystemPrec::ok",
            "LinEqSystemStd::ok is not true, study previous messages from\nHandle::ok(const "
            "char*) for the LinEqSystemStd members.");
  // sidesOk stands first so that its messages also come out when the system itself is not ok.
  return sidesOk() && good;
}

void LinEqSystemPrec::connect(Handle_LinEqCommBlk& blk) {
  if (Cleft.ok())
    Cleft->connect(blk);
  if (Cright.ok())
    Cright->connect(blk);
}

void LinEqSystemPrec::receive() {
  if (Cleft.ok())
    Cleft->receive();
  if (Cright.ok())
    Cright->receive();
}

// ------------------------------------------------------------------ operations

void LinEqSystemPrec::applyLeftPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t) {
  // x and y may be the same vector, since applyPrec and the products below work in place, so a
  // preconditioner has to cope with that. Applying the identity of an unattached side is not
  // counted.
  Cleft->apply(x, y, t);
  if (attachedCleft)
    ++applyLeftCalls;
}

void LinEqSystemPrec::applyRightPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t) {
  Cright->apply(x, y, t);
  if (attachedCright)
    ++applyRightCalls;
}

// Computes y = C_R C_L x. The transpose of that product is C_L^T C_R^T, so the right side then
// goes first.
void LinEqSystemPrec::applyPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t) {
  if (t == NOT_TRANSPOSED) {
    applyLeftPrec(x, y, t);
    applyRightPrec(y, y, t);
  } else {
    applyRightPrec(x, y, t);
    applyLeftPrec(y, y, t);
  }
}

// A is used directly and not through matvec, hence the separate count. Types other than
// LEFTPREC_RES and PSEUDO_RES leave r unpreconditioned.
void LinEqSystemPrec::residual(LinEqVector& r, Residual_type type) {
  Amat->residual(*sol, *rhs, r);
  ++matvecCalls;
  if (type == LEFTPREC_RES)
    applyLeftPrec(r, r, NOT_TRANSPOSED);
  else if (type == PSEUDO_RES)
    applyPrec(r, r, NOT_TRANSPOSED);
}

// r keeps the plain residual while s receives C_L r, so a caller who wants both has to pass two
// vectors.
void LinEqSystemPrec::residuals(LinEqVector& r, LinEqVector& s) {
  residual(r, ORIGINAL_RES);
  applyLeftPrec(r, s, NOT_TRANSPOSED);
}

void LinEqSystemPrec::residuals(LinEqVector& r, LinEqVector& s, LinEqVector& z) {
  residuals(r, s);
  applyRightPrec(s, z, NOT_TRANSPOSED);
}

// Computes C_L A x, or A^T C_L^T x when transposed. In the second case the preconditioner goes
// first and x is const, so its result needs pwork; in the first, y holds the product and is
// preconditioned in place.
void LinEqSystemPrec::matvecLeftPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t) {
  if (t == NOT_TRANSPOSED) {
    matvec(x, y, t, false);
    applyLeftPrec(y, y, t);
  } else {
    applyLeftPrec(x, pwork, t);
    matvec(pwork, y, t, false);
  }
}

// Here the plain case A C_R x needs pwork, while C_R^T A^T x can finish in place on y.
void LinEqSystemPrec::matvecRightPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t) {
  if (t == NOT_TRANSPOSED) {
    applyRightPrec(x, pwork, t);
    matvec(pwork, y, t, false);
  } else {
    matvec(x, y, t, false);
    applyRightPrec(y, y, t);
  }
}

// Computes C_L A C_R x, or C_R^T A^T C_L^T x when transposed. Either way the first step goes to
// pwork and the last works in place on y.
void LinEqSystemPrec::matvecPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t) {
  if (t == NOT_TRANSPOSED) {
    applyRightPrec(x, pwork, t);
    matvec(pwork, y, t, false);
    applyLeftPrec(y, y, t);
  } else {
    applyLeftPrec(x, pwork, t);
    matvec(pwork, y, t, false);
    applyRightPrec(y, y, t);
  }
}

// ------------------------------------------------------------------ figures

long long LinEqSystemPrec::getWork(LinEqSysWork kind) const {
  const long long plain = LinEqSystemStd::getWork(kind);
  if (!ok()) {
    warningFP("LinEqSystemPrec::getWork", "The preconditioners are not ok");
    return 0;
  }
  if (kind == ADM_WORK)
    return 0;
  if (kind == AXB_WORK)
    return plain;
  // precWork is virtual, so a block system adds up its own preconditioners here. With 7000 for Ax
  // = b and 800 for the preconditioners, TOTAL_WORK gives 7800 and PREC_WORK 800.
  const long long prec = precWork();
  return kind == TOTAL_WORK ? plain + prec : prec;
}

long long LinEqSystemPrec::pairWork(const Precond& L, const Precond& R) const {
  // If L costs 300 to initialise and 100 per application, R costs nothing and there are no
  // updates, 5 left calls give 300 + 100 * 5 = 800.
  return L.getWork(INIT_PREC_WORK) + R.getWork(INIT_PREC_WORK) +
         L.getWork(APPLY_PREC_WORK) * applyLeftCalls +
         R.getWork(APPLY_PREC_WORK) * applyRightCalls + L.getWork(UPDATE_PREC_WORK) +
         R.getWork(UPDATE_PREC_WORK);
}

long long LinEqSystemPrec::precWork() const {
  return pairWork(*Cleft, *Cright);
}

double LinEqSystemPrec::getStorage(LinEqSysStorage kind) const {
  const double plain = LinEqSystemStd::getStorage(kind);
  if (!ok()) {
    warningFP("LinEqSystemPrec::getStorage", "The preconditioners are not ok");
    return 0.0;
  }
  // plain is 0 for PREC_STORAGE, so one sum serves both kinds.
  if (kind == TOTAL_STORAGE || kind == PREC_STORAGE)
    return plain + Cleft->getStorage() + Cright->getStorage();
  return plain;
}

void LinEqSystemPrec::performance(LinEqStatBlk& blk) {
  if (!ok()) {
    warningFP("LinEqSystemPrec::performance",
              "The LinEqSystem object is not ok, no statistics available");
    return;
  }
  // The base version ends by detaching both preconditioner statistics, so the new ones have to be
  // bound after it.
  LinEqSystemStd::performance(blk);
  blk.left_prec_stat.rebind(new PrecondStatistics());
  blk.right_prec_stat.rebind(new PrecondStatistics());
  Cleft->performance(*blk.left_prec_stat);
  Cright->performance(*blk.right_prec_stat);
}

void LinEqSystemPrec::debugPrint(Os os, int level) const {
  LinEqSystemStd::debugPrint(os, level);
  // Level 2 adds the flags and both preconditioners; the counters and the marks of the bases need
  // level 3.
  if (level <= 1)
    return;
  os << "attachedCleft  : " << bool2text(attachedCleft, 0) << "\n";
  os << "attachedCright : " << bool2text(attachedCright, 0) << "\n";
  if (level > 2) {
    os << "applyLeftCalls : " << applyLeftCalls << "\n";
    os << "applyRightCalls: " << applyRightCalls << "\n";
    os << "ApbLeft  is A  : " << bool2text(ApbLeft.Apb_is_A, 0) << "\n";
    os << "ApbRight is A  : " << bool2text(ApbRight.Apb_is_A, 0) << "\n";
  }
  const auto side = [&](const Handle_Precond& C, const char* name) {
    os << "\n" << name << ":\n";
    os->flush();
    if (C.ok())
      C->debugPrint(os, level);
    else
      os << "\n" << name << " handle is empty\n";
    os->flush();
  };
  side(Cleft, "Cleft");
  side(Cright, "Cright");
}
