// Proj: a transfer between the degree-of-freedom spaces of two consecutive levels of a grid
// hierarchy. apply with NOT_TRANSPOSED prolongs a coarse vector to the fine level, with
// TRANSPOSED it restricts a fine vector to the coarse level. Made by name through Proj_prm.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "templates/Ptv.h"

class DegFreeFE;
class LinEqMatrix;
class LinEqVector;
class Mat_double;
class MatSparse_double;
class Proj_prm;

class Proj : public virtual HandleId {
protected:
  String descr; // free text describing this object (printed by print)

public:
  explicit Proj(const char* descr);
  Proj(const Proj_prm& prm, const char* descr);
  ~Proj() override;
  Proj(const Proj&) = delete;
  Proj& operator=(const Proj&) = delete;

  // Builds the operator from the coarse and the fine numbering (coarse first); base: error.
  virtual bool rebindDOF(DegFreeFE& coarse, DegFreeFE& fine);
  // Takes a ready operator; base: error, false.
  virtual bool rebindMatrix(LinEqMatrix& m);
  virtual bool rebindMatSparse(MatSparse_double& m);
  virtual bool rebindMat(Mat_double& m);
  // The refinement of a box grid by the given factors; base: error, false.
  virtual bool rebindBoxRef(DegFreeFE& fine, const Ptv0dint& factors);
  // Completes the set-up after a rebind; base: nothing.
  virtual void init(bool) {}
  // True when a transfer can run; base: true.
  virtual bool ok() const { return true; }
  // y = P x (NOT_TRANSPOSED: coarse to fine) or y = P^T x (TRANSPOSED: fine to coarse); with
  // add the result is added to y.
  virtual void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode, bool add) = 0;
  // Scales the stored operator's rows (TRANSPOSED) or columns by v.
  virtual void scale(const LinEqVector& v, TransposeMode mode) = 0;
  // Scales the stored operator by s.
  virtual void scale(double s) = 0;
  // Operation count of one apply.
  virtual int getWork() const = 0;
  // Storage of the operator (reals).
  virtual double getStorage() const = 0;
  // The operator as a block matrix.
  virtual LinEqMatrix& A() = 0;
  virtual String description() const { return "Projector Base Class"; }
  // The class name (getInfo()).
  virtual String prm2name() const { return getInfo(); }
  // description() and descr when ok, else "The projection is not ok".
  virtual void print(Os os, int level) const;
  virtual const char* getInfo() const { return "Proj"; }
};

using Handle_Proj = Handle<Proj>;
