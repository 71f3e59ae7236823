// Problems and calls of the algebraic multigrid routine for its tests: lattice Laplacians in
// compressed rows with the diagonal first, the caller's arrays, the control words, and the
// text the routine wrote to its output unit; finite-element matrices of simplex grids, and the
// sparse matrix of a problem.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "la/MatSparse.h"
#include "la/amg/Amg1r5.h"
#include "la/amg/AmgOutput.h"

namespace amgtest {

struct Problem {
  int n = 0;
  std::vector<double> a, u, f;
  std::vector<int> ia, ja, ig;
  int nda = 0, ndia = 0, ndja = 0, ndu = 0, ndf = 0, ndig = 0;
  // The input matrix as given (rows with the diagonal first).
  std::vector<double> a0;
  std::vector<int> ia0, ja0;

  // Array lengths as the sparse matrix's solve reserves them for 2 or 3 space dimensions.
  void size(int dim) {
    const int nnz = int(a0.size());
    const double s = dim == 3 ? 2.0 : 1.0;
    nda = ndja = int(s * (5 * n + 3 * nnz));
    ndia = int(2.2 * s * n) + 1;
    ndu = ndf = int(2.2 * s * n);
    ndig = n + int((dim == 3 ? 11.8 : 5.4) * n);
  }
  // Fresh arrays: the input matrix copied in, right-hand side f0, U zero.
  void load(const std::vector<double>& f0) {
    a.assign(std::size_t(nda), 0.0);
    ja.assign(std::size_t(ndja), 0);
    ia.assign(std::size_t(ndia), 0);
    u.assign(std::size_t(ndu), 0.0);
    f.assign(std::size_t(ndf), 0.0);
    ig.assign(std::size_t(ndig), 0);
    std::copy(a0.begin(), a0.end(), a.begin());
    std::copy(ja0.begin(), ja0.end(), ja.begin());
    std::copy(ia0.begin(), ia0.end(), ia.begin());
    std::copy(f0.begin(), f0.end(), f.begin());
  }
  // ||f0 - A0 u|| with the input matrix.
  double residual(const std::vector<double>& f0) const {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
      double r = f0[std::size_t(i)];
      for (int q = ia0[std::size_t(i)] - 1; q < ia0[std::size_t(i) + 1] - 1; ++q)
        r -= a0[std::size_t(q)] * u[std::size_t(ja0[std::size_t(q)] - 1)];
      s += r * r;
    }
    return std::sqrt(s);
  }
};

// Rows from (column, value) lists; the diagonal is put first.
inline Problem fromRows(const std::vector<std::vector<std::pair<int, double>>>& rows) {
  Problem p;
  p.n = int(rows.size());
  p.ia0.push_back(1);
  for (int i = 1; i <= p.n; ++i) {
    const auto& r = rows[std::size_t(i - 1)];
    for (const auto& [c, v] : r)
      if (c == i) {
        p.ja0.push_back(c);
        p.a0.push_back(v);
      }
    for (const auto& [c, v] : r)
      if (c != i) {
        p.ja0.push_back(c);
        p.a0.push_back(v);
      }
    p.ia0.push_back(int(p.a0.size()) + 1);
  }
  return p;
}

// The 5-point (dim 2) or 7-point (dim 3) Laplacian on a k^dim lattice of interior points.
inline Problem poisson(int k, int dim) {
  const int n = dim == 2 ? k * k : k * k * k;
  std::vector<std::vector<std::pair<int, double>>> rows(static_cast<std::size_t>(n));
  for (int id = 0; id < n; ++id) {
    int c[3] = {id % k, (id / k) % k, dim == 3 ? id / (k * k) : 0};
    auto& r = rows[std::size_t(id)];
    r.push_back({id + 1, 2.0 * dim});
    int stride = 1;
    for (int d = 0; d < dim; ++d, stride *= k) {
      if (c[d] > 0)
        r.push_back({id - stride + 1, -1.0});
      if (c[d] < k - 1)
        r.push_back({id + stride + 1, -1.0});
    }
  }
  Problem p = fromRows(rows);
  p.size(dim);
  return p;
}

struct Controls {
  int matrix = 12, iswtch = 4, iverb = 10, iunits = 11212, levelx = 25, istart = 13;
  int ncyc = 10110;
  double epscyc = 1e-12;
  int iadapt = 27, nreldn = 1131, nsolco = 110, nrelup = 1131;
  double ecg1 = 0.0, ecg2 = 0.25, ewt2 = 0.35;
  int nwt = 2, ntrunc = 0;
};

// One call; returns the error code.
inline int run(Problem& p, const Controls& c) {
  Controls k = c;
  int ierror = 0;
  amg1r5_(p.a.data(), p.ia.data(), p.ja.data(), p.u.data(), p.f.data(), p.ig.data(), &p.nda,
          &p.ndia, &p.ndja, &p.ndu, &p.ndf, &p.ndig, &p.n, &k.matrix, &k.iswtch, &k.iverb,
          &k.iunits, &k.levelx, &k.istart, &k.ncyc, &k.epscyc, &k.iadapt, &k.nreldn, &k.nsolco,
          &k.nrelup, &k.ecg1, &k.ecg2, &k.ewt2, &k.nwt, &k.ntrunc, &ierror);
  return ierror;
}

// What the routine wrote to unit `unit` (the file fort.<unit> in the working directory); the
// unit is closed, so the next write starts a new file.
inline std::string unitText(int unit) {
  qv::amg::closeUnit(unit);
  const std::string name = "fort." + std::to_string(unit);
  std::string t = qvtest::readFile(name);
  std::remove(name.c_str());
  return t;
}

// The sparse matrix of a problem's rows, columns ascending in the pattern.
inline MatSparse_double sparse(const Problem& p) {
  VecSimple<VecSimple_int> cols(p.n);
  for (int i = 1; i <= p.n; ++i) {
    std::vector<int> c(p.ja0.begin() + p.ia0[std::size_t(i - 1)] - 1,
                       p.ja0.begin() + p.ia0[std::size_t(i)] - 1);
    std::sort(c.begin(), c.end());
    cols(i).redim(int(c.size()));
    for (std::size_t q = 0; q < c.size(); ++q)
      cols(i)(int(q) + 1) = c[q];
  }
  MatSparse_double a(*new SparseDS(cols), false);
  for (int i = 1; i <= p.n; ++i)
    for (int q = p.ia0[std::size_t(i - 1)]; q < p.ia0[std::size_t(i)]; ++q)
      a(i, p.ja0[std::size_t(q - 1)]) = p.a0[std::size_t(q - 1)];
  return a;
}

// The linear finite-element matrix mass + c * stiffness (c = 0: none; mass = false: the stiffness
// alone) on a simplex grid, from the elements' vertex coordinates, as a dense-free row list.
struct SimplexGrid {
  int dim = 2;
  std::vector<std::array<double, 3>> x;  // node coordinates
  std::vector<std::vector<int>> element; // zero-based node numbers, dim + 1 per element
};

// The rows of mass * m + stiffness * c over the nodes for which keep is set (numbered in order).
inline std::vector<std::vector<std::pair<int, double>>>
assemble(const SimplexGrid& g, double m, double c, const std::vector<int>& number) {
  const int d = g.dim, nv = d + 1;
  const int n = *std::max_element(number.begin(), number.end());
  std::vector<std::map<int, double>> rows(static_cast<std::size_t>(n));
  for (const std::vector<int>& e : g.element) {
    // Jacobian J(r, k) = x_k(r) - x_0(r); gradients of the barycentric coordinates from J^-T.
    double J[3][3] = {}, inv[3][3] = {};
    for (int k = 1; k <= d; ++k)
      for (int r = 0; r < d; ++r)
        J[r][k - 1] = g.x[std::size_t(e[std::size_t(k)])][std::size_t(r)] -
                      g.x[std::size_t(e[0])][std::size_t(r)];
    double det = 0;
    if (d == 2) {
      det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
      inv[0][0] = J[1][1] / det, inv[0][1] = -J[0][1] / det;
      inv[1][0] = -J[1][0] / det, inv[1][1] = J[0][0] / det;
    } else {
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          inv[j][i] = J[(i + 1) % 3][(j + 1) % 3] * J[(i + 2) % 3][(j + 2) % 3] -
                      J[(i + 1) % 3][(j + 2) % 3] * J[(i + 2) % 3][(j + 1) % 3];
      det = J[0][0] * inv[0][0] + J[1][0] * inv[0][1] + J[2][0] * inv[0][2];
      for (auto& row : inv)
        for (double& v : row)
          v /= det;
    }
    const double volume = std::fabs(det) / (d == 2 ? 2.0 : 6.0);
    double grad[4][3] = {};
    for (int k = 1; k <= d; ++k)
      for (int r = 0; r < d; ++r) // grad lambda_k = row k-1 of J^-1
        grad[k][r] = inv[k - 1][r];
    for (int r = 0; r < d; ++r)
      for (int k = 1; k <= d; ++k)
        grad[0][r] -= grad[k][r];
    for (int i = 0; i < nv; ++i) {
      const int gi = number[std::size_t(e[std::size_t(i)])];
      if (gi == 0)
        continue;
      for (int j = 0; j < nv; ++j) {
        const int gj = number[std::size_t(e[std::size_t(j)])];
        if (gj == 0)
          continue;
        double s = 0;
        for (int r = 0; r < d; ++r)
          s += grad[i][r] * grad[j][r];
        const double mass = volume * (i == j ? 2.0 : 1.0) / ((d + 1) * (d + 2));
        rows[std::size_t(gi - 1)][gj] += m * mass + c * volume * s;
      }
    }
  }
  std::vector<std::vector<std::pair<int, double>>> out(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    out[i].assign(rows[i].begin(), rows[i].end());
  return out;
}

// The box [0,a]x[0,b] in nx x ny rectangles, each split into two triangles.
inline SimplexGrid triangles(double a, double b, int nx, int ny) {
  SimplexGrid g;
  g.dim = 2;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i)
      g.x.push_back({a * i / nx, b * j / ny, 0});
  const auto id = [&](int i, int j) { return j * (nx + 1) + i; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      g.element.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      g.element.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  return g;
}

} // namespace amgtest

namespace amgtest {

// The bilinear finite-element stiffness matrix of -Laplace on a k x k lattice of interior nodes
// (9-point stencil 8/3, -1/3).
inline Problem bilinear(int k) {
  std::vector<std::vector<std::pair<int, double>>> rows(static_cast<std::size_t>(k * k));
  for (int y = 0; y < k; ++y)
    for (int x = 0; x < k; ++x) {
      auto& r = rows[std::size_t(y * k + x)];
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= k || yy >= k)
            continue;
          r.push_back({yy * k + xx + 1, dx == 0 && dy == 0 ? 8.0 / 3.0 : -1.0 / 3.0});
        }
    }
  Problem p = fromRows(rows);
  p.size(2);
  return p;
}

} // namespace amgtest
