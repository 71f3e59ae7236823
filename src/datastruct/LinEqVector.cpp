/*
 * Implements the block vector and its layout as one-based lists of handles, with arithmetic, norms
 * and printing done by looping over the blocks and delegating to each one. A vector must first get
 * its block count and its blocks, through redim, a constructor or attach, because ok() holds only
 * when every block is set. Operations on two vectors check the layouts block by block before
 * touching values. The single_vec flag, kept in step with the block count, lets one-block vectors
 * pass straight to their block. The typed accessors at the end share one macro that counts the
 * call, checks the index and casts the block.
 */
#include "datastruct/LinEqVector.h"

#include <algorithm>
#include <cmath>

#include "datastruct/CastCounter.h"
#include "la/LaCast.h"
#include "la/Vec.h"
#include "templates/VecSimplest.templates.h"

// The header declares these two instantiations extern, so this is where their code is generated;
// without these lines users of the templates would fail to link.
template class VecSimplest<Handle_Vector_double>;
template class VecSimplest<Handle_Vector_prm_double>;

// ------------------------------------------------------------------ LinEqVector_prm

LinEqVector_prm::LinEqVector_prm(int n, bool make) {
  redim(n, make);
}

LinEqVector_prm::~LinEqVector_prm() = default;

// The result speaks of the count only: redim(3, true) after redim(3, false) returns false, yet
// still fills the three empty entries. Entries that are already set keep their objects.
bool LinEqVector_prm::redim(int n, bool make) {
  const bool changed = n != blocks.size();
  if (changed)
    blocks.makeNew(n);
  if (make)
    for (int i = 1; i <= blocks.size(); ++i)
      if (!blocks(i).ok())
        blocks(i).rebind(Vector_prm_double::construct());
  return changed;
}

LinEqVector_prm& LinEqVector_prm::operator=(const LinEqVector_prm& p) {
  if (&p == this)
    return *this;
  if (p.size() != blocks.size())
    blocks.makeNew(p.size());
  for (int i = 1; i <= blocks.size(); ++i)
    blocks(i) = p.blocks(i);
  return *this;
}

// A layout with no entries passes this test, whereas a LinEqVector without blocks does not pass
// its own.
bool LinEqVector_prm::ok() const {
  for (int i = 1; i <= blocks.size(); ++i)
    if (!blocks(i).ok())
      return false;
  return true;
}

// ------------------------------------------------------------------ LinEqVector

long long LinEqVector::vec_calls = 0;
long long LinEqVector::vec_calls_c = 0;
long long LinEqVector::ag_calls = 0;
long long LinEqVector::ag_calls_c = 0;
long long LinEqVector::ags_calls = 0;
long long LinEqVector::ags_calls_c = 0;

void LinEqVector::resetCastCounters() {
  vec_calls = vec_calls_c = ag_calls = ag_calls_c = ags_calls = ags_calls_c = 0;
}

// Works on v itself through the handle rather than on a copy of its values. The block list is
// sized directly here, not by redim(int), so single_vec has to be set by hand.
LinEqVector::LinEqVector(Vector_double& v) {
  blocks.makeNew(1);
  blocks(1).rebind(v);
  single_vec = true;
}

// Copies values, not handles, so the new vector has its own blocks. Copying a default-constructed
// vector is a fatal error, since an empty vector is not ok.
LinEqVector::LinEqVector(const LinEqVector& y) : HandleId() {
  if (!y.ok())
    fatalerrorFP("LinEqVector::LinEqVector (const LinEqVector& v)",
                 "can not assign, argument vector is not ok");
  redim(y);
  for (int i = 1; i <= size(); ++i)
    vec(i).fill(y.vec(i));
}

LinEqVector::~LinEqVector() = default;

// Sets the number of blocks but creates none; they must be attached before the vector is ok. With
// an unchanged count the present blocks stay.
bool LinEqVector::redim(int n) {
  single_vec = n == 1;
  if (n == blocks.size())
    return false;
  blocks.makeNew(n);
  return true;
}

// Takes over the layout of y but not its values. Each block of y must be set, as it is
// dereferenced to shape the matching block here; true also comes back when only a block changed
// and the count did not.
bool LinEqVector::redim(const LinEqVector& y) {
  if (&y == this)
    return false;
  single_vec = y.size() == 1;
  bool changed = false;
  if (y.size() != blocks.size()) {
    blocks.makeNew(y.size());
    changed = true;
  }
  for (int i = 1; i <= blocks.size(); ++i)
    if (y.blocks(i).getRef().makeItSimilar(blocks(i)))
      changed = true;
  return changed;
}

// Every block is rebound to a newly created one even when the count is unchanged, so a false
// result does not mean that the old blocks or their values are still there.
bool LinEqVector::redim(const LinEqVector_prm& p) {
  const int n = p.size();
  bool changed = false;
  if (n != blocks.size()) {
    blocks.makeNew(n);
    changed = true;
  }
  single_vec = n == 1;
  for (int i = 1; i <= n; ++i)
    blocks(i).rebind(p.vec(i).create());
  return changed;
}

int LinEqVector::getNoEntries() const {
  if (!ok())
    fatalerrorFP("LinEqVector:getNoEntries", "can not get number of entries, vector is not ok");
  int n = 0;
  for (int i = 1; i <= blocks.size(); ++i)
    n += blocks(i)->getNoEntries();
  return n;
}

// Returns the stored flag; the test guards against a path that sizes the list to one block without
// setting it.
bool LinEqVector::single() const {
  if (blocks.size() == 1 && !single_vec) {
    errorFP("LinEqVector::single", "single_vec is not properly initialized");
    return false;
  }
  return single_vec;
}

bool LinEqVector::ok() const {
  if (blocks.size() < 1)
    return false;
  for (int i = 1; i <= blocks.size(); ++i)
    if (!blocks(i).ok())
      return false;
  return true;
}

// Both vectors must be ok before entry counts are read through the handles. Equal totals are not
// enough: blocks of 3 and 5 entries do not match blocks of 5 and 3.
bool LinEqVector::blockCompatible(const LinEqVector& y) const {
  const char* where = "LinEqVector::blockCompatible";
  if (!ok()) {
    warningFP(where, "this vector is not ok");
    return false;
  }
  if (!y.ok()) {
    warningFP(where, "argument vector is not ok");
    return false;
  }
  if (size() != y.size()) {
    warningFP(where, "incompatible block vectors, this has %d and y has %d blocks", size(),
              y.size());
    return false;
  }
  for (int i = 1; i <= size(); ++i) {
    const int a = blocks(i)->getNoEntries(), b = y.blocks(i)->getNoEntries();
    if (a != b) {
      warningFP(where, "incompatibility in block %d, this has %d and y has %d entries", i, a, b);
      return false;
    }
  }
  return true;
}

// Both operands are measured against this vector, so the target of an add must already have its
// layout; add never resizes it.
bool LinEqVector::compatibleOperands(const LinEqVector& x, const LinEqVector& y) const {
  if (blockCompatible(x) && blockCompatible(y))
    return true;
  errorFP("LinEqVector::add", "incompatible vectors, can not add");
  return false;
}

LinEqVector& LinEqVector::operator=(const LinEqVector& y) {
  if (&y == this)
    return *this;
  if (!y.ok())
    fatalerrorFP("LinEqVector::operator=", "can not assign, rhs vector is not ok");
  // With a matching block count the values go into the existing blocks, so anyone sharing those
  // blocks sees them change.
  if (!ok() || size() != y.size())
    redim(y);
  for (int i = 1; i <= size(); ++i)
    blocks(i)->fill(y.vec(i));
  return *this;
}

LinEqVector& LinEqVector::operator=(double a) {
  if (!ok()) {
    errorFP("LinEqVector::operator=(NUMT a)",
            "Empty LinEqVector cannot use this function, use redim first");
    return *this;
  }
  for (int i = 1; i <= size(); ++i)
    blocks(i)->fill(a);
  return *this;
}

void LinEqVector::add(const LinEqVector& x, const LinEqVector& y) {
  if (!compatibleOperands(x, y))
    return;
  for (int i = 1; i <= size(); ++i)
    blocks(i)->add(x.vec(i), y.vec(i));
}

void LinEqVector::add(const LinEqVector& x, char op, const LinEqVector& y) {
  if (!compatibleOperands(x, y))
    return;
  for (int i = 1; i <= size(); ++i)
    blocks(i)->add(x.vec(i), op, y.vec(i));
}

void LinEqVector::add(const LinEqVector& x, double a, const LinEqVector& y) {
  if (!compatibleOperands(x, y))
    return;
  for (int i = 1; i <= size(); ++i)
    blocks(i)->add(x.vec(i), a, y.vec(i));
}

void LinEqVector::add(double a, const LinEqVector& x, double b, const LinEqVector& y) {
  if (!compatibleOperands(x, y))
    return;
  for (int i = 1; i <= size(); ++i)
    blocks(i)->add(a, x.vec(i), b, y.vec(i));
}

void LinEqVector::mult(double a) {
  for (int i = 1; i <= size(); ++i)
    blocks(i)->mult(a);
}

// An incompatible operand yields 0.0, which is also a valid product, so only the report tells the
// two apart.
double LinEqVector::inner(const LinEqVector& y) const {
  if (!blockCompatible(y)) {
    errorFP("LinEqVector::inner", "incompatible vectors, no inner product");
    return 0.0;
  }
  if (single())
    return blocks(1)->inner(y.vec(1));
  double s = 0.0;
  for (int i = 1; i <= size(); ++i)
    s += blocks(i)->inner(y.vec(i));
  return s;
}

// Block norms combine differently by type. For two blocks whose norm is 3 and 4 in the chosen
// type, l1 gives 7, Linf gives 4, and l2 gives sqrt(9 + 16) = 5 by way of inner.
double LinEqVector::norm(Norm_type t) {
  if (single())
    return blocks(1)->norm(t);
  double s = 0.0;
  switch (t) {
  case l2:
    return std::sqrt(inner(*this));
  case l1:
    for (int i = 1; i <= size(); ++i)
      s += blocks(i)->norm(l1);
    return s;
  case Linf:
    for (int i = 1; i <= size(); ++i)
      s = std::max(s, blocks(i)->norm(Linf));
    return s;
  default:
    errorFP("LinEqVector:: norm", "only l1, l2 and Linf norms implemented");
    return 0.0;
  }
}

double LinEqVector::normDiff(const LinEqVector& y, Norm_type t) {
  if (!blockCompatible(y)) {
    errorFP("LinEqVector::normDiff", "incompatible vectors, no norm");
    return 0.0;
  }
  if (single())
    return blocks(1)->normDiff(y.vec(1), t);
  double s = 0.0;
  for (int i = 1; i <= size(); ++i) {
    const double d = blocks(i)->normDiff(y.vec(i), t);
    if (t == l1)
      s += d;
    else if (t == Linf)
      s = std::max(s, d);
    else
      s += d * d;
  }
  // The l2 sum holds squared block norms, hence the root: differences of 3 and 4 give 5, while l1
  // and Linf are returned as accumulated.
  return t == l1 || t == Linf ? s : std::sqrt(s);
}

// Needs the first block set, since its entry count is the base of the third argument. With 10
// entries there, a single block gets 10, while two blocks get 11 and 12.
void LinEqVector::randomize(double a, double b) {
  const int m = blocks(1)->getNoEntries();
  if (single()) {
    blocks(1)->randomize(a, b, m);
    return;
  }
  for (int i = 1; i <= size(); ++i)
    blocks(i)->randomize(a, b, m + i);
}

void LinEqVector::assemble(const Vec_double& ev, const VecSimple_int& idx, int k, int i) {
  blocks(i)->assemble(ev, idx, k);
}

// Unset blocks are skipped, so this can be called on a vector that is only partly attached.
long long LinEqVector::getWork(VectorWork w) const {
  long long s = 0;
  for (int i = 1; i <= size(); ++i)
    if (blocks(i).ok())
      s += blocks(i)->getWork(w);
  return s;
}

double LinEqVector::getStorage() const {
  double s = 0.0;
  for (int i = 1; i <= size(); ++i)
    if (blocks(i).ok())
      s += blocks(i)->getStorage();
  return s;
}

// ------------------------------------------------------------------ block access by class

Vector_double& LinEqVector::checkedBlock(int i) const {
  if (i < 1 || i > size())
    fatalerrorFP("LinEqVector:: casting routines", "i=%d > nblocks=%d", i, size());
  // The const_cast lets const and non-const accessors share this routine; the const ones restore
  // constness through their return type.
  return const_cast<Handle_Vector_double&>(blocks(i)).getRef();
}

namespace {
// The block as Target; a block of another class is reported and the run cannot go on (there is
// no object to hand back).
template <class Target> Target& castBlock(Target* t, const Vector_double& v, const char* wanted) {
  if (!t)
    fatalerrorFP("LinEqVector:: casting routines", "the block is a %s, not a %s", v.getInfo(),
                 wanted);
  return *t;
}
} // namespace

// Forms the whole body of an accessor, so it relies on a parameter named i and can appear once per
// function. Being a macro, it can paste the class name into the cast2 call and pass the accessor's
// own line number to castRef.
#define QV_BLOCK_CAST(Cls, counter, where)                                                         \
  qv::ds::countCastCall(counter, where);                                                           \
  Vector_double& v = checkedBlock(i);                                                              \
  return castBlock<Cls>(                                                                           \
      ::qv::la::castRef<Cls>(v, v.cast2##Cls(), #Cls, "datastruct/LinEqVector", __LINE__), v,      \
      #Cls)

Vec_double& LinEqVector::getVec(int i) {
  QV_BLOCK_CAST(Vec_double, vec_calls, "LinEqVector::getVec");
}
const Vec_double& LinEqVector::getVec(int i) const {
  QV_BLOCK_CAST(Vec_double, vec_calls_c, "LinEqVector::getVec");
}
ArrayGen_double& LinEqVector::getArrayGen(int i) {
  QV_BLOCK_CAST(ArrayGen_double, ag_calls, "LinEqVector::getArrayGen");
}
const ArrayGen_double& LinEqVector::getArrayGen(int i) const {
  QV_BLOCK_CAST(ArrayGen_double, ag_calls_c, "LinEqVector::getArrayGen");
}
ArrayGenSel_double& LinEqVector::getArrayGenSel(int i) {
  QV_BLOCK_CAST(ArrayGenSel_double, ags_calls, "LinEqVector::getArrayGenSel");
}
const ArrayGenSel_double& LinEqVector::getArrayGenSel(int i) const {
  QV_BLOCK_CAST(ArrayGenSel_double, ags_calls_c, "LinEqVector::getArrayGenSel");
}
#undef QV_BLOCK_CAST

// ------------------------------------------------------------------ printing

void LinEqVector::debugPrint(Os os, const char* label) const {
  // Printing through operator<< ends here too, so streaming an empty or partly attached vector is
  // fatal.
  if (!ok())
    fatalerrorFP("LinEqVector::debugPrint", "Cannot print, vector not ok");
  if (single()) {
    blocks(1)->print(os, label, 3);
  } else {
    for (int i = 1; i <= size(); ++i) {
      os << "\nLinEqVector, block " << i << "\n";
      blocks(i)->print(os, label, 3);
    }
  }
  os->flush();
}

Os& operator<<(Os& os, const LinEqVector& v) {
  v.debugPrint(os);
  return os;
}
