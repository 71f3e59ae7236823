// The residual monitors: tests on a residual r = b - A x, s = C_L r or z = C_R C_L r. The
// CMAbsResidual family reads the residual the solver publishes (computing s or z itself when the
// solver keeps only r); the CMAbsTrueResidual family recomputes b - A x at every evaluation.
#pragma once

#include "linsol/gen/ConvMonitor.h"

// The canConnect of a monitor that tests a residual its solver publishes: whether it is
// published; else the report its init gives at <getInfo()>::canConnect, "Can not connect to
// residual data, use convergence monitor based on true residual?" (anotherMonitor: "..., use
// another convergence monitor (based on true residual?)").
bool residualDataPublished(const ConvMonitor& m, bool published, bool anotherMonitor = false);

class CMAbsResidual : public ConvMonitor {
protected:
  bool warn_internal = true;
  Handle_LinEqVector orig_res;
  Residual_type residual_tp;
  // The published residual (or the published l2 norm); fatal when not even r is published.
  void connectResidual();
  // For the monitors that take no internal residual: the published one, else the error.
  bool connectPublished(const char* where);

public:
  explicit CMAbsResidual(const ConvMonitor_prm& prm);
  CMAbsResidual(double tol, Residual_type rt, Norm_type norm, int chunk);
  ~CMAbsResidual() override;
  void init(Handle_LinEqCommBlk& blk) override;
  bool satisfied() override;
  bool hasResidualType() const override { return true; }
  Residual_type getResidualType() const override { return residual_tp; }
  void performance(ConvStatistics& st) override;
  String description() const override;
  void print(Os os) const override;
  const char* getInfo() const override { return "CMAbsResidual"; }
  bool canConnect(bool residualsPublished) const override;
};

class CMRelResidual : public CMAbsResidual {
  bool rel_to_rhs;
  bool warn_small_base = true; // a vanishing first residual is said once, not at every solve

public:
  explicit CMRelResidual(const ConvMonitor_prm& prm);
  CMRelResidual(double tol, Residual_type rt, Norm_type norm, int chunk);
  void init(Handle_LinEqCommBlk& blk) override;
  void performance(ConvStatistics& st) override;
  String description() const override;
  void print(Os os) const override;
  const char* getInfo() const override { return "CMRelResidual"; }
};

class CMRelResidualUB : public CMAbsResidual {
public:
  explicit CMRelResidualUB(const ConvMonitor_prm& prm);
  CMRelResidualUB(double tol, Residual_type rt, Norm_type norm, double ub, int chunk);
  void init(Handle_LinEqCommBlk& blk) override;
  void performance(ConvStatistics& st) override;
  String description() const override;
  const char* getInfo() const override { return "CMRelResidualUB"; }
  bool canConnect(bool residualsPublished) const override;
};

class CMAbsMixResidual : public CMAbsResidual {
protected:
  Handle_LinEqVector mix_res;
  void connectMixed(const char* where);
  double mixedValue();

public:
  explicit CMAbsMixResidual(const ConvMonitor_prm& prm) : CMAbsResidual(prm) {}
  CMAbsMixResidual(double tol, Residual_type rt, Norm_type norm, int chunk)
      : CMAbsResidual(tol, rt, norm, chunk) {}
  ~CMAbsMixResidual() override;
  void init(Handle_LinEqCommBlk& blk) override;
  bool satisfied() override;
  void performance(ConvStatistics& st) override;
  String description() const override;
  const char* getInfo() const override { return "CMAbsMixResidual"; }
  bool canConnect(bool residualsPublished) const override;
};

// The mixed test divided by its value at the first evaluation of the solve, unless the solver
// has set the base (setBaseValue) after init.
class CMRelMixResidual : public CMAbsMixResidual {
  bool base_pending = false;

public:
  explicit CMRelMixResidual(const ConvMonitor_prm& prm);
  CMRelMixResidual(double tol, Residual_type rt, Norm_type norm, int chunk);
  void init(Handle_LinEqCommBlk& blk) override;
  bool satisfied() override;
  void performance(ConvStatistics& st) override;
  String description() const override;
  void print(Os os) const override;
  const char* getInfo() const override { return "CMRelMixResidual"; }
};

class CMRelResSolution : public CMAbsResidual {
  Handle_LinEqVector sol_vec;

public:
  explicit CMRelResSolution(const ConvMonitor_prm& prm) : CMAbsResidual(prm) {}
  CMRelResSolution(double tol, Residual_type rt, Norm_type norm, int chunk)
      : CMAbsResidual(tol, rt, norm, chunk) {}
  ~CMRelResSolution() override;
  void init(Handle_LinEqCommBlk& blk) override;
  bool satisfied() override;
  String description() const override;
  const char* getInfo() const override { return "CMRelResSolution"; }
};

class CMAbsTrueResidual : public ConvMonitor {
protected:
  Residual_type residual_tp;

public:
  explicit CMAbsTrueResidual(const ConvMonitor_prm& prm);
  CMAbsTrueResidual(double tol, Residual_type rt, Norm_type norm, int chunk);
  void init(Handle_LinEqCommBlk& blk) override;
  // The residual vector of its own, kept from solve to solve.
  void makeWork(LinEqSystem& sys) override;
  bool satisfied() override;
  bool hasResidualType() const override { return true; }
  Residual_type getResidualType() const override { return residual_tp; }
  void performance(ConvStatistics& st) override;
  String description() const override;
  void print(Os os) const override;
  const char* getInfo() const override { return "CMAbsTrueResidual"; }
};

class CMRelTrueResidual : public CMAbsTrueResidual {
  bool rel_to_rhs;

public:
  explicit CMRelTrueResidual(const ConvMonitor_prm& prm);
  CMRelTrueResidual(double tol, Residual_type rt, Norm_type norm, int chunk);
  void init(Handle_LinEqCommBlk& blk) override;
  void performance(ConvStatistics& st) override;
  String description() const override;
  void print(Os os) const override;
  const char* getInfo() const override { return "CMRelTrueResidual"; }
};
