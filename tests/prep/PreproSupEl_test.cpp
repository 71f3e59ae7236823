// Super elements: their texts, the grids of one super element in two and three dimensions
// (numbering, diagonals, boundary indicators, positive Jacobians), and the refused inputs.
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "fem/ElmDef.h"
#include "fem/GridFE.h"
#include "prep/PreproSupEl.h"
#include "prep/SupElNode.h"

namespace {

// The grid of one super element from its two texts (the geometry with nbind indicators).
GridFE seGrid(const char* geometry, const char* partition, int nbind = 1) {
  PreproSupEl p;
  // The count of indicators has to be set before the geometry is scanned, because the scan checks
  // the indicator numbers of the text against it. With a count of 0 the text carries no boundaries
  // part at all.
  p.geometry_SE().setNBoInd(nbind);
  p.geometry().scan(Is(geometry));
  p.partition().scan(Is(partition));
  GridFE g;
  // A text that was refused above surfaces here: generateMesh reports the problem and leaves g
  // empty, so callers recognise a refusal by zero nodes.
  p.generateMesh(g);
  return g;
}

// The smallest Jacobian determinant of the grid's elements over a 3-point Gauss rule per
// direction of the reference cube or square (tetrahedra: at interior points of the simplex).
double seMinDetJ(const GridFE& g) {
  // These are the abscissae of the 3-point Gauss rule. The weights are not needed, as only the
  // size and sign of the determinant matter and nothing is integrated.
  const double q[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
  // A grid without elements returns this start value, which would pass a test for a positive
  // minimum. Callers therefore check the number of elements as well.
  double least = 1e300;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    const ElmDef& def = g.elmDef(e);
    const int d = g.getNoSpaceDim();
    Mat_double X, dG(def.getNoGeomtFunc(), d);
    g.getElmCoor(X, e);
    // The type name decides the kind of sample points: names containing ElmT have simplex
    // coordinates, the others the reference range -1 to 1.
    const bool simplex = String(g.getElmType(e).c_str()).contains(String("ElmT"));
    // The number of sample points is 3 to the power d, so that each base-3 number of d digits
    // names one point.
    const int count = d == 3 ? 27 : 9;
    for (int a = 0; a < count; ++a) {
      Ptv0ddouble xi(d);
      // The digits of a in base 3 pick the coordinates, the lowest digit first. For a = 5 in two
      // dimensions the digits are 2 and 1, giving the point (q[2], q[1]) = (sqrt(0.6), 0). A
      // simplex takes (digit + 1) / (4 + d) instead, which is 1/6, 2/6 or 3/6 in two dimensions.
      for (int i = 1, c = a; i <= d; ++i, c /= 3)
        xi(i) = simplex ? (c % 3 + 1) / (4.0 + d) : q[c % 3];
      def.dLocGeomtFunc(dG, xi);
      double J[3][3] = {};
      // J[r][s] is the derivative of global coordinate s by local coordinate r: the sum over the
      // geometry functions k of their local derivative times the coordinate of node k. The
      // matrices count from 1 and J from 0, hence the + 1.
      for (int r = 0; r < d; ++r)
        for (int s = 0; s < d; ++s)
          for (int k = 1; k <= def.getNoGeomtFunc(); ++k)
            J[r][s] += dG(k, r + 1) * X(k, s + 1);
      // Two dimensions use the plain 2 by 2 determinant, three the expansion along the first row.
      // The sign is kept on purpose for the comparison: an element with reversed node order gives
      // a negative value and a collapsed one gives zero, so a test for > 0 catches both.
      const double det = d == 2 ? J[0][0] * J[1][1] - J[0][1] * J[1][0]
                                : J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
                                      J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                                      J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
      least = std::min(least, det);
    }
  }
  return least;
}

// A distorted hexahedron (corners in tensor order) as the node list of a super element text.
const char* seHexNodes = ">nodes= [1(0 0 0)]+[2(2 0 0.1)]+[3(0 1.5 0)]+[4(2.2 1.4 0)]"
                         "+[5(0 0 1)]+[6(2 0.1 1.2)]+[7(0.1 1.5 1)]+[8(2 1.6 1.1)];";

} // namespace

// The geometry is built through its setters, printed, and compared character by character, blanks
// and line breaks included. The print is then scanned into a fresh object, whose own print must be
// the same text.
TEST(SupElText, PrintsTheDocumentedFormAndReadsItBack) {
  GeometrySupEl g("ElmB4n2D");
  g.setMaterialType(1);
  const double x[4][2] = {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
  for (int n = 1; n <= 4; ++n)
    g.setNode(n, Ptv0ddouble(x[n - 1][0], x[n - 1][1]));
  // Both calls add to indicator 1, so a second side does not replace the first and the print shows
  // [1( 3 4)]. No setNBoInd call is needed, because a fresh geometry already has one indicator.
  g.setBind(1, 3);
  g.setBind(1, 4);
  const std::string text = qvtest::printed(g);
  EXPECT_EQ(text, "\n >SupEl;  >subdomain_no=1; >elementtype=ElmB4n2D;\n"
                  " >boundaries=  [1( 3 4)]; \n"
                  " >nodes= [1(0 0)] \n+[2(2 0)] \n+[3(0 1)] \n+[4(2 1)];\n"
                  " >sides= ;\n");
  // This object is made without an element type, so the type, and with it the number of nodes and
  // sides, has to come from the text.
  GeometrySupEl back;
  back.scan(Is(text.c_str()));
  EXPECT_EQ(qvtest::printed(back), text);
  // A side table and three dimensions survive the round trip too.
  GeometrySupEl h;
  // The keys are shortened here (m, e, b) and still name the subdomain number, the element type
  // and the boundaries. The print writes the long keys again.
  h.scan(Is((std::string(">SupEl; >m=2> >e=ElmB8n3D; >b= [1( 6)]; ") + seHexNodes +
             " >sides=[2(3 4)]+[4(2.95 1)];")
                .c_str()));
  EXPECT_EQ(h.getMaterialType(), 2);
  // A side entry [i(n s)] says that side i of this super element lies on side s of super element
  // n, so [2(3 4)] gives neighbour 3 and neighbour side 4 for side 2.
  EXPECT_EQ(h.neighbour(2), 3);
  EXPECT_EQ(h.neighbourSide(2), 4);
  EXPECT_EQ(h.neighbour(4), 3); // 2.95 + 0.1 truncated
  EXPECT_TRUE(h.boSide(1, 6));
  GeometrySupEl h2;
  // Comparing the two prints covers every part that is printed at once: the node table, the
  // indicator and the side table.
  h2.scan(Is(qvtest::printed(h).c_str()));
  EXPECT_EQ(qvtest::printed(h2), qvtest::printed(h));
}

TEST(SupElText, NodesMayComeInAnyOrderAndStayUnsetWhenMissing) {
  ReportCapture cap;
  GeometrySupEl g;
  // The text below has no boundaries part, which is the form that belongs to zero indicators.
  g.setNBoInd(0);
  g.scan(Is(">SupEl; >m=0> >e=ElmB4n2D; >nodes=[4(2 1)]+[5(9 9)]+[1(0 0)]; >sides= ;"));
  // Node 5 does not exist in a four-node element. Unlike a node number below 1, which refuses the
  // whole text, it is reported and skipped, and the entries around it are still taken.
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "read nodenumber larger than no of nodes, ignored");
  EXPECT_EQ(g.nodeCoor()(4, 1), 2.0);
  // Node 2 has no entry in the text. The value -99999 marks a coordinate that was never set.
  EXPECT_EQ(g.nodeCoor()(2, 1), -99999.0);
}

TEST(SupElText, RefusedTexts) {
  // A text is read whole: an entry the super element cannot hold, a number that does not end
  // where its syntax ends, a list of another count, a node given twice or anything after the
  // sides is reported, naming the text, and the geometry stays as it was.
  const std::string nodes = "[1(0 0)]+[2(40 0)]+[3(0 20)]+[4(40 20)]";
  // Builds a text that is correct apart from the three parts passed in. The caller supplies the
  // ';' after the sides, so a case can also put something behind it.
  const auto text = [&](const std::string& b, const std::string& n, const std::string& after) {
    return ">SupEl; >m=0> >e=ElmB4n2D; >b=" + b + "; >nodes=" + n + "; >sides=" + after;
  };
  // Takes the four good nodes and swaps one entry, so that the rest of the text cannot cause the
  // report. The entry to replace must occur literally in nodes, since replace throws when find
  // returns npos.
  const auto with = [&](const char* from, const char* to) {
    std::string n = nodes;
    n.replace(n.find(from), std::strlen(from), to);
    return text("", n, ";");
  };
  // Each text holds one defect and the exact words reported for it. The part quoted after "found"
  // or "followed by" is cut after 24 characters and then ends in "...", which is why some expected
  // messages stop in the middle of an entry.
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {text("[1( 5)]", "[1(0 0)]", ";"), "side 5 of indicator 1 is not a side 1..4 of ElmB4n2D"},
      {text("[2( 1)]", "[1(0 0)]", ";"), "indicator 2 is not one of the 1 boundary indicators"},
      {text("", "[0(5 5)]+[1(0 0)]", ";"), "node number 0 is below 1"},
      {text("", "[-3(5 5)]+[1(0 0)]", ";"), "node number -3 is below 1"},
      {text("", "[1(0 0)]", "[7(2 1)];"),
       "side entry [7(2 1)] is not a side 1..4 of ElmB4n2D with a neighbour number"},
      {text("", "[1(0 0)]", "[0(2 1)];"),
       "side entry [0(2 1)] is not a side 1..4 of ElmB4n2D with a neighbour number"},
      {">SupEl; >m=0> >e=ElmB8n3D; >b=; >nodes=[1(0 0)]; >sides=;",
       "the coordinates of node 1 hold 2 numbers, not 3"},
      {text("", "[1(0 0 1 2)]", ";"),
       "the coordinates of node 1 hold more than 2 numbers, found \"1 2)]; >sides=;\""},
      {text("", "[1(0 nan)]", ";"),
       "number 2 of the coordinates of node 1 is \"nan\", not a number"},
      {with("[2(40 0)]", "[2(40,0)]"),
       "number 1 of the coordinates of node 2 is followed by \",0)]+[3(0 20)]+[4(40 20)...\", "
       "where a blank and number 2 belong"},
      {with("[2(40 0)]", "[2(4O 0)]"),
       "number 1 of the coordinates of node 2 is \"4O\", not a number"},
      {with("[2(40 0)]", "[2(40x 0)]"),
       "number 1 of the coordinates of node 2 is \"40x\", not a number"},
      {with("[4(40 20)]", "[4(40)]"), "the coordinates of node 4 hold 1 number, not 2"},
      {with("[4(40 20)]", "[4(40 20 7)]"),
       "the coordinates of node 4 hold more than 2 numbers, found \"7)]; >sides=;\""},
      {with("[1(0 0)]", "(1[0 0])"),
       "expected '[' to open an entry of the nodes or the ';' after them, found \"(1[0 0])+[2(40 "
       "0)]+[3(0 ...\""},
      {with("[2(40 0)]", "[2x(40 0)]"),
       "the number of an entry of the nodes is \"2x\", not a whole number"},
      {text("", nodes + "+[2(30 0)]", ";"), "node 2 is given twice"},
      {text("", nodes, "; junk"), "\"junk\" follows the sides, where the text ends"},
      {text("", nodes, "[1(2 3)] [2(4 1)] 7;"),
       "expected '[' to open an entry of the sides or the ';' after them, found \"7;\""},
      {">SupEl; >m=0x> >e=ElmB4n2D; >b=; >nodes=[1(0 0)]; >sides=;",
       "the subdomain number is \"0x\", not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReportCapture cap;
    GeometrySupEl g;
    g.scan(Is(c.text.c_str()));
    // One report per text: reading stops at the first problem and does not go on to complain about
    // what follows from it.
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "the super-element text \"" + c.text + "\": " + c.problem +
                                   "; the geometry is not changed");
    // A fresh geometry is not ok(), and a refused text must leave it that way.
    EXPECT_FALSE(g.ok());
  }
  // The well-formed text, as typed and as print writes it.
  for (const std::string& t : {text("", nodes, ";"), text("", nodes, " ;  ")}) {
    ReportCapture cap;
    GeometrySupEl g;
    g.scan(Is(t.c_str()));
    EXPECT_TRUE(cap.empty()) << t;
    ASSERT_TRUE(g.ok());
    // The last node is checked because its entry is reached only after the three entries before it
    // were read and separated correctly.
    EXPECT_EQ(g.nodeCoor()(4, 1), 40.0);
    EXPECT_EQ(g.nodeCoor()(4, 2), 20.0);
    GeometrySupEl h;
    h.scan(Is(qvtest::printed(g).c_str()));
    EXPECT_EQ(qvtest::printed(h), qvtest::printed(g));
  }
}

// Numbers the default real format would change (many digits, exponents whose '+' is also the
// list separator, a sign, neighbour numbers of more than six digits) read back exactly; the
// print keeps the short form of the numbers that format writes exactly.
// A node entry "[n(x y)]" or "[n(x y z)]" is read whole: a malformed one leaves the node.
TEST(SupElText, NodeEntriesAreReadWhole) {
  // A null problem marks an entry that must be read. The second one shows that a leading '+',
  // blanks around the brackets and a third coordinate are accepted.
  const struct {
    const char* entry;
    const char* problem; // nullptr: read
  } cases[] = {
      {"[1(0 0)]", nullptr},
      {" + [ 1 ( 4e1 -2.5 7 ) ] ", nullptr},
      {"[2(4O 0)]", "coordinate 1 of node 2 is \"4O\", not a number"},
      {"[3(1 2 3 4)]", "node 3 has more than 3 coordinates, found \"4)]\""},
      {"[4(1)]", "node 4 has 1 coordinate, not 2 or 3"},
      {"[5(1 2)] x", "\"x\" follows the node, where the text ends"},
      {"[6(1,2)]", "coordinate 2 of node 6 is missing, found \",2)]\""},
      {"[7(1 2]", "coordinate 3 of node 7 is missing, found \"]\""},
      {"7(1 2)]", "expected '[' to open the node [n(x y)], found \"7(1 2)]\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    SupElNode node;
    // The node starts as number 9, a number that occurs in none of the entries. Afterwards 1 means
    // that the entry was taken and 9 that the node was left alone.
    node.put(9, 1, 2);
    ReportCapture cap;
    // The result tells the caller whether the entry was taken. A refusal gives false and one
    // report, never a partly filled node.
    const bool read = node.scanEntry(c.entry, "test");
    int no = 0;
    double x = 0, y = 0;
    node.get(no, x, y);
    if (!c.problem) {
      EXPECT_TRUE(read);
      EXPECT_TRUE(cap.empty());
      EXPECT_EQ(no, 1);
      continue;
    }
    EXPECT_FALSE(read);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, std::string("the node entry \"") + c.entry + "\": " + c.problem +
                                   "; the node is not changed");
    EXPECT_EQ(no, 9);
  }
}

TEST(SupElText, NumbersReadBackExactly) {
  // Each case gives the entry as typed, the exact doubles expected and the entry as printed.
  // Numbers that the short format keeps stay short, so 2E+3 becomes 2000 and 0.1 stays 0.1. The
  // others get as many digits as they need to read back to the same double, up to 17 as in
  // 1.6666666666666667e+42.
  const struct {
    const char* node1; // entry of node 1 of an ElmB4n2D
    double x, y;       // its coordinates by hand
    const char* printed;
  } cases[] = {
      // A coordinate of 43 digits, printed with an exponent "e+42" (the finding of the text
      // reader: the entry was cut at that '+' and the node lost).
      {"[1(1 1666666666666666666666666666666666666666666)]", 1,
       1666666666666666666666666666666666666666666.0, "[1(1 1.6666666666666667e+42)]"},
      {"[1(1e+42 2E+3)]", 1e42, 2000, "[1(1e+42 2000)]"},
      {"[1(0.1234567890123 -2.5e-7)]", 0.1234567890123, -2.5e-7, "[1(0.1234567890123 -2.5e-07)]"},
      {"[1(1.0000001 +3)]", 1.0000001, 3, "[1(1.0000001 3)]"},
      {"[1(0.1 1e-300)]", 0.1, 1e-300, "[1(0.1 1e-300)]"},
  };
  for (const auto& c : cases) {
    ReportCapture cap;
    GeometrySupEl g;
    g.setNBoInd(0);
    // The neighbour number 2147483647 is the largest 32-bit int. Six significant digits would turn
    // it into 2.14748e+09, so it survives the round trip only when it is written out in full.
    g.scan(Is((std::string(">SupEl; >m=0> >e=ElmB4n2D; >nodes=") + c.node1 +
               "+[2(2 0)]+[3(0 1)]+[4(2 1)]; >sides=[1(2147483647 3)];")
                  .c_str()));
    EXPECT_TRUE(cap.empty()) << c.node1;
    EXPECT_EQ(g.nodeCoor()(1, 1), c.x) << c.node1;
    EXPECT_EQ(g.nodeCoor()(1, 2), c.y) << c.node1;
    EXPECT_EQ(g.nodeCoor()(2, 1), 2.0) << c.node1; // the next entry is still there
    EXPECT_EQ(g.neighbour(1), 2147483647) << c.node1;
    const std::string text = qvtest::printed(g);
    EXPECT_EQ(text, std::string("\n >SupEl;  >subdomain_no=0; >elementtype=ElmB4n2D;\n >nodes= ") +
                        c.printed +
                        " \n+[2(2 0)] \n+[3(0 1)] \n+[4(2 1)];\n >sides= [1(2147483647 3)];\n");
    GeometrySupEl back;
    // The count of indicators is not part of the printed text, which simply has no boundaries line
    // when it is zero. The reading object must therefore be given the same count before the scan.
    back.setNBoInd(0);
    back.scan(Is(text.c_str()));
    // The same capture has been open since before the first scan, so this also covers the scan of
    // the printed text.
    EXPECT_TRUE(cap.empty()) << c.node1;
    EXPECT_EQ(back.nodeCoor()(1, 1), c.x) << c.node1;
    EXPECT_EQ(back.nodeCoor()(1, 2), c.y) << c.node1;
    EXPECT_EQ(back.neighbour(1), 2147483647) << c.node1;
    EXPECT_EQ(qvtest::printed(back), text) << c.node1;
  }
  // The gradings of a partition likewise.
  PartitionSupEl p;
  // The value -2e+30 puts a sign and an exponent with '+' into a list separated by commas, and
  // 1.0123456789 has more digits than the short format keeps.
  p.scan(Is("nsd=2> e=ElmB4n2D; div=[4,2]; grad=[1.0123456789,-2e+30];"));
  ASSERT_TRUE(p.valid());
  const std::string text = qvtest::printed(p);
  EXPECT_EQ(text, "\n >SupEl;  >nsd=2; >elm_tp=ElmB4n2D; >divisions=[ 4 , 2 ]; "
                  ">grading=[ 1.0123456789 , -2e+30 ];\n");
  PartitionSupEl back;
  back.scan(Is(text.c_str()));
  EXPECT_EQ(qvtest::printed(back), text);
}

TEST(SupElText, UnknownElementTypeLeavesTheGeometry) {
  ReportCapture cap;
  GeometrySupEl g("ElmB4n2D");
  g.scan(Is(">SE >sd=1 >e=ElmB4n2D >boundary [1()]; >nodes=[1(0 0)];"));
  // In this text no ';' follows the element type, as it does in the other super element texts
  // here. One report is made and the type given to the constructor stays.
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(g.getElmTp(), std::string("ElmB4n2D"));
}

TEST(SupElPartition, CountsAndText) {
  // The counts follow from the lattice of division + 1 points per direction. ElmB8n2D with [4,2]
  // has 5 * 3 = 15 points less the 2 element centres, so 13 nodes; of the 3 interior points 1 is
  // left. ElmB20n3D with [4,2,6] keeps the points with at most one odd index: 24 with none and 16
  // + 12 + 18 with one make 70. Quadratic types use two divisions per element and direction, and a
  // cell gives two triangles or five tetrahedra.
  const struct {
    const char* text;
    int nodes, elements, inner, nne;
  } cases[] = {
      {"nsd=2> e=ElmB8n2D; div=[4,2]; grad=[1,1];", 13, 2, 1, 8},
      {"nsd=2> e=ElmB4n2D; div=[2,1]; grad=[1,1];", 6, 2, 0, 4},
      {"nsd=2> e=ElmB9n2D; div=[4,2]; grad=[1,1];", 15, 2, 3, 9},
      {"nsd=2> e=ElmT3n2D; div=[3,2]; grad=[1,1];", 12, 12, 2, 3},
      {"nsd=2> e=ElmT6n2D; div=[2,2]; grad=[1,1];", 9, 2, 1, 6},
      {"nsd=3> e=ElmT4n3D; div=[1,1,1]; grad=[1,1,1];", 8, 5, 0, 4},
      {"nsd=3> e=ElmB20n3D; div=[2,2,2]; grad=[1,1,1];", 20, 1, 0, 20},
      {"nsd=3> e=ElmB20n3D; div=[4,2,6]; grad=[1,1,1];", 70, 6, 2, 20},
      {"nsd=3> e=ElmB27n3D; div=[2,2,2]; grad=[1,1,1];", 27, 1, 1, 27},
  };
  for (const auto& c : cases) {
    PartitionSupEl p;
    p.scan(Is(c.text));
    // The scan alone settles these counts; neither a geometry nor a generated grid is needed.
    EXPECT_EQ(p.getNoNodes(), c.nodes) << c.text;
    EXPECT_EQ(p.getNoElms(), c.elements) << c.text;
    EXPECT_EQ(p.getNoInnerNodes(), c.inner) << c.text;
    EXPECT_EQ(p.getNoNodesInElm(), c.nne) << c.text;
  }
  PartitionSupEl p;
  p.scan(Is("nsd=2> e=ElmB8n2D; div=[4,2]; grad=[1,1.5];"));
  EXPECT_EQ(qvtest::printed(p),
            "\n >SupEl;  >nsd=2; >elm_tp=ElmB8n2D; >divisions=[ 4 , 2 ]; >grading=[ 1 , 1.5 ];\n");
  PartitionSupEl back;
  back.scan(Is(qvtest::printed(p).c_str()));
  EXPECT_EQ(qvtest::printed(back), qvtest::printed(p));
  // Keys in another case: the gradings' key begins with 'g' in either case.
  for (const char* text : {"nsd=2> e=ElmB8n2D; div=[4,2]; GRAD=[1,1.5];",
                           "nsd=2> e=ElmB8n2D; div=[4,2]; Grading=[1,1.5];",
                           "NSD=2> E=ElmB8n2D; DIV=[4,2]; grad=[1,1.5];",
                           ">SupEl; >NSD=2; >ELM_TP=ElmB8n2D; >DIVISIONS=[ 4 , 2 ]; "
                           ">GRADING=[ 1 , 1.5 ];"}) {
    ReportCapture cap;
    PartitionSupEl upper;
    upper.scan(Is(text));
    // The message after << is evaluated only when the check fails, so last() is not asked for a
    // report of an empty capture.
    EXPECT_TRUE(cap.empty()) << text << ": " << cap.last().text;
    // The print writes its own keys whatever the input used, so equal prints mean that the values
    // were recognised under each spelling.
    EXPECT_EQ(qvtest::printed(upper), qvtest::printed(p)) << text;
  }
}

// The partition text is read whole: d divisions and d gradings with their ',' and ';', numbers
// that end where their syntax ends, nothing after the gradings.
TEST(SupElPartition, TextsAreReadWhole) {
  // The first letter of a key matters for the two lists: d opens the divisions and g the gradings,
  // and they must come in that order. A number must also fit a finite double, which is why 1e999
  // and inf are refused just as 1O is.
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"nsd=2> e=ElmT3n2D; div=[32 16]; grad=[1,1];",
       "expected ',' after number 1 of the divisions, found \"16]; grad=[1,1];\""},
      {"nsd=2> e=ElmT3n2D; div=(32,16); grad=[1,1];",
       "expected '[' to open the divisions, found \"(32,16); grad=[1,1];\""},
      {"nsd=2> e=ElmT3n2D; div=[32,16,8]; grad=[1,1];",
       "the divisions hold more than 2 numbers, found \",8]; grad=[1,1];\""},
      {"nsd=2> e=ElmT3n2D; div=[32,16.5]; grad=[1,1];",
       "number 2 of the divisions is \"16.5\", not a whole number"},
      {"nsd=2> e=ElmT3n2D; div=[32,1O]; grad=[1,1];",
       "number 2 of the divisions is \"1O\", not a whole number"},
      {"nsd=2> e=ElmT3n2D; div=[32,16]; grad=[1,1]; junk",
       "\"junk\" follows the gradings, where the text ends"},
      {"nsd=2> e=ElmT3n2D; div[32,16]; grad=[1,1];",
       "expected '=' after \"div\" (the divisions div=), found \"[32,16]; grad=[1,1];\""},
      {"nsd=2> e=ElmT3n2D; div=[32,16]; div=[8,4]; grad=[1,1];",
       "\"div=\" is given twice (the divisions div=)"},
      // A key names one value, in any case.
      {"nsd=2> e=ElmT3n2D; div=[32,16]; div=[8,4];",
       "\"div=\" is given twice (the divisions div=)"},
      {"nsd=2> e=ElmT3n2D; GRAD=[1,1]; div=[32,16];",
       "the divisions div=[...] are missing: the list of \"GRAD=\" stands first"},
      {"nsd=2> e=ElmT3n2D; grad=[1,1]; div=[32,16];",
       "the divisions div=[...] are missing: the list of \"grad=\" stands first"},
      {"nsd=2> e=ElmT3n2D; div=[32,16]; d=[1,1];",
       "\"d=\" follows the divisions, where the gradings grad=[...] belong"},
      {"nsd=2> e=ElmT3n2D; e=ElmB4n2D; div=[32,16]; grad=[1,1];",
       "\"e=\" is given twice (the element type e=)"},
      {"nsd=2> nsd=3> e=ElmT3n2D; div=[32,16]; grad=[1,1];",
       "\"nsd=\" is given twice (the dimension nsd=)"},

      {"nsd=2> e=ElmT3n2D; div=[32,16]; grad=[1,1,1];",
       "the gradings hold more than 2 numbers, found \",1];\""},
      {"nsd=2> e=ElmT3n2D; div=[32,16]; grad=[1,1O];",
       "number 2 of the gradings is \"1O\", not a number"},
      {"nsd=2x> e=ElmT3n2D; div=[32,16]; grad=[1,1];",
       "the dimension nsd is \"2x\", not a whole number"},
      {"nsd=4> e=ElmT3n2D; div=[32,16]; grad=[1,1];", "the space dimension is 4, not 1, 2 or 3"},
      {"nsd=2> e=ElmT3n2D; div=[32,16]; grad=[1,1e999];",
       "number 2 of the gradings is \"1e999\", not a number"},
      {"nsd=2> e=ElmT3n2D; div=[32,16]; grad=[1,inf];",
       "number 2 of the gradings is \"inf\", not a number"},
      {"nsd=2> e=ElmT3n2D; div=[32,16];",
       "expected the gradings grad= (a word and '='), found the end of the text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReportCapture cap;
    PartitionSupEl p;
    p.scan(Is(c.text));
    // A single report again: the first problem ends the reading, also where a later part of the
    // text is missing or wrong too.
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, std::string("the partition text \"") + c.text + "\": " + c.problem +
                                   "; the partition is not changed");
    EXPECT_FALSE(p.valid());
  }
  // Free keys, blanks inside the lists, an exponent.
  PartitionSupEl p;
  // The key dvi is accepted for its first letter, and the ';' after the last list may be left out.
  p.scan(Is(" nsd = 2 > elm_tp=ElmT3n2D ; dvi=[ 32 , 16 ] ; g=[ 1 , 1.5e0 ] "));
  EXPECT_EQ(
      qvtest::printed(p),
      "\n >SupEl;  >nsd=2; >elm_tp=ElmT3n2D; >divisions=[ 32 , 16 ]; >grading=[ 1 , 1.5 ];\n");
}

// Divisions that give no lattice, or one of more points than a partition may have, are refused
// and the partition is not changed.
TEST(SupElPartition, DivisionsWithoutALatticeOrBeyondItsBoundAreRefused) {
  // A lattice has division + 1 points per direction. The third case gives 10001 * 5001 = 50015001
  // points, just above the bound.
  const struct {
    const char* text;
    const char* report;
  } cases[] = {
      {"nsd=2> e=ElmB4n2D; div=[0,2]; grad=[1,1];",
       "the division in direction 1 is 0; it must be positive"},
      {"nsd=2> e=ElmB4n2D; div=[2,-1]; grad=[1,1];",
       "the division in direction 2 is -1; it must be positive"},
      {"nsd=2> e=ElmB4n2D; div=[10000,5000]; grad=[1,1];",
       "the divisions give more than 50000000 lattice points"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PartitionSupEl p;
    // A good partition is read first, so that there is something to preserve. Its 3 * 2 lattice
    // explains the 6 nodes expected at the end.
    p.scan(Is("nsd=2> e=ElmB4n2D; div=[2,1]; grad=[1,1];"));
    const std::string before = qvtest::printed(p);
    ReportCapture cap;
    p.scan(Is(c.text));
    ASSERT_EQ(cap.reports().size(), 1u);
    // The location shows that these texts are well formed and pass the reader. They are refused
    // only when the lattice is computed from them.
    EXPECT_EQ(cap.last().location, "PartitionSupEl:: calcPartition()");
    EXPECT_EQ(cap.last().text, c.report);
    EXPECT_EQ(qvtest::printed(p), before);
    EXPECT_EQ(p.getNoNodes(), 6);
  }
  // The largest lattice that is not refused.
  PartitionSupEl p;
  // 10000 * 5000 points are exactly 50000000, so the bound itself is still allowed.
  p.scan(Is("nsd=2> e=ElmB4n2D; div=[9999,4999]; grad=[1,1];"));
  EXPECT_EQ(p.getNoNodes(), 50000000);
}

TEST(SupElPartition, OddDivisionsOfQuadraticTypesStop) {
  ReportCapture cap;
  PartitionSupEl p;
  // The mid-side nodes of a quadratic element lie on the odd lattice lines, so an element spans
  // two divisions and 3 cannot be divided among whole elements.
  p.scan(Is("nsd=2> e=ElmB8n2D; div=[3,2]; grad=[1,1];"));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "element type ElmB8n2D requires an even no of divisions (not 3)");
  EXPECT_FALSE(p.valid());
  // The preprocessor then refuses and leaves the grid alone.
  GridFE g;
  PreproSupEl pre;
  pre.geometry().scan(Is(">SupEl; >m=0> >e=ElmB4n2D; >b=; >nodes=[1(0 0)]+[2(1 0)]+[3(0 1)]+"
                         "[4(1 1)]; >sides=;"));
  pre.partition().scan(Is("nsd=2> e=ElmT6n2D; div=[3,2]; grad=[1,1];"));
  // The scan above has already reported the odd division. Clearing the capture makes sure that the
  // one report counted below comes from generateMesh.
  cap.clear();
  pre.generateMesh(g);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(g.getNoNodes(), 0);
}

TEST(SupElGrid, SixNodeNumberingExample) {
  const GridFE g = seGrid(">SupEl; >m=0> >e=ElmB4n2D; >b=; >nodes=[1(0 0)]+[2(2 0)]+[3(0 1)]+"
                          "[4(2 1)]; >sides=;",
                          "nsd=2> e=ElmB4n2D; div=[2,1]; grad=[1,1];");
  ASSERT_EQ(g.getNoNodes(), 6);
  // All six points lie on the boundary, and they are not numbered row by row: the lower row comes
  // first from left to right, then the corner (2,1), then the rest of the upper row. This is the
  // order to keep when the numbering code changes.
  const double x[6][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}, {1, 1}};
  for (int n = 1; n <= 6; ++n) {
    EXPECT_DOUBLE_EQ(g.getCoor(n, 1), x[n - 1][0]) << n;
    EXPECT_DOUBLE_EQ(g.getCoor(n, 2), x[n - 1][1]) << n;
  }
  // The local order is lower left, lower right, upper left, upper right. The second element has
  // (1,0), (2,0), (1,1), (2,1), which are the nodes 2, 3, 6, 4 of the table above.
  const int conn[2][4] = {{1, 2, 5, 6}, {2, 3, 6, 4}};
  for (int e = 1; e <= 2; ++e)
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(g.loc2glob(e, k), conn[e - 1][k - 1]);
  const GridFE one = seGrid(">SupEl; >m=0> >e=ElmB4n2D; >b=; >nodes=[1(0 0)]+[2(2 0)]+[3(0 1)]+"
                            "[4(2 1)]; >sides=;",
                            "nsd=2> e=ElmB4n2D; div=[1,1]; grad=[1,1];");
  // With a single element the same numbering gives (2,1) the number 3 and (0,1) the number 4, so
  // the last two entries appear swapped in the local order.
  const int single[4] = {1, 2, 4, 3};
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(one.loc2glob(1, k), single[k - 1]);
}

TEST(SupElGrid, TwoDimensionalTypesAreConformingAndPositive) {
  // A curved eight-node super element: every element type of the partition gives elements of
  // positive Jacobian whose areas sum to the super element's.
  const char* geometry = ">SupEl; >m=0> >e=ElmB8n2D; >b=[1( 4)]; >nodes=[1(0 0)]+[2(2 0)]+"
                         "[3(0 2)]+[4(2 2)]+[5(1 -0.2)]+[6(1 2.2)]+[7(-0.1 1)]+[8(2.1 1)]; "
                         ">sides=;";
  for (const char* t : {"ElmB4n2D", "ElmB8n2D", "ElmB9n2D", "ElmT3n2D", "ElmT6n2D"}) {
    // The element types of the two texts may differ: the eight-node type of the geometry bends the
    // region, and the type of the partition fills it. Divisions 4 and 6 are even, so the quadratic
    // types accept them too.
    const GridFE g =
        seGrid(geometry, (std::string("nsd=2> e=") + t + "; div=[4,6]; grad=[1.3,-1.2];").c_str());
    // This must come first, because seMinDetJ returns a large positive number for a grid without
    // elements.
    ASSERT_GT(g.getNoElms(), 0) << t;
    EXPECT_GT(seMinDetJ(g), 0) << t;
    // The indicator on side 4 (eta = -1) marks the 5 nodes of the lower edge.
    int marked = 0;
    for (int n = 1; n <= g.getNoNodes(); ++n)
      marked += g.boNode(n, 1) ? 1 : 0;
    // Four divisions along the lower edge give five lattice points there. The count is the same
    // for each type, since mid-side nodes take lattice points as well.
    EXPECT_EQ(marked, 5) << t;
  }
  // Square cells: the triangles take the diagonal (j,k+1)-(j+1,k), the six-node blocks
  // (j,k)-(j+2,k+2).
  const char* square =
      ">SupEl; >m=0> >e=ElmB4n2D; >b=; >nodes=[1(0 0)]+[2(1 0)]+[3(0 1)]+[4(1 1)]; >sides=;";
  const GridFE t3 = seGrid(square, "nsd=2> e=ElmT3n2D; div=[1,1]; grad=[1,1];");
  // The corners are numbered 1 at (0,0), 2 at (1,0), 3 at (1,1) and 4 at (0,1), as in the
  // single-element example. The triangle 1, 2, 4 therefore has its long side from (1,0) to (0,1).
  EXPECT_EQ(t3.loc2glob(1, 1), 1);
  EXPECT_EQ(t3.loc2glob(1, 2), 2);
  EXPECT_EQ(t3.loc2glob(1, 3), 4);
  const GridFE t6 = seGrid(square, "nsd=2> e=ElmT6n2D; div=[2,2]; grad=[1,1];");
  // The second corner of the first triangle is the far corner (1,1), so this block is cut along
  // the other diagonal. Checking coordinates keeps the test independent of the node numbers.
  EXPECT_EQ(t6.getCoor(t6.loc2glob(1, 2), 1), 1.0);
  EXPECT_EQ(t6.getCoor(t6.loc2glob(1, 2), 2), 1.0);
}

TEST(SupElGrid, ThreeDimensionalCountsAndPositiveJacobians) {
  // ElmB20n3D with [2,2,4] stacks two elements that share a face of 8 nodes: 2 * 20 - 8 = 32. Its
  // bottom has 8 nodes, as the centre of the face is no node. ElmT4n3D with [3,2,2] has 12 cells
  // of five tetrahedra, thus 60. Such a split puts crossing diagonals on opposite faces, so
  // neighbouring cells need mirrored splits to agree on their common face.
  const struct {
    const char* type;
    const char* div;
    int nodes, elements, bottom;
  } cases[] = {
      {"ElmB8n3D", "[2,3,2]", 36, 12, 12}, {"ElmB20n3D", "[2,2,4]", 32, 2, 8},
      {"ElmB27n3D", "[2,4,2]", 45, 2, 15}, {"ElmT4n3D", "[1,1,1]", 8, 5, 4},
      {"ElmT4n3D", "[2,1,1]", 12, 10, 6}, // both splits
      {"ElmT4n3D", "[3,2,2]", 36, 60, 12},
  };
  for (const auto& c : cases) {
    const GridFE g = seGrid(
        (std::string(">SupEl; >m=0> >e=ElmB8n3D; >b=[1( 6)]; ") + seHexNodes + " >sides=;").c_str(),
        (std::string("nsd=3> e=") + c.type + "; div=" + c.div + "; grad=[1,1.2,1];").c_str());
    EXPECT_EQ(g.getNoNodes(), c.nodes) << c.type << c.div;
    EXPECT_EQ(g.getNoElms(), c.elements) << c.type << c.div;
    EXPECT_GT(seMinDetJ(g), 0) << c.type << c.div;
    // Every node is used, and the indicator of side 6 marks the bottom layer only.
    std::vector<int> used(static_cast<size_t>(g.getNoNodes()) + 1, 0);
    for (int e = 1; e <= g.getNoElms(); ++e)
      for (int k = 1; k <= g.getNoNodesInElm(e); ++k)
        ++used[static_cast<size_t>(g.loc2glob(e, k))];
    int marked = 0;
    for (int n = 1; n <= g.getNoNodes(); ++n) {
      EXPECT_GT(used[static_cast<size_t>(n)], 0) << c.type << " node " << n;
      marked += g.boNode(n, 1) ? 1 : 0;
    }
    // Together with the table this count shows that no node above the bottom layer is marked, for
    // instance 3 * 4 = 12 nodes for the division [2,3,2].
    EXPECT_EQ(marked, c.bottom) << c.type << c.div;
  }
  // Divisions 1,1,1 of a cube: eight boundary nodes in scan order, one element.
  const GridFE cube = seGrid(">SupEl; >m=0> >e=ElmB8n3D; >nodes= [1(0 0 0)]+[2(1 0 0)]+"
                             "[3(0 1 0)]+[4(1 1 0)]+[5(0 0 1)]+[6(1 0 1)]+[7(0 1 1)]+[8(1 1 1)];"
                             " >sides=;",
                             "nsd=3> e=ElmB8n3D; div=[1,1,1]; grad=[1,1,1];", 0);
  for (int k = 1; k <= 8; ++k)
    EXPECT_EQ(cube.loc2glob(1, k), k);
  const GridFE c2 = seGrid(">SupEl; >m=0> >e=ElmB8n3D; >nodes= [1(0 0 0)]+[2(1 0 0)]+"
                           "[3(0 1 0)]+[4(1 1 0)]+[5(0 0 1)]+[6(1 0 1)]+[7(0 1 1)]+[8(1 1 1)];"
                           " >sides=;",
                           "nsd=3> e=ElmB8n3D; div=[2,2,2]; grad=[1,1,1];", 0);
  // With two divisions per direction the centre is the only interior point of the 27. It gets
  // number 1 because interior nodes are numbered before those on the boundary.
  EXPECT_DOUBLE_EQ(c2.getCoor(1, 1), 0.5);
  EXPECT_DOUBLE_EQ(c2.getCoor(1, 2), 0.5);
  EXPECT_DOUBLE_EQ(c2.getCoor(1, 3), 0.5);
}

TEST(SupElGrid, MismatchedTypesAreRefused) {
  // The capture has to exist before seGrid runs, as the report is made inside it. Both texts are
  // readable by themselves; only generateMesh sees that a two-dimensional geometry meets a
  // three-dimensional partition, and it names the type of the partition.
  ReportCapture cap;
  const GridFE g = seGrid(">SupEl; >m=0> >e=ElmB4n2D; >b=; >nodes=[1(0 0)]; >sides=;",
                          "nsd=3> e=ElmB8n3D; div=[1,1,1]; grad=[1,1,1];");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, " element type ElmB8n3D not implemented");
  EXPECT_EQ(g.getNoNodes(), 0);
}

TEST(SupElText, VerboseScansTellWhatTheyRead) {
  // At this level the scans write what they read to standard output, which the captures below
  // collect.
  qvtest::SetForScope<int> talk(verbose, 2);
  {
    // The inner block ends this capture before the next one starts, so the geometry's expected
    // text does not contain the partition's output.
    qvtest::CaptureStdout out;
    PartitionSupEl p;
    p.scan(Is("nsd=2> e=ElmB8n2D; div=[4,2]; grad=[1,1.5];"));
    EXPECT_EQ(out.text(), "SupEl partition: nsd=2 element type \"ElmB8n2D\" divisions=(4,2)\n"
                          "grading=(1,1.5)\n\n");
  }
  qvtest::CaptureStdout out;
  GeometrySupEl g;
  g.setNBoInd(1);
  g.scan(Is(">SupEl; >m=1> >e=ElmB4n2D; >b= [1( 3 4)]; >nodes= [1(0 0)]+[2(2 0)]+[3(0 1)]"
            "+[4(2 1)]; >sides=[2(3 4)];"));
  // The geometry output puts all nodes on one line and ends without a line break, unlike the
  // printed form of the same object and unlike the partition output above, which ends with an
  // empty line.
  EXPECT_EQ(out.text(), "SupEl geometry: read material no.=1 element type \"ElmB4n2D\"\n"
                        "   boundary indicators:  3 4\n"
                        "  nodes=[1(0 0)]+[2(2 0)]+[3(0 1)]+[4(2 1)]\n"
                        "  sides=[2(3 4)]");
}
