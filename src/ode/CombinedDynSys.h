// CombinedDynSys: several problems presented as one. The combined state is the concatenation
// of the parts' states (a CombinedDynamicState whose parts become the parts' own states at
// init), the discrete variables and the constraints are the parts' one after the other.
#pragma once

#include "la/Vec.h"
#include "ode/CombinedDynamicState.h"
#include "ode/DynSys.h"
#include "templates/VecSimplest.h"

class CombinedDynSys : public virtual DynSys {
public:
  // Room for capacity parts.
  explicit CombinedDynSys(int capacity);
  // Combined systems are shared, never copied: both report a fatal error.
  CombinedDynSys(const CombinedDynSys& other);
  CombinedDynSys& operator=(const CombinedDynSys& other);
  ~CombinedDynSys() override;

  // Appends a part; beyond the capacity it is reported and not stored.
  virtual void add(DynSys& s);
  virtual CombinedDynSys* cast2CombinedDynSys() const { return const_cast<CombinedDynSys*>(this); }

  // Blocks from the parts' present sizes, their initial values, and every part working on
  // its block from then on.
  void init() override;
  int evalSize() const override { return total_; }
  int evalNoDiscrite() const override { return totald_; }
  void setIV(DynamicState& s) override;
  int evalNoConstraints() const override;
  // Part i fills the block of g after the constraints of the parts before it.
  void evalConstraints(Vec_double& g, DynamicState& s) override;
  // Hands constraint k to the part whose block holds it, renumbered within the part.
  void handleRoot(DynamicState& s, int k) override;
  const char* getInfo() const override { return "CombinedDynSys"; }

  // The communication state of the whole and of every part becomes cs and its parts.
  void comunicateBindTo(CombinedDynamicState& cs);
  int getNoParts() const { return count_; }
  Handle_DynSys& part(int i) { return parts_(i); }

protected:
  // s as a combined state, or null after the cast report.
  static CombinedDynamicState* combined(const DynamicState& s);

  Vec_double gview_;
  VecSimplest<Handle_DynSys> parts_;
  int count_ = 0;
  int total_ = 0;
  int totald_ = 0;
};

extern template class VecSimplest<Handle_DynSys>;
