// ConvMonitor: one convergence test of an iterative solve. It watches one real quantity (a
// residual norm, a difference of iterates, ...), records its history, compares it with its
// tolerance and reports it in plots and statistics. ConvMonSeq: the base of the monitors that
// compare successive vectors. Concrete monitors: ResidualMonitors.h, SequenceMonitors.h.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "datastruct/LinEqVector.h"
#include "linsol/gen/LinEqCommBlk.h"
#include "linsol/gen/LinEqStatBlk.h"
#include "templates/VecSimple.h"

class ConvMonitor_prm;
class CurvePlotFile;

class ConvMonitor : public virtual HandleId {
protected:
  Handle_LinEqCommBlk commBlk;
  bool monitor = true;
  bool criterion = true;
  bool append = false;
  bool relopIsAnd = true;
  Norm_type norm_tp = l2;
  double conv_tolerance = 1e-4;
  double base_value = 1.0;
  double tst_value = 1.0;
  bool user_defined_base = false;
  bool runtime_plot = false;
  bool use_eig_info = false;
  bool use_external_value = false;
  double* external_value = nullptr;
  bool curr_is_internal = false;
  Handle_LinEqVector curr_vec;
  int chunk_size = 100;
  int hpt = 0;
  int hmax = 100;
  VecSimple_double history{1};
  // False while the monitor has no vector or value to evaluate (after a failed connection).
  bool connected = true;

  // The norm of v of type norm_tp; several blocks with a continuous norm combine the blocks'
  // sums (the block vector itself refuses those norms).
  double normOf(LinEqVector& v) const;
  // The norm of the right-hand side the residual of type t is formed from (the base of the
  // monitors relative to it); 0 when the solver publishes none.
  double rhsNorm(Residual_type t);
  // tst_value = scaling x raw / base_value (0 when both raw and base are 0), recorded; the
  // answer of the test.
  bool evaluate(double raw);
  void record(double v);
  void growHistory();
  static void setTolerance(double& tol, double t);

public:
  explicit ConvMonitor(const ConvMonitor_prm& prm);
  ConvMonitor();
  ConvMonitor(double tol, Norm_type norm, int chunk);
  ~ConvMonitor() override;

  virtual void getScaling(String& s) const { s = ""; }
  virtual double getScaling() const { return 1.0; }
  virtual void init(Handle_LinEqCommBlk& blk);
  // Makes the vectors the test keeps for the solves of sys (ahead of them); base: none.
  virtual void makeWork(LinEqSystem&) {}
  virtual bool ok() const;
  virtual bool satisfied();
  virtual int getWork() const;
  virtual double getStorage() const;
  virtual bool hasResidualType() const { return false; }
  virtual Residual_type getResidualType() const;
  virtual void performance(ConvStatistics& st);
  virtual String description() const;
  virtual void print(Os os) const;
  virtual const char* getInfo() const { return "ConvMonitor"; }
  // Whether the monitor finds the data it tests in what its solver publishes (residualsPublished:
  // the solver publishes its residual vectors); reports why not, as its init would. Base: true.
  virtual bool canConnect(bool residualsPublished) const;

  void setTolerance(double t) { conv_tolerance = t; }
  double getTolerance() const { return conv_tolerance; }
  void setBaseValue(double b);
  double getBaseValue() const { return base_value; }
  bool userDefinedBaseValue() const { return user_defined_base; }
  double getTestValue() const { return tst_value; }
  void activateMonitor(bool on);
  bool activeMonitor() const { return monitor; }
  void activateCriterion(bool on) { criterion = on; }
  bool activeCriterion() const { return criterion; }
  bool appendToList() const { return append; }
  bool relopAnd() const { return relopIsAnd; }
  // The number of recorded values and value i (1..hpt; others are reported and give 0).
  int getNoValues() const { return hpt; }
  double getValue(int i) const;
  int getHistoryLength() const { return history.size(); }
  void getMinValue(double& v, int& it) const;
  double getMinValue() const;
  void plotMonitorData(CurvePlotFile& f, const String& title, const String& comment, bool logplot);
  void popUpMonitorData(const String& name, const String& geometry);
  double inner(LinEqVector& x, LinEqVector& y) { return x.inner(y); }
  bool operator<(const ConvMonitor&) const { return false; }
  bool operator==(const ConvMonitor&) const;
  bool operator!=(const ConvMonitor&) const;
};
using Handle_ConvMonitor = Handle<ConvMonitor>;

class ConvMonSeq : public ConvMonitor {
protected:
  bool prev_is_internal = false;
  Handle_LinEqVector prev_vec;
  bool firstcall = true;
  LinEqVector scratch;

  // prev_vec from the block when published, else an own copy of curr_vec; scratch sized.
  void connectPrevious(const Handle_LinEqVector& published);

public:
  explicit ConvMonSeq(const ConvMonitor_prm& prm) : ConvMonitor(prm) {}
  ConvMonSeq(double tol, Norm_type norm, int chunk) : ConvMonitor(tol, norm, chunk) {}
  ~ConvMonSeq() override;
  bool ok() const override;
  bool satisfied() override;
  double getStorage() const override;
  void print(Os os) const override;
  const char* getInfo() const override { return "ConvMonSeq"; }
};

// " ", "C_{L}" or "C_{R}C_{L}" for the residual type; r, s or z.
String getPrecSymbol(Residual_type t);
char getResSymbol(Residual_type t);
Os& operator<<(Os& os, ConvMonitor& m);
