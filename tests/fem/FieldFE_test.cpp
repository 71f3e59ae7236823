// The finite-element field: linear fields reproduced exactly inside elements and at points on
// a distorted triangle grid, a bilinear box grid and a grid of side-midpoint unknowns; second
// derivatives of a quadratic field; the element cache under FEM::optimize; the refusals of
// fill and of records of another length; records round trips in text, native binary and XDR;
// transfer between grids, from lattice fields and functions, renumbering and exchange.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "fdm/FieldLattice.h"
#include "fem/FEM.h"
#include "fem/FieldFE.h"
#include "fem/GridFETestUtil.h"
#include "fem/PointInterpolation.h"
#include "gen/FieldFunc.h"
#include "templates/VecSimpleH.h"

using gridtest::boxGrid;

namespace {

// f(x, y) = 1.5 + 2x - 3y
double fieldLinear(const Ptv0ddouble& x, double) {
  return 1.5 + 2 * x(1) - 3 * x(2);
}

// The unit square as n x n cells, each split into two triangles, with the interior nodes moved
// by a deterministic amount (up to a fifth of a cell) and indicator 1 on the boundary.
void distortedTriangles(GridFE& g, int n, const char* type = "ElmT3n2D") {
  const int nn = (n + 1) * (n + 1);
  g.redim(2, nn, 2 * n * n, 3, 1, 3, true);
  const double h = 1.0 / n;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const int k = j * (n + 1) + i + 1;
      double x = i * h, y = j * h;
      if (i > 0 && i < n && j > 0 && j < n) {
        x += 0.2 * h * std::sin(3.1 * k);
        y += 0.2 * h * std::cos(1.7 * k);
      } else {
        g.setBoInd(k, 1);
      }
      g.putCoor(x, k, 1);
      g.putCoor(y, k, 2);
    }
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i + 1, b = a + 1, c = a + n + 1, d = c + 1;
      ++e;
      g.putLoc2Glob(a, e, 1);
      g.putLoc2Glob(b, e, 2);
      g.putLoc2Glob(d, e, 3);
      ++e;
      g.putLoc2Glob(a, e, 1);
      g.putLoc2Glob(d, e, 2);
      g.putLoc2Glob(c, e, 3);
    }
  g.setElmType(String(type));
}

// valueFEM and derivativeFEM at every integration point of every element, and valuePt at the
// same global points, against the linear function.
void checkLinear(FieldFE& u, FiniteElement& fe) {
  // Shared with the context, which keeps it attached.
  Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, 1));
  Ptv0ddouble grad;
  const int nel = u.grid().getNoElms();
  for (int e = 1; e <= nel; ++e) {
    fe.refill(e, *rules);
    fe.initNumItg();
    while (fe.moreItgPoints()) {
      fe.update4nextItgPt();
      const Ptv0ddouble& x = fe.getGlobalEvalPt();
      EXPECT_NEAR(u.valueFEM(fe), fieldLinear(x, 0), 1e-12) << "element " << e;
      u.derivativeFEM(grad, fe);
      EXPECT_NEAR(grad(1), 2.0, 1e-11);
      EXPECT_NEAR(grad(2), -3.0, 1e-11);
      if (e % 7 == 1) {
        Ptv0ddouble y(x);
        EXPECT_NEAR(u.valuePt(y), fieldLinear(y, 0), 1e-12);
      }
    }
  }
}

} // namespace

TEST(FieldFE, LinearFieldOnDistortedTriangles) {
  GridFE g;
  distortedTriangles(g, 6);
  FieldFE u(g, "u");
  EXPECT_TRUE(u.ok());
  EXPECT_EQ(u.getNoValues(), 49);
  FieldFunc f(fieldLinear);
  u.fill(f, 0);
  FiniteElement fe(g, true);
  checkLinear(u, fe);
  // A second field on the grid shares the basis grid made by the first.
  FieldFE v(g, "v");
  EXPECT_EQ(&v.grid4basisFunc(), &u.grid4basisFunc());
  // Outside the grid: -99999 (after the grid search's report).
  ReportCapture cap;
  EXPECT_EQ(u.valuePt(Ptv0ddouble(1.5, 0.5)), -99999);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "GridFE::findElmAndLocPtFE");
}

TEST(FieldFE, LinearFieldOnBoxGridAndSideMidpoints) {
  GridFE g = boxGrid("d=2 [0,2]x[-1,1] [1:5]x[1:4]");
  FieldFE u(g, "u");
  FieldFunc f(fieldLinear);
  u = f;
  FiniteElement fe(g, true);
  checkLinear(u, fe);

  GridFE t;
  distortedTriangles(t, 3);
  BasisFuncGrid b(t);
  b.setElmType(String("ElmT3gn3bn2D"));
  FieldFE w(b, "w");
  EXPECT_TRUE(w.ok());
  EXPECT_EQ(w.getNoValues(), b.getTotalNoDof());
  w.fill(f, 0);
  FiniteElement fb(b);
  checkLinear(w, fb);
}

// Fields of the vector side elements go through the mixed mapping, which leaves the values of
// one component as they are: the sum of the values of the element's sides times the side
// functions of the reference triangle, (-xi, sqrt2 xi, 1 - xi) for u and (1 - eta, sqrt2 eta,
// -eta) for v; in the element, through the element number and at a global point alike.
TEST(FieldFE, VectorSideElementsThroughTheMixedMapping) {
  struct Case {
    const char* type;
    double (*phi)(int i, double xi, double eta);
  } const cases[] = {{"ElmT3gn3bn2Du",
                      [](int i, double xi, double) {
                        return i == 1 ? -xi : i == 2 ? std::sqrt(2.0) * xi : 1 - xi;
                      }},
                     {"ElmT3gn3bn2Dv", [](int i, double, double eta) {
                        return i == 1 ? 1 - eta : i == 2 ? std::sqrt(2.0) * eta : -eta;
                      }}};
  GridFE g;
  distortedTriangles(g, 3);
  for (const Case& c : cases)
    for (bool optimize : {false, true}) {
      SCOPED_TRACE(std::string(c.type) + (optimize ? " optimized" : ""));
      qvtest::SetForScope<bool> opt(FEM::optimize, optimize);
      BasisFuncGrid b(g);
      b.setElmType(String(c.type));
      FieldFE w(b, "w");
      ASSERT_EQ(w.getNoValues(), b.getTotalNoDof());
      for (int i = 1; i <= w.getNoValues(); ++i)
        w.values()(i) = std::sin(1.3 * i) + 0.5;
      FiniteElement fe(b);
      Mat_double X;
      for (int e : {1, 8, 13, 18}) {
        fe.refill(e, nullptr, true, true);
        g.getElmCoor(X, e);
        for (const auto& p : {std::pair(0.2, 0.3), std::pair(0.6, 0.1), std::pair(0.25, 0.7)}) {
          const double xi = p.first, eta = p.second;
          double expected = 0;
          for (int i = 1; i <= 3; ++i)
            expected += w.values()(b.loc2glob(e, i)) * c.phi(i, xi, eta);
          const Ptv0ddouble local(xi, eta);
          fe.setLocalEvalPt(local);
          EXPECT_NEAR(w.valueFEM(fe), expected, 1e-14) << "element " << e;
          EXPECT_NEAR(w.valueElm(e, local), expected, 1e-14);
          const Ptv0ddouble x(X(1, 1) + xi * (X(2, 1) - X(1, 1)) + eta * (X(3, 1) - X(1, 1)),
                              X(1, 2) + xi * (X(2, 2) - X(1, 2)) + eta * (X(3, 2) - X(1, 2)));
          EXPECT_NEAR(w.valuePt(x), expected, 1e-12);
        }
      }
    }
}

// Points found once: on an isoparametric grid of triangles, a bilinear box grid and a basis of
// side midpoints, the weighted sums equal valuePt to the last bit and the linear function, follow
// later nodal values, and a point outside the grid's box is -99999 with no report; the vector
// side elements are left to valuePt.
TEST(FieldFE, PointsFoundOnceGiveTheValuesOfValuePt) {
  GridFE tri, side;
  distortedTriangles(tri, 6);
  distortedTriangles(side, 3);
  GridFE box = boxGrid("d=2 [0,2]x[-1,1] [1:5]x[1:4]");
  BasisFuncGrid midpoints(side);
  midpoints.setElmType(String("ElmT3gn3bn2D"));
  FieldFE onTriangles(tri, "u"), onBoxes(box, "u"), onMidpoints(midpoints, "u");
  std::vector<Ptv0ddouble> points;
  for (int k = 0; k < 40; ++k)
    points.emplace_back(std::fmod(0.37 * k, 1.0), std::fmod(0.61 * k + 0.05, 1.0));
  points.emplace_back(0.0, 0.0);
  points.emplace_back(1.0, 1.0);
  points.emplace_back(-0.5, 0.5);
  points.emplace_back(0.5, 7.0);
  FieldFunc f(fieldLinear);
  for (FieldFE* field : {&onTriangles, &onBoxes, &onMidpoints}) {
    FieldFE& u = *field;
    SCOPED_TRACE(u.grid4basisFunc().isoparametric() ? u.grid().getElmType(1).c_str()
                                                    : "side midpoints");
    u.fill(f, 0);
    PointInterpolation at;
    ReportCapture cap;
    ASSERT_TRUE(at.bind(u, points));
    ASSERT_EQ(at.size(), int(points.size()));
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < at.size(); ++i) {
        const Ptv0ddouble& x = points[size_t(i)];
        if (x(1) < 0 || x(2) > 6) {
          EXPECT_EQ(at.value(u, i), -99999);
          continue;
        }
        EXPECT_EQ(at.value(u, i), u.valuePt(x)) << x(1) << " " << x(2);
        EXPECT_NEAR(at.value(u, i), (round + 1) * fieldLinear(x, 0), 1e-12);
      }
      for (int k = 1; k <= u.getNoValues(); ++k)
        u.values()(k) *= 2; // the points stay found; the values are the field's at each call
    }
    EXPECT_TRUE(cap.empty());
  }
  BasisFuncGrid vectorSides(side);
  vectorSides.setElmType(String("ElmT3gn3bn2Du"));
  FieldFE w(vectorSides, "w");
  PointInterpolation at;
  EXPECT_FALSE(at.bind(w, points));
  EXPECT_EQ(at.size(), 0);
}

TEST(FieldFE, SecondDerivativesOfQuadratic) {
  // Six-node triangles with straight sides reproduce x^2 - 3xy + 2y^2 exactly.
  GridFE g;
  g.redim(2, 6, 1, 6, 0, 6, true);
  const double xy[6][2] = {{0.1, 0},    {1.2, 0.2},   {0.3, 0.9},
                           {0.65, 0.1}, {0.75, 0.55}, {0.2, 0.45}};
  for (int n = 1; n <= 6; ++n) {
    g.putCoor(xy[n - 1][0], n, 1);
    g.putCoor(xy[n - 1][1], n, 2);
    g.putLoc2Glob(n, 1, n);
  }
  g.setElmType(String("ElmT6n2D"));
  FieldFE u(g, "q");
  for (int n = 1; n <= 6; ++n) {
    const double x = xy[n - 1][0], y = xy[n - 1][1];
    u.valueNode(n) = x * x - 3 * x * y + 2 * y * y;
  }
  FiniteElement fe(g, true);
  fe.evalDerivatives(2);
  Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, 0));
  fe.refill(1, *rules);
  fe.initNumItg();
  Ptv0ddouble hess;
  while (fe.moreItgPoints()) {
    fe.update4nextItgPt();
    u.hessianFEM(hess, fe);
    ASSERT_EQ(hess.n, 3);
    EXPECT_NEAR(hess(1), 2.0, 1e-10);
    EXPECT_NEAR(hess(2), 4.0, 1e-10);
    EXPECT_NEAR(hess(3), -3.0, 1e-10);
  }
}

TEST(FieldFE, ElementCacheUnderOptimize) {
  GridFE g;
  distortedTriangles(g, 2);
  FieldFE u(g, "u");
  FieldFunc f(fieldLinear);
  u.fill(f, 0);
  FiniteElement fe(g, true);
  Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, 1));
  auto loop = [&] {
    for (int e = 1; e <= 2; ++e) {
      fe.refill(e, *rules);
      fe.initNumItg();
      while (fe.moreItgPoints()) {
        fe.update4nextItgPt();
        u.valueFEM(fe);
        u.valueFEM(fe);
      }
    }
  };
  {
    qvtest::SetForScope<bool> off(FEM::optimize, false);
    const long before = u.getNoGathers();
    loop();
    EXPECT_EQ(u.getNoGathers() - before, 4 * fe.getNoItgPts());
  }
  {
    qvtest::SetForScope<bool> on(FEM::optimize, true);
    long before = u.getNoGathers();
    loop();
    EXPECT_EQ(u.getNoGathers() - before, 2);
    // A change of the values through the field drops the cache: the new values are used.
    u.add(1.0);
    before = u.getNoGathers();
    EXPECT_NEAR(u.valueFEM(fe), fieldLinear(fe.getGlobalEvalPt(), 0) + 1.0, 1e-12);
    EXPECT_EQ(u.getNoGathers() - before, 1);
  }
}

TEST(FieldFE, OptimizeOption) {
  qvtest::SetForScope<bool> keep(FEM::optimize, false);
  {
    qvtest::CommandLine cl({"prog"});
    EXPECT_FALSE(FEM::readOptimizeOption());
    EXPECT_FALSE(FEM::optimize);
  }
  {
    qvtest::CommandLine cl({"prog", "--FEM::optimize", "true"});
    EXPECT_TRUE(FEM::readOptimizeOption());
    EXPECT_TRUE(FEM::optimize);
  }
}

TEST(FieldFE, FillOfWrongLengthIsRefused) {
  GridFE g = gridtest::twoTriangles();
  FieldFE u(g, "u");
  u.fill(2.0);
  Vec_double shorter(3);
  shorter.fill(7.0);
  {
    ReportCapture cap;
    u.fill(shorter);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "FieldFE::fill, fieldname=\"u\"");
  }
  EXPECT_EQ(u.getNoValues(), 4);
  EXPECT_EQ(u.valuePoint(4), 2.0);
  Vec_double right(4);
  right.fill(5.0);
  u.fill(right);
  EXPECT_EQ(u.valuePoint(4), 5.0);
}

TEST(FieldFE, OutOfRangeElementIsNotUsed) {
  GridFE g = gridtest::twoTriangles();
  FieldFE u(g, "u");
  FieldFunc f(fieldLinear);
  u.fill(f, 0);
  Ptv0ddouble local(0.2, 0.3);
  EXPECT_NEAR(u.valueElm(1, local), u.valueElm(1, local), 0);
  ReportCapture cap;
  EXPECT_EQ(u.valueElm(3, local), -99999);
  EXPECT_EQ(u.valueElm(0, local), -99999);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.last().location, "FiniteElement::redim");
  EXPECT_EQ(cap.last().text, "The element number 0 has an illegal value!");
}

TEST(FieldFE, RecordRoundTrips) {
  GridFE g;
  distortedTriangles(g, 3);
  FieldFE u(g, "u");
  FieldFunc f(fieldLinear);
  u.fill(f, 0);
  u.valuePoint(5) = 1.0 / 3.0;
  struct Form {
    Format_type format;
    bool xdr;
  };
  for (const Form form : {Form{ASCII, false}, Form{BINARY, false}, Form{BINARY, true}}) {
    qvtest::ScratchDir dir("fieldfe");
    {
      Os os(String("rec"), form.format, NEWFILE, form.xdr);
      u.unloadData(os);
      os->close();
    }
    const std::string bytes = qvtest::readFile(dir.file("rec"));
    EXPECT_EQ(bytes.rfind("\n[16]", 0), 0u);
    EXPECT_EQ(bytes.substr(5, 1), form.format == ASCII ? " " : "b");
    FieldFE v(g, "v");
    Is is(String("rec"), ASCII, INFILE, form.xdr);
    v.loadData(is);
    for (int i = 1; i <= 16; ++i) {
      if (form.format == ASCII)
        EXPECT_NEAR(v.valuePoint(i), u.valuePoint(i), 1e-6 * (1 + std::fabs(u.valuePoint(i))));
      else
        EXPECT_EQ(v.valuePoint(i), u.valuePoint(i));
    }
  }
  // A record of another length is refused and the values stay.
  GridFE small = gridtest::twoTriangles();
  FieldFE w(small, "w");
  w.fill(4.0);
  const std::string record = qvtest::unloaded(u);
  ReportCapture cap;
  w.loadData(Is(record.c_str()));
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "FieldFE::loadData, fieldname=\"w\"");
  EXPECT_EQ(w.getNoValues(), 4);
  EXPECT_EQ(w.valuePoint(1), 4.0);
}

TEST(FieldFE, TextFormReadBack) {
  GridFE g = gridtest::twoTriangles();
  FieldFE u(g, "u");
  FieldFunc f(fieldLinear);
  u.fill(f, 0);
  Os os(String(""));
  g.print(os);
  u.values().print(os, "values", 3);
  FieldFE v;
  v.scan(Is(os.getString()));
  ASSERT_EQ(v.getNoValues(), 4);
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR(v.valuePoint(i), u.valuePoint(i), 1e-6);
}

TEST(FieldFE, InterpolateBetweenGrids) {
  GridFE coarse, fine;
  distortedTriangles(coarse, 3);
  fine = boxGrid("d=2 [0.05,0.95]x[0.05,0.95] [1:7]x[1:5]");
  FieldFE u(coarse, "u"), v(fine, "v");
  FieldFunc f(fieldLinear);
  u.fill(f, 0);
  v.interpolate(u);
  for (int i = 1; i <= v.getNoValues(); ++i)
    EXPECT_NEAR(v.valuePoint(i), fieldLinear(fine.getCoor(i), 0), 1e-12);
  // The same grid and basis grid: a plain copy.
  FieldFE w(coarse, "w");
  w.interpolate(u);
  for (int i = 1; i <= w.getNoValues(); ++i)
    EXPECT_EQ(w.valuePoint(i), u.valuePoint(i));
}

TEST(FieldFE, FromLatticeField) {
  Handle<GridLattice> L(new GridLattice(2));
  L->scan(Is("d=2 [0,1]x[0,2] [1:4]x[1:3]"));
  FieldLattice a(*L, "a");
  FieldFunc f(fieldLinear);
  a.fill(f, 0);
  FieldFE u;
  u = a;
  ASSERT_TRUE(u.ok());
  EXPECT_EQ(u.getFieldname(), String("a"));
  ASSERT_NE(u.latticeIndex(), nullptr);
  EXPECT_EQ(static_cast<Vec_double*>(u.latticeIndex()), &u.values());
  for (int i = 1; i <= 12; ++i)
    EXPECT_NEAR(u.valuePoint(i), fieldLinear(u.grid().getCoor(i), 0), 1e-12);
  // A second lattice field on an equal lattice reuses grid and values.
  const GridFE* grid = &u.grid();
  FieldLattice b(*L, "b");
  b.fill(3.0);
  u = b;
  EXPECT_EQ(&u.grid(), grid);
  EXPECT_EQ(u.valuePoint(7), 3.0);
  u.grid4basisFunc();
}

TEST(FieldFE, ExchangeMovesLatticeViews) {
  GridFE g = boxGrid("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  FieldFE u(g, "u"), v(g, "v");
  u.fill(1.0);
  v.fill(2.0);
  ArrayGen_double* au = u.latticeIndex();
  ArrayGen_double* av = v.latticeIndex();
  ASSERT_NE(au, nullptr);
  u.exchangeValues(v);
  EXPECT_EQ(u.valuePoint(1), 2.0);
  EXPECT_EQ(v.valuePoint(1), 1.0);
  // Each field's lattice view is still its own values.
  EXPECT_EQ(u.latticeIndex(), av);
  EXPECT_EQ(v.latticeIndex(), au);
  EXPECT_EQ(static_cast<Vec_double*>(u.latticeIndex()), &u.values());
  EXPECT_EQ((*u.latticeIndex())(1, 1), 2.0);
}

TEST(FieldFE, RenumberedNodesKeepTheirValues) {
  GridFE g;
  distortedTriangles(g, 2);
  FieldFE u(g, "u");
  FieldFunc f(fieldLinear);
  u.fill(f, 0);
  EXPECT_FALSE(u.updateNodalNumbering()); // no renumbering yet
  // The grid keeps the renumbering (shared).
  Handle<VecSimpleH_int> old2new(new VecSimpleH_int(9));
  const int perm[9] = {4, 9, 1, 7, 2, 8, 3, 6, 5};
  for (int i = 1; i <= 9; ++i)
    (*old2new)(i) = perm[i - 1];
  g.newNodalNumbering(*old2new);
  EXPECT_TRUE(u.updateNodalNumbering());
  for (int i = 1; i <= 9; ++i)
    EXPECT_NEAR(u.valuePoint(i), fieldLinear(g.getCoor(i), 0), 1e-14) << i;
  ReportCapture cap;
  EXPECT_FALSE(u.updateNodalNumbering());
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u);
}

TEST(FieldFE, ReportsOfEvaluation) {
  GridFE g = gridtest::twoTriangles();
  FieldFE u(g, "u");
  FieldFunc f(fieldLinear);
  u.fill(f, 0);
  Ptv0ddouble local(0.25, 0.25), d;
  ReportCapture cap;
  // A time other than the dummy is reported, and the value still comes.
  const double v = u.valueElm(1, local, 0.5);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "FieldFE::value(elm_no,local_pt,t), fieldname=\"u\"");
  EXPECT_EQ(cap.last().text, "t (=0.500000) must be DUMMY (=-99999.000000)");
  EXPECT_NEAR(v, u.valueElm(1, local), 1e-15);
  u.derivativeNode(d, 1);
  EXPECT_EQ(cap.last().location, "FieldFE::derivativeNode, fieldname=\"u\"");
  // A receiving node outside the source grid: -99999 and one report per such node.
  GridFE wide = boxGrid("d=2 [0,2]x[0,1] [1:3]x[1:2]");
  FieldFE w(wide, "w");
  cap.clear();
  w.interpolate(u);
  EXPECT_EQ(w.valuePoint(3), -99999);
  EXPECT_EQ(w.valuePoint(6), -99999);
  EXPECT_NEAR(w.valuePoint(2), fieldLinear(wide.getCoor(2), 0), 1e-12);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 4u); // the grid search's and the field's, per node
}

TEST(FieldFE, AssignmentOfAnotherLengthIsRefused) {
  GridFE g = gridtest::twoTriangles();
  GridFE h;
  distortedTriangles(h, 2);
  FieldFE u(g, "u"), v(h, "v");
  u.fill(1.0);
  v.fill(2.0);
  ReportCapture cap;
  u = v;
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "FieldFE::operator=, fieldname=\"u\"");
  EXPECT_EQ(u.getNoValues(), 4);
  EXPECT_EQ(u.valuePoint(1), 1.0);
  // An empty field takes the other's grid and values.
  FieldFE w;
  w = v;
  EXPECT_EQ(&w.grid(), &h);
  EXPECT_EQ(w.getNoValues(), 9);
  EXPECT_EQ(w.valuePoint(9), 2.0);
  EXPECT_EQ(w.getFieldname(), String("v"));
}

// Two fields share a grid. A text read into one of them goes into a new grid: when its values
// are refused the field and the shared grid stay as they were (the other field used to be left
// with fewer values than its grid's nodes), and when it is taken only the reading field moves
// to the new grid.
TEST(FieldFE, TextFormReadsIntoANewGrid) {
  Handle_GridFE g(new GridFE(gridtest::twoTriangles()));
  FieldFE u(*g, "u"), w(*g, "w");
  FieldFunc f(fieldLinear);
  u.fill(f, 0);
  w.fill(f, 0);
  const std::string fiveNodes =
      qvtest::fixture("fem/data", "grid_of_five_nodes_without_values.txt");
  {
    ReportCapture cap;
    u.scan(Is(String(fiveNodes.c_str())));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text,
              "0 values were read for the 5 nodes of the grid; the field is not changed");
  }
  EXPECT_EQ(g->getNoNodes(), 4);
  EXPECT_EQ(&u.grid(), g.getPtr());
  ASSERT_EQ(u.getNoValues(), 4);
  EXPECT_EQ(u.valuePoint(2), fieldLinear(g->getCoor(2), 0));

  GridFE five;
  five.scan(Is(String(fiveNodes.c_str())));
  Vec_double values(5);
  for (int i = 1; i <= 5; ++i)
    values(i) = 10.0 * i;
  Os os(String(""));
  five.print(os);
  values.print(os, "values", 3);
  u.scan(Is(os.getString()));
  EXPECT_NE(&u.grid(), g.getPtr());
  ASSERT_EQ(u.getNoValues(), 5);
  EXPECT_EQ(u.valuePoint(5), 50.0);
  EXPECT_EQ(&w.grid(), g.getPtr());
  EXPECT_EQ(g->getNoNodes(), 4);
  EXPECT_EQ(w.getNoValues(), 4);
}
