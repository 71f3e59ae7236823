// The factory masters of the multilevel start-up for a test: installed while the object lives,
// the library's own afterwards.
#pragma once

#include "linsol/gen/LinEqSolver_prm.h"
#include "linsol/prec/Precond_prm.h"
#include "multilevel/initQvMultilevel.h"
#include "multilevel/proj/Proj_prm.h"
#include "nonlinsol/NonLinEqSolver_prm.h"

namespace mltest {

struct MultilevelMasters {
  MultilevelMasters() { init_multilevel(0, nullptr, true); }
  ~MultilevelMasters() {
    LinEqSolver_prm::unregisterPrmSubclass();
    NonLinEqSolver_prm::unregisterPrmSubclass();
    Precond_prm::unregisterPrmSubclass();
    Proj_prm::unregisterPrmSubclass();
  }
  MultilevelMasters(const MultilevelMasters&) = delete;
  MultilevelMasters& operator=(const MultilevelMasters&) = delete;
};

} // namespace mltest
