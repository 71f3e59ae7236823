// Precond: the base of every preconditioner C that a linear system applies from the left or the
// right (built from a basis matrix by init, applied by apply; input and output may be the same
// vector). PrecBasis: the basis matrix. PrecNone: the identity, put on sides without a
// preconditioner.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "datastruct/LinEqMatrix.h"
#include "datastruct/LinEqVector.h"
#include "linsol/gen/LinEqCommBlk.h"
#include "linsol/gen/LinEqStatBlk.h"
#include "linsol/prec/Precond_prm.h"

class PrecML;

class PrecBasis : public HandleId {
public:
  Handle_LinEqMatrix Apb;
  bool Apb_is_A = false;
  PrecBasis() = default;
  PrecBasis(const PrecBasis& b) : HandleId(), Apb(b.Apb), Apb_is_A(b.Apb_is_A) {}
  PrecBasis& operator=(const PrecBasis& b) {
    Apb = b.Apb;
    Apb_is_A = b.Apb_is_A;
    return *this;
  }
  ~PrecBasis() override;
  void attach(LinEqMatrix& M, bool isA) {
    Apb.rebind(M);
    Apb_is_A = isA;
  }
};
using Handle_PrecBasis = Handle<PrecBasis>;

class Precond : public virtual HandleId {
protected:
  Handle_LinEqCommBlk communication;
  Handle_Precond_prm prm;
  bool Apb_is_A = true;
  bool initialized = false;
  Handle_LinEqVector scratch;
  Handle_PrecAction action;

public:
  explicit Precond(const Precond_prm& p) : prm(p) {}
  ~Precond() override;

  virtual void connect(Handle_LinEqCommBlk& blk) { communication = blk; }
  virtual void receive() {}
  virtual bool redim(const LinEqVector& x);
  virtual void init(PrecBasis& basis) = 0;
  virtual bool ok() const = 0;
  // Whether it can be built on a matrix of this storage; on no, the report its init would give.
  virtual bool canWorkOn(const Matrix_prm_double&) const { return true; }
  // y = C x (the transpose for the other modes where supported); x and y may be one vector.
  virtual void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode = NOT_TRANSPOSED) = 0;
  virtual long long getWork(PrecondWork kind) const;
  virtual double getStorage() const { return 0.0; }
  virtual String description() const {
    return "Description of this preconditioner is not available";
  }
  virtual void performance(PrecondStatistics& st);
  virtual void get(LinEqMatrix& M, String& name) const;
  virtual void attach(const PrecAction& a) { action.rebind(a); }
  virtual void debugPrint(Os os, int level) const;
  virtual const char* getInfo() const { return "Precond"; }
  virtual PrecML* cast2PrecML() const { return nullptr; }

  void get(Precond_prm& p) const { p = *prm; }
  bool left() const { return prm->left_prec; }
  bool autoInit() const { return prm->auto_init || !initialized; }
  bool precBasisIsA() const { return Apb_is_A; }
  bool isInitialized() const { return initialized; }
};
using Handle_Precond = Handle<Precond>;

class PrecNone : public Precond {
public:
  PrecNone();
  explicit PrecNone(const Precond_prm& p) : Precond(p) {}
  bool redim(const LinEqVector&) override { return false; }
  void init(PrecBasis&) override { initialized = true; }
  bool ok() const override { return true; }
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode = NOT_TRANSPOSED) override {
    if (&x != &y)
      y = x;
  }
  String description() const override { return "No preconditioner, i.e. the identity operator"; }
  const char* getInfo() const override { return "PrecNone"; }
};
