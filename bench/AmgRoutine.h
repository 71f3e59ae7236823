// The library's algebraic multigrid routine on a matrix in one-based compressed rows (diagonal
// first), with the routine's array lengths: the AMG benchmark and the peer runs of the geometric
// multigrid benchmark call it the same way.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "PoissonCsr.h"
#include "la/MatSparse.h"
#include "la/amg/Amg1r5.h"
#include "la/amg/AmgModule.h"

namespace qvbench {

struct AmgRoutine {
  int n = 0, dim = 2;
  std::vector<double> a0, f0;
  std::vector<int> ia0, ja0;
  std::vector<double> a, u, f;
  std::vector<int> ia, ja, ig;
  int nda = 0, ndia = 0, ndja = 0, ndu = 0, ndf = 0, ndig = 0;

  // The matrix m of a d-dimensional problem and the right-hand side f.
  AmgRoutine(Csr m, int d, std::vector<double> rhs) : dim(d) {
    n = m.n;
    ia0 = std::move(m.irow);
    ja0 = std::move(m.jcol);
    a0 = std::move(m.a);
    MatSparse_double::ReorderRowsDiag(n, ia0.data(), ja0.data(), a0.data());
    f0 = std::move(rhs);
    const int s = d == 3 ? 2 : 1, nnz = int(a0.size());
    nda = ndja = s * (5 * n + 3 * nnz);
    ndia = int(2.2 * s * n) + 1;
    ndu = ndf = int(2.2 * s * n);
    ndig = n + int((d == 3 ? 11.8 : 5.4) * n);
    a.resize(std::size_t(nda));
    ja.resize(std::size_t(ndja));
    ia.resize(std::size_t(ndia));
    u.resize(std::size_t(ndu));
    f.resize(std::size_t(ndf));
    ig.resize(std::size_t(ndig));
  }
  // The matrix, right-hand side and zero start into the routine's arrays (the setup overwrites
  // them).
  void load() {
    std::copy(a0.begin(), a0.end(), a.begin());
    std::copy(ja0.begin(), ja0.end(), ja.begin());
    std::copy(ia0.begin(), ia0.end(), ia.begin());
    std::copy(f0.begin(), f0.end(), f.begin());
    std::fill(u.begin(), u.begin() + n, 0.0);
  }
  // iswtch 4: setup and cycles, 2: cycles from U; ncyc as the routine reads it.
  int call(int iswtch, int ncyc, double eps, int iverb = 10) {
    int matrix = 12, iunits = 11299, levelx = 25, istart = 11, iadapt = 27, nreldn = 1131;
    int nsolco = 110, nrelup = 1131, nwt = 2, ntrunc = 0, ierror = 0;
    double ecg1 = 0.0, ecg2 = dim == 2 ? 0.25 : 0.125, ewt2 = 0.35;
    amg1r5_(a.data(), ia.data(), ja.data(), u.data(), f.data(), ig.data(), &nda, &ndia, &ndja, &ndu,
            &ndf, &ndig, &n, &matrix, &iswtch, &iverb, &iunits, &levelx, &istart, &ncyc, &eps,
            &iadapt, &nreldn, &nsolco, &nrelup, &ecg1, &ecg2, &ewt2, &nwt, &ntrunc, &ierror);
    return ierror;
  }
  // ||f0 - A0 u|| with the matrix and right-hand side as given.
  double residual() const {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
      double r = f0[std::size_t(i)];
      for (int q = ia0[std::size_t(i)] - 1; q < ia0[std::size_t(i) + 1] - 1; ++q)
        r -= a0[std::size_t(q)] * u[std::size_t(ja0[std::size_t(q)] - 1)];
      s += r * r;
    }
    return std::sqrt(s);
  }
  double complexityA() const {
    const auto& st = qv::amg::state();
    double all = 0.0;
    for (int l = 1; l <= st.levels; ++l)
      all += ig[std::size_t(st.iminw[l] - 1)] - ia[std::size_t(st.imin[l] - 1)];
    return all / double(a0.size());
  }
};

} // namespace qvbench
