// The algebraic preconditioners, built from one basis matrix C: Jacobi, SOR and SSOR splittings
// of the shared basis, a relaxed incomplete LU factorization of a private copy (RILU), and the
// user-defined forms (factors, approximate inverse, matrix with a user action).
#pragma once

#include <vector>

#include "la/FactStrategy.h"
#include "linsol/prec/Precond.h"

class PrecAlgebraic : public Precond {
protected:
  Handle_LinEqMatrix C;
  // scratch = x; false (after the fatal report) when C is missing.
  bool prepare(const LinEqVector& x, const char* where, const char* text);
  // The work of C of the given kind for APPLY_PREC_WORK (INIT: init_kind, 0 when none).
  long long matrixWork(PrecondWork kind, MatrixWork apply_kind, int init_kind) const;

public:
  explicit PrecAlgebraic(const Precond_prm& p) : Precond(p) {}
  ~PrecAlgebraic() override;
  virtual void allocate(const LinEqMatrix& A);
  void init(PrecBasis& basis) override;
  bool ok() const override { return C.ok(); }
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode = NOT_TRANSPOSED) override;
  double getStorage() const override;
  void get(LinEqMatrix& M, String& name) const override;
  const char* getInfo() const override { return "PrecAlgebraic"; }
};

// Applies y = D^-1 x as one loop over the inverse diagonal of C, taken from C's own
// Jacobisolve at the first application after each init (block matrices: the identity).
class PrecJacobi : public PrecAlgebraic {
  std::vector<double> inv_diag; // empty until computed for the present init
  bool inverseDiagonal();

public:
  using PrecAlgebraic::PrecAlgebraic;
  void init(PrecBasis& basis) override;
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode = NOT_TRANSPOSED) override;
  long long getWork(PrecondWork kind) const override { return matrixWork(kind, JACOBI_WORK, 0); }
  String description() const override { return "Jacobi matrix splitting (diagonal scaling)"; }
  const char* getInfo() const override { return "PrecJacobi"; }
  bool canWorkOn(const Matrix_prm_double& storage) const override;
};

class PrecSOR : public PrecAlgebraic {
protected:
  double omega;
  PrecSOR(const Precond_prm& p, const char* where);

public:
  explicit PrecSOR(const Precond_prm& p) : PrecSOR(p, "PrecSOR::PrecSOR") {}
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode = NOT_TRANSPOSED) override;
  long long getWork(PrecondWork kind) const override { return matrixWork(kind, SOR_WORK, 0); }
  String description() const override { return "SOR matrix splitting"; }
  void performance(PrecondStatistics& st) override;
  const char* getInfo() const override { return "PrecSOR"; }
  bool canWorkOn(const Matrix_prm_double& storage) const override;
};

class PrecSSOR : public PrecSOR {
public:
  explicit PrecSSOR(const Precond_prm& p) : PrecSOR(p, "PrecSSOR::PrecSSOR") {}
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode = NOT_TRANSPOSED) override;
  long long getWork(PrecondWork kind) const override { return matrixWork(kind, SSOR_WORK, 0); }
  String description() const override { return "SSOR matrix splitting"; }
  const char* getInfo() const override { return "PrecSSOR"; }
  bool canWorkOn(const Matrix_prm_double& storage) const override;
};

class PrecRILU : public PrecAlgebraic {
  FactStrategy strategy;

public:
  explicit PrecRILU(const Precond_prm& p);
  bool canWorkOn(const Matrix_prm_double& storage) const override;
  void init(PrecBasis& basis) override;
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode = NOT_TRANSPOSED) override;
  long long getWork(PrecondWork kind) const override {
    return matrixWork(kind, FORWBACK_WORK, FACTORIZE_WORK);
  }
  double getStorage() const override;
  String description() const override { return "Relaxed incomplete LU factorization"; }
  void performance(PrecondStatistics& st) override;
  const char* getInfo() const override { return "PrecRILU"; }
};

class PrecUserDefLU : public PrecAlgebraic {
public:
  using PrecAlgebraic::PrecAlgebraic;
  void init(PrecBasis& basis) override;
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode = NOT_TRANSPOSED) override;
  long long getWork(PrecondWork kind) const override { return matrixWork(kind, FORWBACK_WORK, 0); }
  String description() const override {
    return "User defined preconditioner on LU factorized form";
  }
  const char* getInfo() const override { return "PrecUserDefLU"; }
};

class PrecUserDefInv : public PrecAlgebraic {
public:
  using PrecAlgebraic::PrecAlgebraic;
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode = NOT_TRANSPOSED) override;
  long long getWork(PrecondWork kind) const override { return matrixWork(kind, MATVEC_WORK, 0); }
  String description() const override {
    return "User defined preconditioner on approximate inverse form";
  }
  const char* getInfo() const override { return "PrecUserDefInv"; }
};

// Without an action it reports and acts as the identity.
class PrecUserDefMat : public PrecAlgebraic {
public:
  explicit PrecUserDefMat(const Precond_prm& p);
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode = NOT_TRANSPOSED) override;
  long long getWork(PrecondWork kind) const override;
  String description() const override {
    return "User defined preconditioner on arbitrary matrix form";
  }
  const char* getInfo() const override { return "PrecUserDefMat"; }
};
