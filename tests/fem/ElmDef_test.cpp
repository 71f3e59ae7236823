// Reference elements: basis functions against their defining properties and against
// difference quotients, the mapping and its inverse, node and side tables, point search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "ElmDefTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"

using elmtest::allElements;
using elmtest::expectOnlyDerivativeNote;

using elmtest::shifted;

// Exercises the element classes through the ElmDef interface and, where a class offers more,
// through its own static functions. Two tests run over everything allElements() creates, comparing
// analytic results with identities, difference quotients and a mapping followed by its inverse;
// the others pin hand-derived numbers for single classes. Each test opens its own ReportCapture
// first and checks at some point which reports were collected, so an unexpected report fails a
// test even when the numbers agree. The tests share no objects, but the note on higher-order
// derivatives comes at most once per run, so they must accept it as present or already used up.
// Nodes, sides, functions and directions count from 1.
TEST(ElmDef, BasisFunctionsOfEveryElement) {
  ReportCapture cap;
  // A fixed seed makes the generator yield the same sequence on each run. The one generator serves
  // the whole loop, so inserting an element changes the points drawn for those after it.
  std::mt19937 rng(7);
  // With h = 1e-5 the truncation error of a central difference is of order h^2 = 1e-10 and the
  // rounding error about 1e-16 / h = 1e-11, both far below the 1e-7 allowed. A much smaller h
  // would let rounding dominate.
  const double h = 1e-5;
  for (const auto& c : allElements()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ElmDef> e(c.make());
    const int n = e->getNoBasisFunc(), nsd = e->getNoSpaceDim();
    Vec_double N(n), Np(n), Nm(n);
    Mat_double dN(n, nsd), dNp(n, nsd), dNm(n, nsd);
    D2Array d2N;
    for (int trial = 0; trial < 10; ++trial) {
      const Ptv0ddouble xi = elmtest::randomLocalPoint(*e, rng);
      e->basisFunc(N, xi);
      e->dLocBasisFunc(dN, xi);
      double sum = 0;
      for (int i = 1; i <= n; ++i)
        sum += N(i);
      // The functions must add up to the constant 1, so that a constant field is reproduced. Its
      // derivative in each direction is then 0, which is the sum tested next.
      EXPECT_NEAR(sum, 1.0, 1e-12);
      for (int d = 1; d <= nsd; ++d) {
        double dsum = 0;
        for (int i = 1; i <= n; ++i)
          dsum += dN(i, d);
        EXPECT_NEAR(dsum, 0.0, 1e-10);
        // Central differences, exact for polynomials of degree <= 2 along d.
        e->basisFunc(Np, shifted(xi, d, h));
        e->basisFunc(Nm, shifted(xi, d, -h));
        for (int i = 1; i <= n; ++i)
          EXPECT_NEAR(dN(i, d), (Np(i) - Nm(i)) / (2 * h), 1e-7 * (1 + std::fabs(dN(i, d))))
              << "function " << i << " direction " << d;
      }
      // d2LocBasisFunc throws for some elements, for instance ElmB20n3D and tensor products of
      // order 3, so the flag must be tested before the call.
      if (!c.secondDerivatives)
        continue;
      e->d2LocBasisFunc(d2N, xi);
      // The first derivatives are differenced, not the values twice: a second difference of values
      // would divide rounding of 1e-16 by h^2 = 1e-10 and leave errors near 1e-6, above the
      // tolerance. In d2N(i, k, d) the last index is the direction of the shift.
      for (int d = 1; d <= nsd; ++d) {
        e->dLocBasisFunc(dNp, shifted(xi, d, h));
        e->dLocBasisFunc(dNm, shifted(xi, d, -h));
        for (int i = 1; i <= n; ++i)
          for (int k = 1; k <= nsd; ++k)
            EXPECT_NEAR(d2N(i, k, d), (dNp(i, k) - dNm(i, k)) / (2 * h), 1e-7)
                << "function " << i << " directions " << k << "," << d;
      }
    }
    // Each function is 1 at its own node and 0 at the others (exactly, as the self-check
    // compares), and the self-check finds nothing.
    for (int j = 1; j <= e->getNoGeomtFunc(); ++j) {
      e->basisFunc(N, e->getLocalGeomtCoor(j));
      for (int i = 1; i <= n; ++i)
        EXPECT_EQ(N(i), i == j ? 1.0 : 0.0) << "function " << i << " at node " << j;
    }
    e->consistencyCheck();
  }
  expectOnlyDerivativeNote(cap);
}

// A round trip: a local point is drawn, mapped to physical space and searched for there, so the
// right answer is known for any node coordinates.
TEST(ElmDef, PointSearchInvertsTheMapping) {
  ReportCapture cap;
  std::mt19937 rng(11);
  for (const auto& c : allElements()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ElmDef> e(c.make());
    // Affine elements of first order stay affine: their searches are exact inversions.
    const Mat_double coor = elmtest::physicalNodes(*e, 0.03, rng);
    for (int trial = 0; trial < 10; ++trial) {
      const Ptv0ddouble xi = elmtest::randomLocalPoint(*e, rng);
      const Ptv0ddouble x = e->mapping(xi, coor);
      Ptv0ddouble found;
      int iterations = -1;
      double error = -1;
      // Both assertions abort the test, because the comparisons below index found up to xi.n and
      // mean nothing if the search failed or returned another dimension.
      ASSERT_TRUE(e->findLocPt(x, found, iterations, error, coor));
      ASSERT_EQ(found.n, xi.n);
      for (int d = 1; d <= xi.n; ++d)
        EXPECT_NEAR(found(d), xi(d), 1e-8);
      EXPECT_LE(iterations, 21);
      EXPECT_LT(error, 1e-4);
      // The image of the found point is the physical point.
      const Ptv0ddouble back = e->mapping(found, coor);
      for (int d = 1; d <= x.n; ++d)
        EXPECT_NEAR(back(d), x(d), 1e-9);
    }
  }
  expectOnlyDerivativeNote(cap);
}

// Fixes what the search leaves in its output arguments, besides its result: on success, on
// rejection after a search, and on rejection before one. Callers can tell these cases apart only
// by the values checked here.
TEST(ElmDef, PointSearchIterationCounts) {
  ReportCapture cap;
  // The quadratic triangle on its own reference nodes: the image of the centroid is found by
  // a zero first step; the loop test after it counts too.
  ElmT6n2D t6;
  // With the reference nodes as physical nodes the mapping is the identity, so the local point
  // expected is the physical point itself.
  Mat_double ref(6, 2);
  for (int i = 1; i <= 6; ++i)
    for (int d = 1; d <= 2; ++d)
      ref(i, d) = t6.getLocalGeomtCoor(i)(d);
  Ptv0ddouble xi;
  int it = 0;
  double err = 0;
  EXPECT_TRUE(t6.findLocPt(Ptv0ddouble(1.0 / 3, 1.0 / 3), xi, it, err, ref));
  EXPECT_EQ(it, 2);
  EXPECT_LT(err, 1e-15); // zero up to the rounding of 1/3
  // Any other point of an affine element: the first step lands, the second is (nearly) zero.
  EXPECT_TRUE(t6.findLocPt(Ptv0ddouble(0.6, 0.1), xi, it, err, ref));
  // Step one goes from the centroid to (0.6, 0.1), step two only corrects rounding, and the loop
  // test that then stops the search makes the count 3.
  EXPECT_EQ(it, 3);
  EXPECT_NEAR(xi(1), 0.6, 1e-14);
  EXPECT_NEAR(xi(2), 0.1, 1e-14);

  // The bilinear square on a parallelogram: exact in one step.
  ElmB4n2D q;
  Mat_double par(4, 2);
  // These corners give x = 1.5 + xi_1 + 0.5 xi_2 and y = 0.5 + 0.5 xi_2. So (1.5, 0.5) is the
  // centre, and a shift in x alone moves xi_1 by the same amount, which makes the limits tested
  // below easy to read.
  const double pc[4][2] = {{0, 0}, {2, 0}, {1, 1}, {3, 1}};
  for (int i = 0; i < 4; ++i)
    for (int d = 0; d < 2; ++d)
      par(i + 1, d + 1) = pc[i][d];
  EXPECT_TRUE(q.findLocPt(Ptv0ddouble(1.5, 0.5), xi, it, err, par));
  EXPECT_EQ(it, 2);
  EXPECT_EQ(err, 0.0);
  EXPECT_NEAR(xi(1), 0.0, 1e-15);
  EXPECT_NEAR(xi(2), 0.0, 1e-15);
  // Up to r = 1.001 accepted, beyond rejected; outside the box: untouched.
  EXPECT_TRUE(q.findLocPt(Ptv0ddouble(1.5 + 1.0005, 0.5), xi, it, err, par));
  EXPECT_FALSE(q.findLocPt(Ptv0ddouble(1.5 + 1.002, 0.5), xi, it, err, par));
  // A point rejected only after the search still has its local coordinates delivered: 1.002 is
  // just past the limit of 1.001.
  EXPECT_NEAR(xi(1), 1.002, 1e-12);
  // The nodes reach from x = 0 to 3, so x = 5 is turned down before any step. The preset 7 shows
  // that the local point is not written, while the count becomes 0 and the error 1e20.
  Ptv0ddouble kept(7.0, 7.0);
  EXPECT_FALSE(q.findLocPt(Ptv0ddouble(5.0, 0.5), kept, it, err, par));
  EXPECT_EQ(it, 0);
  EXPECT_EQ(err, 1e20);
  EXPECT_EQ(kept(1), 7.0);

  // Linear simplices: explicit inversion.
  ElmT3n2D t3;
  Mat_double tri(3, 2);
  tri(1, 1) = 0, tri(1, 2) = 0, tri(2, 1) = 1, tri(2, 2) = 0, tri(3, 1) = 0, tri(3, 2) = 1;
  // Starts with three coordinates on purpose: the search has to bring the result to the element's
  // two dimensions.
  Ptv0ddouble three(0.0, 0.0, 0.0);
  EXPECT_TRUE(t3.findLocPt(Ptv0ddouble(1.0, 0.0), three, it, err, tri));
  EXPECT_EQ(three.n, 2);
  EXPECT_EQ(three(1), 1.0);
  EXPECT_EQ(three(2), 0.0);
  EXPECT_EQ(it, 1);
  EXPECT_EQ(err, 0.0);
  // Presets that must survive: when the linear triangle rejects a point, the count, the error and
  // the local point all keep their old values, unlike the square above. The point is only 1e-5
  // outside, so this limit is much tighter than the one in isInside, which accepts 0.0005 outside.
  it = 5, err = 5;
  kept = Ptv0ddouble(7.0, 7.0);
  EXPECT_FALSE(t3.findLocPt(Ptv0ddouble(1.0 + 1e-5, 0.0), kept, it, err, tri));
  EXPECT_EQ(it, 5);
  EXPECT_EQ(err, 5.0);
  EXPECT_EQ(kept(1), 7.0);

  ElmT4n3D t4;
  Mat_double tet(4, 3);
  tet.fill(0.0);
  // The unit tetrahedron, where local and physical coordinates coincide.
  tet(2, 1) = tet(3, 2) = tet(4, 3) = 1;
  Ptv0ddouble p3;
  EXPECT_TRUE(t4.findLocPt(Ptv0ddouble(0.2, 0.3, 0.4), p3, it, err, tet));
  EXPECT_NEAR(p3(1), 0.2, 1e-15);
  EXPECT_NEAR(p3(3), 0.4, 1e-15);
  EXPECT_EQ(it, 1);
  // Each coordinate lies within the nodes' range of 0 to 1, but the sum 1.1 puts the point beyond
  // the slanted face. The local point is delivered all the same; x = 2 below exceeds the range
  // itself and leaves the output untouched.
  EXPECT_FALSE(t4.findLocPt(Ptv0ddouble(0.2, 0.3, 0.6), p3, it, err, tet));
  EXPECT_NEAR(p3(3), 0.6, 1e-15);
  Ptv0ddouble untouched(9.0, 9.0, 9.0);
  EXPECT_FALSE(t4.findLocPt(Ptv0ddouble(2.0, 0.0, 0.0), untouched, it, err, tet));
  EXPECT_EQ(untouched(1), 9.0);

  // Second order: the box is widened by 20 % of the node extent before the search.
  ElmB9n2D b9;
  Mat_double sq(9, 2);
  for (int i = 1; i <= 9; ++i)
    for (int d = 1; d <= 2; ++d)
      sq(i, d) = b9.getLocalGeomtCoor(i)(d);
  // The nodes span -1 to 1, an extent of 2, so 20 % adds 0.4 and the limit is 1.4: 1.39 passes and
  // 1.41 does not. With false as last argument nothing is added, and 1.01 already fails.
  EXPECT_TRUE(b9.canBeInsideBox(Ptv0ddouble(1.39, 0.0), sq, true));
  EXPECT_FALSE(b9.canBeInsideBox(Ptv0ddouble(1.41, 0.0), sq, true));
  EXPECT_FALSE(b9.canBeInsideBox(Ptv0ddouble(1.01, 0.0), sq, false));
  EXPECT_FALSE(b9.findLocPt(Ptv0ddouble(1.3, 0.0), xi, it, err, sq)); // searched, outside
  // A positive count shows that the point passed the widened box and was rejected by the search; a
  // box rejection would give 0.
  EXPECT_GT(it, 0);
  EXPECT_TRUE(cap.empty());
}

TEST(ElmDef, SearchInASpaceOfOtherDimension) {
  ReportCapture cap;
  // A biquadratic square lying on a tilted plane of three-dimensional space: the search
  // works in the element's own two dimensions (least squares) and finds the local point.
  ElmB9n2D b9;
  Mat_double coor(9, 3);
  for (int i = 1; i <= 9; ++i) {
    const Ptv0ddouble r = b9.getLocalGeomtCoor(i);
    coor(i, 1) = 1 + r(1);
    coor(i, 2) = 2 + r(2);
    coor(i, 3) = 0.5 * r(1) - 0.25 * r(2);
  }
  // Maps to (1.3, 1.4, 0.3), since 0.5 * 0.3 + 0.25 * 0.6 = 0.3. The point lies exactly in the
  // plane, so the least squares solution has no residual and must reproduce xi0.
  const Ptv0ddouble xi0(0.3, -0.6);
  const Ptv0ddouble x = b9.mapping(xi0, coor);
  Ptv0ddouble xi;
  int it;
  double err;
  EXPECT_TRUE(b9.findLocPt(x, xi, it, err, coor));
  EXPECT_NEAR(xi(1), 0.3, 1e-12);
  EXPECT_NEAR(xi(2), -0.6, 1e-12);
  // A cube given two coordinates per node has no unique local point: false.
  ElmB27n3D b27;
  Mat_double flat(27, 2);
  for (int i = 1; i <= 27; ++i)
    for (int d = 1; d <= 2; ++d)
      flat(i, d) = b27.getLocalGeomtCoor(i)(d);
  // The third local coordinate has no influence on the image here, so a whole line of local points
  // maps to (0.1, 0.1). The search must answer this by its result alone, without a report.
  EXPECT_FALSE(b27.findLocPt(Ptv0ddouble(0.1, 0.1), xi, it, err, flat));
  EXPECT_TRUE(cap.empty());
}

TEST(ElmDef, NodeAndSideTables) {
  ReportCapture cap;
  // perSide is checked for side 1 only. sideRows may stop early: just the sides and nodes listed
  // are compared, and an empty list compares none. In the box elements listed, the sides at +1
  // come first, in the order of the coordinates, then those at -1. The 0 in the prism's third row
  // is the answer for a fourth node on a side that has three.
  const struct {
    std::function<ElmDef*()> make;
    const char* name;
    int type, nodes, sides, perSide;
    std::vector<std::vector<int>> sideRows;
  } cases[] = {
      {[] { return new ElmB4n2D; }, "ElmB4n2D", 3, 4, 4, 2, {{2, 4}, {3, 4}, {1, 3}, {1, 2}}},
      {[] { return new ElmB8n3D; },
       "ElmB8n3D",
       6,
       8,
       6,
       4,
       {{2, 4, 6, 8}, {3, 4, 7, 8}, {5, 6, 7, 8}, {1, 3, 5, 7}, {1, 2, 5, 6}, {1, 2, 3, 4}}},
      {[] { return new ElmT3n2D; }, "ElmT3n2D", 9, 3, 3, 2, {{1, 2}, {2, 3}, {1, 3}}},
      {[] { return new ElmT6n2D; }, "ElmT6n2D", 10, 6, 3, 3, {{1, 4, 2}, {2, 5, 3}, {1, 6, 3}}},
      {[] { return new ElmT4n3D; },
       "ElmT4n3D",
       11,
       4,
       4,
       3,
       {{1, 2, 4}, {2, 3, 4}, {1, 3, 4}, {1, 2, 3}}},
      {[] { return new ElmT10n3D; },
       "ElmT10n3D",
       12,
       10,
       4,
       6,
       {{1, 2, 4, 5, 9, 8}, {2, 3, 4, 6, 10, 9}, {1, 3, 4, 7, 10, 8}, {1, 2, 3, 5, 6, 7}}},
      {[] { return new ElmB8n2D; },
       "ElmB8n2D",
       4,
       8,
       4,
       3,
       {{2, 8, 4}, {3, 6, 4}, {1, 7, 3}, {1, 5, 2}}},
      {[] { return new ElmB20n3D; }, "ElmB20n3D", 7, 20, 6, 8, {{2, 15, 4, 18, 20, 6, 16, 8}}},
      {[] { return new ElmBT6n3D; },
       "ElmBT6n3D",
       17,
       6,
       5,
       4,
       {{1, 2, 4, 5}, {2, 3, 5, 6}, {4, 5, 6, 0}}},
      {[] { return new ElmB2n1D; }, "ElmB2n1D", 1, 2, 2, 1, {{2}, {1}}},
      {[] { return new ElmB3n1D; }, "ElmB3n1D", 2, 3, 2, 1, {{3}, {1}}},
      {[] { return new ElmB9n2D; },
       "ElmB9n2D",
       5,
       9,
       4,
       3,
       {{3, 6, 9}, {7, 8, 9}, {1, 4, 7}, {1, 2, 3}}},
      {[] { return new ElmB27n3D; }, "ElmB27n3D", 8, 27, 6, 9, {}},
      {[] { return new ElmTensorProd(2, 4); }, "ElmTensorProd", 27, 25, 4, 5, {}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<ElmDef> e(c.make());
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(e->getInfo()), c.name);
    EXPECT_EQ(e->getElementType(), c.type);
    EXPECT_EQ(e->getNoGeomtFunc(), c.nodes);
    EXPECT_EQ(e->getNoSides(), c.sides);
    EXPECT_EQ(e->getNoGeomtNodesOnSide(1), c.perSide);
    for (size_t s = 0; s < c.sideRows.size(); ++s)
      for (size_t k = 0; k < c.sideRows[s].size(); ++k)
        EXPECT_EQ(e->getNodeOnSide(int(s + 1), int(k + 1)), c.sideRows[s][k])
            << s + 1 << "," << k + 1;
  }
  ElmB9n2D b9;
  const double nine[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0},
                             {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(b9.getLocalGeomtCoor(i)(1), nine[i - 1][0]);
    EXPECT_EQ(b9.getLocalGeomtCoor(i)(2), nine[i - 1][1]);
  }
  // Dimension 3 and order 2 give (2 + 1)^3 = 27 nodes, the first coordinate running fastest. Node
  // 14 has offset 13 = 1 + 3 + 9, the middle in every direction, and side 6 (third coordinate -1)
  // holds the first nine nodes.
  ElmTensorProd t32(3, 2);
  EXPECT_EQ(t32.getNoGeomtFunc(), 27);
  EXPECT_EQ(t32.getLocalGeomtCoor(14)(1), 0.0);
  EXPECT_EQ(t32.getLocalGeomtCoor(14)(3), 0.0);
  for (int k = 1; k <= 9; ++k)
    EXPECT_EQ(t32.getNodeOnSide(6, k), k);
  ElmBT6n3D prism;
  EXPECT_EQ(prism.getNoGeomtNodesOnSide(3), 3);
  EXPECT_EQ(prism.getNoGeomtNodesOnSide(1), 4);
  EXPECT_EQ(prism.getSideShape(3), PRISM);
  // Two nodes carry four functions, so the number of functions must not be used as the number of
  // nodes. The type number equals that of ElmB2n1D and does not tell the two apart.
  ElmBH2n1D hermite;
  EXPECT_EQ(hermite.getNoBasisFunc(), 4);
  EXPECT_EQ(hermite.getNoBasisNodes(), 2);
  EXPECT_EQ(hermite.getElementType(), 1);
  EXPECT_FALSE(hermite.isoparametric());
  EXPECT_EQ(ElmT10n3D().getNoNodesOnEdge(), 1);
  EXPECT_EQ(ElmT4n3D().getNoNodesOnEdge(), 0);
  EXPECT_TRUE(cap.empty());
  // Orders above 5 are reported and kept; orders below 1 are refused.
  ElmTensorProd t26(2, 6);
  // Order 6 is really built: (6 + 1)^2 = 49 nodes. Order 0 below leaves four nodes, as many as
  // order 1 gives.
  EXPECT_EQ(t26.getElementType(), 23);
  EXPECT_EQ(t26.getNoGeomtFunc(), 49);
  ElmTensorProd t20(2, 0);
  EXPECT_EQ(t20.getNoGeomtFunc(), 4);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].text, "order must <= 5 (=6)");
  EXPECT_EQ(cap.reports()[1].location, "ElmTensorProd constructor");
}

TEST(ElmDef, InsideTestsAndNotANumber) {
  ReportCapture cap;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ElmB4n2D q;
  // The tolerance of 0.001 works in both directions: isInside accepts points slightly outside,
  // while isStrictlyInside refuses points slightly inside, such as 0.9995, because they count as
  // boundary.
  EXPECT_TRUE(q.isInside(Ptv0ddouble(1.0009, 0.0)));
  EXPECT_FALSE(q.isInside(Ptv0ddouble(1.002, 0.0)));
  EXPECT_FALSE(q.isStrictlyInside(Ptv0ddouble(0.9995, 0.0)));
  EXPECT_TRUE(q.isOnElmBoundary(Ptv0ddouble(1.0, 0.0)));
  ElmT3n2D t;
  // In a triangle the tolerance applies to each coordinate and to the sum: 0.5005 + 0.5 = 1.0005
  // is accepted, and 0.4998 + 0.5 = 0.9998 is too near the slanted side to be strictly inside.
  EXPECT_TRUE(t.isInside(Ptv0ddouble(0.5, -0.0005)));
  EXPECT_TRUE(t.isInside(Ptv0ddouble(0.5005, 0.5)));
  EXPECT_FALSE(t.isInside(Ptv0ddouble(0.5, -0.002)));
  EXPECT_FALSE(t.isStrictlyInside(Ptv0ddouble(0.4998, 0.5)));
  EXPECT_TRUE(t.isStrictlyInside(Ptv0ddouble(1.0 / 3, 1.0 / 3)));
  ElmT4n3D t4;
  EXPECT_TRUE(t4.isInside(Ptv0ddouble(0.5, 0.2, 0.3005)));
  EXPECT_FALSE(t4.isInside(Ptv0ddouble(0.5, 0.2, 0.302)));
  ElmBT6n3D prism;
  // The limit itself belongs to the element: -0.001 and -1.001 are accepted, -0.0011 is not.
  EXPECT_TRUE(prism.isInside(Ptv0ddouble(-0.001, 0.5, 0.0)));
  EXPECT_TRUE(prism.isInside(Ptv0ddouble(0.2, 0.2, -1.001)));
  EXPECT_FALSE(prism.isInside(Ptv0ddouble(-0.0011, 0.5, 0.0)));
  EXPECT_TRUE(prism.isStrictlyInside(Ptv0ddouble(1.0 / 3, 1.0 / 3, 0.0)));
  // Halfway up the prism, yet on the edge where two of its sides meet: the origin is a corner of
  // the triangular cross-section, not the centre as in a box.
  EXPECT_FALSE(prism.isStrictlyInside(Ptv0ddouble(0.0, 0.0, 0.0)));
  // Not-a-number lies outside every element.
  const std::unique_ptr<ElmDef> elements[] = {
      std::unique_ptr<ElmDef>(new ElmB4n2D),  std::unique_ptr<ElmDef>(new ElmT3n2D),
      std::unique_ptr<ElmDef>(new ElmT6n2D),  std::unique_ptr<ElmDef>(new ElmT4n3D),
      std::unique_ptr<ElmDef>(new ElmT10n3D), std::unique_ptr<ElmDef>(new ElmBT6n3D),
      std::unique_ptr<ElmDef>(new ElmB8n3D)};
  for (const auto& e : elements) {
    Ptv0ddouble p = e->centroid();
    // The other coordinates stay at the centroid, so only the not-a-number can cause the
    // rejection. Every ordered comparison with it is false; a test written as "reject if beyond
    // the limit" would therefore let it through, and the conditions must be stated as what is
    // accepted.
    p(1) = nan;
    EXPECT_FALSE(e->isInside(p)) << e->getInfo();
    EXPECT_FALSE(e->isStrictlyInside(p)) << e->getInfo();
  }
  Mat_double box(4, 2);
  box(1, 1) = 0, box(1, 2) = 0, box(2, 1) = 1, box(2, 2) = 0, box(3, 1) = 0, box(3, 2) = 1,
         box(4, 1) = 1, box(4, 2) = 1;
  EXPECT_FALSE(q.canBeInsideBox(Ptv0ddouble(nan, 0.5), box, false));
  EXPECT_TRUE(cap.empty());
}

TEST(ElmDef, HigherOrderDerivativeNoteOncePerRun) {
  ReportCapture cap;
  ElmTensorProd cubic(1, 3);
  Mat_double dN(4, 1);
  // The single integer is the dimension, not a coordinate; the value is assigned afterwards.
  Ptv0ddouble p(1);
  p(1) = 0.3;
  for (int k = 0; k < 5; ++k)
    cubic.dLocBasisFunc(dN, p);
  // Five nodes mean order 4. Together with the loop above, six evaluations of higher order may add
  // one note at most.
  Vec_double D(5);
  ElmTensorProd::Dbasis1D(D, 5, 0.3);
  EXPECT_LE(cap.reports().size(), 1u); // another test of this run may have had it already
  // Dbasis1D at a node of four nodes (x = 1/3) agrees with the limit of the general formula.
  Vec_double at(4), near(4);
  ElmTensorProd::Dbasis1D(at, 4, 1.0 / 3);
  // At a distance of 1e-9 the true derivative changes by only a few 1e-9, so a difference above
  // 1e-7 would point to the branch for the node itself.
  ElmTensorProd::Dbasis1D(near, 4, 1.0 / 3 + 1e-9);
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR(at(i), near(i), 1e-7);
  // Second derivatives of order 3 end the run.
  D2Array d2;
  EXPECT_THROW(cubic.d2LocBasisFunc(d2, p), QvException);
  ElmB20n3D b20;
  EXPECT_THROW(b20.d2LocBasisFunc(d2, Ptv0ddouble(0.0, 0.0, 0.0)), QvException);
}

// Functions 1 and 3 carry the values at the two nodes, 2 and 4 the slopes. Each must be 1 in its
// own quantity and 0 in the others, so both N and dN are examined at the ends.
TEST(ElmDef, HermiteInterval) {
  ReportCapture cap;
  ElmBH2n1D e;
  Vec_double N(4);
  Mat_double dN(4, 1);
  Ptv0ddouble left(1), right(1);
  left(1) = -1, right(1) = 1;
  e.basisFunc(N, left);
  e.dLocBasisFunc(dN, left);
  EXPECT_EQ(N(1), 1.0);
  EXPECT_EQ(N(2), 0.0);
  EXPECT_EQ(N(3), 0.0);
  EXPECT_EQ(dN(2, 1), 1.0); // slope function of node 1
  EXPECT_EQ(dN(1, 1), 0.0);
  e.basisFunc(N, right);
  e.dLocBasisFunc(dN, right);
  EXPECT_EQ(N(3), 1.0);
  EXPECT_EQ(dN(4, 1), 1.0);
  // A cubic is reproduced: f = x^3 from values and slopes at -1 and 1.
  Ptv0ddouble p(1);
  p(1) = 0.37;
  e.basisFunc(N, p);
  // The weights are f(-1) = -1, f'(-1) = 3, f(1) = 1 and f'(1) = 3, in the order of the functions.
  EXPECT_NEAR(-1 * N(1) + 3 * N(2) + 1 * N(3) + 3 * N(4), std::pow(0.37, 3), 1e-15);
  D2Array d2;
  e.d2LocBasisFunc(d2, p);
  const double h = 1e-5;
  Mat_double a(4, 1), b(4, 1);
  p(1) = 0.37 + h;
  e.dLocBasisFunc(a, p);
  p(1) = 0.37 - h;
  e.dLocBasisFunc(b, p);
  // The first derivatives of cubics are quadratic, for which the central difference is exact apart
  // from rounding.
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR(d2(i, 1, 1), (a(i, 1) - b(i, 1)) / (2 * h), 1e-8);
  EXPECT_EQ(e.getNoDof4scalarFunction(1), 2);
  EXPECT_TRUE(cap.empty());
}

TEST(ElmDef, SecondDerivativeTables) {
  ReportCapture cap;
  ElmB8n2D s;
  D2Array A;
  s.d2LocBasisFunc(A, Ptv0ddouble(0.2, 0.3));
  // Worked by hand at (0.2, 0.3): the mixed derivative is (1 - 0.4 - 0.6) / 4 = 0 for corner 1,
  // -(1 + 0.4 - 0.6) / 4 = -0.2 for corner 2 and (1 + 0.4 + 0.6) / 4 = 0.5 for corner 4. Node 5
  // has (1 - x^2)(1 - y) / 2, hence -(1 - 0.3) = -0.7.
  EXPECT_NEAR(A(1, 1, 2), 0.0, 1e-15);
  EXPECT_NEAR(A(2, 2, 1), -0.2, 1e-15);
  EXPECT_NEAR(A(4, 1, 2), 0.5, 1e-15);
  EXPECT_NEAR(A(5, 1, 1), -0.7, 1e-15);
  ElmT10n3D t;
  t.d2LocBasisFunc(A, Ptv0ddouble(0.1, 0.2, 0.3));
  // Node 5 lies between corners 1 and 2, with function 4 x (1 - x - y - z), and node 6 between 2
  // and 3, with 4 x y. Their second derivatives are constants, so exact equality holds at any
  // point.
  EXPECT_EQ(A(5, 1, 2), -4.0);
  EXPECT_EQ(A(5, 2, 1), -4.0);
  EXPECT_EQ(A(6, 1, 2), 4.0);
  EXPECT_EQ(A(5, 2, 3), 0.0);
  ElmT3n2D t3;
  // Too large on purpose: the call must resize the array to 3 functions times 2 times 2
  // directions, 12 entries.
  D2Array big(7, 7, 7);
  t3.d2LocBasisFunc(big, Ptv0ddouble(0.1, 0.1));
  EXPECT_EQ(big.size(), 12);
  EXPECT_TRUE(cap.empty());
}

TEST(ElmDef, MidSideNodesFromCorners) {
  ReportCapture cap;
  ElmB8n2D s;
  Mat_double coor(8, 2);
  // This value marks a node as not yet placed. The corners are overwritten next, so only mid-side
  // rows still hold it when calcMidSideNodes runs.
  coor.fill(-99999.0);
  const double corners[4][2] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
  for (int i = 0; i < 4; ++i)
    for (int d = 0; d < 2; ++d)
      coor(i + 1, d + 1) = corners[i][d];
  coor(6, 1) = 1.1, coor(6, 2) = 2.2; // placed already: kept
  s.calcMidSideNodes(coor);
  // Node 5 is the middle of corners 1 and 2, (1, 0), and node 8 that of corners 2 and 4, (2, 1).
  // Node 6 would come out as (1, 2) but was given beforehand.
  EXPECT_EQ(coor(5, 1), 1.0);
  EXPECT_EQ(coor(5, 2), 0.0);
  EXPECT_EQ(coor(8, 1), 2.0);
  EXPECT_EQ(coor(8, 2), 1.0);
  EXPECT_EQ(coor(6, 1), 1.1);
  EXPECT_EQ(coor(2, 1), 2.0);
  // The serendipity box search widens the box by 20 %: 10 % outside is still a candidate.
  EXPECT_TRUE(s.canBeInside(Ptv0ddouble(2.2, 1.0), coor));
  EXPECT_TRUE(cap.empty());
}

TEST(ElmDef, PhysicalFormsOfTheLinearSimplices) {
  ReportCapture cap;
  Mat_double tri(3, 2);
  tri(1, 1) = 0, tri(1, 2) = 0, tri(2, 1) = 1, tri(2, 2) = 0, tri(3, 1) = 0, tri(3, 2) = 1;
  D2Array C;
  double area;
  ElmT3n2D::calcCoeffInGlobFunc(C, area, tri);
  EXPECT_EQ(area, 0.5);
  // Each row holds the constant term and the factors of x and y, not yet divided by twice the
  // area. Here 2 * 0.5 = 1, so the rows read directly as 1 - x - y, x and y. The second index
  // starts at 0.
  const double rows[3][3] = {{1, -1, -1}, {0, 1, 0}, {0, 0, 1}};
  for (int j = 1; j <= 3; ++j)
    for (int k = 0; k <= 2; ++k)
      EXPECT_EQ(C(j, k), rows[j - 1][k]);
  // Exchanging nodes 2 and 3 reverses the orientation, and the area must come out negative: it is
  // signed.
  std::swap(tri(2, 1), tri(3, 1));
  std::swap(tri(2, 2), tri(3, 2));
  ElmT3n2D::calcCoeffInGlobFunc(C, area, tri);
  EXPECT_EQ(area, -0.5);
  // The original order is restored, since the outward normals expected below belong to it.
  std::swap(tri(2, 1), tri(3, 1));
  std::swap(tri(2, 2), tri(3, 2));
  double len;
  Ptv0ddouble n(2);
  // Length, then the outward unit normal: side 1 on the x axis, side 2 the slanted one, side 3 on
  // the y axis.
  const double normals[3][3] = {
      {1, 0, -1}, {std::sqrt(2.0), 1 / std::sqrt(2.0), 1 / std::sqrt(2.0)}, {1, -1, 0}};
  for (int s = 1; s <= 3; ++s) {
    ElmT3n2D::edgeLengthAndNormalVec(s, len, n, tri);
    EXPECT_NEAR(len, normals[s - 1][0], 1e-15);
    EXPECT_NEAR(n(1), normals[s - 1][1], 1e-15);
    EXPECT_NEAR(n(2), normals[s - 1][2], 1e-15);
  }
  // Functions and gradients in physical coordinates of a general triangle against the
  // reference functions at the mapped point.
  std::mt19937 rng(3);
  ElmT3n2D t3;
  const Mat_double coor = elmtest::physicalNodes(t3, 0.2, rng);
  const Ptv0ddouble xi(0.2, 0.5);
  const Ptv0ddouble x = t3.mapping(xi, coor);
  Vec_double N(3), Nref(3);
  ElmT3n2D::geomtFunc(N, x, coor);
  t3.basisFunc(Nref, xi);
  for (int i = 1; i <= 3; ++i)
    EXPECT_NEAR(N(i), Nref(i), 1e-14);
  Mat_double dN(3, 2);
  ElmT3n2D::dGlobGeomtFunc(dN, x, coor);
  // Gradients are found in two ways, directly and from the coefficients, which need the division
  // by 2 * area.
  ElmT3n2D::calcCoeffInGlobFunc(C, area, coor);
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 2; ++k)
      EXPECT_NEAR(dN(i, k), C(i, k) / (2 * area), 1e-13);

  Mat_double tet(4, 3);
  tet.fill(0.0);
  tet(2, 1) = tet(3, 2) = tet(4, 3) = 1;
  double volume;
  ElmT4n3D::calcCoeffInGlobFunc(C, volume, tet);
  EXPECT_NEAR(volume, 1.0 / 6, 1e-16);
  // The factor to divide by is 6 * volume, which is 1 for this tetrahedron, so the rows are again
  // the functions themselves.
  const double trows[4][4] = {{1, -1, -1, -1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int j = 1; j <= 4; ++j)
    for (int k = 0; k <= 3; ++k)
      EXPECT_EQ(C(j, k), trows[j - 1][k]);
  Ptv0ddouble n3(3);
  // Area and outward normal of each face. Face 2 is an equilateral triangle with edges sqrt(2),
  // hence the area sqrt(3) / 2.
  const double faces[4][4] = {
      {0.5, 0, -1, 0},
      {std::sqrt(3.0) / 2, 1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)},
      {0.5, -1, 0, 0},
      {0.5, 0, 0, -1}};
  for (int s = 1; s <= 4; ++s) {
    ElmT4n3D::faceAreaAndNormalVec(s, area, n3, tet);
    EXPECT_NEAR(area, faces[s - 1][0], 1e-15);
    for (int d = 1; d <= 3; ++d)
      EXPECT_NEAR(n3(d), faces[s - 1][d], 1e-15);
  }
  ElmT4n3D t4;
  const Mat_double tc = elmtest::physicalNodes(t4, 0.2, rng);
  ElmT4n3D::calcCoeffInGlobFunc(C, volume, tc);
  Mat_double dT(4, 3);
  // The gradients of linear functions are the same everywhere, so the point passed does not
  // matter, even if it lies outside the element.
  ElmT4n3D::dGlobGeomtFunc(dT, Ptv0ddouble(0.0, 0.0, 0.0), tc);
  for (int i = 1; i <= 4; ++i)
    for (int k = 1; k <= 3; ++k)
      EXPECT_NEAR(dT(i, k), C(i, k) / (6 * volume), 1e-13);
  EXPECT_TRUE(cap.empty());
  // A side number out of range produces a report and no exception. It comes after the check for an
  // empty capture, so that exactly one report can be expected.
  ElmT4n3D::faceAreaAndNormalVec(5, area, n3, tet);
  EXPECT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "Side > 4");
}
