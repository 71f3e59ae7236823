// The overlapping Schwarz methods: spaces 1..m are the overlapping subdomains and space N (the
// last) the global problem. SchwarzDD: multiplicative; AddSchwarzDD: additive; SymSchwarzDD:
// symmetric multiplicative (forward and backward sweep on global residuals);
// CoarseAddCoarseSchwarzDD: additive with a multiplicative coarse correction on space N-1
// before and after the subdomain step. All problem work goes to the user code.
#pragma once

#include "multilevel/alg/MLSolver.h"

class SchwarzDD : public MLSolver {
protected:
  // transfer(a, i -> j, add) of the sweeps.
  bool transfer(const LinEqVector& a, int from, LinEqVector& b, int to, bool add) {
    return udc->transfer(a, from, b, to, add, CYCLE_TRANSFER);
  }
  // False (with the warning at where) when the global right-hand side is not valid.
  bool globalRhs(const char* where) const;
  // The subdomain right-hand sides that are not valid, from the global one.
  void subdomainRhs();

public:
  explicit SchwarzDD(const MLSolver_prm& p);
  ~SchwarzDD() override;
  bool solve(StartVectorMode mode) override;
  String description() const override { return "Overlapping Schwarz iteration"; }
  int getWork(PrecondWork w) const override;
  double getStorage() const override;
  const char* getInfo() const override { return "SchwarzDD"; }
  // The number m of subdomains.
  virtual int noOfOverlapSpaces() const { return getNoOfSpaces() - 1; }
};

class AddSchwarzDD : public SchwarzDD {
public:
  explicit AddSchwarzDD(const MLSolver_prm& p);
  ~AddSchwarzDD() override;
  bool solve(StartVectorMode mode) override;
  String description() const override { return "Additive overlapping Schwarz iteration"; }
  int getWork(PrecondWork w) const override;
  double getStorage() const override;
  const char* getInfo() const override { return "AddSchwarzDD"; }
};

class SymSchwarzDD : public SchwarzDD {
protected:
  VecSimplest_Handle_LinEqVector res; // one residual vector per space

public:
  explicit SymSchwarzDD(const MLSolver_prm& p);
  ~SymSchwarzDD() override;
  void init() override;
  bool solve(StartVectorMode mode) override;
  String description() const override { return "Symmetric overlapping Schwarz iteration"; }
  int getWork(PrecondWork w) const override;
  const char* getInfo() const override { return "SymSchwarzDD"; }
};

class CoarseAddCoarseSchwarzDD : public AddSchwarzDD {
protected:
  Handle_LinEqVector res; // residual of the global space

  // res = b_N - A x_N, restricted into b_c of the coarse space, solved there and added to x_N.
  void coarseCorrection(bool from_residual, bool add);

public:
  explicit CoarseAddCoarseSchwarzDD(const MLSolver_prm& p);
  ~CoarseAddCoarseSchwarzDD() override;
  void init() override;
  bool solve(StartVectorMode mode) override;
  String description() const override {
    return "Additive overlapping Schwarz iteration with multiplicative coarse grid";
  }
  const char* getInfo() const override { return "CoarseAddCoarseSchwarzDD"; }
  int noOfOverlapSpaces() const override { return getNoOfSpaces() - 2; }
  // The coarse space N-1.
  virtual int coarseSpace() const { return getNoOfSpaces() - 1; }
};
