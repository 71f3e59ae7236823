// A multilevel user code for the tests: -Laplace(u) + c u^3 = f on the unit square with u = 0 on
// the boundary, linear triangles on nested grids of n0, 2 n0, ... cells per side (level 1 the
// coarsest), the sparse interpolation projection between levels, Gauss-Seidel smoothing (the
// matrix's own sweep when c = 0, a pointwise Newton sweep otherwise) and an exact coarse solve.
// Restriction with NESTED_TRANSFER is injection (the full-approximation methods carry the
// approximation with it); boundary entries of restricted vectors are set to zero.
#pragma once

#include <cmath>
#include <map>
#include <vector>

#include "datastruct/LinEqVector.h"
#include "fem/DegFreeFE.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "la/Vec.h"
#include "multilevel/MLTestUtil.h"
#include "multilevel/alg/MLSolver.h"
#include "multilevel/proj/ProjInterpSparse.h"

namespace mltest {

class PoissonLevels : public MLSolverUDC {
public:
  struct Level {
    Handle_GridFE grid;
    Handle_DegFreeFE dof;
    Handle<MatSparse_double> A;
    std::vector<double> mass; // lumped mass per node
    std::vector<char> boundary;
    std::vector<int> inject; // coarse node -> the fine node at its place (level above)
    Handle_LinEqVector x, b;
  };
  std::vector<Level> L;                    // L[k-1]: level k
  std::vector<Handle<ProjInterpSparse>> P; // P[k-1]: levels k and k+1
  double c = 0.0;
  int sweeps = 1;
  Mat_double coarseLU;
  int smoothCalls = 0;

  PoissonLevels(int levels, int n0, double cubic = 0.0) : c(cubic) {
    L.resize(size_t(levels));
    for (int k = 1; k <= levels; ++k) {
      Level& l = L[size_t(k - 1)];
      l.grid.rebind(new GridFE);
      nestedTriangles(*l.grid, n0 << (k - 1));
      l.dof.rebind(new DegFreeFE(*l.grid, 1));
      assemble(l);
      Handle<Vec_double> x(new Vec_double(l.grid->getNoNodes())),
          b(new Vec_double(l.grid->getNoNodes()));
      x->fill(0.0);
      b->fill(0.0);
      l.x.rebind(new LinEqVector(*x));
      l.b.rebind(new LinEqVector(*b));
    }
    for (int k = 1; k < levels; ++k) {
      P.push_back(Handle<ProjInterpSparse>(new ProjInterpSparse("projection operator")));
      P.back()->rebindDOF(*L[size_t(k - 1)].dof, *L[size_t(k)].dof);
      const GridFE &gc = *L[size_t(k - 1)].grid, &gf = *L[size_t(k)].grid;
      for (int g = 1; g <= gc.getNoNodes(); ++g)
        L[size_t(k - 1)].inject.push_back(gf.searchPoint(gc.getCoor(g)));
    }
    // The coarse level's matrix as a dense LU factorization.
    const MatSparse_double& A1 = *L[0].A;
    const int n1 = A1.getNoRows();
    coarseLU.redim(n1, n1);
    coarseLU.fill(0.0);
    for (int i = 1; i <= n1; ++i)
      for (int k = A1.pattern().irow(i); k < A1.pattern().irow(i + 1); ++k)
        coarseLU(i, A1.pattern().jcol(k)) = A1(k);
    coarseLU.factLU();
  }

  // Attaches the level vectors to the solver (rhs of levels below the finest as given).
  void attach(MLSolver& s, bool coarse_valid) {
    s.attachUserCode(*this);
    const int n = int(L.size());
    for (int k = 1; k <= n; ++k) {
      s.attachLinSol(*L[size_t(k - 1)].x, k);
      s.attachLinRhs(*L[size_t(k - 1)].b, k, k == n || coarse_valid);
    }
    s.init();
  }

  // The first block of a vector (through the cast query: the counted block access warns when
  // called in loops).
  static Vec_double& V(LinEqVector& v) { return *v.vec(1).cast2Vec_double(); }
  static const Vec_double& V(const LinEqVector& v) { return *v.vec(1).cast2Vec_double(); }
  Vec_double& x(int k) { return V(*L[size_t(k - 1)].x); }
  Vec_double& b(int k) { return V(*L[size_t(k - 1)].b); }
  const GridFE& grid(int k) const { return *L[size_t(k - 1)].grid; }

  // The operator F_k(u) = A u + c M u^3 (u on the boundary rows) into y.
  void apply(int k, const Vec_double& u, Vec_double& y) const {
    const Level& l = L[size_t(k - 1)];
    l.A->prod(u, y, NOT_TRANSPOSED, false);
    if (c != 0.0)
      for (int i = 1; i <= u.size(); ++i)
        if (!l.boundary[size_t(i - 1)])
          y(i) += c * l.mass[size_t(i - 1)] * u(i) * u(i) * u(i);
  }

  int getNoOfSpaces() const override { return int(L.size()); }

  bool solveSubSystem(LinEqVector& bl, LinEqVector& xl, int k, StartVectorMode start,
                      MLSolverMode) override {
    ++smoothCalls;
    Vec_double &bv = V(bl), &xv = V(xl);
    if (start == ZERO_START)
      xv.fill(0.0);
    const Level& l = L[size_t(k - 1)];
    if (k == 1 && c == 0.0) {
      coarseLU.forwBackLU(bv, xv);
      return true;
    }
    const int n = k == 1 ? 200 : sweeps;
    for (int s = 0; s < n; ++s) {
      if (c == 0.0) {
        l.A->SOR1it(xv, xv, bv, 1.0, NOT_TRANSPOSED);
        continue;
      }
      const SparseDS& p = l.A->pattern();
      for (int i = 1; i <= xv.size(); ++i) {
        double r = bv(i), d = 0.0;
        for (int q = p.irow(i); q < p.irow(i + 1); ++q) {
          r -= (*l.A)(q)*xv(p.jcol(q));
          if (p.jcol(q) == i)
            d = (*l.A)(q);
        }
        if (!l.boundary[size_t(i - 1)]) {
          const double m = c * l.mass[size_t(i - 1)];
          r -= m * xv(i) * xv(i) * xv(i);
          d += 3 * m * xv(i) * xv(i);
        }
        xv(i) += r / d;
      }
    }
    return true;
  }

  void residual(LinEqVector& bl, LinEqVector& xl, LinEqVector& r, int k) override {
    Vec_double& rv = V(r);
    apply(k, V(xl), rv);
    const Vec_double& bv = V(bl);
    for (int i = 1; i <= rv.size(); ++i)
      rv(i) = bv(i) - rv(i);
  }

  void matVec(const LinEqVector& xl, LinEqVector& y, int k) override { apply(k, V(xl), V(y)); }

  bool transfer(const LinEqVector& from, int fs, LinEqVector& to, int ts, bool add,
                MLTransferMode mode) override {
    if (ts == fs + 1) {
      P[size_t(fs - 1)]->apply(from, to, NOT_TRANSPOSED, add);
      return true;
    }
    const Level& l = L[size_t(ts - 1)];
    Vec_double& t = V(to);
    if (mode == NESTED_TRANSFER) {
      const Vec_double& f = V(from);
      for (int g = 1; g <= t.size(); ++g)
        t(g) = (add ? t(g) : 0.0) + f(l.inject[size_t(g - 1)]);
    } else {
      P[size_t(ts - 1)]->apply(from, to, TRANSPOSED, add);
    }
    for (int g = 1; g <= t.size(); ++g)
      if (l.boundary[size_t(g - 1)])
        t(g) = 0.0;
    return true;
  }

  int getWorkTransfer(int, int, PrecondWork) const override { return 1; }
  double getStorageTransfer(int, int) const override { return 0.0; }
  int getWorkSolve(int, PrecondWork) const override { return 1; }
  double getStorageSolve(int) const override { return 0.0; }
  bool ok(int) override { return true; }

private:
  // Stiffness matrix of linear triangles with the boundary rows and columns eliminated (unit
  // rows), lumped masses and boundary marks.
  static void assemble(Level& l) {
    const GridFE& g = *l.grid;
    const int nn = g.getNoNodes();
    l.boundary.assign(size_t(nn), 0);
    l.mass.assign(size_t(nn), 0.0);
    for (int n = 1; n <= nn; ++n) {
      const double x = g.getCoor(n, 1), y = g.getCoor(n, 2);
      l.boundary[size_t(n - 1)] = x < 1e-12 || y < 1e-12 || x > 1 - 1e-12 || y > 1 - 1e-12;
    }
    std::vector<std::map<int, double>> rows(static_cast<size_t>(nn));
    for (int e = 1; e <= g.getNoElms(); ++e) {
      int v[3];
      double px[3], py[3];
      for (int i = 0; i < 3; ++i) {
        v[i] = g.loc2glob(e, i + 1);
        px[i] = g.getCoor(v[i], 1);
        py[i] = g.getCoor(v[i], 2);
      }
      const double area2 = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
      double bx[3], by[3];
      for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        bx[i] = py[j] - py[k];
        by[i] = px[k] - px[j];
      }
      for (int i = 0; i < 3; ++i) {
        l.mass[size_t(v[i] - 1)] += std::fabs(area2) / 6.0;
        for (int j = 0; j < 3; ++j)
          rows[size_t(v[i] - 1)][v[j]] += (bx[i] * bx[j] + by[i] * by[j]) / (2 * std::fabs(area2));
      }
    }
    int nnz = 0;
    for (int i = 1; i <= nn; ++i) {
      auto& r = rows[size_t(i - 1)];
      if (l.boundary[size_t(i - 1)])
        r = {{i, 1.0}};
      else
        for (auto it = r.begin(); it != r.end();)
          it = l.boundary[size_t(it->first - 1)] ? r.erase(it) : std::next(it);
      nnz += int(r.size());
    }
    l.A.rebind(new MatSparse_double(nn, nn, nnz, false));
    SparseDS& p = l.A->pattern();
    int q = 1;
    for (int i = 1; i <= nn; ++i) {
      p.irow(i) = q;
      for (const auto& [j, a] : rows[size_t(i - 1)]) {
        p.jcol(q) = j;
        (*l.A)(q) = a;
        ++q;
      }
    }
    p.irow(nn + 1) = q;
  }
};

} // namespace mltest
