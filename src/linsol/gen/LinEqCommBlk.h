// LinEqCommBlk: the record through which an iterative solver publishes, for the solve under way,
// references to its residual vectors and scalars to the monitors, preconditioners and the
// eigenvalue estimator. LECommBlkCG adds the recorded CG step parameters, LECommBlkTFQMR the
// TFQMR residual-norm estimate; LinEqCommBlk_prm creates the three by class name.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/PrmFamily.h"
#include "bt/Registry.h"
#include "bt/String.h"
#include "bt/StringList.h"
#include "datastruct/LinEqSystem.h"
#include "datastruct/LinEqVector.h"
#include "templates/VecSimple.h"

class LECommBlkCG;
class LECommBlkTFQMR;

class LinEqCommBlk : public virtual HandleId {
public:
  LinEqSystem* msys = nullptr;
  String solverId;
  Handle_LinEqVector r, s, z;
  bool has_r = false, has_s = false, has_z = false;
  Handle_LinEqVector prev_r, prev_s, prev_z, prev_x;
  bool has_prev_r = false, has_prev_s = false, has_prev_z = false, has_prev_x = false;
  double *rnorm = nullptr, *snorm = nullptr, *znorm = nullptr;
  bool has_rnorm = false, has_snorm = false, has_znorm = false;
  double *rr_inner = nullptr, *rs_inner = nullptr, *rz_inner = nullptr;
  bool has_rr_inner = false, has_rs_inner = false, has_rz_inner = false;
  double emin = 1.0, emax = 1.0;
  bool has_eig_info = false;
  bool need_itprms = false;
  bool itprms_allocated = false;

  explicit LinEqCommBlk(const String& solver_id);
  ~LinEqCommBlk() override;

  void attach(LinEqSystem& sys) { msys = &sys; }
  LinEqSystem* getSystem();

  // Binds h to the right-hand side matching the residual type (b itself, or a new C_L b or
  // C_R C_L b).
  void grabRhs(Residual_type t, Handle_LinEqVector& h);
  // Binds h to the published residual of the type (empty when not published).
  void grabResidualVector(Residual_type t, Handle_LinEqVector& h);
  void grabResidualVector(Residual_type t, Handle_LinEqVector& h, Handle_LinEqVector& hprev);
  void grabResidualNorm(Residual_type t, double*& v, bool& avail);
  void grabInnerProd(Residual_type t, double*& v, bool& avail);

  bool checkVector(Handle_LinEqVector& h, bool has) const { return h.ok() == has; }
  bool checkNorm(double* v, bool has) const;
  bool checkInner(double* v, bool has) const;

  virtual void reset();
  virtual bool ok() const;
  virtual void debugPrint(Os os) const;
  virtual const char* getInfo() const { return "LinEqCommBlk"; }
  virtual LECommBlkCG* cast2LECommBlkCG() const { return nullptr; }
  virtual LECommBlkTFQMR* cast2LECommBlkTFQMR() const { return nullptr; }
};
using Handle_LinEqCommBlk = Handle<LinEqCommBlk>;

class LECommBlkCG : public LinEqCommBlk {
public:
  int cnt = 0;
  VecSimple_double alpha, beta;

  explicit LECommBlkCG(const String& solver_id);
  ~LECommBlkCG() override;
  // Room for the parameters of n iterations to start with (at most a few thousand: the arrays
  // grow with the iterations done, not with a maximum count from a menu).
  void redim(int n);
  // Records the step length a and the direction-update factor b of the next iteration.
  void fill(double a, double b) {
    ++cnt;
    if (cnt > alpha.size()) {
      alpha.grow(2 * cnt);
      beta.grow(2 * cnt);
    }
    alpha(cnt) = a;
    beta(cnt) = b;
  }
  void reset() override;
  void debugPrint(Os os) const override;
  const char* getInfo() const override { return "LECommBlkCG"; }
  LECommBlkCG* cast2LECommBlkCG() const override { return const_cast<LECommBlkCG*>(this); }
};

class LECommBlkTFQMR : public LinEqCommBlk {
public:
  bool has_resnormest = false;
  double* resnormest = nullptr;

  explicit LECommBlkTFQMR(const String& solver_id);
  ~LECommBlkTFQMR() override;
  void reset() override;
  void debugPrint(Os os) const override;
  const char* getInfo() const override { return "LECommBlkTFQMR"; }
  LECommBlkTFQMR* cast2LECommBlkTFQMR() const override { return const_cast<LECommBlkTFQMR*>(this); }
};

class LinEqCommBlk_prm;
using Handle_LinEqCommBlk_prm = Handle<LinEqCommBlk_prm>;

// The table of block classes by name (LinEqCommBlk.cpp).
using LinEqCommBlkRegistry = Registry<LinEqCommBlk, LinEqCommBlk_prm>;
const LinEqCommBlkRegistry& linEqCommBlkRegistry();

class LinEqCommBlk_prm : public HandleId, public PrmFamily<LinEqCommBlk_prm> {
  StringList names;

public:
  static constexpr const char* prmName = "LinEqCommBlk_prm";
  String classname = "LinEqCommBlk";
  String solverId = "unknown";

  LinEqCommBlk_prm();
  ~LinEqCommBlk_prm() override;
  virtual LinEqCommBlk_prm* clone() const { return new LinEqCommBlk_prm(); }
  virtual LinEqCommBlk* create() const;
  const StringList& hier() const { return names; }
};
