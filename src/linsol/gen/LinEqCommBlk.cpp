/*
 * Carries the published state of a running solve from an iterative solver to its readers, as
 * borrowed pointers and handles each paired with a has-flag. A solver attaches its system, binds
 * its vectors and scalars and raises the flags; readers then ask by residual type through the grab
 * functions, which go by the flags. The ok function cross-checks flags against contents, and reset
 * returns the block to its unattached state, so attach has to follow it. The derived blocks add
 * their own solver data on top of the base reset and printout, and a registry creates the blocks
 * by class name.
 */
#include "linsol/gen/LinEqCommBlk.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "menu/MenuSystem/MenuSystem.h"

LinEqCommBlk::LinEqCommBlk(const String& solver_id) : solverId(solver_id) {
  // The qualified call names the base version, which is the one that runs during base construction
  // anyway: a derived part does not exist yet and relies on its own member initializers.
  LinEqCommBlk::reset();
}

LinEqCommBlk::~LinEqCommBlk() = default;

// Reports a block with no attached system; if the error call returns, the caller still receives
// the null pointer.
LinEqSystem* LinEqCommBlk::getSystem() {
  if (!msys)
    errorFP("LinEqCommBlk", "LinEqSystem* msys is NULL - this is a bug!");
  return msys;
}

// Drops the references without deleting the scalars, since the block only points at numbers owned
// elsewhere. The system pointer goes too, while solverId survives. Each flag is cleared together
// with its handle or pointer, because ok compares the two.
void LinEqCommBlk::reset() {
  msys = nullptr;
  for (Handle_LinEqVector* h : {&r, &s, &z, &prev_r, &prev_s, &prev_z, &prev_x})
    h->detach();
  has_r = has_s = has_z = false;
  has_prev_r = has_prev_s = has_prev_z = has_prev_x = false;
  rnorm = snorm = znorm = nullptr;
  has_rnorm = has_snorm = has_znorm = false;
  rr_inner = rs_inner = rz_inner = nullptr;
  has_rr_inner = has_rs_inner = has_rz_inner = false;
  emin = emax = 1.0;
  has_eig_info = need_itprms = itprms_allocated = false;
}

namespace {
// Guards the selections below, which test two types and let the last branch stand for PSEUDO_RES;
// an unknown value would otherwise be taken for that one.
bool knownType(Residual_type t, const char* where) {
  if (t == ORIGINAL_RES || t == LEFTPREC_RES || t == PSEUDO_RES)
    return true;
  errorFP(where, "Don't know this Residual_type!");
  return false;
}
} // namespace

// Needs an attached system, as msys is used directly. For ORIGINAL_RES the handle refers to the
// system's own right-hand side, so writing through it changes the system; the other types allocate
// a vector and apply the preconditioner anew on each call, so a caller should keep the result.
void LinEqCommBlk::grabRhs(Residual_type t, Handle_LinEqVector& h) {
  if (!knownType(t, "LinEqCommBlk::getResidualVector"))
    return;
  LinEqVector& b = msys->b();
  if (t == ORIGINAL_RES) {
    h.rebind(b);
    return;
  }
  auto* v = new LinEqVector();
  // The result vector takes its layout from b before the preconditioner writes into it.
  v->redim(b);
  if (t == LEFTPREC_RES)
    msys->applyLeftPrec(b, *v, NOT_TRANSPOSED);
  else
    msys->applyPrec(b, *v, NOT_TRANSPOSED);
  h.rebind(v);
}

// The flag decides, not the handle: a bound vector whose flag is false is handed out as empty. An
// unknown type leaves h as it was.
void LinEqCommBlk::grabResidualVector(Residual_type t, Handle_LinEqVector& h) {
  if (!knownType(t, "LinEqCommBlk::getResidualVector"))
    return;
  const Handle_LinEqVector& v = t == ORIGINAL_RES ? r : t == LEFTPREC_RES ? s : z;
  const bool has = t == ORIGINAL_RES ? has_r : t == LEFTPREC_RES ? has_s : has_z;
  if (has)
    h = v;
  else
    h.detach();
}

void LinEqCommBlk::grabResidualVector(Residual_type t, Handle_LinEqVector& h,
                                      Handle_LinEqVector& hprev) {
  grabResidualVector(t, h);
  // The call above returns nothing, so the type is tested again before a previous vector is
  // chosen; current and previous vectors have separate flags, and one can be available without the
  // other.
  if (!knownType(t, "LinEqCommBlk::getResidualVector"))
    return;
  const Handle_LinEqVector& v = t == ORIGINAL_RES ? prev_r : t == LEFTPREC_RES ? prev_s : prev_z;
  const bool has = t == ORIGINAL_RES ? has_prev_r : t == LEFTPREC_RES ? has_prev_s : has_prev_z;
  if (has)
    hprev = v;
  else
    hprev.detach();
}

// Hands out the address of the published number, not a copy, so a reader sees later updates for as
// long as the solver keeps that variable alive.
void LinEqCommBlk::grabResidualNorm(Residual_type t, double*& v, bool& avail) {
  if (knownType(t, "LinEqCommBlk::getResidualNorm")) {
    if (t == ORIGINAL_RES)
      v = has_rnorm ? rnorm : nullptr;
    else if (t == LEFTPREC_RES)
      v = has_snorm ? snorm : nullptr;
    else
      v = has_znorm ? znorm : nullptr;
  }
  // Availability follows the pointer, so a raised flag with a null pointer still counts as not
  // available.
  avail = v != nullptr;
}

void LinEqCommBlk::grabInnerProd(Residual_type t, double*& v, bool& avail) {
  if (knownType(t, "LinEqCommBlk::getResidualNorm")) {
    if (t == ORIGINAL_RES)
      v = has_rr_inner ? rr_inner : nullptr;
    else if (t == LEFTPREC_RES)
      v = has_rs_inner ? rs_inner : nullptr;
    else
      v = has_rz_inner ? rz_inner : nullptr;
  }
  avail = v != nullptr;
}

// An unpublished norm passes even with a leftover pointer, which only earns a warning. A published
// one must be non-null and at least zero: 0.0 passes, -1.0 warns and fails, and NaN fails silently
// because both comparisons are false.
bool LinEqCommBlk::checkNorm(double* v, bool has) const {
  const char* where = "LinEqCommBlk::checkNorm";
  if (!has) {
    if (v)
      warningFP(where, "Non-NULL v_norm is neglected");
    return true;
  }
  if (!v) {
    errorFP(where, "Internal error, v_norm == NULL");
    return false;
  }
  if (*v < 0.0)
    warningFP(where, "Negative value of v_norm (%g)", *v);
  return *v >= 0.0;
}

// Milder than checkNorm: a negative product is warned about but still accepted, so only a
// published null pointer fails.
bool LinEqCommBlk::checkInner(double* v, bool has) const {
  const char* where = "LinEqCommBlk::checkInner";
  if (!has) {
    if (v)
      warningFP(where, "Non-NULL v_inner is neglected");
    return true;
  }
  if (!v) {
    errorFP(where, "Internal error, v_inner == NULL");
    return false;
  }
  if (*v < 0.0)
    warningFP(where, "Negative value of v_inner (%g)", *v);
  return true;
}

bool LinEqCommBlk::ok() const {
  if (!msys)
    return false;
  // checkVector takes a non-const handle although it only queries it, hence the cast. The chain
  // below stops at the first failure, so later entries give no messages. Vectors must match their
  // flags both ways: a bound vector with a lowered flag fails, unlike a scalar.
  auto& self = const_cast<LinEqCommBlk&>(*this);
  return checkVector(self.r, has_r) && checkVector(self.s, has_s) && checkVector(self.z, has_z) &&
         checkVector(self.prev_r, has_prev_r) && checkVector(self.prev_s, has_prev_s) &&
         checkVector(self.prev_z, has_prev_z) && checkVector(self.prev_x, has_prev_x) &&
         checkNorm(rnorm, has_rnorm) && checkNorm(snorm, has_snorm) &&
         checkNorm(znorm, has_znorm) && checkInner(rr_inner, has_rr_inner) &&
         checkInner(rs_inner, has_rs_inner) && checkInner(rz_inner, has_rz_inner);
}

namespace {
// Pads labels to 16 characters so that the colons line up; "rr_inner == NULL" just fits.
void line(Os& os, const char* label, const String& value) {
  os << aform("  %-16s: %s\n", label, value.c_str());
}
void flag(Os& os, const char* label, bool b) {
  line(os, label, bool2text(b, 0));
}
// Prints whether the pointer is null, and adds the value only when there is one to read.
void pointer(Os& os, const char* label, const char* name, const double* p) {
  String v = bool2text(p == nullptr, 0);
  if (p)
    v += aform(", *%s = %e", name, *p);
  line(os, label, v);
}
} // namespace

// Checks nothing first, so an inconsistent block can be printed too; handles and flags appear
// separately to make a mismatch visible.
void LinEqCommBlk::debugPrint(Os os) const {
  os << "\nContents of current LinEqCommBlk object:\n";
  line(os, "current type", getInfo());
  line(os, "solverId", solverId);
  flag(os, "msys != NULL", msys != nullptr);
  flag(os, "r.ok()", r.ok());
  flag(os, "s.ok()", s.ok());
  flag(os, "z.ok()", z.ok());
  flag(os, "has_r", has_r);
  flag(os, "has_s", has_s);
  flag(os, "has_z", has_z);
  flag(os, "prev_r.ok()", prev_r.ok());
  flag(os, "prev_s.ok()", prev_s.ok());
  flag(os, "prev_z.ok()", prev_z.ok());
  flag(os, "prev_x.ok()", prev_x.ok());
  flag(os, "has_prev_r", has_prev_r);
  flag(os, "has_prev_s", has_prev_s);
  flag(os, "has_prev_z", has_prev_z);
  flag(os, "has_prev_x", has_prev_x);
  pointer(os, "rnorm == NULL", "rnorm", rnorm);
  pointer(os, "snorm == NULL", "snorm", snorm);
  pointer(os, "znorm == NULL", "znorm", znorm);
  flag(os, "has_rnorm", has_rnorm);
  flag(os, "has_snorm", has_snorm);
  flag(os, "has_znorm", has_znorm);
  pointer(os, "rr_inner == NULL", "rr_inner", rr_inner);
  pointer(os, "rs_inner == NULL", "rs_inner", rs_inner);
  pointer(os, "rz_inner == NULL", "rz_inner", rz_inner);
  flag(os, "has_rr_inner", has_rr_inner);
  flag(os, "has_rs_inner", has_rs_inner);
  flag(os, "has_rz_inner", has_rz_inner);
  line(os, "emin", aform("%e", emin));
  line(os, "emax", aform("%e", emax));
  flag(os, "has_eig_info", has_eig_info);
  flag(os, "need_itprms", need_itprms);
  flag(os, "itprms_allocated", itprms_allocated);
  os->flush();
}

// ------------------------------------------------------------------ LECommBlkCG

LECommBlkCG::LECommBlkCG(const String& solver_id) : LinEqCommBlk(solver_id) {}

LECommBlkCG::~LECommBlkCG() = default;

// Caps the starting room: n = 300 gives 300 entries, n = 1000000 gives 4096. When iteration 4097
// is recorded, fill asks for 8194.
void LECommBlkCG::redim(int n) {
  const int room = n < 4096 ? n : 4096;
  alpha.redim(room);
  beta.redim(room);
}

// Setting the count to zero makes fill write from entry 1 again; the arrays keep their room, and
// old entries beyond cnt are stale.
void LECommBlkCG::reset() {
  LinEqCommBlk::reset();
  cnt = 0;
}

void LECommBlkCG::debugPrint(Os os) const {
  LinEqCommBlk::debugPrint(os);
  os << "  cnt             : " << cnt << "\n";
  for (const auto* a : {&alpha, &beta}) {
    // The label is found by comparing addresses, as the loop variable points at the member itself.
    const char* label = a == &alpha ? "alpha" : "beta";
    if (!a->ok()) {
      os << aform("  %-16s: is empty \n", label);
    } else {
      os << aform("  %-16s: ", label);
      a->print(os, label);
    }
  }
  os->flush();
}

// ------------------------------------------------------------------ LECommBlkTFQMR

LECommBlkTFQMR::LECommBlkTFQMR(const String& solver_id) : LinEqCommBlk(solver_id) {}

LECommBlkTFQMR::~LECommBlkTFQMR() = default;

// The estimate is borrowed like the base scalars, so it is forgotten, not deleted.
void LECommBlkTFQMR::reset() {
  LinEqCommBlk::reset();
  has_resnormest = false;
  resnormest = nullptr;
}

void LECommBlkTFQMR::debugPrint(Os os) const {
  LinEqCommBlk::debugPrint(os);
  String v = bool2text(resnormest == nullptr, 0);
  if (resnormest)
    v += aform(", *resnormest = %e", *resnormest);
  os << "  resnormest == NULL: " << v << "\n";
  os << "  has_resnormest: " << bool2text(has_resnormest, 0) << "\n";
  os->flush();
}

// ------------------------------------------------------------------ LinEqCommBlk_prm

// The block classes by name: one line per class, each built for the solver that asks.
const LinEqCommBlkRegistry& linEqCommBlkRegistry() {
  using R = LinEqCommBlkRegistry;
  // Built on the first call, so it is ready even for callers that run during static
  // initialization. Each creator reads solverId when invoked, so set it before create. A new block
  // class needs an entry here to be creatable by name.
  static const R table{
      {"LinEqCommBlk",
       [](const LinEqCommBlk_prm& p) -> LinEqCommBlk* { return new LinEqCommBlk(p.solverId); },
       nullptr},
      {"LECommBlkCG",
       [](const LinEqCommBlk_prm& p) -> LinEqCommBlk* { return new LECommBlkCG(p.solverId); },
       nullptr},
      {"LECommBlkTFQMR",
       [](const LinEqCommBlk_prm& p) -> LinEqCommBlk* { return new LECommBlkTFQMR(p.solverId); },
       nullptr},
  };
  return table;
}

// Taking the names from the registry keeps hier in step with what create can build.
LinEqCommBlk_prm::LinEqCommBlk_prm() : names(linEqCommBlkRegistry().names()) {}

LinEqCommBlk_prm::~LinEqCommBlk_prm() = default;

// Looks up the current classname and returns a newly allocated block, which the caller must take
// over; the last argument is the message for a name not in the table.
LinEqCommBlk* LinEqCommBlk_prm::create() const {
  return linEqCommBlkRegistry().create(*this, classname.c_str(), "LinEqCommBlk_prm::create",
                                       "Classname \"%s\" is not in LinEqCommBlk hierarchy.");
}
