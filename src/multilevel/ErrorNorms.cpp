// The integrated norms of ErrorNorms: the central quadrature loop over a finite-element grid for
// scalar and vector fields, the H1 norms and the H(div) norm.
#include "multilevel/ErrorNorms.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "fem/ElmItgRules.h"
#include "fem/FEM.h"
#include "fem/FieldsFE.h"
#include "fem/FiniteElement.h"
#include "fem/MxFiniteElement.h"
#include "gen/FieldFunc.h"
#include "gen/FieldsWithPtValues.h"
#include "multilevel/ErrorNormsLoops.h"

using errornorms::distance;
using errornorms::Sums;

namespace {

// Every integration point of every element of fe's grid (count elements), the rule set once
// for a grid of one element type and per element otherwise.
template <class FE, class AtPoint>
void pointLoop(FE& fe, ElmItgRules& rules, int count, bool one_type, AtPoint at_point,
               FEM* solver = nullptr) {
  // The two element classes take different arguments, so the choice is made at compile time; an
  // ordinary if would have to compile both calls for both classes.
  auto load = [&](int e) {
    if constexpr (std::is_same_v<FE, FiniteElement>)
      fe.refill(e, solver, true, true);
    else
      fe.refill(e, solver);
  };
  auto setPoints = [&] {
    if constexpr (std::is_same_v<FE, FiniteElement>)
      fe.setLocalEvalPts(rules, true);
    else
      fe.setLocalEvalPts(rules);
  };
  // The points are set with element 1 loaded, and a grid without elements has none to load. For
  // 100 elements of one type the rule is thus set once instead of 100 times.
  if (one_type && count > 0) {
    load(1);
    setPoints();
  }
  for (int e = 1; e <= count; ++e) {
    load(e);
    if (!one_type)
      setPoints();
    fe.initNumItg();
    while (fe.moreItgPoints()) {
      // Has to precede at_point, which reads values and weights at the element's current
      // integration point.
      fe.update4nextItgPt();
      at_point();
    }
  }
}

// The energy sum set to 0 when one is asked for; whether it can be computed (a simulator must
// come with it, else the report).
bool startEnergy(double* energy, FEM* solver) {
  // Zeroed even when the solver is missing, so the caller's variable holds a defined value after
  // the report.
  if (energy)
    *energy = 0;
  if (energy && !solver)
    errorFP("ErrorNorms::Lnorm(Field&,FieldWithPoints&,...)",
            "Argument solver is not compatible with argument norm_energy.\nBoth must be either "
            "NULL or non-NULL. Expect core dump.");
  // A solver without an energy pointer is no error: no energy is summed, but the solver is still
  // handed to each refill.
  return energy && solver;
}

} // namespace

// ------------------------------------------------------------------ scalar fields

void ErrorNorms::Lnorm(Field& ref, FieldWithPtValues& num, GridFE& grid, bool same, double t,
                       double& L1, double& L2, double& Linf, NumItgPoints type, int rel,
                       FEM* solver, double* energy) {
  ElmItgRules rules(type, rel);
  FiniteElement fe(grid, true);
  Ptv0ddouble x(grid.getNoSpaceDim());
  Sums s;
  const bool with_energy = startEnergy(energy, solver);
  pointLoop(
      fe, rules, grid.getNoElms(), grid.allElmsOfSameType(),
      [&] {
        double r;
        // On a shared grid the reference is read in the same element at the same local point.
        // Otherwise the point is mapped to global coordinates, and the reference is evaluated
        // there at time t.
        if (same) {
          r = ref.valueFEM(fe, -99999);
        } else {
          fe.getGlobalEvalPt(x);
          r = ref.valuePt(x, t);
        }
        const double w = fe.detJxW();
        s.add(r - num.valueFEM(fe, -99999), w);
        if (with_energy)
          *energy += w * solver->integrands4energyErrorNorm(fe);
      },
      solver);
  s.integrated(L1, L2, Linf);
  // The loop sums weighted integrands, and the norm is the root of the total: a sum of 0.09 gives
  // 0.3.
  if (with_energy)
    *energy = std::sqrt(*energy);
}

void ErrorNorms::Lnorm(const FieldFunc& ref, FieldFE& num, double t, double& L1, double& L2,
                       double& Linf, NumItgPoints type, int rel, FEM* solver, double* energy) {
  // A formula has no grid of its own, hence same is false and it is evaluated at global points.
  // The cast is needed because the general version takes a non-const Field.
  Lnorm(const_cast<FieldFunc&>(ref), num, num.grid(), false, t, L1, L2, Linf, type, rel, solver,
        energy);
}

void ErrorNorms::Lnorm(const FieldFunc& ref, FieldFE& num, double t, double& L1, double& L2,
                       double& Linf, bool geometric, NumItgPoints type, int rel, FEM* solver,
                       double* energy) {
  // Chooses the grid whose elements supply points and weights: the field's geometric grid, or the
  // grid of its basis functions below.
  if (geometric) {
    Lnorm(ref, num, t, L1, L2, Linf, type, rel, solver, energy);
    return;
  }
  // Over the basis-function grid: the reference always at the global point.
  BasisFuncGrid& bfg = num.grid4basisFunc();
  ElmItgRules rules(type, rel);
  FiniteElement fe(bfg);
  FieldFunc& f = const_cast<FieldFunc&>(ref);
  Ptv0ddouble x(bfg.getNoSpaceDim());
  Sums s;
  const bool with_energy = startEnergy(energy, solver);
  // The element count comes from the geometric grid while the elements are loaded from bfg, so
  // both must number the same elements.
  pointLoop(
      fe, rules, num.grid().getNoElms(), bfg.allElmsOfSameType(),
      [&] {
        fe.getGlobalEvalPt(x);
        const double w = fe.detJxW();
        s.add(f.valuePt(x, t) - num.valueFEM(fe, -99999), w);
        if (with_energy)
          *energy += w * solver->integrands4energyErrorNorm(fe);
      },
      solver);
  s.integrated(L1, L2, Linf);
  if (with_energy)
    *energy = std::sqrt(*energy);
}

double ErrorNorms::L2Norm(const FieldFunc& ref, FieldFE& num, double t) {
  double L1, L2, Linf;
  Lnorm(ref, num, t, L1, L2, Linf, GAUSS_POINTS, 0, nullptr, nullptr);
  return L2;
}

void ErrorNorms::Lnorm(FieldFE& ref, FieldFE& num, double& L1, double& L2, double& Linf) {
  // The comparison of the grids decides whether the reference can be read element by element.
  // Integration runs over num's grid, so swapping the arguments can change the result when the
  // grids differ.
  Lnorm(ref, num, num.grid(), sameGrid(ref.grid(), num.grid()), -99999, L1, L2, Linf, GAUSS_POINTS,
        0, nullptr, nullptr);
}

double ErrorNorms::L2Norm(FieldFE& ref, FieldFE& num) {
  double L1, L2, Linf;
  Lnorm(ref, num, L1, L2, Linf);
  return L2;
}

// ------------------------------------------------------------------ vector fields

void ErrorNorms::Lnorm(Fields& ref, FieldsWithPtValues& num, GridFE& grid, bool same, double t,
                       double& L1, double& L2, double& Linf, NumItgPoints type, int rel) {
  const int nsd = grid.getNoSpaceDim();
  // The vectors r and c have one entry per space dimension, so the fields must supply exactly that
  // many components.
  if (nsd != num.getNoFields())
    errorFP("ErrorNorms::Lnorm for vector fields", "nsd != no of fields, illegal here");
  ElmItgRules rules(type, rel);
  FiniteElement fe(grid, true);
  Ptv0ddouble x(nsd), r(nsd), c(nsd);
  Sums s;
  pointLoop(fe, rules, grid.getNoElms(), grid.allElmsOfSameType(), [&] {
    if (same) {
      ref.valueFEM(r, fe, -99999);
    } else {
      fe.getGlobalEvalPt(x);
      ref.valuePt(r, x, t);
    }
    num.valueFEM(c, fe, -99999);
    // One scalar error per point, the distance between the two vectors; L1, L2 and Linf are norms
    // of that distance and not of single components.
    s.add(distance(r, c), fe.detJxW());
  });
  s.integrated(L1, L2, Linf);
}

namespace {
// A mixed element over num's components, component 1 dictating the points.
MxFiniteElement& mixedOf(FieldsFE& num, Handle<MxFiniteElement>& h) {
  // The element is held by the caller's handle, so the returned reference is good only while h
  // stays bound to it.
  h.rebind(new MxFiniteElement(num));
  h->setItgRuleManager(1);
  return *h;
}
} // namespace

void ErrorNorms::Lnorm(const FieldsFunc& ref, FieldsFE& num, double t, double& L1, double& L2,
                       double& Linf, bool, NumItgPoints type, int rel, FEM*, double*) {
  FieldsFunc& f = const_cast<FieldsFunc&>(ref);
  // Component 1 supplies the grid for the element count and the type test, matching its role as
  // the component that dictates the points.
  GridFE& grid = num(1).grid();
  ElmItgRules rules(type, rel);
  Handle<MxFiniteElement> h;
  MxFiniteElement& mfe = mixedOf(num, h);
  const int nsd = grid.getNoSpaceDim();
  Ptv0ddouble x(nsd), r(nsd), c(nsd);
  Sums s;
  pointLoop(mfe, rules, grid.getNoElms(), grid.allElmsOfSameType(), [&] {
    mfe.getGlobalEvalPt(x);
    f.valuePt(r, x, t);
    num.valueMxFEM(c, mfe, -99999);
    s.add(distance(r, c), mfe.detJxW());
  });
  s.integrated(L1, L2, Linf);
}

// ------------------------------------------------------------------ H1 and H(div)

double ErrorNorms::H1Norm_help(FieldFE& ref, FieldFE& num, NumItgPoints type, int rel) {
  // Returns the squared norm; H1Norm takes the root. Squares from several fields can therefore be
  // added before one common root.
  ElmItgRules rules(type, rel);
  FiniteElement fe(num.grid4basisFunc());
  const int nsd = num.grid().getNoSpaceDim();
  Ptv0ddouble gr(nsd), gn(nsd), x(nsd);
  const bool same = sameGrid(ref.grid(), num.grid());
  double sum = 0;
  pointLoop(fe, rules, num.grid().getNoElms(), num.grid().allElmsOfSameType(), [&] {
    double r;
    if (same) {
      r = ref.valueFEM(fe, -99999);
      ref.derivativeFEM(gr, fe, -99999);
    } else {
      fe.getGlobalEvalPt(x);
      r = ref.valuePt(x, -99999);
      gr = ref.derivativePt(x, -99999);
    }
    // Values and gradients enter with equal weight: with weight 1, a value error of 3 and a
    // gradient distance of 4 add 25, which alone would give a norm of 5.
    const double e = r - num.valueFEM(fe, -99999);
    num.derivativeFEM(gn, fe, -99999);
    const double d = distance(gr, gn);
    sum += fe.detJxW() * (e * e + d * d);
  });
  return sum;
}

double ErrorNorms::H1Norm(FieldFE& ref, FieldFE& num, NumItgPoints type, int rel) {
  return std::sqrt(H1Norm_help(ref, num, type, rel));
}

namespace {
// sum of w (value part, when wanted) and w |grad ref - grad num|^2 with the reference a formula.
double functionH1(FieldFunc& ref, FieldFE& num, double t, NumItgPoints type, int rel, bool values) {
  ElmItgRules rules(type, rel);
  FiniteElement fe(num.grid4basisFunc());
  const int nsd = num.grid().getNoSpaceDim();
  Ptv0ddouble gn(nsd), x(nsd);
  double sum = 0;
  pointLoop(fe, rules, num.grid().getNoElms(), num.grid().allElmsOfSameType(), [&] {
    fe.getGlobalEvalPt(x);
    const Ptv0ddouble gr = ref.derivativePt(x, t);
    num.derivativeFEM(gn, fe, -99999);
    const double d = distance(gr, gn);
    // Stays 0 for the seminorm, leaving only the gradient part. A value error of 3 and a gradient
    // distance of 4 at weight 1 give 5 with values and 4 without.
    double e = 0;
    if (values)
      e = ref.valuePt(x, t) - num.valueFEM(fe, -99999);
    sum += fe.detJxW() * (e * e + d * d);
  });
  return std::sqrt(sum);
}
} // namespace

double ErrorNorms::H1Norm(const FieldFunc& ref, FieldFE& num, double t, NumItgPoints type,
                          int rel) {
  return functionH1(const_cast<FieldFunc&>(ref), num, t, type, rel, true);
}

double ErrorNorms::H1SemiNorm(FieldFunc& ref, FieldFE& num, double t, NumItgPoints type, int rel) {
  return functionH1(ref, num, t, type, rel, false);
}

double ErrorNorms::H1SemiNorm(FieldsFunc& ref, FieldsFE& num, double t, NumItgPoints type,
                              int rel) {
  GridFE& grid = num(1).grid();
  ElmItgRules rules(type, rel);
  Handle<MxFiniteElement> h;
  MxFiniteElement& mfe = mixedOf(num, h);
  const int nc = num.getNoFields();
  // Declared without a size; the dimensions are read only after the gradient calls in the loop
  // have filled them.
  Ptm_double gr, gn;
  double sum = 0;
  pointLoop(mfe, rules, grid.getNoElms(), grid.allElmsOfSameType(), [&] {
    // The formula's gradient has one row per direction, the field's one row per component.
    ref.gradientFEM(gr, mfe.component(1), t);
    num.derivativeMxFEM(gn, mfe);
    // Limits the sum to directions that both matrices have; the bound on c does the same for the
    // components. The indices are swapped between gr(k, c) and gn(c, k) because one matrix is the
    // transpose of the other in layout.
    const int nd = std::min(gr.num_rows, gn.num_cols);
    double d = 0;
    for (int c = 1; c <= std::min(nc, std::min(gr.num_cols, gn.num_rows)); ++c)
      for (int k = 1; k <= nd; ++k)
        d += (gr(k, c) - gn(c, k)) * (gr(k, c) - gn(c, k));
    sum += mfe.detJxW() * d;
  });
  // No values enter the sum, so two vector fields differing by a constant have seminorm 0.
  return std::sqrt(sum);
}

void ErrorNorms::HdivNorm(FieldsFunc& ref, FieldsFE& num, double& hdiv, double& l2part,
                          double& divpart, double& maxerr, double t, bool, bool verbose,
                          NumItgPoints type, int rel, FEM*, double*) {
  GridFE& grid = num(1).grid();
  ElmItgRules rules(type, rel);
  Handle<MxFiniteElement> h;
  MxFiniteElement& mfe = mixedOf(num, h);
  const int nsd = grid.getNoSpaceDim();
  Ptv0ddouble x(nsd), a(nsd), b(nsd);
  Ptm_double G;
  // The output arguments serve as running sums and maximum during the loop and hold squares until
  // the roots at the end, so they must start from 0 and be distinct variables.
  hdiv = l2part = divpart = maxerr = 0;
  double divmax = 0;
  pointLoop(mfe, rules, grid.getNoElms(), grid.allElmsOfSameType(), [&] {
    mfe.getGlobalEvalPt(x);
    ref.valuePt(a, x, t);
    num.valueMxFEM(b, mfe, -99999);
    const double adiv = ref.divergenceFEM(mfe.component(1), t);
    num.derivativeMxFEM(G, mfe);
    double bdiv = 0;
    // The divergence is the trace of the derivative matrix, in two dimensions G(1,1) + G(2,2).
    for (int k = 1; k <= std::min(G.num_rows, G.num_cols); ++k)
      bdiv += G(k, k);
    const double v = std::fabs(adiv - bdiv);
    const double dist = distance(a, b), d = dist * dist;
    const double w = mfe.detJxW();
    l2part += d * w;
    divpart += v * v * w;
    // Keeps the largest squared distance, while divmax keeps the largest divergence difference
    // unsquared.
    maxerr = std::max(maxerr, d);
    divmax = std::max(divmax, v);
    // Leaves only the lambda: the loop goes on with the next point, and the sums above are already
    // updated.
    if (!verbose)
      return;
    // Compares squares, and maxerr already includes this point, so a new maximum above 0.01 is
    // printed. With maxerr = 0.09 and d = 0.04, the test 0.04 > 0.009 holds and an error of 0.2 is
    // reported.
    if (d > 0.1 * maxerr && maxerr > 0.01) {
      s_o << "The error is " << std::sqrt(d) << " at point ";
      x.print(s_o);
      s_o << "\n";
    }
    // Here v is not squared, so the limits apply to the difference itself. The divpart printed
    // below is the sum up to this point of the loop, not the final value.
    if (v > 0.1 * divmax && v > 0.01) {
      s_o << "div_diff " << v << " a div " << adiv << " b div " << bdiv << "\n";
      s_o << " div_part " << divpart << "\n";
      s_o << "point ";
      x.print(s_o);
      s_o << "\n";
      s_o << "The div error is " << std::sqrt(divpart) << " at point ";
      x.print(s_o);
      s_o << "\n";
    }
  });
  // Must come before the two parts are replaced by their roots: sums of 9 and 16 give hdiv = 5,
  // then l2part = 3 and divpart = 4.
  hdiv = std::sqrt(l2part + divpart);
  l2part = std::sqrt(l2part);
  divpart = std::sqrt(divpart);
  maxerr = std::sqrt(maxerr);
}
