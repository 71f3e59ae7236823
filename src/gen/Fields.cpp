/*
 * Evaluates a vector field by asking each scalar component in turn and collecting the answers in a
 * small vector or matrix. Values go through componentValues, gradients and hessians through
 * componentRows, and both depend on getNoFields and getFieldBase, which a derived class overrides.
 * Divergence and flattened derivative are computed from the virtual gradient functions, so an
 * override of a gradient changes them as well.
 */
#include "gen/Fields.h"

#include "bt/Errors.h"
#include "gen/ClassReports.h"

Fields::Fields(const char* name) {
  setFieldname(name);
}

// Null stands for a component that is not there; the loops below test for it before use.
Field* Fields::getFieldBase(int) const {
  return nullptr;
}

void Fields::attach(Field&, int) {
  reportNoMeaning("Fields:: attach", getInfo());
}

void Fields::redim(int, const char*) {
  reportNoMeaning("Fields:: redim", getInfo());
}

bool Fields::ok() const {
  reportNoMeaning("Fields:: ok", getInfo());
  return true;
}

// The count 0 makes the component loops below run zero times in a class that does not override
// this.
int Fields::getNoFields() const {
  reportNoMeaning("Fields:: getNoFields", getInfo());
  return 0;
}

int Fields::getNoValues() const {
  reportNoMeaning("Fields:: getNoValues", getInfo());
  return 0;
}

// The evaluator receives a non-const Field even from this const function, because getFieldBase
// returns one; that lets valueNode and the non-const valuePt share the loop.
template <class Eval>
void Fields::componentValues(Ptv0ddouble& v, const char* where, Eval&& eval) const {
  const int n = getNoFields();
  if (v.n != n)
    v.pureRedim(n);
  for (int i = 1; i <= n; ++i) {
    Field* f = getFieldBase(i);
    if (f) {
      v(i) = eval(*f);
    } else {
      v(i) = notGivenValue;
      // Reporting only for the first component gives one message per call instead of one for each
      // missing component.
      if (i == 1)
        reportNotImplemented(where, getInfo());
    }
  }
}

void Fields::valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double t) {
  componentValues(v, "Fields::valuePt", [&](Field& f) { return f.valuePt(x, t); });
}

void Fields::valueFEM(Ptv0ddouble& v, const FiniteElement& fe, double t) {
  componentValues(v, "Fields::valueFEM", [&](Field& f) { return f.valueFEM(fe, t); });
}

void Fields::valueNode(Ptv0ddouble& v, int node, double t) const {
  componentValues(v, "Fields::valueNode", [&](Field& f) { return f.valueNode(node, t); });
}

// The rows are collected before g is sized, since the number of columns is known only once a
// component has been evaluated. With two components, the second missing, and a first row of length
// 3, g becomes 2 x 3 with -99999 throughout row 2.
template <class Deriv>
void Fields::componentRows(Ptm_double& g, const char* where, Deriv&& deriv) const {
  const int n = getNoFields();
  // The small matrix holds at most nine entries: so do at most nine rows.
  Ptv0ddouble rows[9];
  bool present[9] = {};
  const int m = n < 9 ? n : 9;
  int columns = 0;
  for (int i = 1; i <= m; ++i) {
    Field* f = getFieldBase(i);
    if (f) {
      deriv(*f, rows[i - 1]);
      present[i - 1] = true;
      // The first non-empty row sets the width; longer rows are cut to it and shorter ones are
      // filled up with -99999.
      if (columns == 0)
        columns = rows[i - 1].n;
    } else if (i == 1) {
      reportNotImplemented(where, getInfo());
    }
  }
  // With no row at all, g still gets one column, so the caller finds -99999 in each row.
  if (columns == 0)
    columns = 1;
  g.redim(m, columns);
  if (!g.ok())
    return;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= columns; ++j)
      g(i, j) = present[i - 1] && j <= rows[i - 1].n ? rows[i - 1](j) : notGivenValue;
}

void Fields::gradientPt(Ptm_double& g, const Ptv0ddouble& x, double t) {
  componentRows(g, "Fields::gradientPt",
                [&](Field& f, Ptv0ddouble& r) { r = f.derivativePt(x, t); });
}

void Fields::gradientFEM(Ptm_double& g, const FiniteElement& fe, double t) {
  componentRows(g, "Fields::gradientFEM",
                [&](Field& f, Ptv0ddouble& r) { f.derivativeFEM(r, fe, t); });
}

void Fields::gradientNode(Ptm_double& g, int node, double t) {
  componentRows(g, "Fields::gradientNode",
                [&](Field& f, Ptv0ddouble& r) { f.derivativeNode(r, node, t); });
}

void Fields::hessianPt(Ptm_double& h, const Ptv0ddouble& x, double t) {
  componentRows(h, "Fields::hessianPt", [&](Field& f, Ptv0ddouble& r) { f.hessianPt(r, x, t); });
}

void Fields::hessianFEM(Ptm_double& h, const FiniteElement& fe, double t) {
  componentRows(h, "Fields::hessianFEM", [&](Field& f, Ptv0ddouble& r) { f.hessianFEM(r, fe, t); });
}

void Fields::hessianNode(Ptm_double& h, int node, double t) {
  componentRows(h, "Fields::hessianNode",
                [&](Field& f, Ptv0ddouble& r) { f.hessianNode(r, node, t); });
}

namespace {
// Only the square part counts: a 2 x 3 gradient gives g(1,1) + g(2,2).
double traceOf(const Ptm_double& g) {
  const int m = g.num_rows < g.num_cols ? g.num_rows : g.num_cols;
  double s = 0;
  for (int i = 1; i <= m; ++i)
    s += g(i, i);
  return s;
}

// In a 2 x 3 matrix g(2,1) goes to d((2-1)*3 + 1) = d(4), right after the three entries of row 1.
void flatten(const Ptm_double& g, Ptv0ddouble& d) {
  d.pureRedim(g.num_rows * g.num_cols);
  for (int i = 1; i <= g.num_rows; ++i)
    for (int j = 1; j <= g.num_cols; ++j)
      d((i - 1) * g.num_cols + j) = g(i, j);
}
} // namespace

// The gradient is built in full and only its diagonal is used, so the cost is that of a gradient
// call.
double Fields::divergencePt(const Ptv0ddouble& x, double t) {
  Ptm_double g;
  gradientPt(g, x, t);
  return traceOf(g);
}

double Fields::divergenceFEM(const FiniteElement& fe, double t) {
  Ptm_double g;
  gradientFEM(g, fe, t);
  return traceOf(g);
}

double Fields::divergenceNode(int node, double t) {
  Ptm_double g;
  gradientNode(g, node, t);
  return traceOf(g);
}

void Fields::derivativePt(Ptv0ddouble& d, const Ptv0ddouble& x, double t) {
  Ptm_double g;
  gradientPt(g, x, t);
  flatten(g, d);
}

void Fields::derivativeFEM(Ptv0ddouble& d, const FiniteElement& fe, double t) {
  Ptm_double g;
  gradientFEM(g, fe, t);
  flatten(g, d);
}

void Fields::derivativeNode(Ptv0ddouble& d, int node, double t) {
  Ptm_double g;
  gradientNode(g, node, t);
  flatten(g, d);
}

// The heading counts missing components too, and those printed keep their own numbers: with
// component 2 missing, 1 is followed by 3.
void Fields::print(Os os, const char* header) const {
  if (header)
    os << header;
  const int n = getNoFields();
  os << aform(" \"%s\" [%d] :\n", fieldname.c_str(), n);
  for (int i = 1; i <= n; ++i) {
    const Field* f = getFieldBase(i);
    if (!f)
      continue;
    os << aform("\nComponent %d : ", i);
    f->print(os);
  }
  os->flush();
}
