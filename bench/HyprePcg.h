// hypre's BoomerAMG (one V-cycle, symmetric Gauss-Seidel) as the preconditioner of CG on a
// matrix in one-based compressed rows: the peer of the multigrid benchmarks, built only with
// hypre (QV_HAVE_HYPRE). startHypre() once before the first use.
#pragma once

#ifdef QV_HAVE_HYPRE
#include <HYPRE.h>
#include <HYPRE_krylov.h>
#include <HYPRE_parcsr_ls.h>
#include <mpi.h>

#include <chrono>
#include <vector>

namespace qvbench {

// MPI and hypre for the whole program.
inline void startHypre() {
  struct Session {
    Session() {
      int argc = 0;
      char** argv = nullptr;
      MPI_Init(&argc, &argv);
      HYPRE_Init();
    }
    ~Session() {
      HYPRE_Finalize();
      MPI_Finalize();
    }
  };
  static Session session;
}

class HyprePcg {
public:
  // The matrix (rows ia, columns ja one-based, values a) and the right-hand side b.
  HyprePcg(int n, const int* ia, const int* ja, const double* a, const double* b) : n_(n) {
    startHypre();
    HYPRE_IJMatrixCreate(MPI_COMM_WORLD, 0, n - 1, 0, n - 1, &A_);
    HYPRE_IJMatrixSetObjectType(A_, HYPRE_PARCSR);
    HYPRE_IJMatrixInitialize(A_);
    std::vector<int> cols;
    std::vector<double> vals;
    for (int i = 0; i < n; ++i) {
      int nc = ia[i + 1] - ia[i], row = i;
      cols.clear();
      vals.clear();
      for (int q = ia[i] - 1; q < ia[i + 1] - 1; ++q) {
        cols.push_back(ja[q] - 1);
        vals.push_back(a[q]);
      }
      HYPRE_IJMatrixSetValues(A_, 1, &nc, &row, cols.data(), vals.data());
    }
    HYPRE_IJMatrixAssemble(A_);
    HYPRE_IJMatrixGetObject(A_, reinterpret_cast<void**>(&parA_));
    rows_.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
      rows_[std::size_t(i)] = i;
    for (HYPRE_IJVector* v : {&b_, &x_}) {
      HYPRE_IJVectorCreate(MPI_COMM_WORLD, 0, n - 1, v);
      HYPRE_IJVectorSetObjectType(*v, HYPRE_PARCSR);
      HYPRE_IJVectorInitialize(*v);
    }
    HYPRE_IJVectorSetValues(b_, n, rows_.data(), b);
    HYPRE_IJVectorAssemble(b_);
    HYPRE_IJVectorGetObject(b_, reinterpret_cast<void**>(&parb_));
  }
  HyprePcg(const HyprePcg&) = delete;
  HyprePcg& operator=(const HyprePcg&) = delete;
  ~HyprePcg() {
    HYPRE_IJVectorDestroy(b_);
    HYPRE_IJVectorDestroy(x_);
    HYPRE_IJMatrixDestroy(A_);
  }

  // From x = 0 to the relative residual tol; the strength threshold of the coarsening as given.
  // Setup and solve seconds apart; returns the iterations.
  int solve(double tol, double strong, double& setup_s, double& solve_s) {
    const std::vector<double> zero(std::size_t(n_), 0.0);
    HYPRE_IJVectorSetValues(x_, n_, rows_.data(), zero.data());
    HYPRE_IJVectorAssemble(x_);
    HYPRE_ParVector parx;
    HYPRE_IJVectorGetObject(x_, reinterpret_cast<void**>(&parx));
    HYPRE_Solver solver, precond;
    HYPRE_ParCSRPCGCreate(MPI_COMM_WORLD, &solver);
    HYPRE_PCGSetMaxIter(solver, 200);
    HYPRE_PCGSetTol(solver, tol);
    HYPRE_PCGSetTwoNorm(solver, 1);
    HYPRE_BoomerAMGCreate(&precond);
    HYPRE_BoomerAMGSetPrintLevel(precond, 0);
    HYPRE_BoomerAMGSetRelaxType(precond, 6);
    HYPRE_BoomerAMGSetNumSweeps(precond, 1);
    HYPRE_BoomerAMGSetStrongThreshold(precond, strong);
    HYPRE_BoomerAMGSetTol(precond, 0.0);
    HYPRE_BoomerAMGSetMaxIter(precond, 1);
    HYPRE_PCGSetPrecond(solver, reinterpret_cast<HYPRE_PtrToSolverFcn>(HYPRE_BoomerAMGSolve),
                        reinterpret_cast<HYPRE_PtrToSolverFcn>(HYPRE_BoomerAMGSetup), precond);
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    HYPRE_ParCSRPCGSetup(solver, parA_, parb_, parx);
    const auto t1 = clock::now();
    HYPRE_ParCSRPCGSolve(solver, parA_, parb_, parx);
    const auto t2 = clock::now();
    setup_s = std::chrono::duration<double>(t1 - t0).count();
    solve_s = std::chrono::duration<double>(t2 - t1).count();
    int iterations = 0;
    HYPRE_PCGGetNumIterations(solver, &iterations);
    HYPRE_BoomerAMGDestroy(precond);
    HYPRE_ParCSRPCGDestroy(solver);
    return iterations;
  }

private:
  int n_;
  HYPRE_IJMatrix A_;
  HYPRE_ParCSRMatrix parA_;
  HYPRE_IJVector b_, x_;
  HYPRE_ParVector parb_;
  std::vector<int> rows_;
};

} // namespace qvbench
#endif
