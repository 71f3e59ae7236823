// The gradient and flux operations of FEM: grad u and -k grad u at integration points, as
// element values and as smoothed nodal fields, and the older centroid-based forms.
#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/RunSettings.h"
#include "bt/initQuvera.h"
#include "fem/FEM.h"
#include "fem/FieldsFE.h"
#include "fem/FieldsPiWisConst.h"
#include "fem/kFunctorFEM.h"
#include "la/MatDiag.h"

// Lets the simulator's k act as a field, so that one flux routine serves both kinds of
// coefficient. The fem pointer must stay valid as long as the functor is used.
double kFunctorFEM::valueFEM(const FiniteElement& fe, double t) {
  return fem->k(fe, t);
}

// The null coefficient with factor 1.0 leaves the gradient unscaled. The result goes straight into
// g, without passing through help_field.
void FEM::makeGradient(FieldsFEatItgPt& g, const FieldFE& u) {
  g.gradient(u, GAUSS_POINTS, 0, nullptr, 1.0, -99999, false);
}

// Uses help_field as scratch space, so its earlier contents are lost, then reduces the point
// values to one vector for an element.
void FEM::makeGradient(FieldsPiWisConst& g, const FieldFE& u) {
  help_field.gradient(u, GAUSS_POINTS, -1, nullptr, 1.0, -99999, false);
  g.fill(help_field);
}

// Averages the lengths of the point gradients, which differs from the length of their average:
// (1,0) and (-1,0) give 1 here, while their mean vector has length 0.
void FEM::makeGradient(FieldPiWisConst& g, const FieldFE& u) {
  help_field.gradient(u, GAUSS_POINTS, -1, nullptr, 1.0, -99999, false);
  const int ne = help_field.getNoElms(), nc = help_field.getNoFields();
  // Sizes g when it has no grid or a different number of elements, so the caller may pass an empty
  // field.
  if (!g.getGridBase() || g.grid().getNoElms() != ne) {
    const String name = aform("%s_atItgPt", u.getFieldname().c_str());
    g.redim(const_cast<FieldFE&>(u).grid(), true, name.c_str());
  }
  // The mean of |grad u| over each element's own points.
  for (int e = 1; e <= ne; ++e) {
    const int np = help_field.getNoItgPts(e);
    double sum = 0;
    for (int i = 1; i <= np; ++i) {
      // Sum of squared components at one point: a gradient (3,4) gives 25 and adds 5 to the
      // element's sum.
      double s = 0;
      for (int c = 1; c <= nc; ++c)
        s += help_field.value(e, i, c) * help_field.value(e, i, c);
      sum += std::sqrt(s);
    }
    // An element without points gets 0 instead of a division by zero.
    g.setValueElm(e, np > 0 ? sum / np : 0.0);
  }
}

namespace {
// The warning of the centroid forms (not in the later revision) and the check of g.
template <class G> bool centroidFormReady(G& g) {
  if (!laterRevision())
    warningFP("FEM::makeGradientStatic", "Old makeGradient function.\nConsider changing to the new "
                                         "makeFlux.");
  if (g.ok())
    return true;
  errorFP("FEM::makeGradient", "gradient is not ok. Create it with a constructor or\nredim "
                               "function that takes a GridFE& argument.");
  return false;
}
} // namespace

namespace {
// store(e, grad u at the centroid of element e) for every element.
template <class Store> void centroidGradients(FieldFE& u, Store store) {
  GridFE& grid = u.grid();
  // One vector is reused for all elements, so store must use or copy the value before it returns
  // and not keep the reference.
  Ptv0ddouble grad;
  for (int e = 1; e <= grid.getNoElms(); ++e) {
    u.derivativeElm(grad, e, grid.getLocalCentroid(e), -99999);
    store(e, grad);
  }
}
} // namespace

void FEM::makeGradientStatic(FieldsPiWisConst& g, FieldFE& u) {
  if (centroidFormReady(g))
    centroidGradients(u, [&](int e, const Ptv0ddouble& grad) { g.setValueElm(e, grad); });
}

void FEM::makeGradientStatic(FieldPiWisConst& g, FieldFE& u) {
  if (centroidFormReady(g))
    centroidGradients(u, [&](int e, const Ptv0ddouble& grad) { g.setValueElm(e, grad.norm()); });
}

void FEM::makeFlux(FieldsFE& flux, const FieldFE& u, Smoothing_type method, double t) {
  // The functor lives on the stack for this call only. Factor -1.0 turns k grad u into the flux -k
  // grad u.
  kFunctorFEM k(this);
  makeFlux(flux, u, k, -1.0, method, t);
}

void FEM::makeFlux(FieldsFE& flux, const FieldFE& u, Field& k, double factor, Smoothing_type method,
                   double t) {
  // Coefficient and factor are applied at the integration points, before smoothing. A method that
  // is neither of the two still overwrites help_field but leaves flux unchanged.
  help_field.gradient(u, GAUSS_POINTS, -1, &k, factor, t, method == MLS_SMOOTHING);
  if (method == L2_SMOOTHING)
    smoothFields(flux, help_field, L2_SMOOTHING);
  else if (method == MLS_SMOOTHING)
    mls.smoothFields(flux, help_field, nullptr);
}

void FEM::makeFlux(FieldsPiWisConst& flux, FieldFE& u, double factor, Field* k, double t) {
  warningFP("FEM::makeFlux(FieldsPiWisConst&, FieldFE&, real, Field*, real)",
            "Old makeFlux. Works only with linear elements.\nConsider changing to the new one with "
            "smooth flux");
  // flux first receives the plain gradient and is then scaled in place. With gradient (2,0), k = 3
  // at the centroid and factor -1, the stored value becomes (-6,0); a null k leaves only the
  // factor.
  makeGradientStatic(flux, u);
  GridFE& grid = u.grid();
  Ptv0ddouble v;
  for (int e = 1; e <= grid.getNoElms(); ++e) {
    flux.valueElm(v, e);
    if (k)
      v.mult(k->valuePt(grid.getGlobalCentroid(e), t));
    v.mult(factor);
    flux.setValueElm(e, v);
  }
}

void FEM::makeFlux(FieldsFE& v, FieldFE& u, int method, Matrix_double* M, double factor, Field* k,
                   double t) {
  warningFP("FEM::makeFlux(FieldsFE&,FieldFE&,int,Matrix(NUMT)*,...)",
            "Old makeFlux function. Consider changing to new makeFlux,\nwithout the method and "
            "mass_matrix arguments.\n(This one is for backward compatibility only.)");
  GridFE& grid = u.grid();
  // Declared outside the branch because matrix may point to it until the end of the function.
  MatDiag_double own;
  Matrix_double* matrix = M;
  if (M) {
    if (M->getNoRows() != grid.getNoNodes())
      errorFP("FEM::makeFlux (FieldsFE& v, ...)",
              "Mismatch between mass_matrix size and grid used for u.");
    if (!M->factorized())
      errorFP("FEM::makeFlux (FieldsFE& v, ...)",
              "The supplied mass matrix must be factorized prior to \ncalling this function.");
  } else {
    own.redim(grid.getNoNodes());
    makeMassMatrix(grid, own, true);
    // The smoothing calls below expect a factorized matrix, the same demand as is made on a
    // supplied M.
    own.factLU();
    matrix = &own;
  }
  // Method 2 scales the centroid values with k and then smooths them. Any other method smooths the
  // gradient first and scales the nodal values afterwards, so the two differ where k varies.
  if (method == 2) {
    FieldsPiWisConst v_help(grid, true, "v_help");
    makeFlux(v_help, u, factor, k, t);
    smoothFields(v, *matrix, v_help);
    return;
  }
  smoothGradient(v, *matrix, u);
  if (!k && factor == 1.0)
    return;
  // The loop below takes k at grid node i and scales nodal value i, which requires field values
  // and grid nodes to coincide.
  if (!v.isoparametric()) {
    errorFP("FEM::makeFlux(FieldsFE& v,...)",
            "only isoparametric fields can be handled by the present impl.");
    return;
  }
  for (int i = 1; i <= grid.getNoNodes(); ++i) {
    // With factor -1 and k = 2 at a node, s is -2 and nodal values (3,4) become (-6,-8).
    const double s = k ? factor * k->valuePt(grid.getCoor(i), t) : factor;
    for (int c = 1; c <= v.getNoFields(); ++c)
      v(c).valueNode(i) *= s;
  }
}
