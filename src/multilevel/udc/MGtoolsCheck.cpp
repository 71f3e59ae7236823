// The set-up checks of the toolbox's levels: storage against memory, numbering and level
// solver.
#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/DegFreeFE.h"
#include "fem/GridFE.h"
#include "la/FactStrategy.h"
#include "la/Matrix.h"
#include "la/Matrix_prm.h"
#include "linsol/gen/LinEqAdm.h"
#include "linsol/gen/LinEqSolver.h"
#include "multilevel/udc/MGtools.h"

namespace {
// Whether every element of the numbering d fits the storage (empty, a matrix of the storage) and
// the layout of the level's own matrix (null when another object lays it out); the first element
// that does not is reported.
bool elementsFit(const DegFreeFE& d, const Matrix_double& empty, const Matrix_double* own) {
  VecSimple_int rows;
  const int n = d.getTotalNoEqs();
  for (int e = 1; e <= d.grid().getNoElms(); ++e) {
    d.loc2globEqs(rows, e);
    if (!empty.canAssembleRows(rows, n))
      return false;
    if (own && !own->holdsElement(e, rows.size(), d.getNoDofInElm(e)))
      return false;
  }
  return true;
}

// Whether a storage keeps a general sparsity pattern (the diagonal storage keeps offsets).
bool generalSparse(const String& storage) {
  return storage.contains(String("Sparse")) && storage != "MatStructSparse";
}

// Bytes in gigabytes, three digits.
String gigabytes(double bytes) {
  return aform("%.3g GB", bytes / 1e9);
}
} // namespace

bool MGtools::levelStoragesFit() {
  const double room = Matrix_double::roomForStorage();
  double below = 0; // the bytes of the levels below
  for (int k = 1; k <= no_of_spaces; ++k) {
    const bool shared = use_lineqadm_mat && k == no_of_spaces;
    if ((shared && !lineqadm.ok()) || !dofs(k).ok())
      continue;
    // The administrator lays the finest matrix out at its first assembly. A general sparse
    // matrix's pattern is laid out into the administrator's parameters now, as that assembly
    // lays it out (which then keeps it); any other storage is laid out here with its settings.
    Handle_Matrix_prm_double finest;
    if (shared) {
      Matrix_prm_double& q = lineqadm->getMatrixPrm();
      if (generalSparse(q.storage)) {
        dofs(k)->updateMatrixPrm(q);
        finest.rebind(q);
      } else {
        finest.rebind(Matrix_prm_double::construct());
        finest->storage = q.storage;
        finest->symm_storage = q.symm_storage;
        finest->pivot_allowed = q.pivot_allowed;
        levelLayout(k, *finest);
      }
    }
    const Matrix_prm_double& p = shared ? *finest : *matrix_prms(k);
    const Handle<Matrix_double> empty(Matrix_prm_double::createEmptyOf(p.storage));
    if (!empty.ok())
      return false;
    // A factorizing level solver factorizes a copy of the level's matrix where the factors
    // would replace its entries (the cycle's residuals need the matrix whole); the
    // administrator's solves the matrix it shares in place. Factors that take storage of their
    // own (the sparse LU's, the multigrid routine's arrays) are priced beside the matrix.
    const String levelSolver = solver_prms(k).ok() ? solver_prms(k)->solver_classname : String();
    const String adminSolver = shared ? lineqadm->getSolverPrm().solver_classname : String();
    const auto uses = [&](const char* name) { return levelSolver == name || adminSolver == name; };
    const bool factorized = uses("GaussElim") || uses("AMG");
    const FactType kind = uses("GaussElim") ? LU_FACT : AMG_FACT;
    const bool copied = levelSolver == "GaussElim" && empty->factorsReplaceEntries(LU_FACT);
    const double matrix = empty->storageBytesFor(p) * (copied ? 2 : 1);
    const double factors =
        factorized && !copied ? empty->factorBytesFor(p, kind, room - below - matrix) : 0;
    const double bytes = matrix + factors;
    if (below + bytes > room) {
      const String less =
          below > 0 ? aform(", less the %s of the levels below it", gigabytes(below).c_str())
                    : String("");
      errorFP("MGtools::initStructure",
              "the matrix type %s of grid level %d of %d needs %s for its %d rows%s, more than "
              "the %s a matrix may take in this run (half the memory of the machine or of the "
              "run's control group, or what its address-space limit leaves%s); the matrix type "
              "MatSparse stores only the nonzero entries (the answers \"matrix type\" and \"no of "
              "grid levels\")",
              p.storage.c_str(), k, no_of_spaces, gigabytes(bytes).c_str(), p.nrows,
              copied        ? " and the copy its solver GaussElim factorizes"
              : factors > 0 ? (kind == AMG_FACT ? " and the arrays its solver AMG works in"
                                                : " and the factors its solver GaussElim makes")
                            : "",
              gigabytes(room - below).c_str(), less.c_str());
      return false;
    }
    below += bytes;
  }
  return true;
}

bool MGtools::canServeLevels(bool cycles) {
  const char* where = "MGtools::canServeLevels";
  if (!storages_fit)
    return false; // reported by initStructure
  for (int k = 1; k <= no_of_spaces; ++k) {
    const bool shared = use_lineqadm_mat && k == no_of_spaces;
    if ((shared && !lineqadm.ok()) || !dofs(k).ok())
      continue;
    const String& storage = shared ? lineqadm->getMatrixPrm().storage : matrix_prms(k)->storage;
    const Handle<Matrix_double> empty(Matrix_prm_double::createEmptyOf(storage));
    if (!empty.ok())
      return false;
    const Matrix_double* own = shared ? nullptr : levelMatrix(k, where);
    if (!elementsFit(*dofs(k), *empty, own)) {
      errorFP(where,
              "the matrix type %s cannot take the elements of grid level %d of %d (the answers "
              "\"matrix type\" and \"no of grid levels\")",
              storage.c_str(), k, no_of_spaces);
      return false;
    }
    if (cycles && solvers(k).ok() && !solvers(k)->canSolve(storage)) {
      const char* prefix = k == 1 && iterative_coarse_solver ? "coarse grid" : "smoother";
      errorFP(where,
              "the matrix type %s cannot be solved by %s on grid level %d of %d (the answers "
              "\"matrix type\" and \"%s basic method\")",
              storage.c_str(), solver_prms(k)->solver_classname.c_str(), k, no_of_spaces, prefix);
      return false;
    }
  }
  return true;
}
