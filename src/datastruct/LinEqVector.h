// LinEqVector: the block vector of linear systems, solvers, preconditioners and monitors; a
// one-based list of shared Vector_double blocks worked on block by block. LinEqVector_prm: the
// block layout (one Vector_prm_double per block) from which a LinEqVector is built.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "la/Vector.h"
#include "la/Vector_prm.h"
#include "templates/VecSimplest.h"

extern template class VecSimplest<Handle_Vector_double>;
extern template class VecSimplest<Handle_Vector_prm_double>;
using VecSimplest_Handle_Vector_double = VecSimplest<Handle_Vector_double>;
using VecSimplest_Handle_Vector_prm_double = VecSimplest<Handle_Vector_prm_double>;

class LinEqVector_prm : public HandleId {
  VecSimplest_Handle_Vector_prm_double blocks;

public:
  LinEqVector_prm() = default;
  LinEqVector_prm(int n, bool make);
  LinEqVector_prm(const LinEqVector_prm&) = delete;
  ~LinEqVector_prm() override;

  // n entries (the old ones released when n changes); make gives every empty entry a new
  // parameter object. True when the size changed.
  bool redim(int n, bool make);
  // Shares p's parameter objects entry by entry.
  LinEqVector_prm& operator=(const LinEqVector_prm& p);
  int size() const { return blocks.size(); }
  Vector_prm_double& vec(int i) { return blocks(i).getRef(); }
  const Vector_prm_double& vec(int i) const { return blocks(i).getRef(); }
  void attach(const Vector_prm_double& p, int i) { blocks(i).rebind(p); }
  bool ok() const;
};
using Handle_LinEqVector_prm = Handle<LinEqVector_prm>;

class LinEqVector : public HandleId {
  VecSimplest_Handle_Vector_double blocks;
  bool single_vec = false;

  // Counters of the six block-access routines (const forms count apart).
  static long long vec_calls, vec_calls_c, ag_calls, ag_calls_c, ags_calls, ags_calls_c;
  Vector_double& checkedBlock(int i) const;
  bool compatibleOperands(const LinEqVector& x, const LinEqVector& y) const;

public:
  LinEqVector() = default;
  explicit LinEqVector(int n) { redim(n); }
  explicit LinEqVector(Vector_double& v);
  LinEqVector(const LinEqVector& y);
  ~LinEqVector() override;

  bool redim(int n);
  bool redim(const LinEqVector& y);
  bool redim(const LinEqVector_prm& p);
  void attach(const Vector_double& v, int i) { blocks(i).rebind(v); }

  Vector_double& vec(int i) { return blocks(i).getRef(); }
  const Vector_double& vec(int i) const { return blocks(i).getRef(); }
  Vec_double& getVec(int i);
  const Vec_double& getVec(int i) const;
  ArrayGen_double& getArrayGen(int i);
  const ArrayGen_double& getArrayGen(int i) const;
  ArrayGenSel_double& getArrayGenSel(int i);
  const ArrayGenSel_double& getArrayGenSel(int i) const;

  int size() const { return blocks.size(); }
  int getNoEntries() const;
  bool single() const;
  bool ok() const;
  bool blockCompatible(const LinEqVector& y) const;
  void trace() const {}
  // Sets the six block-access call counters back to 0 (for tests).
  static void resetCastCounters();

  LinEqVector& operator=(const LinEqVector& y);
  LinEqVector& operator=(double a);
  // this = x + y, x op y ('+' adds, other characters subtract), x + a y, a x + b y. Operands
  // that do not fit this vector's layout are reported and the operation is not carried out.
  void add(const LinEqVector& x, const LinEqVector& y);
  void add(const LinEqVector& x, char op, const LinEqVector& y);
  void add(const LinEqVector& x, double a, const LinEqVector& y);
  void add(double a, const LinEqVector& x, double b, const LinEqVector& y);
  void mult(double a);
  double inner(const LinEqVector& y) const;
  double norm(Norm_type t);
  double normDiff(const LinEqVector& y, Norm_type t);
  void randomize(double a, double b);
  void assemble(const Vec_double& ev, const VecSimple_int& idx, int k, int i);
  long long getWork(VectorWork w) const;
  double getStorage() const;

  void debugPrint(Os os, const char* label = nullptr) const;
};
using Handle_LinEqVector = Handle<LinEqVector>;

Os& operator<<(Os& os, const LinEqVector& v);
