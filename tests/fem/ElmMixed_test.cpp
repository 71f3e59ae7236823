// Mixed and side elements: the geometry of their base element with a basis of their own,
// checked against analytic values: the nodal (Kronecker) property at the basis nodes,
// partition of unity where it holds, derivatives against difference quotients, the bubbles'
// vanishing on the boundary, and the normal components and divergences of the vector side
// functions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <type_traits>

#include "ElmDefTestUtil.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/ElmB4gn2bn2D.h"
#include "fem/ElmDef_prm.h"
#include "fem/ElmMixed.h"
#include "fem/ElmT3gnSideVector.h"

// Element objects are shared through handles; a copy would not be a usable element.
static_assert(!std::is_copy_constructible_v<ElmT3gn4bn2D> &&
              !std::is_copy_assignable_v<ElmB1s0t2D>);

using elmtest::shifted;

namespace {

ElmDef* create(int type) {
  ElmDef_prm p;
  p.setType(type, 2);
  return p.create();
}

struct MixedCase {
  int type;
  int base; // the element type whose geometry it has
  int basisFunctions;
  int perSide; // basis nodes per side
  int order;
  bool valueNodes, simpleTopology;
  bool kronecker;         // N_i(node_j) = delta_ij at every basis node
  bool unity;             // the functions sum to 1
  bool secondDerivatives; // d2LocBasisFunc gives the true second derivatives
};

// Every mixed type of the catalogue with its properties.
const MixedCase mixedCases[] = {
    {14, 1, 1, 0, 0, true, false, true, true, true},
    {15, 3, 1, 0, 0, true, false, true, true, true},
    {16, 6, 1, 0, 0, true, false, true, true, true},
    {41, 8, 1, 0, 0, true, false, true, true, true},
    {13, 9, 1, 0, 0, true, false, true, true, true},
    {38, 11, 1, 0, 0, true, false, true, true, true},
    {39, 12, 1, 0, 0, true, false, true, true, true},
    {22, 5, 4, 2, 1, true, true, true, true, true},
    {40, 8, 8, 4, 1, true, true, true, true, true},
    {33, 10, 3, 2, 1, true, true, true, true, true},
    {34, 12, 4, 3, 1, true, true, true, true, true},
    {35, 9, 3, 1, 1, true, false, true, true, true},
    {36, 11, 4, 1, 1, true, false, true, true, true},
    {30, 9, 4, 2, 3, false, true, false, false, true},
    {37, 11, 5, 3, 4, false, true, false, false, true},
    {20, 3, 2, 1, 1, true, true, true, true, true},
    {21, 3, 2, 1, 1, true, true, true, true, true},
    {29, 3, 2, 2, 1, true, true, true, true, true},
    {18, 9, 3, 1, 1, false, false, false, false, false},
    {19, 9, 3, 1, 1, false, false, false, false, false},
    {31, 9, 9, 3, 3, true, false, false, false, false},
    {32, 9, 9, 3, 3, true, false, false, false, false},
};

} // namespace

TEST(ElmMixed, CountsFlagsAndTheGeometryOfTheBase) {
  std::mt19937 rng(3);
  for (const auto& c : mixedCases) {
    std::unique_ptr<ElmDef> e(create(c.type)), base(create(c.base));
    SCOPED_TRACE(e->getInfo());
    EXPECT_FALSE(e->isoparametric());
    EXPECT_EQ(e->getNoBasisFunc(), c.basisFunctions);
    EXPECT_EQ(e->getNoBasisNodes(), c.basisFunctions);
    EXPECT_EQ(e->getOrder()(1), c.order);
    EXPECT_EQ(e->valueNodeRepresentation(), c.valueNodes);
    EXPECT_EQ(e->simpleTopology(), c.simpleTopology);
    EXPECT_EQ(e->useMxMapping(), c.type == 18 || c.type == 19 || c.type == 31 || c.type == 32);
    EXPECT_EQ(e->getNoGeomtFunc(), base->getNoGeomtFunc());
    EXPECT_EQ(e->getNoSides(), base->getNoSides());
    EXPECT_EQ(e->getDomainShape(), base->getDomainShape());
    MatSimple_double coor;
    EXPECT_TRUE(e->basisFuncNodes(coor));
    EXPECT_EQ(coor.rows(), c.basisFunctions);
    // Geometry functions and derivatives are the base's.
    const int ng = base->getNoGeomtFunc(), nsd = base->getNoSpaceDim();
    Vec_double G(ng), Gb(ng);
    Mat_double dG(ng, nsd), dGb(ng, nsd);
    const Ptv0ddouble xi = elmtest::randomLocalPoint(*base, rng);
    e->geomtFunc(G, xi);
    base->geomtFunc(Gb, xi);
    e->dLocGeomtFunc(dG, xi);
    base->dLocGeomtFunc(dGb, xi);
    for (int i = 1; i <= ng; ++i) {
      EXPECT_EQ(G(i), Gb(i));
      for (int d = 1; d <= nsd; ++d)
        EXPECT_EQ(dG(i, d), dGb(i, d));
    }
  }
}

TEST(ElmMixed, NodalPropertyUnityAndDerivatives) {
  ReportCapture cap;
  std::mt19937 rng(5);
  const double h = 1e-5;
  for (const auto& c : mixedCases) {
    std::unique_ptr<ElmDef> e(create(c.type));
    SCOPED_TRACE(e->getInfo());
    const int n = e->getNoBasisFunc(), nsd = e->getNoSpaceDim();
    Vec_double N(n), Np(n), Nm(n);
    Mat_double dN(n, nsd), dNp(n, nsd), dNm(n, nsd);
    D2Array d2N;
    if (c.kronecker)
      for (int j = 1; j <= n; ++j) {
        e->basisFunc(N, e->getLocalBasisCoor(j));
        for (int i = 1; i <= n; ++i)
          EXPECT_NEAR(N(i), i == j ? 1.0 : 0.0, 1e-15) << "function " << i << " at node " << j;
      }
    for (int trial = 0; trial < 8; ++trial) {
      const Ptv0ddouble xi = elmtest::randomLocalPoint(*e, rng);
      e->basisFunc(N, xi);
      e->dLocBasisFunc(dN, xi);
      if (c.unity) {
        double sum = 0;
        for (int i = 1; i <= n; ++i)
          sum += N(i);
        EXPECT_NEAR(sum, 1.0, 1e-14);
      }
      // Central differences: the functions are at most cubic, the error O(h^2).
      for (int d = 1; d <= nsd; ++d) {
        e->basisFunc(Np, shifted(xi, d, h));
        e->basisFunc(Nm, shifted(xi, d, -h));
        for (int i = 1; i <= n; ++i)
          EXPECT_NEAR(dN(i, d), (Np(i) - Nm(i)) / (2 * h), 1e-6 * (1 + std::fabs(dN(i, d))))
              << "function " << i << " direction " << d;
      }
      e->d2LocBasisFunc(d2N, xi);
      int n1, n2, n3;
      d2N.getDim(n1, n2, n3);
      EXPECT_EQ(n1, n);
      EXPECT_EQ(n2, nsd);
      EXPECT_EQ(n3, nsd);
      for (int d = 1; d <= nsd; ++d) {
        e->dLocBasisFunc(dNp, shifted(xi, d, h));
        e->dLocBasisFunc(dNm, shifted(xi, d, -h));
        for (int i = 1; i <= n; ++i)
          for (int k = 1; k <= nsd; ++k)
            EXPECT_NEAR(d2N(i, k, d), c.secondDerivatives ? (dNp(i, k) - dNm(i, k)) / (2 * h) : 0.0,
                        1e-5)
                << "function " << i << " directions " << k << "," << d;
      }
    }
  }
  EXPECT_TRUE(cap.empty());
}

TEST(ElmMixed, ValuesAndTablesOfTheBoxElements) {
  const Ptv0ddouble p(0.5, 0.7);
  Vec_double N(2);
  ElmB4gn2bn2Du u;
  u.basisFunc(N, p);
  EXPECT_DOUBLE_EQ(N(1), 0.25);
  EXPECT_DOUBLE_EQ(N(2), 0.75);
  EXPECT_EQ(u.getBasisNodeOnSide(1, 1), 2);
  EXPECT_EQ(u.getBasisNodeOnSide(3, 1), 1);
  EXPECT_EQ(u.getNoBasisNodesOnSide(2), 0);
  EXPECT_EQ(u.getNoBasisNodesOnSide(3), 1);
  ElmB4gn2bn2Dv v;
  v.basisFunc(N, p);
  EXPECT_DOUBLE_EQ(N(1), 0.15);
  EXPECT_DOUBLE_EQ(N(2), 0.85);
  EXPECT_EQ(v.getBasisNodeOnSide(2, 1), 2);
  EXPECT_EQ(v.getBasisNodeOnSide(4, 1), 1);
  EXPECT_EQ(v.getNoBasisNodesOnSide(1), 0);

  ElmB1s0t2D t;
  EXPECT_EQ(t.getElementType(), 29);
  EXPECT_STREQ(t.getInfo(), "ElmB1s0t2D");
  EXPECT_EQ(t.getBasisNodeOnSide(2, 1), 1);
  EXPECT_EQ(t.getBasisNodeOnSide(2, 2), 2);
  const int perSide[4] = {1, 2, 1, 0};
  for (int s = 1; s <= 4; ++s)
    EXPECT_EQ(t.getNoBasisNodesOnSide(s), perSide[s - 1]);

  ElmB4gn1bn2D one;
  EXPECT_EQ(one.getLocalBasisCoor(1), Ptv0ddouble(0.0, 0.0));
  for (int s = 1; s <= 4; ++s)
    EXPECT_EQ(one.getNoBasisNodesOnSide(s), 0);

  ElmB9gn4bn2D b9;
  const int sides9[4][2] = {{2, 4}, {3, 4}, {1, 3}, {1, 2}};
  for (int s = 1; s <= 4; ++s)
    for (int k = 1; k <= 2; ++k)
      EXPECT_EQ(b9.getBasisNodeOnSide(s, k), sides9[s - 1][k - 1]);
  EXPECT_EQ(b9.getNoGeomtFunc(), 9);

  ElmB27gn8bn3D b27;
  D2Array A;
  const double zeta = 0.3;
  b27.d2LocBasisFunc(A, Ptv0ddouble(0.2, -0.4, zeta));
  EXPECT_DOUBLE_EQ(A(1, 1, 2), (1 - zeta) / 8);
  for (int k = 1; k <= 8; ++k)
    for (int d = 1; d <= 3; ++d)
      EXPECT_EQ(A(k, d, d), 0.0);
}

TEST(ElmMixed, SimplexValuesAndBubbles) {
  ElmT3gn4bn2D t;
  const Ptv0ddouble c(1.0 / 3, 1.0 / 3);
  Vec_double N(4);
  Mat_double dN(4, 2);
  D2Array A;
  t.basisFunc(N, c);
  t.dLocBasisFunc(dN, c);
  t.d2LocBasisFunc(A, c);
  for (int i = 1; i <= 3; ++i)
    EXPECT_NEAR(N(i), 1.0 / 3, 1e-15);
  EXPECT_NEAR(N(4), 1.0, 1e-14);
  EXPECT_NEAR(dN(4, 1), 0.0, 1e-14);
  EXPECT_NEAR(dN(4, 2), 0.0, 1e-14);
  EXPECT_NEAR(A(4, 1, 1), -18, 1e-13);
  EXPECT_NEAR(A(4, 2, 2), -18, 1e-13);
  EXPECT_NEAR(A(4, 1, 2), -9, 1e-13);
  EXPECT_NEAR(A(4, 2, 1), -9, 1e-13);

  ElmT4gn5bn3D q;
  Vec_double N5(5);
  Mat_double dN5(5, 3);
  const Ptv0ddouble c3(0.25, 0.25, 0.25);
  q.basisFunc(N5, c3);
  q.dLocBasisFunc(dN5, c3);
  EXPECT_NEAR(N5(5), 1.0, 1e-14);
  for (int d = 1; d <= 3; ++d)
    EXPECT_NEAR(dN5(5, d), 0.0, 1e-13);
  EXPECT_EQ(q.getLocalBasisCoor(3), Ptv0ddouble(0.0, 1.0, 0.0));
  EXPECT_EQ(q.getLocalBasisCoor(4), Ptv0ddouble(0.0, 0.0, 1.0));

  // The bubbles vanish on every side: the sides of the reference simplices by their vertices.
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(0, 1);
  for (int trial = 0; trial < 20; ++trial) {
    const double a = u(rng), b = u(rng) * (1 - a);
    for (const Ptv0ddouble& p : {Ptv0ddouble(a, 0.0), Ptv0ddouble(0.0, a), Ptv0ddouble(a, 1 - a)}) {
      t.basisFunc(N, p);
      EXPECT_NEAR(N(4), 0.0, 1e-14);
    }
    for (const Ptv0ddouble& p : {Ptv0ddouble(a, 0.0, b), Ptv0ddouble(0.0, a, b),
                                 Ptv0ddouble(a, b, 0.0), Ptv0ddouble(a, b, 1 - a - b)}) {
      q.basisFunc(N5, p);
      EXPECT_NEAR(N5(5), 0.0, 1e-14);
    }
  }

  ElmT3gn3bn2D nc;
  Vec_double N3(3);
  nc.basisFunc(N3, Ptv0ddouble(0.5, 0.5));
  EXPECT_NEAR(N3(1), 0, 1e-15);
  EXPECT_NEAR(N3(2), 1, 1e-15);
  EXPECT_NEAR(N3(3), 0, 1e-15);
  ElmT4gn4bn3D nc3;
  Vec_double N4(4);
  nc3.basisFunc(N4, Ptv0ddouble(1.0 / 3, 1.0 / 3, 0.0));
  for (int i = 1; i <= 3; ++i)
    EXPECT_NEAR(N4(i), 0, 1e-15);
  EXPECT_NEAR(N4(4), 1, 1e-15);

  // The vertex bases carry the side tables of the linear simplices.
  ElmT10gn4bn3D t10;
  const int faces[4][3] = {{1, 2, 4}, {2, 3, 4}, {1, 3, 4}, {1, 2, 3}};
  for (int s = 1; s <= 4; ++s)
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(t10.getBasisNodeOnSide(s, k), faces[s - 1][k - 1]);
  ElmT6gn3bn2D t6;
  Vec_double G(6), L(3);
  t6.geomtFunc(G, Ptv0ddouble(0.2, 0.3));
  t6.basisFunc(L, Ptv0ddouble(0.2, 0.3));
  EXPECT_NEAR(L(1), 0.5, 1e-15);
  EXPECT_NEAR(G(4), 4 * 0.2 * 0.5, 1e-15); // the quadratic midpoint function of edge 1-2
}

namespace {

// The normal component of vector function i of the pair (u, v) at p, for reference side s
// with the normals (0, 1), (1, 1)/sqrt(2), (1, 0).
double normalComponent(const ElmDef& u, const ElmDef& v, int i, const Ptv0ddouble& p, int s) {
  const int n = u.getNoBasisFunc();
  Vec_double U(n), V(n);
  u.basisFunc(U, p);
  v.basisFunc(V, p);
  const double nu[3][2] = {{0, 1}, {1 / std::sqrt(2.0), 1 / std::sqrt(2.0)}, {1, 0}};
  return U(i) * nu[s - 1][0] + V(i) * nu[s - 1][1];
}

// The point at parameter t in [0,1] along reference side s (counterclockwise).
Ptv0ddouble alongSide(int s, double t) {
  const double c[4][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 0}};
  return Ptv0ddouble(c[s - 1][0] + t * (c[s][0] - c[s - 1][0]),
                     c[s - 1][1] + t * (c[s][1] - c[s - 1][1]));
}

double divergence(const ElmDef& u, const ElmDef& v, int i, const Ptv0ddouble& p) {
  const int n = u.getNoBasisFunc();
  Mat_double dU(n, 2), dV(n, 2);
  u.dLocBasisFunc(dU, p);
  v.dLocBasisFunc(dV, p);
  return dU(i, 1) + dV(i, 2);
}

} // namespace

TEST(ElmT3gnSideVector, OneFunctionPerSide) {
  ElmT3gn3bn2Du u;
  ElmT3gn3bn2Dv v;
  const double c = 1.414213562373095;
  Vec_double U(3), V(3);
  const Ptv0ddouble centroid(1.0 / 3, 1.0 / 3);
  u.basisFunc(U, centroid);
  v.basisFunc(V, centroid);
  const double uc[3] = {-1.0 / 3, c / 3, 2.0 / 3}, vc[3] = {2.0 / 3, c / 3, -1.0 / 3};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(U(i), uc[i - 1], 1e-15);
    EXPECT_NEAR(V(i), vc[i - 1], 1e-15);
  }
  // phi_i . nu_j is 1 on side j when i = j and 0 otherwise, all along the side.
  for (int i = 1; i <= 3; ++i)
    for (int s = 1; s <= 3; ++s)
      for (double t : {0.0, 0.3, 0.5, 1.0})
        EXPECT_NEAR(normalComponent(u, v, i, alongSide(s, t), s), i == s ? 1.0 : 0.0, 1e-15)
            << "function " << i << " side " << s << " t " << t;
  for (int s = 1; s <= 3; ++s) {
    EXPECT_EQ(u.getBasisNodeOnSide(s, 1), s);
    EXPECT_EQ(u.getNoBasisNodesOnSide(s), 1);
  }
}

TEST(ElmT3gnSideVector, ThreeFunctionsPerSide) {
  ElmT3gn9bn2Du u;
  ElmT3gn9bn2Dv v;
  const double r2 = std::sqrt(2.0);
  for (int i = 1; i <= 9; ++i) {
    const int own = (i - 1) / 3 + 1, k = (i - 1) % 3 + 1;
    for (int s = 1; s <= 3; ++s)
      for (double t : {0.0, 0.25, 0.4, 0.5, 0.75, 1.0}) {
        double expected = 0;
        if (s == own && k == 1)
          expected = 1.5 - 2 * t; // 1 at its node (t = 1/4), 0 at the far end node
        if (s == own && k == 3)
          expected = 2 * t - 0.5;
        EXPECT_NEAR(normalComponent(u, v, i, alongSide(s, t), s), expected, 1e-13)
            << "function " << i << " side " << s << " t " << t;
      }
    // Divergence: -1 for the end functions of sides 1 and 3, sqrt(2) for those of side 2, 0
    // for the middle functions, everywhere.
    const double div = k == 2 ? 0.0 : own == 2 ? r2 : -1.0;
    for (const Ptv0ddouble& p : {Ptv0ddouble(0.1, 0.2), Ptv0ddouble(0.6, 0.3)})
      EXPECT_NEAR(divergence(u, v, i, p), div, 1e-12) << "function " << i;
  }
  // The basis nodes, a quarter, a half and three quarters along each side.
  EXPECT_EQ(u.getLocalBasisCoor(4), Ptv0ddouble(0.75, 0.25));
  EXPECT_EQ(u.getLocalBasisCoor(9), Ptv0ddouble(0.0, 0.25));
  EXPECT_EQ(v.getBasisNodeOnSide(2, 3), 6);
  EXPECT_EQ(u.getNoBasisNodesOnSide(1), 3);
  EXPECT_EQ(u.getNoGeomtFunc(), 3);
}
