// Factorizations, triangular solves and relaxation kernels of the general sparse matrix: the
// operations this format does not offer yet report so and change nothing.
#include "bt/Errors.h"
#include "la/FactStrategy.h"
#include "la/MatSparse.h"

namespace {
void notImplemented(const char* location) {
  errorFP(location, "not implemented");
}
} // namespace

bool MatSparse_double::factorize(const FactStrategy& s) {
  errorFP("MatSparse(Type)::factorize",
          "Factorization strategy %s is not implemented for this matrix format",
          getEnumValue(s.fact_tp).c_str());
  return false;
}

void MatSparse_double::forwBack(Vector_double&, Vector_double&) {
  errorFP("MatSparse(Type)::forwBack", "Triangular solves for factorization %s not available",
          getEnumValue(fact_tp).c_str());
}

void MatSparse_double::SSOR1it(Vector_double&, const Vector_double&, const Vector_double&, double,
                               TransposeMode) const {
  notImplemented("MatSparse(Type)::SSOR1it");
}

void MatSparse_double::SSORsolve(Vector_double&, const Vector_double&, double,
                                 TransposeMode) const {
  notImplemented("MatSparse(Type)::SSORsolve");
}

void MatSparse_double::SOR1it(Vector_double&, const Vector_double&, const Vector_double&, double,
                              TransposeMode) const {
  notImplemented("MatSparse(Type)::SOR1it");
}

void MatSparse_double::SORsolve(Vector_double&, const Vector_double&, double, TransposeMode) const {
  notImplemented("MatSparse(Type)::SORsolve");
}

void MatSparse_double::Jacobi1it(Vector_double&, const Vector_double&, const Vector_double&,
                                 TransposeMode) const {
  notImplemented("MatSparse(Type)::Jacobi1it");
}

void MatSparse_double::Jacobisolve(Vector_double&, const Vector_double&, TransposeMode) const {
  notImplemented("MatSparse(Type)::Jacobisolve");
}
