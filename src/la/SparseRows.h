// One-based raw views of a compressed-row matrix for the factorizations and relaxation sweeps of
// the sparse formats: row starts, columns, values and the diagonal position of each row.
#pragma once

#include "la/SparseDS.h"
#include "la/SparseKernels.h"

namespace qv::csr {

struct Rows {
  int n = 0;
  const int* ia = nullptr; // ia[i]: first position of row i, ia[n+1]: nnz+1
  const int* ja = nullptr; // ja[k]: column of position k
  const int* dg = nullptr; // dg[i]: cached diagonal position, or null without a valid cache

  explicit Rows(const SparseDS& p)
      : n(p.getNoRows()), ia(p.getIrowPtr0() ? p.getIrowPtr0() - 1 : nullptr),
        ja(p.getJcolPtr0() ? p.getJcolPtr0() - 1 : nullptr),
        dg(p.getDiagPtr0() ? p.getDiagPtr0() - 1 : nullptr) {}

  // Position of (i,i), 0 when row i does not hold it.
  int diagonal(int i) const {
    if (dg)
      return dg[i];
    return position(i, i);
  }
  // The first row without its diagonal entry, 0 when every row holds it.
  int rowWithoutDiagonal() const {
    for (int i = 1; i <= n; ++i)
      if (diagonal(i) == 0)
        return i;
    return 0;
  }
  // Position of (i,j) in row i (ascending columns), 0 when absent.
  int position(int i, int j) const {
    if (ia[i] == ia[i + 1])
      return 0; // an empty row (a pattern without entries has no column array)
    return find(ja + 1, ia[i], ia[i + 1], j);
  }
};

} // namespace qv::csr
