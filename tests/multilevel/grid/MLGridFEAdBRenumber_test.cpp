// Box-element generations beyond refinement: renumbering the nodes of a grid with hanging nodes
// (coordinates, indicators, constraints, their records and the constraining elements move with
// the nodes, and filling still interpolates), smooth-refinement marking over three generations,
// the printout and the indicator plot, the comparison, the completion of a node map, the
// constrained values of a field, and the numbers and bandwidths of the reduced system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "GridTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/FieldFE.h"
#include "multilevel/grid/BoxGenerations.h"
#include "multilevel/grid/MLGridFEAdB.h"
#include "prep/PreproBox.h"

namespace {

using qvtest::elementAt;
using qvtest::firstGeneration;
using qvtest::nodeAt;
using qvtest::refined;
using qvtest::twoSquares;

// The left square refined (hanging node at (1,0.5)), then its upper right child (three more
// hanging nodes, one nested through (1,0.5)).
struct Generations {
  Handle_MLGridFEAdB g0 = twoSquares();
  Handle_MLGridFEAdB g1 = refined(*g0, {1});
  Handle_MLGridFEAdB g2 = refined(*g1, {elementAt(*g1, 0.75, 0.75)});
};

double linear(const GridFE& g, int n) {
  return 1 + 2 * g.getCoor(n, 1) + 3 * g.getCoor(n, 2);
}

// The elements a constrained node gets as its own through the type-1 couplings.
std::vector<int> constrainingElements(MLGridFEAdB& g, int n) {
  VecSimplest_SetDistinct_int sets(g.getNoNodes());
  g.constraintCouplings(sets, 1);
  std::vector<int> v;
  for (auto* p = sets(n).members.getHead(); p; p = p->next)
    v.push_back(p->item);
  std::sort(v.begin(), v.end());
  return v;
}

} // namespace

// Renumbering by a rotation, a reversal and a shuffle: every node keeps its place, its indicators
// and its constraint, every equation and record names the new numbers, the constraining elements
// move with the node, and filling reproduces a linear function at every hanging node.
TEST(MLGridFEAdBRenumber, NewNodalNumberingMovesConstraintsWithTheNodes) {
  struct Permutation {
    const char* what;
    std::vector<int> (*make)(int nno);
  };
  const Permutation perms[] = {
      {"rotation",
       [](int nno) {
         std::vector<int> p(size_t(nno) + 1);
         for (int n = 1; n <= nno; ++n)
           p[size_t(n)] = n % nno + 1;
         return p;
       }},
      {"reversal",
       [](int nno) {
         std::vector<int> p(size_t(nno) + 1);
         for (int n = 1; n <= nno; ++n)
           p[size_t(n)] = nno + 1 - n;
         return p;
       }},
      {"shuffle",
       [](int nno) {
         std::vector<int> p(size_t(nno) + 1);
         std::iota(p.begin() + 1, p.end(), 1);
         std::shuffle(p.begin() + 1, p.end(), std::mt19937(7));
         return p;
       }},
  };
  for (const Permutation& perm : perms)
    for (int generation : {1, 2}) {
      Generations G;
      MLGridFEAdB& g = generation == 1 ? *G.g1 : *G.g2;
      const int nno = g.getNoNodes(), nel = g.getNoElms(), nc = g.getNoConstraints();
      ASSERT_EQ(nc, generation == 1 ? 1 : 4);
      // What the grid holds before, in the old numbers.
      const MatSimple_double coor = g.getCoor();
      std::vector<std::vector<int>> conn, boind;
      for (int e = 1; e <= nel; ++e) {
        conn.emplace_back();
        for (int i = 1; i <= g.getNoNodesInElm(e); ++i)
          conn.back().push_back(g.loc2glob(e, i));
      }
      for (int n = 1; n <= nno; ++n) {
        boind.emplace_back();
        for (int i = 1; i <= g.getNoBoInds(); ++i)
          boind.back().push_back(g.boNode(n, i) ? 1 : 0);
      }
      std::vector<LinEqConstraint> eqs;
      std::vector<MLGrid2Constraint> recs;
      std::vector<std::vector<int>> around(size_t(nno) + 1);
      for (int k = 1; k <= nc; ++k) {
        eqs.push_back(g.getConstraints()(k));
        recs.push_back(g.getEqnInfoFromIndex(k));
      }
      for (int n = 1; n <= nno; ++n)
        if (g.constrainedNode(n))
          around[size_t(n)] = constrainingElements(g, n);

      const std::vector<int> p = perm.make(nno);
      VecSimpleH_int old2new(nno);
      for (int n = 1; n <= nno; ++n)
        old2new(n) = p[size_t(n)];
      g.newNodalNumbering(old2new);

      const std::string at = std::string(perm.what) + ", generation " + std::to_string(generation);
      ASSERT_EQ(g.getNoNodes(), nno) << at;
      ASSERT_EQ(g.getNoConstraints(), nc) << at;
      for (int n = 1; n <= nno; ++n) {
        const int m = p[size_t(n)];
        for (int d = 1; d <= 2; ++d)
          EXPECT_EQ(g.getCoor(m, d), coor(n, d)) << at << ", node " << n;
        for (int i = 1; i <= g.getNoBoInds(); ++i)
          EXPECT_EQ(g.boNode(m, i) ? 1 : 0, boind[size_t(n - 1)][size_t(i - 1)]) << at;
        EXPECT_EQ(g.constrainedNode(m), !around[size_t(n)].empty()) << at << ", node " << n;
        if (!around[size_t(n)].empty()) {
          EXPECT_EQ(constrainingElements(g, m), around[size_t(n)]) << at << ", node " << n;
          EXPECT_EQ(g.getEqNoFromIndex(g.getIndex(m)), m) << at;
        }
      }
      for (int e = 1; e <= nel; ++e)
        for (int i = 1; i <= g.getNoNodesInElm(e); ++i)
          EXPECT_EQ(g.loc2glob(e, i), p[size_t(conn[size_t(e - 1)][size_t(i - 1)])]) << at;
      for (int k = 1; k <= nc; ++k) {
        const LinEqConstraint& c = g.getConstraints()(k);
        const LinEqConstraint& o = eqs[size_t(k - 1)];
        EXPECT_EQ(c.dep_unknown, p[size_t(o.dep_unknown)]) << at;
        ASSERT_EQ(c.unknowns.size(), o.unknowns.size()) << at;
        for (int j = 1; j <= c.unknowns.size(); ++j) {
          EXPECT_EQ(c.unknowns(j), p[size_t(o.unknowns(j))]) << at;
          EXPECT_EQ(c.coeff(j), o.coeff(j)) << at;
        }
        const MLGrid2Constraint r = g.getEqnInfoFromIndex(k);
        const MLGrid2Constraint& ro = recs[size_t(k - 1)];
        EXPECT_EQ(r.dep_unknown, p[size_t(ro.dep_unknown)]) << at;
        ASSERT_EQ(r.noParents, ro.noParents) << at;
        for (int j = 1; j <= r.noParents; ++j)
          EXPECT_EQ(r.unknowns(j), p[size_t(ro.unknowns(j))]) << at;
      }
      // A linear function is continuous over every hanging node.
      Vec_double v(nno);
      for (int n = 1; n <= nno; ++n)
        v(n) = g.constrainedNode(n) ? -50.0 : linear(g, n);
      g.fillConstraints(v);
      for (int n = 1; n <= nno; ++n)
        EXPECT_NEAR(v(n), linear(g, n), 1e-14) << at << ", node " << n;
    }
  // A map of the wrong length is reported and applied as far as it goes.
  Generations G;
  VecSimpleH_int shorter(G.g1->getNoNodes() - 1);
  for (int n = 1; n <= shorter.size(); ++n)
    shorter(n) = n;
  ReportCapture cap;
  G.g1->newNodalNumbering(shorter);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "MLGridFEAdB::newNodalNumbering");
  EXPECT_EQ(cap.last().text, "old2new has length 10, not compatible with grid, nno=11");
}

// Generation 1 from a first generation: no smoothing, the marks stay. Generation 2 from a grid
// refined once: nothing differs by two, the marks are cleared. Generation 3 after a grandchild
// appeared at (0.75,0.75): exactly the unrefined squares touching it are marked, and after their
// refinement no two touching elements differ by more than one generation.
TEST(MLGridFEAdBRenumber, SmoothRefinementOverThreeGenerations) {
  Handle_MLGridFEAdB g0 =
      firstGeneration("d=2 [0,4]x[0,4]", "d=2 e=ElmB4n2D div=[4,4] grading=[1,1]");
  Handle_MLGridFEAdB g1(new MLGridFEAdB(*g0, false));
  g1->setPartition(2);
  g1->markElms4refinement(VecSimple_int(1) = elementAt(*g0, 0.5, 0.5));
  EXPECT_FALSE(g1->markElms4smoothRefinement());
  EXPECT_EQ(g1->getNoRefElms(), 1);
  g1->makeRefinedGrid();

  Handle_MLGridFEAdB g2(new MLGridFEAdB(*g1, false));
  g2->setPartition(2);
  g2->markElms4refinement(VecSimple_int(1) = elementAt(*g1, 0.25, 0.25));
  EXPECT_FALSE(g2->markElms4smoothRefinement());
  EXPECT_EQ(g2->getNoRefElms(), 0);
  g2->markElms4refinement(VecSimple_int(1) = elementAt(*g1, 0.75, 0.75));
  g2->makeRefinedGrid();

  Handle_MLGridFEAdB g3(new MLGridFEAdB(*g2, false));
  g3->setPartition(2);
  EXPECT_TRUE(g3->markElms4smoothRefinement());
  std::vector<int> want = {elementAt(*g2, 1.5, 0.5), elementAt(*g2, 0.5, 1.5),
                           elementAt(*g2, 1.5, 1.5)};
  std::sort(want.begin(), want.end());
  ASSERT_EQ(g3->getNoRefElms(), 3);
  for (int e : want)
    EXPECT_EQ(g2->getElementRefno(e), 0);
  g3->makeRefinedGrid();
  std::vector<int> marked;
  for (int e = 1; e <= g2->getNoElms(); ++e) {
    VecSimple_int list;
    ASSERT_TRUE(g3->getProducedElmList(list, e));
    if (list.size() > 1)
      marked.push_back(e);
  }
  EXPECT_EQ(marked, want);
  // Elements sharing a point differ by at most one generation: a fourth marks nothing.
  for (int a = 1; a <= g3->getNoElms(); ++a)
    for (int b = a + 1; b <= g3->getNoElms(); ++b) {
      const Ptv0ddouble ca = g3->getGlobalCentroid(a), cb = g3->getGlobalCentroid(b);
      const double ha = std::pow(0.5, g3->getElementRefno(a)),
                   hb = std::pow(0.5, g3->getElementRefno(b));
      const bool touch = std::fabs(ca(1) - cb(1)) <= (ha + hb) / 2 + 1e-12 &&
                         std::fabs(ca(2) - cb(2)) <= (ha + hb) / 2 + 1e-12;
      if (touch) {
        EXPECT_LE(std::abs(g3->getElementRefno(a) - g3->getElementRefno(b)), 1) << a << " " << b;
      }
    }
  Handle_MLGridFEAdB g4(new MLGridFEAdB(*g3, false));
  EXPECT_FALSE(g4->markElms4smoothRefinement());
}

// The printout of a refined generation after the grid itself: partition, marked elements and
// constrained nodes fifteen to a line, the nested equations; a first generation and a binary
// stream stop after the grid, an unbuilt generation is reported.
TEST(MLGridFEAdBRenumber, PrintOfARefinedGeneration) {
  Generations G;
  const std::string heading = "\n\nFinite element mesh (MLGridFEAdB)\n\n";
  // The grid part as GridFE writes it.
  auto gridPart = [](const MLGridFEAdB& g) {
    return qvtest::written([&g](Os& os) { g.GridFE::print(os); });
  };
  const std::string grid1 = gridPart(*G.g1);
  const std::string text = qvtest::printed(*G.g1);
  const int h = nodeAt(*G.g1, 1, 0.5), a = nodeAt(*G.g1, 1, 0), b = nodeAt(*G.g1, 1, 1);
  ASSERT_EQ(h, 6);
  ASSERT_EQ(a, 3);
  ASSERT_EQ(b, 9);
  EXPECT_EQ(text, heading + grid1 +
                      "  \n Partition of parent elements: \n\n  Number of subintervals = 2\n\n"
                      "  Refined element numbers in previous grid:\n1  \n\n"
                      "  Number of constrained nodes = 1. Constrained nodes: \n6  \n\n"
                      " Nested constraint output: \n\n"
                      "Constr.eq.6: 0.50*x(3)- 1.00*x(6)+ 0.50*x(9)= 0.00\n\n");
  EXPECT_EQ(qvtest::printed(*G.g0), heading + gridPart(*G.g0));

  // Sixteen marked elements in a row and seventeen hanging nodes (above each, and one beside the
  // last): a line break after the fifteenth number.
  Handle_MLGridFEAdB big =
      firstGeneration("d=2 [0,1]x[0,1]", "d=2 e=ElmB4n2D div=[32,2] grading=[1,1]");
  std::vector<int> lower;
  for (int e = 1; e <= big->getNoElms(); ++e)
    if (big->getGlobalCentroid(e)(2) < 0.5 && lower.size() < 16)
      lower.push_back(e);
  Handle_MLGridFEAdB fine = refined(*big, lower);
  ASSERT_EQ(fine->getNoConstraints(), 17);
  std::string marks, nodes;
  for (size_t i = 0; i < lower.size(); ++i)
    marks += std::to_string(lower[i]) + "  " + (i == 14 ? "\n" : "");
  int count = 0;
  for (int n = 1; n <= fine->getNoNodes(); ++n)
    if (fine->constrainedNode(n))
      nodes += std::to_string(n) + "  " + (++count == 15 ? "\n" : "");
  const std::string out = qvtest::printed(*fine);
  EXPECT_NE(out.find("  Refined element numbers in previous grid:\n" + marks + "\n\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Constrained nodes: \n" + nodes + "\n\n Nested constraint output: \n\n"),
            std::string::npos)
      << out;

  Handle_MLGridFEAdB unbuilt(new MLGridFEAdB(*G.g1, false));
  ReportCapture cap;
  const std::string partial = qvtest::printed(*unbuilt);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "MLGridFEAdB::print");
  EXPECT_EQ(cap.last().text, "The routine makeRefinedGrid must be called prior to this one");
  EXPECT_EQ(partial, heading + gridPart(*unbuilt));
}

// The indicator plot: header, dummy curve, one point per node with the indicator, in node order.
TEST(MLGridFEAdBRenumber, IndicatorPlot) {
  qvtest::ScratchDir dir;
  Generations G;
  // The nodes on x = 0 of the refined left square: (0,0), (0,0.5), (0,1).
  const int ind = [&] {
    for (int i = 1; i <= G.g1->getNoBoInds(); ++i)
      if (G.g1->boNode(nodeAt(*G.g1, 0, 0.5), i))
        return i;
    return 0;
  }();
  ASSERT_GT(ind, 0);
  G.g1->boInd2mtv("left", ind, 3);
  std::string want =
      "$DATA=CURVE2D NAME=\"Boind points\"\n% linetype=0\n0  0\n0.100000  0.100000\n";
  for (int n = 1; n <= G.g1->getNoNodes(); ++n)
    if (G.g1->boNode(n, ind)) {
      ASSERT_EQ(G.g1->getCoor(n, 1), 0.0) << n;
      want += "@point x1=0.000000 y1=" + std::to_string(G.g1->getCoor(n, 2)) + "  markertype=3\n";
    }
  want += "$END\n";
  EXPECT_EQ(qvtest::readFile("left.mtv"), want);
  EXPECT_EQ(std::count(want.begin(), want.end(), '@'), 3);
  // An indicator no node carries: the frame alone.
  G.g1->boInd2mtv("none", G.g1->getNoBoInds() + 1, 1);
  EXPECT_EQ(qvtest::readFile("none.mtv"),
            "$DATA=CURVE2D NAME=\"Boind points\"\n% linetype=0\n0  0\n0.100000  0.100000\n$END\n");
  // Not built: reported, nothing written.
  Handle_MLGridFEAdB unbuilt(new MLGridFEAdB(*G.g1, false));
  ReportCapture cap;
  unbuilt->boInd2mtv("unbuilt", 1, 1);
  EXPECT_EQ(cap.last().location, "MLGridFEAdB::boInd2mtv");
  EXPECT_EQ(cap.last().text, "The routine makeRefinedGrid must be called prior to this one");
  EXPECT_FALSE(std::filesystem::exists("unbuilt.mtv"));
}

// The comparison as a grid: the counts at level 2, the coordinates at level 3, then (against
// another generation) the constraints; against a generation as such the constraints alone (and
// the coordinates of intervals at level 3).
TEST(MLGridFEAdBRenumber, NotEqual) {
  auto grid = [](const MLGridFEAdB& g) -> const GridFE& { return g; };
  Generations G, H;
  Handle_MLGridFEAdB right = refined(*twoSquares(), {2}); // hangs (1,0.5) as node 7
  MLGridFEAdB flat(static_cast<GridFE&>(*G.g1), true);    // the same nodes, no constraints
  GridFE plain(*G.g1);
  Handle_MLGridFEAdB line0 = firstGeneration("d=1 [0,2]", "d=1 e=ElmB2n1D div=[2] grading=[1]");
  ASSERT_EQ(line0->getNoElms(), 2);
  Handle_MLGridFEAdB lineA = refined(*line0, {1}), lineB = refined(*line0, {2});
  struct Case {
    const char* what;
    std::function<bool(bool)> compare;
    bool different;
    const char* location;
    const char* text;
  };
  const Case cases[] = {
      {"the same refinement", [&](bool s) { return G.g1->notEqual(grid(*H.g1), 3, s); }, false, "",
       ""},
      {"other side, level 2", [&](bool s) { return G.g1->notEqual(grid(*right), 2, s); }, false, "",
       ""},
      {"other side, level 3", [&](bool s) { return G.g1->notEqual(grid(*right), 3, s); }, true,
       "GridFE::notEqual", nullptr},
      {"other side, constraints alone", [&](bool s) { return G.g1->notEqual(*right, 3, s); }, true,
       "MLGridFEAdB::notEqual",
       "Two grids are different. One has node no. 6 constrained, the other has not"},
      {"other side, constraints alone, level 2",
       [&](bool s) { return G.g1->notEqual(*right, 2, s); }, true, "MLGridFEAdB::notEqual",
       "Two grids are different. One has node no. 6 constrained, the other has not"},
      {"one constraint against none", [&](bool s) { return G.g1->notEqual(grid(flat), 3, s); },
       true, "MLGridFEAdB::notEqual",
       "Two grids are different. One has 1 constraints, the other has 0 constraints"},
      {"none against one", [&](bool s) { return flat.notEqual(grid(*G.g1), 3, s); }, true,
       "MLGridFEAdB::notEqual",
       "Two grids are different. One has 0 constraints, the other has 1 constraints"},
      {"none against one, level 2", [&](bool s) { return flat.notEqual(grid(*G.g1), 2, s); }, false,
       "", ""},
      {"a plain grid", [&](bool s) { return G.g1->notEqual(plain, 3, s); }, false, "", ""},
      {"intervals", [&](bool s) { return lineA->notEqual(*lineB, 3, s); }, true,
       "MLGridFEAdB::notEqual",
       "Two 1D grids are different. One has node no. 2 coord.0.5, the other has coord.1"},
      {"intervals, level 2", [&](bool s) { return lineA->notEqual(*lineB, 2, s); }, false, "", ""},
  };
  for (const Case& c : cases) {
    ReportCapture cap;
    EXPECT_EQ(c.compare(true), c.different) << c.what;
    EXPECT_TRUE(cap.empty()) << c.what;
    EXPECT_EQ(c.compare(false), c.different) << c.what;
    if (!c.different) {
      EXPECT_TRUE(cap.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u) << c.what;
    EXPECT_EQ(cap.last().location, c.location) << c.what;
    if (c.text) {
      EXPECT_EQ(cap.last().text, c.text) << c.what;
    }
  }
}

// completeMap fills the unmapped entries by coordinates among the target's nodes, keeps the
// mapped ones, and reports every previous node without a counterpart.
TEST(MLGridFEAdBRenumber, CompleteMapByCoordinates) {
  Generations G;
  Handle_MLGridFEAdB next(new MLGridFEAdB(*G.g0, false)); // refers to g0 until built
  const GridFE& P = *G.g0;
  const int np = P.getNoNodes();
  VecSimple_int found(np), old2new(np);
  found.fill(0);
  old2new.fill(0);
  found(1) = 1;
  old2new(1) = 77;
  next->completeMap(found, old2new, *G.g1);
  EXPECT_EQ(old2new(1), 77);
  for (int i = 2; i <= np; ++i) {
    const int want = nodeAt(*G.g1, P.getCoor(i, 1), P.getCoor(i, 2));
    ASSERT_GT(want, 0);
    EXPECT_EQ(old2new(i), want) << i;
  }
  // A target holding the left square only: the two nodes at x = 2 are not found.
  Handle_MLGridFEAdB left =
      firstGeneration("d=2 [0,1]x[0,1]", "d=2 e=ElmB4n2D div=[1,1] grading=[1,1]");
  found.fill(0);
  old2new.fill(0);
  ReportCapture cap;
  next->completeMap(found, old2new, *left);
  std::vector<std::string> texts;
  for (const auto& r : cap.reports()) {
    EXPECT_EQ(r.location, "MLGridFEAdB::completeMap");
    texts.push_back(r.text);
  }
  std::vector<std::string> want;
  for (int i = 1; i <= np; ++i) {
    if (P.getCoor(i, 1) == 2.0) {
      want.push_back("Cannot find previous node " + std::to_string(i));
      EXPECT_EQ(old2new(i), 0) << i;
    } else {
      EXPECT_EQ(old2new(i), nodeAt(*left, P.getCoor(i, 1), P.getCoor(i, 2))) << i;
    }
  }
  EXPECT_EQ(texts, want);
  EXPECT_EQ(want.size(), 2u);
}

// The constrained values of a field: interpolated on its own grid, nothing on a grid without
// constraints, a field of another constrained grid reported.
TEST(MLGridFEAdBRenumber, ModifyFieldForConstraints) {
  Generations G;
  for (MLGridFEAdB* g : {G.g1.getPtr(), G.g2.getPtr()}) {
    FieldFE f(*g, "u");
    for (int n = 1; n <= g->getNoNodes(); ++n)
      f.valueNode(n) = g->constrainedNode(n) ? 9.0 : linear(*g, n);
    ReportCapture cap;
    g->modifyField4constraints(f);
    EXPECT_TRUE(cap.empty());
    for (int n = 1; n <= g->getNoNodes(); ++n)
      EXPECT_NEAR(f.valueNode(n), linear(*g, n), 1e-14) << n;
  }
  GridFE plain(*G.g1);
  FieldFE p(plain, "p");
  p.fill(4.0);
  G.g1->modifyField4constraints(p);
  for (int n = 1; n <= plain.getNoNodes(); ++n)
    EXPECT_EQ(p.valueNode(n), 4.0);
  FieldFE other(*G.g2, "q");
  other.fill(0.0);
  ReportCapture cap;
  G.g1->modifyField4constraints(other);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].location, "MLGridFEAdB::modifyField4Constraints");
  EXPECT_EQ(cap.reports()[0].text, "The grid used in the call is not compatible with\nthe grid "
                                   "associated with the field argument.");
  EXPECT_EQ(cap.reports()[1].text,
            "v has size " + std::to_string(G.g2->getNoNodes()) + ", grid has size 11");
}

// Reduced numbers leave the constrained nodes out; the reduced bandwidth takes in the whole
// equation of a constrained node in those numbers.
TEST(MLGridFEAdBRenumber, ReducedNumbersAndBandwidth) {
  Generations G;
  struct Case {
    int node, reduced;
  };
  // One constrained node, 6.
  for (const Case c : {Case{1, 1}, Case{5, 5}, Case{6, 6}, Case{7, 6}, Case{11, 10}}) {
    int n = c.node;
    EXPECT_EQ(G.g1->reducedNodeNumber(n), c.reduced) << c.node;
  }
  // Four constrained nodes: each node's number less the constrained ones below it, found by
  // coordinates.
  MLGridFEAdB& g2 = *G.g2;
  std::vector<int> hanging = {nodeAt(g2, 1, 0.5), nodeAt(g2, 1, 0.75), nodeAt(g2, 0.5, 0.75),
                              nodeAt(g2, 0.75, 0.5)};
  for (int n = 1; n <= g2.getNoNodes(); ++n) {
    const int below =
        int(std::count_if(hanging.begin(), hanging.end(), [n](int h) { return h < n; }));
    int m = n;
    EXPECT_EQ(g2.reducedNodeNumber(m), n - below) << n;
  }
  // Nodes 1..9 in the left square, 10 and 11 the right square's: the right square (3, 9, 10,
  // 11) spans 3..10 once node 6 is left out; the children at the hanging node reach 3..8 and 2..8.
  EXPECT_EQ(G.g1->calcReducedSystemBandwidth(), 8);
  EXPECT_EQ(G.g1->calcBandwidth(), 9);
  EXPECT_EQ(G.g0->calcReducedSystemBandwidth(), 5);
  EXPECT_EQ(G.g0->calcBandwidth(), 5);
}
