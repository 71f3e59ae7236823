// Degree-of-freedom numbering: the special numbering's maps, essential values and their
// listing, band widths, matrix parameters and the sparsity patterns of every algorithm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/DegFreeFE.h"
#include "fem/SimplexGridUtil.h"
#include "la/LaTestUtil.h"
#include "la/Matrix_prm.h"
#include "la/SparseDS.h"

namespace {

// Row r occupies positions irow(r) up to but not including irow(r + 1) in jcol, counted from 1.
// The columns keep their stored order, so the comparisons also check sorting.
std::vector<int> rowOf(const SparseDS& ds, int r) {
  std::vector<int> c;
  for (int k = ds.irow(r); k < ds.irow(r + 1); ++k)
    c.push_back(ds.jcol(k));
  return c;
}

// The pattern computed by brute force: (r, c) whenever an element holds both.
std::vector<std::vector<int>> densePattern(const DegFreeFE& dof) {
  // Sized n + 1 to use dof numbers from 1 directly as indices; row and column 0 stay empty.
  // Storage grows with n * n, which suits small grids only.
  const int n = dof.getTotalNoDof();
  std::vector<std::vector<int>> m(size_t(n) + 1, std::vector<int>(size_t(n) + 1, 0));
  for (int e = 1; e <= dof.grid().getNoElms(); ++e)
    for (int i = 1; i <= dof.getNoDofInElm(e); ++i)
      for (int j = 1; j <= dof.getNoDofInElm(e); ++j)
        m[size_t(dof.loc2glob(e, i))][size_t(dof.loc2glob(e, j))] = 1;
  return m;
}

// The expected columns are gathered in ascending order and once each, so a row passes only if it
// is sorted, free of duplicates and complete.
void expectSamePattern(const SparseDS& ds, const DegFreeFE& dof) {
  const auto m = densePattern(dof);
  const int n = dof.getTotalNoDof();
  ASSERT_EQ(ds.getNoRows(), n);
  for (int r = 1; r <= n; ++r) {
    std::vector<int> want;
    for (int c = 1; c <= n; ++c)
      if (m[size_t(r)][size_t(c)])
        want.push_back(c);
    EXPECT_EQ(rowOf(ds, r), want) << "row " << r;
  }
}

using Builder = void (*)(SparseDS&, const DegFreeFE&);
// The order matters, because a test picks out the static algorithm as builders[0]. The cast
// selects the overload of the slow version that has this signature.
const Builder builders[] = {makeSparsityPatternStaticVersion, makeSparsityPatternGeneral,
                            static_cast<Builder>(makeSparsityPatternGeneralSlow)};

} // namespace

TEST(DegFreeFE, SpecialNumberingWithTwoUnknownsPerNode) {
  GridFE g;
  asmtest::lineGrid(g, 8, {{3, 7, 8, 4}}, "ElmX4n1D");
  DegFreeFE dof(g, 2);
  EXPECT_TRUE(dof.specialNumbering());
  EXPECT_EQ(dof.getTotalNoDof(), 16);
  // With m unknowns per node the number is (node - 1) * m + field, here 4 * 2 + 2 = 10. dof2fields
  // then takes 10 back to node 5 and field 2.
  EXPECT_EQ(dof.fields2dof(5, 2), 10);
  int n = 0, f = 0;
  dof.dof2fields(10, n, f);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(f, 2);
  VecSimple_int v;
  dof.loc2glob(v, 1);
  ASSERT_EQ(v.size(), 8);
  // Nodes 3, 7, 8, 4 in the element's own order give the pairs 5 6, 13 14, 15 16 and 7 8. The list
  // is not sorted.
  const int want[] = {5, 6, 13, 14, 15, 16, 7, 8};
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(v(i), want[i - 1]);
    EXPECT_EQ(dof.loc2glob(1, i), want[i - 1]);
  }
  EXPECT_EQ(dof.getNoDofInElm(1), 8);
  // Half band width: dofs 5 .. 16 in one element.
  EXPECT_EQ(dof.getHalfBandwidth(), 12);
  EXPECT_EQ(dof.genHalfBandwidth(), 12);
}

TEST(DegFreeFE, EssentialValuesAndTheirSwitches) {
  GridFE g;
  asmtest::quadGrid(g, 2, 2);
  DegFreeFE dof(g, 1);
  double v = 0;
  EXPECT_TRUE(dof.noEssBC());
  EXPECT_FALSE(dof.getEssBC(1, v));
  // For a free dof the call returns false but still writes the free mark -99999 into v, so callers
  // have to look at the result and not at the value.
  EXPECT_EQ(v, -99999.0);
  dof.initEssBC();
  EXPECT_TRUE(dof.noEssBC());
  dof.fillEssBC(3, -99999.0); // a fill of the free mark still counts as filled
  EXPECT_FALSE(dof.noEssBC());
  EXPECT_FALSE(dof.getEssBC(3, v));
  // This form takes a node and a field; with one unknown per node, node 2 is dof 2.
  dof.fillEssBC(2, 1, 4.5);
  dof.fillEssBC2zero();
  EXPECT_TRUE(dof.getEssBC(2, v));
  EXPECT_EQ(v, 4.5); // the zero interpretation acts in the enforcement only
  VecSimple_int marks;
  dof.getEssBC(marks);
  ASSERT_EQ(marks.size(), 9);
  EXPECT_EQ(marks(2), 1);
  // Dof 3 was filled with the free mark and therefore counts as free here, although that fill
  // turned noEssBC to false.
  EXPECT_EQ(marks(3), 0);

  // A dof outside the unknowns is refused, before and after initEssBC.
  {
    ReportCapture cap;
    dof.fillEssBC(10, 1.0);
    dof.fillEssBC(0, 1.0);
    // Dof 1 is in range, but fresh has not had initEssBC called, so the fill is refused all the
    // same. That makes three reports with the numbers 10 and 0 above.
    DegFreeFE fresh(g, 1);
    fresh.fillEssBC(1, 1.0);
    ASSERT_EQ(cap.count(ReportCapture::ERROR), 3u);
    EXPECT_EQ(cap.reports()[0].location, "DegFreeFE::fillEssBC");
    EXPECT_EQ(cap.reports()[0].text, "dof 10 outside the unknowns [1,9], ignored");
    EXPECT_TRUE(fresh.noEssBC());
  }

  // insertEssBC: the values, or the values times the element counts.
  Vec_double x(9);
  x.fill(0.0);
  // Only dofs with an essential value are written; dof 1 is free and keeps its 0.
  dof.insertEssBC(x, false);
  EXPECT_EQ(x(2), 4.5);
  EXPECT_EQ(x(1), 0.0);
  dof.modifyVecDue2essBC(false);
  // Set by hand, as no assembly runs here. With the count 2, the value inserted next is 4.5 * 2 =
  // 9.
  dof.nelm_contr(2) = 2;
  dof.insertEssBC(x, true);
  EXPECT_EQ(x(2), 9.0);
  {
    ReportCapture cap;
    Vec_double shorter(1);
    shorter.fill(0.0);
    // A vector of the wrong length is reported and left unchanged, not filled as far as it
    // reaches.
    dof.insertEssBC(shorter, false);
    EXPECT_EQ(cap.last().text, "vector has length 1 while DegFreeFE object has 9 dofs.");
    EXPECT_EQ(shorter(1), 0.0);
  }
  // Starting an assembly clears the element counts, so contributions from an earlier one do not
  // add up.
  dof.initAssemble();
  EXPECT_EQ(dof.nelm_contr(2), 0);

  // The switches, and their reset by a renumbering.
  dof.symmModDue2essBC(false);
  dof.unitMatDiagonalDue2essBC(false);
  dof.modifyMatDue2essBC(false);
  {
    ReportCapture cap;
    // Switching this off is answered with a report instead of a change of method.
    dof.keepDofDue2essBC(false);
    EXPECT_EQ(cap.last().text, "elimination of known degrees of freedom is not yet implemented!");
  }
  dof.init();
  // Called without an argument, the same names read the switches. init has set all five back to
  // true, including those turned off above.
  EXPECT_TRUE(dof.symmModDue2essBC() && dof.unitMatDiagonalDue2essBC() &&
              dof.modifyMatDue2essBC() && dof.modifyVecDue2essBC() && dof.keepDofDue2essBC());
  EXPECT_FALSE(dof.zeroInterpretationOfEssBC());
  // The essential values are gone after init as well, so they have to be filled again after a
  // renumbering.
  EXPECT_TRUE(dof.noEssBC());
  EXPECT_FALSE(dof.update());
}

TEST(DegFreeFE, InsertAfterInitWithoutFillsLeavesTheVector) {
  GridFE g;
  asmtest::quadGrid(g, 1, 1);
  DegFreeFE dof(g, 1);
  dof.initEssBC();
  Vec_double x(4);
  x.fill(7.0);
  // Between initEssBC and the first fill each dof is free, so no free mark may leak into the
  // vector.
  dof.insertEssBC(x, false);
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(x(i), 7.0);
}

TEST(DegFreeFE, ListingOfEssentialValues) {
  GridFE g;
  asmtest::quadGrid(g, 3, 3); // 16 nodes
  DegFreeFE dof(g, 1);
  dof.initEssBC();
  // Ten values, one more than fits on a line of the listing, so that the line break is tested.
  for (int n = 1; n <= 10; ++n)
    dof.fillEssBC(n, 0.5);
  qvtest::CaptureStdout out;
  // The argument 0 asks for the dof numbers without their values.
  dof.printEssBC(s_o, 0);
  const auto l = qvtest::lines(out.text());
  // The checks below index up to l[4], so the test must stop here if fewer lines came out.
  ASSERT_GE(l.size(), 5u);
  EXPECT_EQ(l[1], "*** Here is a printing of the essential boundary conditions:");
  EXPECT_EQ(l[2], "(Only the degree of freedom numbers are printed)");
  EXPECT_EQ(l[3], "1 ,  2 ,  3 ,  4 ,  5 ,  6 ,  7 ,  8 ,  9 ,  ");
  EXPECT_EQ(l[4], "10 ,  ");
  DegFreeFE none(g, 1);
  qvtest::CaptureStdout out2;
  none.printEssBC(s_o, 1);
  EXPECT_NE(out2.text().find("NOTE: THERE ARE NO ESSENTIAL BOUNDARY CONDITIONS!\n"),
            std::string::npos);
}

TEST(DegFreeFE, PatternOfTwoByTwoQuadrilateralsByEveryAlgorithm) {
  GridFE g;
  asmtest::quadGrid(g, 2, 2);
  // Local node 4 of the first element is the centre node, which the row checks below rely on.
  ASSERT_EQ(g.loc2glob(1, 4), 5);
  for (int m : {1, 2}) {
    DegFreeFE dof(g, m);
    for (Builder build : builders) {
      SparseDS ds;
      build(ds, dof);
      // The 4 corner nodes couple with 4 nodes each, the 4 edge nodes with 6 and the centre with
      // 9: 16 + 24 + 9 = 49. Two unknowns per node turn each coupling into a 2 x 2 block, giving
      // 196.
      EXPECT_EQ(ds.getNoNonzeroes(), m == 1 ? 49 : 196);
      // The static algorithm keeps its capacity estimate, larger than the entries.
      EXPECT_EQ(ds.ok(), build != builders[0]);
      expectSamePattern(ds, dof);
      // With one unknown, row 5 is the centre and couples with all 9 nodes. With two, row 2
      // belongs to node 1, whose element has the nodes 1, 2, 4 and 5, hence dofs 1 to 4 and 7 to
      // 10.
      if (m == 1)
        EXPECT_EQ(rowOf(ds, 5).size(), 9u);
      else
        EXPECT_EQ(rowOf(ds, 2), (std::vector<int>{1, 2, 3, 4, 7, 8, 9, 10}));
    }
  }
  // The static algorithm keeps its capacity estimate: 25 per row when not a lattice.
  DegFreeFE dof(g, 1);
  SparseDS ds;
  makeSparsityPatternStaticVersion(ds, dof);
  EXPECT_EQ(ds.maxNonZeroes(), 25 * 9);
}

// The nodal builder on triangles, tetrahedra and a star whose centre couples more nodes than a
// short row holds, with one to three unknowns per node, built into a pattern that held another
// grid's rows before.
TEST(DegFreeFE, NodalPatternOfSimplexGridsMatchesTheDenseReference) {
  GridFE tri, tet, star, mixed;
  simplextest::triangles(tri, 4, 3);
  simplextest::tetrahedra(tet, 2);
  std::vector<std::vector<int>> spokes;
  for (int k = 2; k <= 41; ++k)
    spokes.push_back({1, k});
  // The centre couples with itself and 40 others, so its rows hold 41 entries with one unknown per
  // node and 123 with three.
  asmtest::lineGrid(star, 41, spokes, "ElmB2n1D");
  // Elements of two types: a quadrilateral and two triangles (whose fourth node slot is empty).
  mixed.redim(2, 6, 3, 4, 1, 0, true);
  for (int n = 1; n <= 6; ++n) {
    // Remainder and integer quotient of n - 1 by 3 place the nodes on a lattice of 3 by 2.
    mixed.putCoor((n - 1) % 3, n, 1);
    mixed.putCoor((n - 1) / 3, n, 2);
  }
  const int elements[3][4] = {{1, 2, 5, 4}, {2, 3, 6, 0}, {2, 6, 5, 0}};
  for (int e = 1; e <= 3; ++e) {
    mixed.setElmType(e, String(e == 1 ? "ElmB4n2D" : "ElmT3n2D"));
    // The node count is set per element, because the triangles fill three of the four slots. The
    // loop below still writes their 0 into the fourth, and the builders must not take it for a
    // node.
    mixed.setNoNodesInElm(e, e == 1 ? 4 : 3);
    for (int i = 1; i <= 4; ++i)
      mixed.putLoc2Glob(elements[e - 1][i - 1], e, i);
  }
  for (GridFE* g : {&tri, &tet, &star, &mixed})
    for (int m : {1, 2, 3}) {
      DegFreeFE dof(*g, m);
      SparseDS ds;
      DegFreeFE other(tri, 1);
      // Fills ds with the rows of another grid first. The next call has to replace them
      // completely, or old entries would show in the comparison.
      makeSparsityPatternGeneral(ds, other);
      makeSparsityPatternGeneral(ds, dof);
      EXPECT_TRUE(ds.ok());
      EXPECT_EQ(ds.getNoColumns(), dof.getTotalNoDof());
      expectSamePattern(ds, dof);
      SparseDS slow;
      makeSparsityPatternGeneralSlow(slow, dof);
      // Compares the stored patterns themselves, in addition to the check against the dense
      // reference.
      EXPECT_TRUE(ds == slow);
    }
}

TEST(DegFreeFE, PatternOptionChoosesTheAlgorithm) {
  GridFE g;
  asmtest::triGrid(g, 3, 2);
  DegFreeFE dof(g, 1);
  for (const char* alg : {"static", "list"}) {
    // Both scope objects live for one pass of the loop, so each algorithm name is read from a
    // fresh command line.
    qvtest::CommandLine line({"qvtest_fem", "-sparsity_pattern_algorithm", alg});
    qvtest::SetForScope<int> nodump(nomenudump, 1);
    SparseDS ds;
    makeSparsityPattern(ds, dof);
    expectSamePattern(ds, dof);
  }
  // An unknown name leaves the pattern as it was.
  qvtest::CommandLine line({"qvtest_fem", "-sparsity_pattern_algorithm", "quick"});
  qvtest::SetForScope<int> nodump(nomenudump, 1);
  // The unusual size of 2 rows and room for 3 entries serves as a marker: if the pattern were
  // rebuilt for the grid, both numbers would change.
  SparseDS ds(2, 3);
  ReportCapture cap;
  makeSparsityPattern(ds, dof);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "makeSparsityPattern(SparseDS&,DegFreeFE&)");
  EXPECT_EQ(cap.last().text, "when specifying -sparsity_pattern_algorithm on the command line,\n"
                             "use \"static\" or \"list\", not \"quick\"");
  EXPECT_EQ(ds.getNoRows(), 2);
  EXPECT_EQ(ds.maxNonZeroes(), 3);
}

TEST(DegFreeFE, StaticAlgorithmStopsAtItsLimits) {
  // One-dimensional: at most 2 + 16 elements per node. Node 1 lies in 20 elements.
  {
    std::vector<std::vector<int>> star;
    for (int k = 2; k <= 21; ++k)
      star.push_back({1, k});
    GridFE g;
    asmtest::lineGrid(g, 21, star, "ElmB2n1D");
    DegFreeFE dof(g, 1);
    SparseDS ds;
    ReportCapture cap;
    makeSparsityPatternStaticVersion(ds, dof);
    // Node 1 lies in 20 elements and 18 are allowed, so two do not fit.
    ASSERT_EQ(cap.reports().size(), 2u);
    EXPECT_EQ(cap.last().location, "DegFreeFE::makeSparsityPattern");
    EXPECT_EQ(cap.last().text, "max_neighbors (=18) is too small, recompile with a larger value");
    // Node 1 itself and the far nodes of the 18 elements that fitted make 19 columns.
    EXPECT_EQ(rowOf(ds, 1).size(), 19u);
    EXPECT_LE(ds.getNoNonzeroes(), ds.maxNonZeroes());
  }
  // One element of 10 nodes in one dimension: 100 couplings, capacity 5 per row.
  {
    GridFE g;
    asmtest::lineGrid(g, 10, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, "ElmX10n1D");
    DegFreeFE dof(g, 1);
    SparseDS ds;
    ReportCapture cap;
    makeSparsityPatternStaticVersion(ds, dof);
    ASSERT_EQ(cap.reports().size(), 1u);
    // Ten rows with room for 5 entries each give the 50 places, half of the 100 couplings.
    EXPECT_EQ(cap.last().text, "ds.jcol is too short (=50)");
    EXPECT_EQ(ds.getNoNonzeroes(), 50);
    // Even when the entries are cut off, the end pointer stays one past the last stored entry, so
    // the rows can still be read without leaving jcol.
    EXPECT_EQ(ds.irow(11), 51);
  }
  // 14 elements of 27 nodes share node 1: 378 couplings of node 1, more than the list holds.
  {
    const int ne = 14;
    std::vector<std::vector<int>> elms;
    // Starts at 2 because node 1 is common to all the elements. The numbers rise to 1 + 14 * 26 =
    // 365, which is next - 1 after the loop.
    int next = 2;
    for (int e = 0; e < ne; ++e) {
      std::vector<int> nodes{1};
      for (int k = 0; k < 26; ++k)
        nodes.push_back(next++);
      elms.push_back(nodes);
    }
    GridFE g;
    asmtest::lineGrid(g, next - 1, elms, "ElmX27n1D");
    DegFreeFE dof(g, 1);
    SparseDS ds;
    ReportCapture cap;
    makeSparsityPatternStaticVersion(ds, dof);
    // Only this text is counted, since other limits may report too: the remaining 364 rows need 27
    // entries each, far more than 5 per row. Fourteen elements stay below the limit of 18 per
    // node.
    int too_many = 0;
    for (const auto& r : cap.reports())
      too_many += r.text == "too many couplings";
    EXPECT_EQ(too_many, 1);
    EXPECT_LE(rowOf(ds, 1).size(), 300u);
  }
}

TEST(DegFreeFE, OffsetsAndSorting) {
  GridFE g;
  asmtest::lineGrid(g, 6, asmtest::chain(6), "ElmB2n1D");
  DegFreeFE dof(g, 1);
  VecSort_int off;
  int count = 0;
  // This form returns the diagonals in use as column minus row, in ascending order. A chain
  // couples each node with its two neighbours and itself, hence -1, 0 and 1.
  makeSparsityPattern(off, count, dof);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(off(1), -1);
  EXPECT_EQ(off(2), 0);
  EXPECT_EQ(off(3), 1);
  // Two unknowns per node on a 2 x 2 grid of quadrilaterals: every offset of the pattern.
  GridFE q;
  asmtest::quadGrid(q, 2, 2);
  DegFreeFE d2(q, 2);
  makeSparsityPattern(off, count, d2);
  std::vector<int> want;
  const auto m = densePattern(d2);
  // With 18 dofs the offsets can run from -17 to 17. An offset is expected as soon as one row has
  // an entry on that diagonal.
  for (int k = -17; k <= 17; ++k) {
    bool any = false;
    // The range test on r + k comes first, so that the matrix is not read outside its bounds.
    for (int r = 1; r <= 18; ++r)
      any = any || (r + k >= 1 && r + k <= 18 && m[size_t(r)][size_t(r + k)]);
    if (any)
      want.push_back(k);
  }
  ASSERT_EQ(count, int(want.size()));
  for (int k = 1; k <= count; ++k)
    EXPECT_EQ(off(k), want[size_t(k - 1)]);

  VecSimple_int v(4);
  v(1) = 5;
  v(2) = 3;
  v(3) = 5;
  v(4) = 1;
  int n = 4;
  // Sorts and removes duplicates in place, and n comes back as the number of distinct values: 5 3
  // 5 1 becomes 1 3 5 with n = 3. Entries beyond n are not to be relied on.
  sortd(v, n);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(v(1), 1);
  EXPECT_EQ(v(2), 3);
  EXPECT_EQ(v(3), 5);
}

TEST(DegFreeFE, MatrixParametersByStorage) {
  latest::FakeCommandLine line;
  GridFE g;
  asmtest::quadGrid(g, 2, 2);
  DegFreeFE dof(g, 1);
  Matrix_prm_double prm;
  prm.storage = "MatSparse";
  // The storage name decides which parameters are computed. The same prm is reused below, so each
  // block checks only the fields that belong to its storage.
  dof.updateMatrixPrm(prm);
  EXPECT_EQ(prm.nrows, 9);
  EXPECT_EQ(prm.ncolumns, 9);
  EXPECT_EQ(prm.space_dim, 2);
  ASSERT_TRUE(prm.sparse_adrs.ok());
  EXPECT_EQ(prm.sparse_adrs->getNoNonzeroes(), 49);
  prm.storage = "MatStructSparse";
  dof.updateMatrixPrm(prm);
  EXPECT_EQ(prm.no_of_diagonals, 9); // -4 -3 -2 -1 0 1 2 3 4
  prm.storage = "MatBand";
  dof.updateMatrixPrm(prm);
  // An element holds nodes such as 1, 2, 4 and 5, so the half band is 5 - 1 + 1 = 5, diagonal
  // included.
  EXPECT_EQ(prm.bandwidth, 5);
  prm.storage = "MatEBE";
  dof.updateMatrixPrm(prm);
  EXPECT_EQ(prm.ebe_elements, 4);
  // The block of one element has a row for each of its dofs, 4 nodes with one unknown each.
  EXPECT_EQ(prm.ebe_block_rows, 4);
  EXPECT_TRUE(prm.ebe_flag);
}

TEST(DegFreeFE, BandAdviceForAWideBand) {
  auto elms = asmtest::chain(400);
  // The chain alone has a half band width of 2; this single element raises it to 250 - 1 + 1 =
  // 250.
  elms.push_back({1, 250});
  GridFE g;
  asmtest::lineGrid(g, 400, elms, "ElmB2n1D");
  DegFreeFE dof(g, 1);
  Matrix_prm_double prm;
  prm.storage = "MatBand";
  // The advice is switched on for this test, whose final check looks for its text in the output.
  qvtest::SetForScope<int> adv(advice, 1);
  qvtest::CaptureStdout out;
  dof.updateMatrixPrm(prm);
  EXPECT_EQ(prm.bandwidth, 250);
  // The full band counts both sides and the diagonal once: 2 * 250 - 1 = 499, more than the 400
  // unknowns of a full row.
  EXPECT_NE(out.text().find("bandwidth=499, while the number of unknowns is 400\n"),
            std::string::npos);
}

TEST(DegFreeFE, PatternKeptWhileNothingChanged) {
  latest::FakeCommandLine line;
  GridFE g;
  asmtest::triGrid(g, 2, 2);
  DegFreeFE dof(g, 1);
  Matrix_prm_double prm;
  prm.storage = "MatSparse";
  dof.updateMatrixPrm(prm);
  // The first call has nothing to keep and must build the pattern.
  EXPECT_FALSE(dof.patternKept());
  const SparseDS* ds = prm.sparse_adrs.getPtr();
  dof.updateMatrixPrm(prm);
  EXPECT_TRUE(dof.patternKept());
  // The same address shows that the pattern object was kept and not replaced by an equal one.
  EXPECT_EQ(prm.sparse_adrs.getPtr(), ds);
  // Changed elements: triangle 1 (1, 2, 5) becomes (1, 2, 9).
  g.putLoc2Glob(9, 1, 3);
  // The grid was changed directly, without telling dof, so the update itself has to notice the new
  // connectivity.
  dof.updateMatrixPrm(prm);
  EXPECT_FALSE(dof.patternKept());
  expectSamePattern(*prm.sparse_adrs, dof);
  // A pattern changed by someone else, and a renumbering.
  prm.sparse_adrs->jcol(1) = 2;
  // The entry written from outside must be detected too; keeping the pattern would leave a wrong
  // column in row 1.
  dof.updateMatrixPrm(prm);
  EXPECT_FALSE(dof.patternKept());
  expectSamePattern(*prm.sparse_adrs, dof);
  // The grid is the same as in the last update, yet a call of init is enough to have the pattern
  // built anew.
  dof.init();
  dof.updateMatrixPrm(prm);
  EXPECT_FALSE(dof.patternKept());
}
