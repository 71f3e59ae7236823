// The set-up checks of the toolbox's levels: storage against memory, numbering and level
// solver.
#include <algorithm>
#include <string>
#include <vector>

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

// What a run refused for its matrices' memory can change: the storage when it is not the sparse
// one, the solvers that make factors or a copy (named by the answers that chose them) and the
// grid, with the answers that change them.
String remedies(const String& storage, const std::vector<std::string>& solverAnswers) {
  std::vector<std::string> what, answers;
  if (storage != "MatSparse") {
    what.emplace_back("the matrix type MatSparse stores only the nonzero entries");
    answers.emplace_back("\"matrix type\"");
  }
  if (!solverAnswers.empty())
    what.emplace_back("an iterative solver makes no factors");
  for (const std::string& a : solverAnswers)
    answers.push_back("\"" + a + "\"");
  what.emplace_back("fewer grid levels or a coarser grid have fewer rows");
  answers.insert(answers.end(), {"\"no of grid levels\"", "\"gridfile\""});
  // "a", "a and b", "a, b and c"
  const auto list = [](const std::vector<std::string>& items) {
    std::string text = items.front();
    for (std::size_t i = 1; i < items.size(); ++i)
      text += (i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
  };
  return String((list(what) + " (the answers " + list(answers) + ")").c_str());
}

// Whether the solver makes factors or work arrays of its own (a direct or algebraic multigrid
// solve).
bool makesFactors(const String& solver) {
  return solver == "GaussElim" || solver == "AMG";
}

// Bytes in gigabytes, three digits, or as many more as tell them from other bytes.
String gigabytes(double bytes, double other = 0) {
  int digits = 3;
  while (digits < 9 && bytes != other &&
         aform("%.*g", digits, bytes / 1e9) == aform("%.*g", digits, other / 1e9))
    ++digits;
  return aform("%.*g GB", digits, bytes / 1e9);
}
} // namespace

bool MGtools::levelStoragesFit(bool cycles, bool checkRoom) {
  const Matrix_double::StorageRoom room =
      checkRoom ? Matrix_double::roomForStorage() : Matrix_double::StorageRoom();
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
    const String levelSolver =
        cycles && solver_prms(k).ok() ? solver_prms(k)->solver_classname : String();
    const String adminSolver = shared ? lineqadm->getSolverPrm().solver_classname : String();
    const bool factorized = makesFactors(levelSolver) || makesFactors(adminSolver);
    const FactType kind =
        levelSolver == "GaussElim" || adminSolver == "GaussElim" ? LU_FACT : AMG_FACT;
    const bool copied = levelSolver == "GaussElim" && empty->factorsReplaceEntries(LU_FACT);
    const double one = empty->storageBytesFor(p), matrix = one * (copied ? 2 : 1);
    const double left = room.bytes - below - matrix;
    const double factors = factorized && !copied ? empty->factorBytesFor(p, kind, left) : 0;
    const double bytes = matrix + factors;
    // The answers that chose the solvers making the factors or the copy.
    std::vector<std::string> solverAnswers;
    if (makesFactors(levelSolver))
      solverAnswers.emplace_back(k == 1 && iterative_coarse_solver ? "coarse grid basic method"
                                                                   : "smoother basic method");
    if (makesFactors(adminSolver))
      solverAnswers.emplace_back("basic method");
    if (below + bytes > room.bytes) {
      // The sparse LU's count stops once past what is left: its figure is then a lower bound.
      const bool atLeast = factors > 0 && kind == LU_FACT && factors > left;
      const String less =
          below > 0 ? aform(", less the %s of the levels below it", gigabytes(below).c_str())
                    : String("");
      errorFP("MGtools::initStructure",
              "the matrix type %s of grid level %d of %d needs %s%s for its %d rows%s, more than "
              "the %s a matrix may take in this run (%s%s); %s",
              p.storage.c_str(), k, no_of_spaces, atLeast ? "at least " : "",
              gigabytes(bytes, room.bytes - below).c_str(), p.nrows,
              copied        ? " and the copy its solver GaussElim factorizes"
              : factors > 0 ? (kind == AMG_FACT ? " and the arrays its solver AMG works in"
                                                : " and the factors its solver GaussElim makes")
                            : "",
              gigabytes(room.bytes - below, bytes).c_str(), room.bound, less.c_str(),
              remedies(p.storage, solverAnswers).c_str());
      return false;
    }
    below += bytes;
  }
  return true;
}

String MGtools::memoryRemedies() const {
  std::vector<std::string> answers;
  for (int k = 1; k <= no_of_spaces && k <= solver_prms.size(); ++k)
    if (solver_prms(k).ok() && makesFactors(solver_prms(k)->solver_classname)) {
      const char* a =
          k == 1 && iterative_coarse_solver ? "coarse grid basic method" : "smoother basic method";
      if (std::find(answers.begin(), answers.end(), a) == answers.end())
        answers.emplace_back(a);
    }
  if (lineqadm.ok() && makesFactors(lineqadm->getSolverPrm().solver_classname))
    answers.emplace_back("basic method");
  const bool shared = use_lineqadm_mat && lineqadm.ok();
  return remedies(shared ? lineqadm->getMatrixPrm().storage : matrix_prms(no_of_spaces)->storage,
                  answers);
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
