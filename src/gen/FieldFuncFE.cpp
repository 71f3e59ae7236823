// Function fields inside a finite element: the formula at the element's global evaluation point.
#include "fem/FiniteElement.h"
#include "gen/FieldAtElement.h"
#include "gen/FieldFunc.h"

// The argument is built first, so a scaled field is reported before the formula runs.
double FieldFunc::valueFEM(const FiniteElement& fe, double t) {
  return valuePt(elementEvalPt(*this, fe, "FieldFunc::valueFEM", "valueFEM"), t);
}

void FieldFunc::derivativeFEM(Ptv0ddouble& d, const FiniteElement& fe, double t) {
  // Differences are taken in global coordinates around the evaluation point, so the shifted points
  // may fall outside the element.
  d = derivativePt(elementEvalPt(*this, fe, "FieldFunc::derivativeFEM", "derivativeFEM"), t);
}

void FieldFunc::hessianFEM(Ptv0ddouble& h, const FiniteElement& fe, double t) {
  hessianPt(h, elementEvalPt(*this, fe, "FieldFunc::hessianFEM", "hessianFEM"), t);
}

double FieldFunc::divergenceFEM(const FiniteElement& fe, double t) {
  // FieldFunc does not define divergencePt; unless a derived class does, the call ends in Field's
  // report and 0.
  return divergencePt(elementEvalPt(*this, fe, "FieldFunc::divergenceFEM", "divergenceFEM"), t);
}

// The vector forms go straight to the element's point, without the scaling report of the scalar
// ones.
void FieldsFunc::valueFEM(Ptv0ddouble& v, const FiniteElement& fe, double t) {
  valuePt(v, fe.getGlobalEvalPt(), t);
}

void FieldsFunc::gradientFEM(Ptm_double& g, const FiniteElement& fe, double t) {
  gradientPt(g, fe.getGlobalEvalPt(), t);
}

void FieldsFunc::hessianFEM(Ptm_double& h, const FiniteElement& fe, double t) {
  hessianPt(h, fe.getGlobalEvalPt(), t);
}

double FieldsFunc::divergenceFEM(const FiniteElement& fe, double t) {
  return divergencePt(fe.getGlobalEvalPt(), t);
}
