#include <gtest/gtest.h>

#include "la/Matrix_prm.h"
#include "la/Vector_prm.h"
#include "la/indexset/IndexSet_prm.h"
#include "linsol/gen/ConvMonitor_prm.h"
#include "linsol/gen/EigenEstimator.h"
#include "linsol/gen/LinEqCommBlk.h"
#include "linsol/gen/LinEqSolver_prm.h"
#include "linsol/prec/Precond_prm.h"
#include "nonlinsol/NonLinEqSolver_prm.h"

namespace {

// Parameter objects made by this file's static initialisers, before main runs and in no
// particular order relative to the library's own: the masters they are cloned from must exist
// from their first use on.
Handle_Matrix_prm_double matrixPrm(Matrix_prm_double::construct());
Handle_Vector_prm_double vectorPrm(Vector_prm_double::construct());
Handle_IndexSet_prm indexSetPrm(IndexSet_prm::construct());
Handle_LinEqSolver_prm solverPrm(LinEqSolver_prm::construct());
Handle_Precond_prm precondPrm(Precond_prm::construct());
Handle_ConvMonitor_prm monitorPrm(ConvMonitor_prm::construct());
Handle_LinEqCommBlk_prm commBlkPrm(LinEqCommBlk_prm::construct());
Handle_EigenEstimator_prm eigenPrm(EigenEstimator_prm::construct());
Handle_NonLinEqSolver_prm nonlinPrm(NonLinEqSolver_prm::construct());

// Made before main: a default object of the family whose names are the master's.
template <class Prm> void expectFamilyDefault(const Handle<Prm>& p) {
  ASSERT_TRUE(p.ok()) << Prm::prmName;
  EXPECT_GT(p->hier().size(), 0) << Prm::prmName;
  EXPECT_EQ(p->hier().size(), Prm::hierStatic().size()) << Prm::prmName;
}

TEST(PrmFamily, ParameterObjectsConstructedBeforeMain) {
  expectFamilyDefault(matrixPrm);
  expectFamilyDefault(vectorPrm);
  expectFamilyDefault(indexSetPrm);
  expectFamilyDefault(solverPrm);
  expectFamilyDefault(precondPrm);
  expectFamilyDefault(monitorPrm);
  expectFamilyDefault(commBlkPrm);
  expectFamilyDefault(eigenPrm);
  expectFamilyDefault(nonlinPrm);

  EXPECT_EQ(matrixPrm->storage, String("MatBand"));
  EXPECT_EQ(vectorPrm->storage, String("Vec"));
  EXPECT_EQ(indexSetPrm->index_set_storage, String("IndexSetBox"));
  EXPECT_EQ(solverPrm->solver_classname, String("GaussElim"));
  EXPECT_EQ(precondPrm->preconditioner, String("PrecNone"));
  EXPECT_EQ(monitorPrm->monitor_tp, String("CMRelResidual"));
  EXPECT_EQ(commBlkPrm->classname, String("LinEqCommBlk"));
  EXPECT_EQ(eigenPrm->classname, String("EigenEstCG"));
  EXPECT_EQ(nonlinPrm->nonlinear_iteration_method, String("LinNonLin"));
}

} // namespace
