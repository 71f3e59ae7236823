// Small builders shared by the block vector, block matrix and linear system tests.
#pragma once
#include <vector>

#include "datastruct/LinEqMatrix.h"
#include "datastruct/LinEqVector.h"
#include "la/Mat.h"
#include "la/Vec.h"

namespace dstest {

inline Vec_double* newVec(const std::vector<double>& v) {
  auto* x = new Vec_double(int(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i)
    (*x)(int(i) + 1) = v[i];
  return x;
}

// A block vector whose blocks hold the given values (blocks created with new, owned by it).
inline LinEqVector* blockVec(const std::vector<std::vector<double>>& blocks) {
  auto* v = new LinEqVector(int(blocks.size()));
  for (std::size_t i = 0; i < blocks.size(); ++i)
    v->attach(*newVec(blocks[i]), int(i) + 1);
  return v;
}

inline Mat_double* newMat(const std::vector<std::vector<double>>& rows) {
  const int m = int(rows.size()), n = m ? int(rows[0].size()) : 0;
  auto* A = new Mat_double(m, n);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      (*A)(i, j) = rows[i - 1][j - 1];
  return A;
}

inline std::vector<double> values(const LinEqVector& v) {
  std::vector<double> r;
  for (int b = 1; b <= v.size(); ++b) {
    const auto& x = static_cast<const Vec_double&>(v.vec(b));
    for (int i = 1; i <= x.size(); ++i)
      r.push_back(x(i));
  }
  return r;
}

} // namespace dstest
