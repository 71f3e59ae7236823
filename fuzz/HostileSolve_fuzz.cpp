// Fuzz target: a linear solve on a hostile matrix. The first byte gives the size (1 to 8) and
// whether the matrix is stored sparse, the second the solver and the third the preconditioner
// (indices into their registries); the rest are the entries and the right-hand side as raw
// doubles (zeros, NaN, inf and huge values included). Every solver of the registry must end with
// a report or a result, never crash or run without bound.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "datastruct/LinEqSystemPrec.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "la/Vec.h"
#include "linsol/gen/LinEqSolver.h"
#include "linsol/gen/LinEqSolver_prm.h"
#include "linsol/prec/Precond_prm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3)
    return 0;
  const int n = 1 + data[0] % 8;
  const bool sparse = (data[0] & 8) != 0;
  const std::uint8_t* bytes = data + 3;
  const std::size_t count = (size - 3) / sizeof(double);
  auto value = [&](std::size_t k) {
    double v = 0.0;
    if (k < count)
      std::memcpy(&v, bytes + k * sizeof(double), sizeof v);
    return v;
  };
  return qvfuzz::run([&] {
    Mat_double dense(n, n);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        dense(i, j) = value(std::size_t((i - 1) * n + j - 1));
    Vec_double x(n), b(n);
    for (int i = 1; i <= n; ++i)
      b(i) = value(std::size_t(n * n + i - 1));
    Handle_Matrix_double a(sparse ? static_cast<Matrix_double*>(new MatSparse_double(dense, 0.0))
                                  : new Mat_double(dense));
    const LinEqSolverRegistry& solvers = linEqSolverRegistry();
    const PrecondRegistry& precs = precondRegistry();
    // The parameters outlive the system that holds them.
    Precond_prm pp;
    pp.preconditioner = precs.at(1 + data[2] % precs.size()).name;
    pp.inner_steps = 2;
    LinEqSystemPrec sys(*a, x, b);
    sys.attach(pp);
    Handle_LinEqSolver_prm sp(new LinEqSolver_prm());
    sp->solver_classname = solvers.at(1 + data[1] % solvers.size()).name;
    sp->max_iterations = 200;
    sp->nsearchvec = 1 + data[1] / 32;
    Handle_LinEqSolver s(sp->create());
    s->solve(sys);
  });
}
