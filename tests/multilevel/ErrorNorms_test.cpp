// Error norms: a constant error gives its own size, identical fields give 0, interpolated smooth
// functions and the Poisson solutions of the finite-element tests converge at the known orders
// (in two and three dimensions), discrete norms are means, error fields are named as users
// expect, and vector, H(div) and energy norms measure what they say.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../cases/PoissonSim.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/DegFreeFE.h"
#include "fem/DerivedTestUtil.h"
#include "fem/FieldsFE.h"
#include "fem/FieldsPiWisConst.h"
#include "fem/SimplexGridUtil.h"
#include "fem/SolverAdminUtil.h"
#include "gen/FieldFunc.h"
#include "la/LaTestUtil.h"
#include "multilevel/ErrorNorms.h"

namespace {

// Zero on the whole boundary of the unit square, so it fits a homogeneous Dirichlet problem. The
// unnamed second argument is the time, present because FieldFunc::Function has it.
double sine2(const Ptv0ddouble& x, double) {
  return std::sin(M_PI * x(1)) * std::sin(M_PI * x(2));
}

double sine3(const Ptv0ddouble& x, double) {
  return std::sin(M_PI * x(1)) * std::sin(M_PI * x(2)) * std::sin(M_PI * x(3));
}

// The vector field (x + a, y + b).
struct Shifted : FieldsFunc {
  // Both components differ from (x, y) by a constant, so against a nodal field holding (x, y) the
  // error is (a, b) at each point and its gradient is zero.
  Shifted(double a, double b) : a(a), b(b) { redim(2, "shifted"); }
  void valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double = 0) override {
    // Sized here before the entries are written, so the caller may pass a vector of another
    // length.
    v.redim(2);
    v(1) = x(1) + a;
    v(2) = x(2) + b;
  }
  double a, b;
};

// Nodal interpolant of f on g.
void interpolate(FieldFE& u, FieldFunc::Function f) {
  const GridFE& g = u.grid();
  for (int n = 1; n <= g.getNoNodes(); ++n)
    u.valueNode(n) = f(g.getCoor(n), 0.0);
}

// The orders log2(e[k-1] / e[k]) of errors under halving.
std::vector<double> orders(const std::vector<double>& e) {
  // Errors 0.04 and 0.01 give log2(4) = 2. The result is one shorter than e, so fewer than two
  // errors give an empty vector and a loop over it checks nothing. Each grid must have half the
  // cell size of the one before, or the logarithm is not the order.
  std::vector<double> o;
  for (size_t k = 1; k < e.size(); ++k)
    o.push_back(std::log2(e[k - 1] / e[k]));
  return o;
}

class ErrorNormsTest : public ::testing::Test {
protected:
  // Declared before line, so it is constructed first and destroyed last.
  qvtest::ScratchDir dir; // the simulators' log
  latest::FakeCommandLine line;
};

} // namespace

TEST_F(ErrorNormsTest, ConstantErrorGivesItsSize) {
  struct Case {
    const char* what;
    void (*make)(GridFE&);
    double area;
  };
  // The unit squares cannot tell area from its square root, as both are 1. The wide lattice can:
  // there L1 must be 3.0 and L2 1.5 * sqrt(2), about 2.12.
  const Case cases[] = {
      {"triangles", [](GridFE& g) { asmtest::triGrid(g, 3, 4); }, 1.0},
      {"quadrilaterals", [](GridFE& g) { asmtest::quadGrid(g, 2, 2); }, 1.0},
      {"wide lattice",
       [](GridFE& g) { simplextest::latticeGrid(g, "d=2 [0,2]x[0,1] [1:5]x[1:3]"); }, 2.0},
  };
  for (const Case& c : cases) {
    GridFE g;
    c.make(g);
    FieldFE zero(g, "zero");
    // The error is negative, so a norm that forgot the absolute value would show -1.5 instead of
    // 1.5.
    FieldFunc minus([](const Ptv0ddouble&, double) { return -1.5; });
    double L1, L2, Linf;
    ErrorNorms::Lnorm(minus, zero, 0.0, L1, L2, Linf);
    EXPECT_NEAR(L1, 1.5 * c.area, 1e-13) << c.what;
    EXPECT_NEAR(L2, 1.5 * std::sqrt(c.area), 1e-13) << c.what;
    EXPECT_NEAR(Linf, 1.5, 1e-13) << c.what;
    EXPECT_NEAR(ErrorNorms::L2Norm(minus, zero, 0.0), 1.5 * std::sqrt(c.area), 1e-13);
    // A constant has no gradient, so only the value term is left and the H1 norm must equal the L2
    // norm, with a wider tolerance than for the values.
    EXPECT_NEAR(ErrorNorms::H1Norm(minus, zero, 0.0), 1.5 * std::sqrt(c.area), 1e-6);
    // The discrete norms average over nodes without weighting by area, so all three are 1.5 even
    // on the lattice of area 2.
    ErrorNorms::discreteLnorm(minus, zero, 0.0, L1, L2, Linf);
    EXPECT_NEAR(L1, 1.5, 1e-14);
    EXPECT_NEAR(L2, 1.5, 1e-14);
    EXPECT_NEAR(Linf, 1.5, 1e-14);
    // A field against itself: nothing.
    FieldFE u(g, "u");
    interpolate(u, sine2);
    ErrorNorms::Lnorm(u, u, L1, L2, Linf);
    // Norms cannot be negative, so a zero sum means that all three are zero. Exact comparison
    // works because equal numbers are subtracted.
    EXPECT_EQ(L1 + L2 + Linf, 0.0);
    EXPECT_EQ(ErrorNorms::H1Norm(u, u), 0.0);
    ErrorNorms::discreteLnorm(u, u, L1, L2, Linf);
    EXPECT_EQ(L1 + L2 + Linf, 0.0);
  }
}

TEST_F(ErrorNormsTest, InterpolantsConvergeAtTheirOrders) {
  struct Case {
    const char* type;
    void (*make)(GridFE&, int);
    int coarse;
    double p; // order of the value error; the gradient's is p - 1
  };
  // Linear elements run on 8, 16 and 32 cells per side, quadratic ones on 4, 8 and 16. With p = 2
  // the value error falls by about 4 at each halving, with p = 3 by about 8.
  const Case cases[] = {
      {"ElmT3n2D", [](GridFE& g, int n) { asmtest::triGrid(g, n, n); }, 8, 2},
      {"ElmB4n2D", [](GridFE& g, int n) { asmtest::quadGrid(g, n, n); }, 8, 2},
      {"ElmT6n2D", [](GridFE& g, int n) { asmtest::quadraticGrid(g, n, n, true); }, 4, 3},
      {"ElmB9n2D", [](GridFE& g, int n) { asmtest::quadraticGrid(g, n, n, false); }, 4, 3},
  };
  for (const Case& c : cases) {
    std::vector<double> l1, l2, linf, h1, semi, discrete;
    for (int n : {c.coarse, 2 * c.coarse, 4 * c.coarse}) {
      GridFE g;
      c.make(g, n);
      // The expected order belongs to the element type, so a grid of another type ends the test
      // here rather than failing later on a puzzling order.
      ASSERT_EQ(g.getElmType(1), c.type);
      FieldFE u(g, "u");
      interpolate(u, sine2);
      FieldFunc f(sine2);
      double a, b, m;
      // The last argument puts the integration rule one order above the element's, as the error of
      // an interpolated sine is not a polynomial that the element's own rule need capture.
      ErrorNorms::Lnorm(f, u, 0.0, a, b, m, GAUSS_POINTS, 1);
      l1.push_back(a);
      l2.push_back(b);
      linf.push_back(m);
      h1.push_back(ErrorNorms::H1Norm(f, u, 0.0));
      semi.push_back(ErrorNorms::H1SemiNorm(f, u, 0.0));
      // The interpolant is exact at the nodes: the discrete norm sees nothing.
      ErrorNorms::discreteLnorm(f, u, 0.0, a, b, m);
      // The maximum alone is kept, since neither the mean nor the root mean square of the nodal
      // errors can exceed it.
      discrete.push_back(m);
    }
    for (double o : orders(l1))
      EXPECT_NEAR(o, c.p, 0.2) << c.type << " L1";
    for (double o : orders(l2))
      EXPECT_NEAR(o, c.p, 0.2) << c.type << " L2";
    // The band is wider than for the integral norms: with p = 2 orders from 1.65 to 2.35 pass.
    for (double o : orders(linf))
      EXPECT_NEAR(o, c.p, 0.35) << c.type << " Linf";
    // The full norm also holds the value error of order p, but the gradient error of order p - 1
    // shrinks more slowly and sets the rate.
    for (double o : orders(h1))
      EXPECT_NEAR(o, c.p - 1, 0.15) << c.type << " H1";
    for (double o : orders(semi))
      EXPECT_NEAR(o, c.p - 1, 0.15) << c.type << " H1 semi";
    for (double d : discrete)
      EXPECT_LT(d, 1e-14) << c.type;
  }
}

// Unlike the interpolants, these fields come from assembling and solving a system, so a wrong
// order can also come from the simulator, the boundary conditions or the solver.
TEST_F(ErrorNormsTest, PoissonSolutionsConvergeAtTheirOrders) {
  struct Case {
    const char* type;
    void (*make)(GridFE&, int);
    int coarse;
    double p;
  };
  const Case cases[] = {
      {"ElmT3n2D", [](GridFE& g, int n) { asmtest::triGrid(g, n, n); }, 8, 2},
      {"ElmB4n2D", [](GridFE& g, int n) { asmtest::quadGrid(g, n, n); }, 8, 2},
      {"ElmT6n2D", [](GridFE& g, int n) { asmtest::quadraticGrid(g, n, n, true); }, 4, 3},
      {"ElmB9n2D", [](GridFE& g, int n) { asmtest::quadraticGrid(g, n, n, false); }, 4, 3},
  };
  for (const Case& c : cases) {
    std::vector<double> l2, h1;
    for (int n : {c.coarse, 2 * c.coarse, 4 * c.coarse}) {
      GridFE g;
      c.make(g, n);
      PoissonSim sim; // its solution outlives the administrator, which refers to it
      asmtest::Admin admin("MatSparse", "GaussElim");
      sim.setGrid(g);
      // A failed solve ends the test, so no order is computed from an unfinished solution.
      ASSERT_TRUE(sim.solve(admin.lineq)) << c.type;
      FieldFE uh(g, sim.u, "uh");
      FieldFunc f(sine2);
      double a, b, m;
      // Value and gradient errors are both integrated two orders above the element's rule, to keep
      // quadrature error from hiding the discretization error.
      ErrorNorms::Lnorm(f, uh, 0.0, a, b, m, GAUSS_POINTS, 2);
      l2.push_back(b);
      h1.push_back(ErrorNorms::H1SemiNorm(f, uh, 0.0, GAUSS_POINTS, 2));
    }
    for (double o : orders(l2))
      EXPECT_NEAR(o, c.p, 0.2) << c.type << " L2";
    for (double o : orders(h1))
      EXPECT_NEAR(o, c.p - 1, 0.15) << c.type << " H1";
  }
}

namespace {

// -Laplace(u) = 3 pi^2 u on the unit cube, u = sin(pi x) sin(pi y) sin(pi z) = 0 on the boundary.
struct Poisson3D : FEM {
  // Adds the contribution of one integration point. The entries are accumulated with +=, so
  // nothing may be reset here or the earlier points of the element would be lost.
  void integrands(ElmMatVec& em, const FiniteElement& fe) override {
    const int nbf = fe.getNoBasisFunc();
    const double w = fe.detJxW();
    // Each of the three second derivatives of the solution gives -pi^2 u, hence the factor 3 pi^2.
    const double f = 3 * M_PI * M_PI * sine3(fe.getGlobalEvalPt(), 0);
    // Rows of the derivatives and of the element matrix (one-based): tests compile unoptimized.
    const double* const* dN = fe.dN().getPtr1();
    // Moved back by one so that N[1] is the first basis function, matching the one-based rows of
    // dN and A.
    const double* N = fe.N().getPtr0() - 1;
    double* const* A = em.A.getPtr1();
    for (int i = 1; i <= nbf; ++i) {
      for (int j = 1; j <= nbf; ++j)
        A[i][j] += (dN[i][1] * dN[j][1] + dN[i][2] * dN[j][2] + dN[i][3] * dN[j][3]) * w;
      em.b(i) += f * N[i] * w;
    }
  }
};

} // namespace

TEST_F(ErrorNormsTest, PoissonSolutionsConvergeInThreeDimensions) {
  struct Case {
    const char* type;
    void (*make)(GridFE&, int);
  };
  const Case cases[] = {
      {"ElmT4n3D", [](GridFE& g, int n) { simplextest::tetrahedra(g, n); }},
      {"ElmB8n3D",
       [](GridFE& g, int n) {
         // n cells per side need n + 1 nodes: n = 4 gives the index range [1:5] in each direction.
         const std::string k = std::to_string(n + 1);
         const std::string t = "d=3 [0,1]x[0,1]x[0,1] [1:" + k + "]x[1:" + k + "]x[1:" + k + "]";
         simplextest::latticeGrid(g, t.c_str());
       }},
  };
  for (const Case& c : cases) {
    std::vector<double> l2;
    for (int n : {4, 8, 16}) {
      GridFE g;
      c.make(g, n);
      ASSERT_EQ(g.getElmType(1), c.type);
      Poisson3D sim;
      Vec_double u(g.getNoNodes()); // before the administrator, which refers to it
      u.fill(0.0);
      asmtest::Admin admin("MatSparse", "ConjGrad", "PrecRILU");
      LinEqAdmFE& lineq = admin.lineq;
      Handle_DegFreeFE dof(new DegFreeFE(g, 1));
      // The conditions are cleared, then set to zero at each boundary node, and all of this
      // precedes makeSystem, which takes them from dof while assembling.
      dof->initEssBC();
      for (int k = 1; k <= g.getNoNodes(); ++k)
        if (g.boNode(k))
          dof->fillEssBC(k, 1, 0.0);
      lineq.attach(u);
      sim.makeSystem(*dof, lineq);
      // Takes up reports from the solve to the end of this pass. Nothing reads them, so the return
      // value of solve alone decides.
      ReportCapture cap;
      ASSERT_TRUE(lineq.solve(true)) << c.type << " " << n;
      FieldFE uh(g, u, "uh");
      FieldFunc f(sine3);
      double a, b, m;
      // The tetrahedron rules reach degree 3: one order above the element's.
      ErrorNorms::Lnorm(f, uh, 0.0, a, b, m, GAUSS_POINTS, 1);
      l2.push_back(b);
    }
    for (size_t k = 1; k < l2.size(); ++k) {
      // Halving the cells should divide the error by 4. The bounds 3.5 and 4.5 correspond to
      // orders of about 1.81 and 2.17.
      EXPECT_GE(l2[k - 1] / l2[k], 3.5) << c.type << " " << k;
      EXPECT_LE(l2[k - 1] / l2[k], 4.5) << c.type << " " << k;
    }
  }
}

TEST_F(ErrorNormsTest, DiscreteNormsAreMeans) {
  GridFE g;
  asmtest::quadGrid(g, 1, 1); // four nodes, one element
  FieldFE ref(g, "ref"), num(g, "num");
  const double r[4] = {1, 2, 3, 4}, n[4] = {0, 4, 3, 1}; // errors 1, -2, 0, 3
  for (int k = 1; k <= 4; ++k) {
    ref.valueNode(k) = r[k - 1];
    num.valueNode(k) = n[k - 1];
  }
  double L1, L2, Linf;
  ErrorNorms::discreteLnorm(ref, num, L1, L2, Linf);
  // Absolute errors 1, 2, 0 and 3 sum to 6 and their squares to 14. Both are divided by the four
  // nodes before the root is taken.
  EXPECT_DOUBLE_EQ(L1, 6.0 / 4);
  EXPECT_DOUBLE_EQ(L2, std::sqrt(14.0 / 4));
  EXPECT_DOUBLE_EQ(Linf, 3.0);
  // Piecewise constants, element by element: errors 1 and -3 on two triangles.
  GridFE t;
  asmtest::triGrid(t, 1, 1);
  FieldPiWisConst a(t, true, "a"), b(t, true, "b");
  a.setValueElm(1, 2.0);
  a.setValueElm(2, 1.0);
  b.setValueElm(1, 1.0);
  b.setValueElm(2, 4.0);
  ErrorNorms::discreteLnorm(a, b, L1, L2, Linf);
  // The mean of 1 and 3 is 2, and the root of (1 + 9) / 2 is sqrt(5). The elements take the place
  // of the nodes as sample points.
  EXPECT_DOUBLE_EQ(L1, 2.0);
  EXPECT_DOUBLE_EQ(L2, std::sqrt(5.0));
  EXPECT_DOUBLE_EQ(Linf, 3.0);
  FieldFunc one([](const Ptv0ddouble&, double) { return 1.0; });
  ErrorNorms::discreteLnorm(one, b, 0.0, L1, L2, Linf);
  // Against the constant 1 the errors are 0 and -3, so the mean is 1.5.
  EXPECT_DOUBLE_EQ(L1, 1.5);
  // A piecewise constant against a linear field, at the element centroids.
  FieldFE lin(t, "lin");
  dertest::fillNodes(lin, [](double x, double y, double) { return 3 * x + 3 * y; });
  ErrorNorms::discreteLnorm(a, lin, L1, L2, Linf);
  // Centroids (2/3, 1/3) and (1/3, 2/3): the linear field is 3 in both.
  EXPECT_NEAR(L1, (1.0 + 2.0) / 2, 1e-13);
  // The errors are 2 - 3 = -1 and 1 - 3 = -2, so the largest is 2.
  EXPECT_NEAR(Linf, 2.0, 1e-13);
}

TEST_F(ErrorNormsTest, ErrorFieldsAndTheirNames) {
  GridFE g;
  asmtest::triGrid(g, 2, 2);
  FieldFE u(g, "u");
  interpolate(u, sine2);
  FieldFunc shift([](const Ptv0ddouble& x, double) { return sine2(x, 0) + 0.25; });
  // Has neither grid nor name: errorField must bind it to the grid of u and call it "error", while
  // a field that already has a name keeps it.
  FieldFE unnamed;
  ErrorNorms::errorField(shift, u, 0.0, unnamed);
  EXPECT_EQ(unnamed.getFieldname(), "error");
  EXPECT_EQ(&unnamed.grid(), &g);
  FieldFE named(g, "mine");
  ErrorNorms::errorField(shift, u, 0.0, named);
  EXPECT_EQ(named.getFieldname(), "mine");
  for (int k = 1; k <= g.getNoNodes(); ++k) {
    EXPECT_NEAR(unnamed.valueNode(k), 0.25, 1e-15);
    EXPECT_NEAR(named.valueNode(k), 0.25, 1e-15);
  }
  FieldFE v(g, "v"), err;
  v.fill(1.0);
  ErrorNorms::errorField(v, u, err);
  // Here the reference is a field with a name of its own, which goes into the name of the error.
  EXPECT_EQ(err.getFieldname(), "error_v");
  EXPECT_NEAR(err.valueNode(5), 1.0 - u.valueNode(5), 1e-15);
  // Vector fields.
  FieldsFE w(g, "w");
  for (int k = 1; k <= g.getNoNodes(); ++k) {
    w(1).valueNode(k) = g.getCoor(k, 1);
    w(2).valueNode(k) = g.getCoor(k, 2);
  }
  Shifted s(0.5, -2.0);
  FieldsFE verr;
  ErrorNorms::errorField(s, w, 0.0, verr);
  EXPECT_EQ(verr.getFieldname(), "error_vector");
  EXPECT_NEAR(verr(1).valueNode(7), 0.5, 1e-15);
  EXPECT_NEAR(verr(2).valueNode(7), -2.0, 1e-15);
  double L1, L2, Linf;
  ErrorNorms::discreteLnorm(s, w, 0.0, L1, L2, Linf);
  // The error at a node is the Euclidean length of (0.5, -2), the root of 0.25 + 4. Adding the
  // components would give 2.5.
  EXPECT_NEAR(L1, std::sqrt(4.25), 1e-14);
}

TEST_F(ErrorNormsTest, VectorHdivAndEnergyNorms) {
  GridFE g;
  asmtest::triGrid(g, 3, 3);
  FieldsFE w(g, "w");
  for (int k = 1; k <= g.getNoNodes(); ++k) {
    w(1).valueNode(k) = g.getCoor(k, 1);
    w(2).valueNode(k) = g.getCoor(k, 2);
  }
  Shifted s(0.3, 0.4); // the error is (0.3, 0.4) everywhere, of length 0.5
  double L1, L2, Linf;
  ErrorNorms::Lnorm(s, w, 0.0, L1, L2, Linf);
  // The square has area 1 and the error a constant length, so L1, L2 and Linf agree. Summing the
  // components instead would give 0.7.
  EXPECT_NEAR(L1, 0.5, 1e-13);
  EXPECT_NEAR(L2, 0.5, 1e-13);
  EXPECT_NEAR(Linf, 0.5, 1e-13);
  ErrorNorms::Lnorm(s, w, g, false, 0.0, L1, L2, Linf);
  EXPECT_NEAR(L2, 0.5, 1e-13);
  double hdiv, l2, div, maxerr;
  // Both fields have divergence 2, so the divergence error vanishes and the H(div) norm reduces to
  // its L2 part.
  ErrorNorms::HdivNorm(s, w, hdiv, l2, div, maxerr, 0.0);
  EXPECT_NEAR(l2, 0.5, 1e-13);
  EXPECT_NEAR(div, 0.0, 1e-6); // the formula's divergence by differences
  EXPECT_NEAR(hdiv, 0.5, 1e-6);
  EXPECT_NEAR(maxerr, 0.5, 1e-13);
  // A constant shift leaves the gradient unchanged, so the seminorm sees nothing of the error.
  EXPECT_NEAR(ErrorNorms::H1SemiNorm(s, w, 0.0), 0.0, 1e-6);

  // The energy norm through the simulator's integrand: 1 everywhere gives the square root of the
  // area; an energy value without a simulator is reported.
  struct One : FEM {
    // The integrand 4 over the unit square integrates to 4, and the reported energy is its root,
    // 2.
    double integrands4energyErrorNorm(const FiniteElement&) override { return 4.0; }
  } sim;
  FieldFE u(g, "u");
  FieldFunc zero([](const Ptv0ddouble&, double) { return 0.0; });
  // Starts at a value no norm can take, so a call that left it unwritten would show.
  double energy = -1;
  ErrorNorms::Lnorm(zero, u, 0.0, L1, L2, Linf, GAUSS_POINTS, 0, &sim, &energy);
  EXPECT_NEAR(energy, 2.0, 1e-13);
  // Opened after the valid call, so the count covers only the one without a simulator. There
  // energy still holds 2, and the 0 checked below proves that it was overwritten.
  ReportCapture cap;
  ErrorNorms::Lnorm(zero, u, 0.0, L1, L2, Linf, GAUSS_POINTS, 0, nullptr, &energy);
  EXPECT_EQ(energy, 0.0);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "ErrorNorms::Lnorm(Field&,FieldWithPoints&,...)");
}
