// The sequence monitors (change of the residual or of the iterate between evaluations), the
// reference-solution monitors (distance to a given solution) and CMAdaptCGprm, the placeholder of
// an adaptive error estimate from the CG step parameters.
#pragma once

#include "linsol/gen/ConvMonitor.h"

// Tests the norm of the change between successive residuals. It depends on the solver publishing
// its residual; init disconnects the monitor otherwise.
class CMAbsSeqResidual : public ConvMonSeq {
protected:
  // Selects which residual is compared; init requests this type and the descriptions print its
  // symbol.
  Residual_type residual_tp;

public:
  explicit CMAbsSeqResidual(const ConvMonitor_prm& prm);
  CMAbsSeqResidual(double tol, Residual_type rt, Norm_type norm, int chunk)
      : ConvMonSeq(tol, norm, chunk), residual_tp(rt) {}
  void init(Handle_LinEqCommBlk& blk) override;
  bool hasResidualType() const override { return true; }
  Residual_type getResidualType() const override { return residual_tp; }
  void performance(ConvStatistics& st) override;
  String description() const override;
  void print(Os os) const override;
  const char* getInfo() const override { return "CMAbsSeqResidual"; }
  // Overridden because the residual must be published. The solution monitors below need no such
  // override, since they read x from the system.
  bool canConnect(bool residualsPublished) const override;
};

// Divides the change by the norm of the previous residual. Only the divisor and the texts differ
// from the parent, so init and canConnect are inherited.
class CMRelSeqResidual : public CMAbsSeqResidual {
public:
  using CMAbsSeqResidual::CMAbsSeqResidual;
  bool satisfied() override;
  String description() const override;
  const char* getInfo() const override { return "CMRelSeqResidual"; }
};

// Tests the change of the iterate x between evaluations, and therefore has no residual type.
class CMAbsSeqSolution : public ConvMonSeq {
public:
  explicit CMAbsSeqSolution(const ConvMonitor_prm& prm) : ConvMonSeq(prm) {}
  CMAbsSeqSolution(double tol, Norm_type norm, int chunk) : ConvMonSeq(tol, norm, chunk) {}
  void init(Handle_LinEqCommBlk& blk) override;
  String description() const override;
  const char* getInfo() const override { return "CMAbsSeqSolution"; }
};

// As its parent, but divided by the norm of the previous iterate, renewed at each evaluation.
class CMRelSeqSolution : public CMAbsSeqSolution {
public:
  using CMAbsSeqSolution::CMAbsSeqSolution;
  bool satisfied() override;
  String description() const override;
  const char* getInfo() const override { return "CMRelSeqSolution"; }
};

// Tests the distance from the iterate to a known solution. The reference arrives through the
// parameters or through attach, and must be there when init runs.
class CMAbsRefSolution : public ConvMonitor {
protected:
  Handle_LinEqVector ref_sol;
  // Work vector for x minus the reference: sized in init and overwritten at each evaluation.
  LinEqVector ref_diff;

public:
  explicit CMAbsRefSolution(const ConvMonitor_prm& prm);
  // Leaves ref_sol unset, so attach must be called before init.
  CMAbsRefSolution(double tol, Norm_type norm, int chunk) : ConvMonitor(tol, norm, chunk) {}
  ~CMAbsRefSolution() override;
  void init(Handle_LinEqCommBlk& blk) override;
  bool ok() const override;
  bool satisfied() override;
  double getStorage() const override;
  String description() const override;
  const char* getInfo() const override { return "CMAbsRefSolution"; }
  // Call this before init. A later call changes the vector compared against, but in
  // CMRelRefSolution base_value still holds the norm of the earlier reference until the next init.
  virtual void attach(LinEqVector& xref) { ref_sol.rebind(xref); }
};

// The divisor is the norm of the reference, computed once in init because the reference does not
// change with the iteration.
class CMRelRefSolution : public CMAbsRefSolution {
public:
  using CMAbsRefSolution::CMAbsRefSolution;
  void init(Handle_LinEqCommBlk& blk) override;
  String description() const override;
  const char* getInfo() const override { return "CMRelRefSolution"; }
};

// Asks the CG solver to record its step parameters; the estimate itself does not exist, so it
// never satisfies its test.
class CMAdaptCGprm : public ConvMonitor {
public:
  explicit CMAdaptCGprm(const ConvMonitor_prm& prm) : ConvMonitor(prm) {}
  CMAdaptCGprm(double tol, Norm_type norm, int chunk) : ConvMonitor(tol, norm, chunk) {}
  void init(Handle_LinEqCommBlk& blk) override;
  bool ok() const override;
  bool satisfied() override;
  int getWork() const override;
  double getStorage() const override;
  String description() const override;
  const char* getInfo() const override { return "CMAdaptCGprm"; }
};
