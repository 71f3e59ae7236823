// The Poisson simulator on FEM of the example program poisson.cpp (the assembly tests use it
// too): -Laplace(u) = f on a grid of the unit square with u prescribed at every boundary node,
// for the manufactured solution u = sin(pi x) sin(pi y) or the linear u = 1 + 2x + 3y (f = 0).
// It measures the L2 and H1 errors of the computed nodal values by a quadrature two orders above
// the element's.
#pragma once

#include <cmath>

#include "fem/DegFreeFE.h"
#include "fem/ElmItgRules.h"
#include "fem/FEM.h"
#include "fem/FieldFE.h"
#include "fem/FiniteElement.h"
#include "fem/GridFE.h"
#include "fem/LinEqAdmFE.h"
#include "la/Vec.h"

class PoissonSim : public FEM {
public:
  enum Solution { SINE, LINEAR };

  explicit PoissonSim(Solution s = SINE) : solution(s) {}

  static double exact(Solution s, double x, double y, double* dx = nullptr, double* dy = nullptr) {
    const double pi = M_PI;
    if (s == LINEAR) {
      if (dx)
        *dx = 2, *dy = 3;
      return 1 + 2 * x + 3 * y;
    }
    if (dx) {
      *dx = pi * std::cos(pi * x) * std::sin(pi * y);
      *dy = pi * std::sin(pi * x) * std::cos(pi * y);
    }
    return std::sin(pi * x) * std::sin(pi * y);
  }

  // Numbers the unknowns of g (one per node) and prescribes the boundary values; with general
  // set, through a scalar field on g (the numbering follows the element loop).
  void setGrid(GridFE& g, bool general = false) {
    grid.rebind(g);
    if (general) {
      field.rebind(new FieldFE(g, "u"));
      dof.rebind(new DegFreeFE(*field));
    } else {
      dof.rebind(new DegFreeFE(g, 1));
    }
    u.redim(dof->getTotalNoDof());
    u.fill(0.0);
    fillEssBC();
  }

  void fillEssBC() override {
    dof->initEssBC();
    const GridFE& g = *grid;
    for (int n = 1; n <= g.getNoNodes(); ++n)
      if (g.boNode(n))
        dof->fillEssBC(n, 1, exact(solution, g.getCoor(n, 1), g.getCoor(n, 2)));
  }

  void integrands(ElmMatVec& em, const FiniteElement& fe) override {
    const int nbf = fe.getNoBasisFunc(), nsd = fe.getNoSpaceDim();
    const double w = fe.detJxW();
    const Ptv0ddouble& x = fe.getGlobalEvalPt();
    const double f = solution == SINE ? 2 * M_PI * M_PI * exact(SINE, x(1), x(2)) : 0.0;
    for (int i = 1; i <= nbf; ++i) {
      for (int j = 1; j <= nbf; ++j) {
        double s = 0;
        for (int d = 1; d <= nsd; ++d)
          s += fe.dN(i, d) * fe.dN(j, d);
        em.A(i, j) += s * w;
      }
      em.b(i) += f * fe.N(i) * w;
    }
  }

  // Assembles into lineq and solves for u (attached as the solution).
  bool solve(LinEqAdmFE& lineq, bool standard = true) {
    lineq.attach(u);
    makeSystem(*dof, lineq, true, true, standard);
    return lineq.solve(true);
  }

  // The L2 norm of u - u_h and the H1 seminorm of the error.
  void errors(double& l2, double& h1) {
    ElmItgRules rules(GAUSS_POINTS, 2);
    FiniteElement fe(*grid, true);
    double s0 = 0, s1 = 0;
    for (int e = 1; e <= grid->getNoElms(); ++e) {
      fe.refill(e, nullptr, true, true);
      fe.setLocalEvalPts(rules, true);
      fe.initNumItg();
      while (fe.moreItgPoints()) {
        fe.update4nextItgPt();
        double uh = 0, gx = 0, gy = 0, ex = 0, ey = 0;
        for (int i = 1; i <= fe.getNoBasisFunc(); ++i) {
          const double ui = u(dof->loc2glob(e, i));
          uh += fe.N(i) * ui;
          gx += fe.dN(i, 1) * ui;
          gy += fe.dN(i, 2) * ui;
        }
        const Ptv0ddouble& x = fe.getGlobalEvalPt();
        const double ue = exact(solution, x(1), x(2), &ex, &ey);
        s0 += (ue - uh) * (ue - uh) * fe.detJxW();
        s1 += ((ex - gx) * (ex - gx) + (ey - gy) * (ey - gy)) * fe.detJxW();
      }
    }
    l2 = std::sqrt(s0);
    h1 = std::sqrt(s1);
  }

  double maxNodalError() const {
    double m = 0;
    for (int n = 1; n <= grid->getNoNodes(); ++n)
      m = std::max(m, std::fabs(u(dof->fields2dof(n, 1)) -
                                exact(solution, grid->getCoor(n, 1), grid->getCoor(n, 2))));
    return m;
  }

  Solution solution;
  Handle<GridFE> grid;
  Handle_FieldFE field; // the unknown of the general numbering
  Handle_DegFreeFE dof;
  Vec_double u;
};
