// FactDispatch: factorize and forwBack by factorization strategy for the storages whose
// factorizations are LU, Cholesky and RILU (diagonal, tridiagonal, structured sparse), and the
// two reports every storage gives for a strategy it does not have.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Errors.h"
#include "la/FactStrategy.h"

namespace qv::la {

inline void reportNoFactorization(const char* location, FactType tp) {
  errorFP(location, "Factorization strategy %s is not implemented for this matrix format",
          getEnumValue(tp).c_str());
}
inline void reportNoTriangularSolves(const char* location, FactType tp) {
  errorFP(location, "Triangular solves for factorization %s not available",
          getEnumValue(tp).c_str());
}

// Whether factorizeLuCholRilu offers tp; on no, the report it gives.
inline bool canFactorizeLuCholRilu(FactType tp, const char* location) {
  if (tp == LU_FACT || tp == CHOL_FACT || tp == RILU_FACT)
    return true;
  reportNoFactorization(location, tp);
  return false;
}

template <class M> bool factorizeLuCholRilu(M& m, const FactStrategy& s, const char* location) {
  if (!canFactorizeLuCholRilu(s.fact_tp, location))
    return false;
  switch (s.fact_tp) {
  case LU_FACT:
    return m.factLU();
  case CHOL_FACT:
    return m.factChol(s.zero_up);
  default: // (RILU)
    return m.factRILU(s.relax_RILU, 0);
  }
}

template <class M, class V>
void forwBackLuCholRilu(M& m, FactType tp, V& b, V& x, const char* location) {
  switch (tp) {
  case LU_FACT:
    m.forwBackLU(b, x);
    break;
  case CHOL_FACT:
    m.forwBackChol(b, x);
    break;
  case RILU_FACT:
    m.forwBackRILU(b, x);
    break;
  default:
    reportNoTriangularSolves(location, tp);
  }
}

} // namespace qv::la
