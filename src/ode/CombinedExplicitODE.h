// CombinedExplicitODE: several explicit systems integrated as one; the combined right-hand
// side is evaluated part by part into the blocks of the derivative vector.
#pragma once

#include "ode/CombinedDynSys.h"
#include "ode/ExplicitODEeqUDC.h"

class CombinedExplicitODE : public CombinedDynSys, public ExplicitODEeqUDC {
public:
  explicit CombinedExplicitODE(int capacity);
  ~CombinedExplicitODE() override;

  // Appends an explicit part (another problem is reported by the cast check).
  void add(DynSys& s) override;
  virtual CombinedExplicitODE* cast2CombinedExplicitODE() const {
    return const_cast<CombinedExplicitODE*>(this);
  }
  void evalStateDot(Vec_double& f, const DynamicState& s) override;
  const char* getInfo() const override { return "CombinedExplicitODE"; }
  ExplicitODEeqUDC* cast2ExplicitODEeqUDC() const override {
    return const_cast<CombinedExplicitODE*>(this);
  }

private:
  VecSimplest<Handle_ExplicitODEeqUDC> eqparts_;
  Vec_double fview_;
};

extern template class VecSimplest<Handle_ExplicitODEeqUDC>;
