// EigenEstimator: the add-on eigenvalue estimator of an iterative solve, connected to the
// solver's communication block (it computes no bounds; the block's emin and emax stay 1).
// EigenEstCG: the estimator that belongs to ConjGrad. EigenEstimator_prm creates it by name.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/PrmFamily.h"
#include "bt/Registry.h"
#include "bt/String.h"
#include "bt/StringList.h"
#include "linsol/gen/LinEqCommBlk.h"

class EigenEstCG;

class EigenEstimator : public virtual HandleId {
protected:
  String creatorId;
  Handle_LinEqCommBlk commBlk;

public:
  explicit EigenEstimator(const String& creator) : creatorId(creator) {}
  ~EigenEstimator() override;
  virtual void init(Handle_LinEqCommBlk& h);
  virtual void receive() {}
  virtual bool ok() const { return true; }
  virtual void debugPrint(Os os) const;
  virtual const char* getInfo() const { return "EigenEstimator"; }
  virtual EigenEstCG* cast2EigenEstCG() const { return nullptr; }
};
using Handle_EigenEstimator = Handle<EigenEstimator>;

class EigenEstCG : public EigenEstimator {
public:
  explicit EigenEstCG(const String& creator);
  const char* getInfo() const override { return "EigenEstCG"; }
  EigenEstCG* cast2EigenEstCG() const override { return const_cast<EigenEstCG*>(this); }
};

class EigenEstimator_prm;
using Handle_EigenEstimator_prm = Handle<EigenEstimator_prm>;

// The table of estimator classes by name (EigenEstimator.cpp).
using EigenEstimatorRegistry = Registry<EigenEstimator, EigenEstimator_prm>;
const EigenEstimatorRegistry& eigenEstimatorRegistry();

class EigenEstimator_prm : public HandleId, public PrmFamily<EigenEstimator_prm> {
protected:
  StringList classNames;

public:
  static constexpr const char* prmName = "EigenEstimator_prm";
  String classname = "EigenEstCG";
  String creator = "unknown";

  EigenEstimator_prm();
  ~EigenEstimator_prm() override;
  virtual EigenEstimator_prm* clone() const { return new EigenEstimator_prm(); }
  virtual EigenEstimator* create() const;
  // Whether create() knows the name (solvers without an estimator ask before creating one).
  bool knows(const String& name) const;
  const StringList& hier() const { return classNames; }
};
