// The box preprocessor: the texts of geometry and partition, box grids of every kind, grading,
// and the splitting of boxes into triangles, tetrahedra and prisms.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "GridTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "fem/GridFE.h"
#include "la/LaTestUtil.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/PreproBox.h"

namespace {

// A row of a table of box or partition texts: the text, the description as print writes it when
// the text is taken (else null), and the refusal's reason (else null).
struct TextRow {
  const char* text;
  const char* taken;
  // A row sets exactly one of taken and problem. The table check branches on taken alone and
  // otherwise joins problem to a std::string, so a row with both null would append a null pointer.
  const char* problem;
};

// Reads each row's text over the description read from before: a taken text prints as the row
// says and reads back from its print; a refused one gives the one report of location, naming
// the text ("the box text", say) and its reason, and leaves the description (what) as it was.
template <class Description, std::size_t N>
void expectTextTable(const TextRow (&rows)[N], const char* before, const char* location,
                     const char* kind, const char* what) {
  // The reference for a refused text is the print of a second object that read the same earlier
  // text, so the check does not depend on how print spells that text.
  Description unchanged;
  unchanged.scan(Is(before));
  for (const TextRow& c : rows) {
    SCOPED_TRACE(c.text);
    // A fresh object for each row keeps the rows independent. The earlier text is read before the
    // capture is created, so cap is left with the reports of the row's own text.
    Description D;
    D.scan(Is(before));
    ReportCapture cap;
    D.scan(Is(c.text));
    if (c.taken) {
      // The streamed part is evaluated when the expectation fails, so last() is not asked of an
      // empty capture.
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      EXPECT_EQ(std::string(D.print().c_str()), c.taken);
      Description Q; // the printed text reads back
      Q.scan(Is(D.print()));
      EXPECT_EQ(std::string(Q.print().c_str()), c.taken);
      continue;
    }
    // The lines below read the last report, so one must exist. On failure ASSERT leaves this
    // helper, and the remaining rows of the table are not checked.
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, location);
    // For the row "d=2x [0,40]x[0,20]" of the box table this gives: the box text "d=2x
    // [0,40]x[0,20]": the dimension d is "2x", not a whole number; the geometry is not changed.
    EXPECT_EQ(cap.last().text, std::string(kind) + " \"" + c.text + "\": " + c.problem + "; " +
                                   what + " is not changed");
    EXPECT_EQ(std::string(D.print().c_str()), std::string(unchanged.print().c_str()));
  }
}

using qvtest::boxGrid;
using qvtest::twiceSignedArea123;

// Six times the signed volume of tetrahedron e.
double signedVolume(const GridFE& g, int e) {
  // Row k holds the edge from local node 1 to local node k + 2, so the rows are the edges to nodes
  // 2, 3 and 4. The determinant of the three edges is six times the volume.
  double v[3][3];
  const int o = g.loc2glob(e, 1);
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 3; ++d)
      v[k][d] = g.getCoor(g.loc2glob(e, k + 2), d + 1) - g.getCoor(o, d + 1);
  // The sign depends on the order of the nodes. The callers take the absolute value and divide by
  // 6, so they test the volume filled and not the orientation.
  return v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
         v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
         v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
}

} // namespace

// No menu answer is set between define and scan, so the grid comes from the defaults of the menu
// items. The expected numbers must follow if those defaults change.
TEST(PreproBox, DefaultMenuAnswers) {
  latest::FakeCommandLine commandLine;
  MenuSystem menu;
  menu.init("Test", "TEST");
  PreproBox p;
  p.define(menu, 1);
  p.scan(menu);
  GridFE g;
  p.generateMesh(g);
  // 17 x 9 nodes and 16 x 8 linear elements. Nodes are numbered along x first, so row j starts at
  // node 1 + 17 * (j - 1), which is how the lines below pick their nodes.
  EXPECT_EQ(g.getNoNodes(), 153);
  EXPECT_EQ(g.getNoElms(), 128);
  EXPECT_EQ(g.getElmType(1), String("ElmTensorProd1"));
  // The grading in direction 2 makes the spacing uneven, so the mesh is not uniform and the grid
  // carries no lattice.
  EXPECT_FALSE(g.hasUniformMesh());
  EXPECT_TRUE(g.getLattice() == nullptr);
  // Direction 2 (9 nodes, grading 1.2) crowds towards y = 0 and y = 1.
  const double first = g.getCoor(1 + 17, 2) - g.getCoor(1, 2);
  // The spacing between rows 5 and 6, just above the centre line, to compare with the spacing
  // between rows 1 and 2 at the edge.
  const double middle = g.getCoor(1 + 17 * 5, 2) - g.getCoor(1 + 17 * 4, 2);
  EXPECT_LT(first, middle);
  EXPECT_EQ(g.getCoor(153, 2), 1.0);
  // Row 5 of 9 is the middle one. The grading treats both halves alike, so it stays at y = 0.5
  // however strong the grading is.
  EXPECT_NEAR(g.getCoor(1 + 17 * 4, 2), 0.5, 1e-15);
  EXPECT_NEAR(g.getCoor(2, 1), 1.0 / 16, 1e-15);
}

TEST(PreproBox, TextForms) {
  GeometryBox G;
  PartitionBox P;
  // Nothing has been scanned yet, so this is what fresh objects print. The partition part uses
  // elm_tp=, while print() further down writes element_type=.
  EXPECT_EQ(qvtest::printed(G) + qvtest::printed(P),
            " d=2 [-1,1]x[-1.5,3]\n d=2, elm_tp=ElmTensorProd1 div=[4,3] grading=[1,1.5]\n");
  G.scan(Is("d=2, domain: [0,1]x[-2,3.5]"));
  EXPECT_EQ(std::string(G.print().c_str()), "  d=2 [0,1]x[-2,3.5] ");
  P.scan(Is("d=2, elm_tp=ElmB9n2D div=[4,6], grading=[1,-1.5]"));
  // Nine nodes in two dimensions are 3 x 3, hence 3 nodes per direction. The divisions 4 and 6 are
  // multiples of 2, as such an element needs, and the negative grading is kept with its sign.
  EXPECT_EQ(P.getNodesPerDir(), 3);
  const String text = P.print();
  EXPECT_EQ(std::string(text.c_str()),
            "  d=2 element_type=ElmB9n2D  div=[4,6] , grading=[1,-1.5] ");
  PartitionBox Q;
  Q.scan(Is(text));
  EXPECT_EQ(std::string(Q.print().c_str()), std::string(text.c_str()));
  // The same object is scanned again and takes the new description in place of the old. Six
  // divisions suit 4 nodes per direction, as each element spans 3 of them, and a grading that is
  // left out counts as 1.
  Q.scan(Is("d=1 e=ElmTensorProd3 div=[6]"));
  EXPECT_EQ(Q.getNodesPerDir(), 4);
  EXPECT_EQ(Q.getGrading(1), 1.0);
  EXPECT_FALSE(Q.triangularElmType());
  Q.scan(Is("d=2 e=OrthoDKTElm div=[2,2]"));
  EXPECT_TRUE(Q.triangularElmType());
  Q.scan(Is("d=3 e=ElmBT6n3D div=[2,2,2]"));
  EXPECT_TRUE(Q.prismElmType());
}

// Faults of meaning, such as an element type that does not fit the divisions, throw after the
// report. Faults of syntax in the tables below are reported and the scan returns.
TEST(PreproBox, PartitionFaultsAreFatal) {
  ReportCapture cap;
  PartitionBox P;
  // An element with 3 nodes per direction covers two intervals, so 3 divisions in direction 1
  // would leave half an element over.
  EXPECT_THROW(P.scan(Is("d=2 e=ElmB9n2D div=[3,4]")), QvException);
  EXPECT_EQ(cap.last().location, "PartitionBox::scan");
  EXPECT_EQ(cap.last().text,
            "You have chosen an element type with 3 nodes in each\nspace direction. The no of "
            "divisions must then be a\nmultiple of 2. Your choice 3 (no of divisions in x1-\n"
            "direction) does not fulfill that requirement. Recall that\nthe number of divisions "
            "is the number of intervals between\nthe nodes (in a space direction).");
  EXPECT_THROW(P.scan(Is("d=2 e=ElmB8n2D div=[3,4]")), QvException);
  EXPECT_EQ(cap.last().text, "element type=\"ElmB8n2D\" cannot be handled by the box preprocessor");
  // Zero divisions and a zero grading are stopped in the same way as the element faults above.
  EXPECT_THROW(P.scan(Is("d=1 e=ElmB2n1D div=[0]")), QvException);
  EXPECT_THROW(P.scan(Is("d=1 e=ElmB2n1D div=[2] grading=[0]")), QvException);
  EXPECT_EQ(P.getNoSpaceDim(), 0); // nothing was taken
  GeometryBox G;
  // One interval for d=2 is reported without a throw. The box stays without a valid description,
  // which ok() shows.
  G.scan(Is("d=2 [0,1]"));
  EXPECT_EQ(cap.last().location, "GeometryBox::scan");
  EXPECT_FALSE(G.ok());
  // Copy construction works even from this unset box, whereas assignment ends in a fatal report.
  // Code that needs a second box has to construct it.
  GeometryBox copy(G);
  EXPECT_THROW(copy = G, QvException);
  EXPECT_EQ(cap.last().text, "Not impl.");
}

// The box text is read whole: a number ends where its syntax ends, there are exactly d
// intervals joined by 'x' and nothing after them; the forms the docs and print write are kept.
TEST(PreproBox, GeometryTextsAreReadWhole) {
  // Several rows end a number with the capital letter O in place of a zero, as in "2O"; retyping
  // them as digits would make the texts valid. The part after "found" quotes the rest of the text
  // from the point where reading stopped. For "nd=3" that starts at the '=', since a word before
  // the first interval is passed over, as "domain:" is.
  const TextRow cases[] = {
      {"d=2 [0,40]x[0,20]", "  d=2 [0,40]x[0,20] ", nullptr},
      {"d=2, domain: [0,40]x[0,20]", "  d=2 [0,40]x[0,20] ", nullptr},
      {"d=2 [0, 40] x [0, 20]", "  d=2 [0,40]x[0,20] ", nullptr},
      {"dd=2 [0,40]x[0,20]", "  d=2 [0,40]x[0,20] ", nullptr},
      {" d=2 [0,4e1]x[.0,2.0e+1] ", "  d=2 [0,40]x[0,20] ", nullptr},
      {"d=1 [40.,.5e2]", "  d=1 [40,50] ", nullptr},
      // A key in another case, and 'x' in either case.
      {"D=2 [0,40]X[0,20]", "  d=2 [0,40]x[0,20] ", nullptr},
      {"d=3 [0,40]X[0,20]x[0,5]", "  d=3 [0,40]x[0,20]x[0,5] ", nullptr},
      {"d=2 [0,40]x[0,20]X[0,5]", nullptr, "\"X[0,5]\" follows the 2 intervals of a box of d=2"},
      {"d=2 D=3 [0,40]x[0,20]", nullptr, "\"D=\" is given twice (the dimension d=)"},
      {"d=2 [0,40]x[0,2O]", nullptr,
       "number 2 of the bounds of interval 2 is \"2O\", not a number"},
      {"d=2 [0,4O]x[0,20]", nullptr,
       "number 2 of the bounds of interval 1 is \"4O\", not a number"},
      {"d=2 [0,40x]x[0,20]", nullptr,
       "number 2 of the bounds of interval 1 is \"40x\", not a number"},
      {"d=2 [0,40]x[0,20]x[0,5]", nullptr, "\"x[0,5]\" follows the 2 intervals of a box of d=2"},
      {"d=2 d=3 [0,40]x[0,20]", nullptr, "\"d=\" is given twice (the dimension d=)"},
      {"d=2 d = 3 [0,40]x[0,20]", nullptr, "\"d=\" is given twice (the dimension d=)"},
      {"d=2 nd=3 [0,40]x[0,20]", nullptr,
       "expected the first interval [a,b] after d=2, found \"=3 [0,40]x[0,20]\""},
      {"d=2 3 [0,40]x[0,20]", nullptr,
       "expected the first interval [a,b] after d=2, found \"3 [0,40]x[0,20]\""},
      {"d=2 [0,40,60]x[0,20]", nullptr,
       "the bounds of interval 1 hold more than 2 numbers, found \",60]x[0,20]\""},
      {"d=2 [0,40]x[0,20] junk", nullptr,
       "\"junk\" follows the last interval, where the text ends"},
      {"d=2.5 [0,40]x[0,20]", nullptr, "the dimension d is \"2.5\", not a whole number"},
      {"d=2x [0,40]x[0,20]", nullptr, "the dimension d is \"2x\", not a whole number"},
      {"d=2 [0,40][0,20]", nullptr, "expected 'x' between intervals 1 and 2, found \"[0,20]\""},
      {"d=2 [0 40]x[0 20]", nullptr,
       "expected ',' after number 1 of the bounds of interval 1, found \"40]x[0 20]\""},
      {"d=2 (0,40)x(0,20)", nullptr,
       "expected the first interval [a,b] after d=2, found \"(0,40)x(0,20)\""},
      {"d=2 [0,40]x[0]", nullptr, "the bounds of interval 2 hold 1 number, not 2"},
      {"d=2 []x[0,20]", nullptr,
       "number 1 of the bounds of interval 1 is missing, found \"]x[0,20]\""},
      {"d=2 [0;40]x[0;20]", nullptr,
       "expected ',' after number 1 of the bounds of interval 1, found \";40]x[0;20]\""},
      {"d=2 ", nullptr, "expected the first interval [a,b] after d=2, found the end of the text"},
      {"d=2, domain:", nullptr,
       "expected the first interval [a,b] after d=2, found the end of the text"},
      {"d2 [0,40]x[0,20]", nullptr,
       "expected '=' after \"d2\" (the dimension d=), found \"[0,40]x[0,20]\""},
  };
  // The earlier box has one dimension and the refused rows have d=2 or a damaged dimension, so a
  // text that was taken in part before its fault was met would show in the print.
  expectTextTable<GeometryBox>(cases, "d=1 [0,2]", "GeometryBox::scan", "the box text",
                               "the geometry");
}

TEST(PreproBox, PartitionTextsAreReadWhole) {
  // The messages name a key as the text spells it, for example "GRADING=". A second "div=" is
  // reported as given twice, but "divisions=" or "nel=" in the same place is reported as standing
  // where the gradings belong, and a second "grading=" counts as text after the end.
  const TextRow cases[] = {
      {"d=2 e=ElmT3n2D div=[32,16] grading=[1,1]",
       "  d=2 element_type=ElmT3n2D  div=[32,16] , grading=[1,1] ", nullptr},
      {"d=2, elm_tp=ElmTensorProd1 div=[16,8], grading=[1,1.2]",
       "  d=2 element_type=ElmTensorProd1  div=[16,8] , grading=[1,1.2] ", nullptr},
      {"  d=2 element_type=ElmT3n2D  div=[4,3] , grading=[1,1.5] ",
       "  d=2 element_type=ElmT3n2D  div=[4,3] , grading=[1,1.5] ", nullptr},
      {"d=2 e=ElmT3n2D  div=[ 32 , 16 ] , grading=[ 1 , 2.0e+0 ] ",
       "  d=2 element_type=ElmT3n2D  div=[32,16] , grading=[1,2] ", nullptr},
      {"d=2 e=ElmB4n2D div=[32,16] g=[1,.5]",
       "  d=2 element_type=ElmB4n2D  div=[32,16] , grading=[1,0.5] ", nullptr},
      {"d=2 e=ElmT3n2D div=[32,16]", "  d=2 element_type=ElmT3n2D  div=[32,16] , grading=[1,1] ",
       nullptr},
      {"d=2 e=ElmB4n2D [4,2] [0.8,1.4]",
       "  d=2 element_type=ElmB4n2D  div=[4,2] , grading=[0.8,1.4] ", nullptr},
      {"d=3 et=ElmB8n3D divisions=[2,2,2] gradings=[1,1,1]",
       "  d=3 element_type=ElmB8n3D  div=[2,2,2] , grading=[1,1,1] ", nullptr},
      // Keys in another case: the gradings' key begins with 'g' in either case.
      {"D=2 E=ElmT3n2D DIV=[32,16] GRADING=[1,2]",
       "  d=2 element_type=ElmT3n2D  div=[32,16] , grading=[1,2] ", nullptr},
      {"d=2 e=ElmT3n2D div=[32,16] Grading=[1,2]",
       "  d=2 element_type=ElmT3n2D  div=[32,16] , grading=[1,2] ", nullptr},
      {"d=2 e=ElmT3n2D div=[32,16] G=[1,2]",
       "  d=2 element_type=ElmT3n2D  div=[32,16] , grading=[1,2] ", nullptr},
      {"d=2 e=ElmT3n2D GRADING=[1,2]", nullptr,
       "the divisions div=[...] are missing: the list of \"GRADING=\" stands first"},
      {"d=2 e=ElmT3n2D div=[32 16] grading=[1,1]", nullptr,
       "expected ',' after number 1 of the divisions, found \"16] grading=[1,1]\""},
      {"d=2 e=ElmT3n2D div=(32,16) grading=[1,1]", nullptr,
       "expected '[' to open the divisions, found \"(32,16) grading=[1,1]\""},
      {"d=2 e=ElmT3n2D div=[32] grading=[1,1]", nullptr, "the divisions hold 1 number, not 2"},
      {"d=2 e=ElmT3n2D div=[32,16,8] grading=[1,1]", nullptr,
       "the divisions hold more than 2 numbers, found \",8] grading=[1,1]\""},
      {"d=2 e=ElmT3n2D div=[32,16.5] grading=[1,1]", nullptr,
       "number 2 of the divisions is \"16.5\", not a whole number"},
      {"d=2 e=ElmT3n2D div=[32.9,16] grading=[1,1]", nullptr,
       "number 1 of the divisions is \"32.9\", not a whole number"},
      {"d=2 e=ElmT3n2D div=[32,16x] grading=[1,1]", nullptr,
       "number 2 of the divisions is \"16x\", not a whole number"},
      {"d=2 e=ElmT3n2D div=[32,1O] grading=[1,1]", nullptr,
       "number 2 of the divisions is \"1O\", not a whole number"},
      {"d=2 e=ElmT3n2D div=[32,16] grading=[1,1] junk", nullptr,
       "\"junk\" follows the gradings, where the text ends"},
      {"d=2 e=ElmT3n2D div[32,16] grading=[1,1]", nullptr,
       "expected '=' after \"div\" (the key of a list (div= or grading=)), found "
       "\"[32,16] grading=[1,1]\""},
      {"d=2 e=ElmT3n2D div=[32,16] div=[8,4] grading=[1,1]", nullptr,
       "\"div=\" is given twice (the divisions div=)"},
      {"d=2 e=ElmT3n2D div=[32,16] divisions=[8,4]", nullptr,
       "\"divisions=\" follows the divisions, where the gradings grading=[...] or the end "
       "belong"},
      {"d=2 d=3 e=ElmT3n2D div=[32,16]", nullptr, "\"d=\" is given twice (the dimension d=)"},
      {"d=2 e=ElmT3n2D e=ElmB4n2D div=[32,16]", nullptr,
       "\"e=\" is given twice (the element type e=)"},
      {"d=2 e=ElmT3n2D div=[32,16] nel=[8,4]", nullptr,
       "\"nel=\" follows the divisions, where the gradings grading=[...] or the end belong"},
      {"d=2 e=ElmT3n2D div=[32;16] grading=[1,1]", nullptr,
       "expected ',' after number 1 of the divisions, found \";16] grading=[1,1]\""},
      {"d=2 e=ElmT3n2D grading=[1,1]", nullptr,
       "the divisions div=[...] are missing: the list of \"grading=\" stands first"},
      {"d=2 e=ElmT3n2D div=[32,16] grading=[1 2]", nullptr,
       "expected ',' after number 1 of the gradings, found \"2]\""},
      {"d=2 e=ElmT3n2D div=[32,16] grading=(1,2)", nullptr,
       "expected '[' to open the gradings, found \"(1,2)\""},
      {"d=2 e=ElmT3n2D div=[32,16] grading=[1,2,3]", nullptr,
       "the gradings hold more than 2 numbers, found \",3]\""},
      {"d=2 e=ElmT3n2D div=[32,16] grading=[1,2x]", nullptr,
       "number 2 of the gradings is \"2x\", not a number"},
      {"d=2 e=ElmT3n2D div=[32,16] grading=[1,1O]", nullptr,
       "number 2 of the gradings is \"1O\", not a number"},
      {"d=2 e=ElmT3n2D div=[32,16] grading=[1,2] grading=[1,1]", nullptr,
       "\"grading=[1,1]\" follows the gradings, where the text ends"},
      {"d=2 e=ElmT3n2D div=[32,16] grading[1,2]", nullptr,
       "expected '=' after \"grading\" (the key of a list (div= or grading=)), found "
       "\"[1,2]\""},
      {"d=1 e=ElmB2n1D div=[4O] grading=[1]", nullptr,
       "number 1 of the divisions is \"4O\", not a whole number"},
      {"d=3 e=ElmT4n3D div=[4,4 4] grading=[1,1,1]", nullptr,
       "expected ',' after number 2 of the divisions, found \"4] grading=[1,1,1]\""},
      {"d=3 e=ElmT4n3D div=[4,4] grading=[1,1,1]", nullptr, "the divisions hold 2 numbers, not 3"},
  };
  // The earlier partition has one dimension and 2 divisions. This differs from the refused rows,
  // including the one with d=1, so a partial change would be seen.
  expectTextTable<PartitionBox>(cases, "d=1 e=ElmB2n1D div=[2]", "PartitionBox::scan",
                                "the partition text", "the partition");
}

// A text that was refused leaves no box to mesh: generating then makes no grid and says why.
TEST(PreproBox, RefusedTextsMakeNoGrid) {
  // The type of the list is deduced from the first tuple, which is why that one is spelled out and
  // the second is plain braces. Each pair spoils one of the two texts, so the message must name
  // the right part.
  for (const auto& [geometry, partition, which] :
       {std::tuple<const char*, const char*, const char*>{"d=2 [0,1]x[0,1O]",
                                                          "d=2 e=ElmB4n2D div=[2,2]", "geometry"},
        {"d=2 [0,1]x[0,1]", "d=2 e=ElmB4n2D div=[2,2x]", "partition"}}) {
    ReportCapture cap;
    PreproBox p;
    p.geometry().scan(Is(geometry));
    p.partition().scan(Is(partition));
    GridFE g;
    p.generateMesh(g);
    // The first report comes from the refused scan and the second from generateMesh, which checks
    // that both parts are known before it touches the grid.
    ASSERT_EQ(cap.reports().size(), 2u);
    EXPECT_EQ(cap.last().text, std::string("the ") + which +
                                   " of the box is not known (its text was refused or not given); "
                                   "no grid is made");
    EXPECT_EQ(g.getNoNodes(), 0);
  }
}

TEST(PreproBox, ReversedOrEmptyIntervalsAreRefused) {
  // A box needs lower < upper in every direction (its elements would have det J <= 0): a box
  // that does not is reported and leaves the geometry as it was; the widest and the narrowest
  // intervals that are boxes still are.
  const struct {
    const char* text;
    const char* message; // null: taken
  } cases[] = {
      {"d=1 [40,0]", "the interval [40,0] of direction 1 of the box is reversed"},
      {"d=1 [3,3]", "the interval [3,3] of direction 1 of the box is empty"},
      {"d=2 [0,40]x[20,0]", "the interval [20,0] of direction 2 of the box is reversed"},
      {"d=2 [0,0]x[0,20]", "the interval [0,0] of direction 1 of the box is empty"},
      {"d=3 [0,1]x[0,1]x[1,0]", "the interval [1,0] of direction 3 of the box is reversed"},
      {"d=3 [0,1]x[2,2]x[0,1]", "the interval [2,2] of direction 2 of the box is empty"},
      {"d=2 [-1e300,1e300]x[0,1e-300]", nullptr},
      {"d=3 [-2,-1]x[0,1e-12]x[5,6]", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    GeometryBox G;
    G.scan(Is("d=1 [0,2]"));
    ReportCapture cap;
    G.scan(Is(c.text));
    if (!c.message) {
      EXPECT_TRUE(cap.empty());
      // This looks at the last direction alone. In the first taken row that is [0,1e-300], so a
      // width that small must survive the reading and not be treated as empty.
      EXPECT_GT(G.getMax(G.getNoSpaceDim()), G.getMin(G.getNoSpaceDim()));
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "GeometryBox::scan");
    // The message here starts with the interval and does not quote the box text, so these rows
    // cannot go through expectTextTable, which expects the quoted form.
    EXPECT_EQ(cap.last().text, std::string(c.message) +
                                   "; a box needs lower < upper in every direction; the geometry "
                                   "is not changed");
    EXPECT_EQ(std::string(G.print().c_str()), "  d=1 [0,2] ");
  }
}

TEST(PreproBox, OneDimensionalGrid) {
  GridFE g = boxGrid("d=1 [0,2]", "d=1 e=ElmB2n1D div=[10] grading=[1]");
  ASSERT_EQ(g.getNoNodes(), 11);
  EXPECT_EQ(g.getNoElms(), 10);
  for (int n = 1; n <= 11; ++n)
    EXPECT_NEAR(g.getCoor(n, 1), 0.2 * (n - 1), 1e-14);
  // Indicator 1 is the upper end of direction 1 and indicator 2 the lower end, so the last node,
  // 11, carries 1 and the first node carries 2.
  EXPECT_EQ(g.getBoIndName(1), String("x1=2"));
  EXPECT_EQ(g.getBoIndName(2), String("x1=0"));
  EXPECT_TRUE(g.boNode(11, 1));
  EXPECT_TRUE(g.boNode(1, 2));
  // Without an indicator, boNode asks whether the node lies on the boundary at all; node 5 is an
  // inner one.
  EXPECT_FALSE(g.boNode(5));
  EXPECT_TRUE(g.isLattice());
}

TEST(PreproBox, Grading) {
  // A negative grading crowds the nodes towards the upper end alone. With exponent 2 over 8
  // divisions node j lies at the root of (j - 1) / 8, so the first interval is about 0.354 long
  // and the last about 0.065.
  GridFE g = boxGrid("d=1 [0,1]", "d=1 e=ElmB2n1D div=[8] grading=[-2]");
  for (int j = 1; j <= 9; ++j)
    EXPECT_NEAR(g.getCoor(j, 1), std::sqrt((j - 1) / 8.0), 1e-14);
  // Grading 1 must return the coordinate unchanged to the last bit, hence EXPECT_EQ.
  EXPECT_EQ(PreproBox::meshGrading1D(0.3, 0, 1, 1), 0.3);
  // A positive grading works on each half by itself. 0.75 lies half way through the upper half,
  // the root of 0.5 is about 0.707, and 0.5 + 0.5 * 0.707 gives about 0.854, closer to the end.
  // The midpoint stays where it is, as the next line checks with exponent 3.
  EXPECT_NEAR(PreproBox::meshGrading1D(0.75, 0, 1, 2), 0.5 + 0.5 * std::sqrt(0.5), 1e-15);
  EXPECT_EQ(PreproBox::meshGrading1D(0.5, 0, 1, 3), 0.5);
}

TEST(PreproBox, BoxElementsInTensorOrder) {
  GridFE g = boxGrid("d=2 [0,4]x[0,2]", "d=2 e=ElmB9n2D div=[4,2]");
  EXPECT_EQ(g.getNoNodes(), 15);
  EXPECT_EQ(g.getNoElms(), 2);
  // A row has 5 nodes. The second element starts at node 3, the column it shares with the first,
  // and takes three nodes from each of the three rows: 3 to 5, 8 to 10 and 13 to 15.
  const int second[9] = {3, 4, 5, 8, 9, 10, 13, 14, 15};
  for (int k = 1; k <= 9; ++k)
    EXPECT_EQ(g.loc2glob(2, k), second[k - 1]);
  EXPECT_TRUE(g.hasUniformMesh());
  EXPECT_TRUE(g.getLattice() == nullptr); // no lattice for quadratic boxes
  ReportCapture cap;
  // Six divisions at 3 per element give 2 elements on 7 nodes. The element type is accepted, with
  // a warning that 4 nodes per direction is not tested.
  GridFE cubic = boxGrid("d=1 [0,1]", "d=1 e=ElmTensorProd3 div=[6]");
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.last().text, "s=PartitionBox::n1D=4, not tested");
  EXPECT_EQ(cubic.getNoElms(), 2);
  EXPECT_EQ(cubic.loc2glob(2, 4), 7);
}

TEST(PreproBox, TrianglesCounterClockwise) {
  GridFE g = boxGrid("d=2 [0,1]x[0,1]", "d=2 e=ElmT3n2D div=[4,4] grading=[1,1]");
  EXPECT_EQ(g.getNoNodes(), 25);
  EXPECT_EQ(g.getNoElms(), 32);
  EXPECT_EQ(g.getElmType(1), String("ElmT3n2D"));
  double area = 0;
  for (int e = 1; e <= 32; ++e) {
    // Positive areas that add up to the area of the square show that the triangles are turned the
    // right way and cover it without overlap or gap.
    EXPECT_GT(twiceSignedArea123(g, e), 0) << e;
    area += twiceSignedArea123(g, e) / 2;
  }
  EXPECT_NEAR(area, 1.0, 1e-14);
  // Square cells: both diagonals are equally long, the second split is taken.
  EXPECT_EQ(g.loc2glob(1, 1), 1);
  EXPECT_EQ(g.loc2glob(1, 2), 2);
  EXPECT_EQ(g.loc2glob(1, 3), 6);
  EXPECT_EQ(g.loc2glob(2, 1), 7);
  EXPECT_EQ(g.loc2glob(2, 2), 6);
  EXPECT_EQ(g.loc2glob(2, 3), 2);
  GridFE q = boxGrid("d=2 [0,1]x[0,1]", "d=2 e=ElmT6n2D div=[2,2]");
  ASSERT_EQ(q.getNoElms(), 2);
  EXPECT_EQ(q.getElmType(1), String("ElmT6n2D"));
  EXPECT_GT(twiceSignedArea123(q, 1), 0);
  EXPECT_GT(twiceSignedArea123(q, 2), 0);
  // The cell has nodes 1 to 9 in rows of three. The corners 1, 3 and 7 come first, then the
  // middles of the sides 1-3, 3-7 and 7-1, which are 2, 5 and 4.
  const int tri[6] = {1, 3, 7, 2, 5, 4};
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(q.loc2glob(1, k), tri[k - 1]);
}

TEST(PreproBox, SplitAlongTheShorterDiagonal) {
  GridFE g;
  // The grid is filled by hand because the cells of a box are rectangles with equal diagonals,
  // which cannot show which diagonal is chosen.
  g.redim(2, 4, 1, 4, 0, 4, true);
  g.setElmType(String("ElmB4n2D"));
  // The corners are in tensor order, so the diagonals are 1-4 and 2-3. Their lengths are the roots
  // of 2 and 18, so the cut runs along 1-4 and both triangles contain nodes 1 and 4.
  const double xy[4][2] = {{0, 0}, {2, -1}, {-1, 2}, {1, 1}};
  for (int n = 1; n <= 4; ++n) {
    g.putCoor(xy[n - 1][0], n, 1);
    g.putCoor(xy[n - 1][1], n, 2);
    g.putLoc2Glob(n, 1, n);
  }
  PreproBox::box2triangle(g, true);
  ASSERT_EQ(g.getNoElms(), 2);
  const int first[2][3] = {{1, 4, 3}, {1, 2, 4}};
  for (int e = 1; e <= 2; ++e) {
    EXPECT_GT(twiceSignedArea123(g, e), 0);
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(g.loc2glob(e, k), first[e - 1][k - 1]);
  }
}

TEST(PreproBox, Tetrahedra) {
  GridFE g = boxGrid("d=3 [0,1]x[0,1]x[0,1]", "d=3 e=ElmT4n3D div=[2,1,1]");
  // Two cells, each split into six tetrahedra on the route through generateMesh.
  ASSERT_EQ(g.getNoElms(), 12);
  EXPECT_EQ(g.getElmType(1), String("ElmT4n3D"));
  double volume = 0;
  for (int e = 1; e <= 12; ++e)
    volume += std::fabs(signedVolume(g, e)) / 6;
  EXPECT_NEAR(volume, 1.0, 1e-14);
  // Five tetrahedra: cell (1,1,1) has odd parity, its first tetrahedron is (3,1,4,7).
  PreproBox p;
  p.geometry().scan(Is("d=3 [0,1]x[0,1]x[0,1]"));
  p.partition().scan(Is("d=3 e=ElmB8n3D div=[1,1,1]"));
  GridFE five;
  p.generateBoxMesh(five);
  // The corners of the box are copied first because box2triangle replaces the elements of the same
  // grid, and the expected nodes are given as local numbers of the old box.
  const MatSimple_int box = five.getConnectivity();
  // With false the cell is split into five tetrahedra, where generateMesh above gave six. This
  // split is reached by calling it directly on a grid of boxes.
  PreproBox::box2triangle(five, false);
  ASSERT_EQ(five.getNoElms(), 5);
  const int t[4] = {3, 1, 4, 7};
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(five.loc2glob(1, k), box(1, t[k - 1]));
  double v5 = 0;
  for (int e = 1; e <= 5; ++e)
    v5 += std::fabs(signedVolume(five, e)) / 6;
  EXPECT_NEAR(v5, 1.0, 1e-14);
  ReportCapture cap;
  // The grading of 2 in direction 2 spoils the even spacing, so the grid is no lattice and the
  // split ends in a fatal report.
  EXPECT_THROW(boxGrid("d=3 [0,1]x[0,1]x[0,1]", "d=3 e=ElmT4n3D div=[2,2,2] grading=[1,2,1]"),
               QvException);
  EXPECT_EQ(cap.last().text,
            "present implementation of box -> tetrahedra requires a lattice grid!");
}

TEST(PreproBox, Prisms) {
  // The capture must exist before the grid is made, as the split writes its message to standard
  // output.
  qvtest::CaptureStdout out;
  GridFE g = boxGrid("d=3 [0,1]x[0,1]x[0,1]", "d=3 e=ElmBT6n3D div=[1,1,1]");
  EXPECT_EQ(out.text(), "\n\n\nTransforming the box to two prism elements\n\n");
  ASSERT_EQ(g.getNoElms(), 2);
  EXPECT_EQ(g.getMaxNoNodesInElm(), 6);
  EXPECT_EQ(g.getElmType(1), String("ElmBT6n3D"));
  // Each prism lists a triangle of the lower face and then the nodes above it, each 4 higher: 2,
  // 4, 1 and 6, 8, 5. Both prisms contain 1 and 4, so the cut follows that diagonal of the face.
  const int prisms[2][6] = {{2, 4, 1, 6, 8, 5}, {3, 1, 4, 7, 5, 8}};
  for (int e = 1; e <= 2; ++e)
    for (int k = 1; k <= 6; ++k)
      EXPECT_EQ(g.loc2glob(e, k), prisms[e - 1][k - 1]);
}

TEST(PreproBox, RefusedSplits) {
  ReportCapture cap;
  // This box grid is made without an error; it is the split below that refuses elements of 27
  // nodes, and it leaves the single element in place.
  GridFE g = boxGrid("d=3 [0,1]x[0,1]x[0,1]", "d=3 e=ElmB27n3D div=[2,2,2]");
  PreproBox::box2triangle(g, true);
  EXPECT_EQ(cap.last().location, "PreproBox::generateTriangleMesh");
  EXPECT_EQ(cap.last().text, "Elements of type \"ElmB27n3D\" are illegal");
  EXPECT_EQ(g.getNoElms(), 1);
  // Prisms need three dimensions and triangles two, so here generateMesh itself refuses the
  // pairing. These are plain errors that return, which is why all three can be counted in one
  // test.
  boxGrid("d=2 [0,1]x[0,1]", "d=2 e=ElmBT6n3D div=[2,2]");
  EXPECT_EQ(cap.last().location, "PreproBox::generateMesh");
  boxGrid("d=1 [0,1]", "d=1 e=ElmT3n2D div=[2]");
  EXPECT_EQ(cap.last().location, "PreproBox::generateMesh");
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 3u);
}

TEST(PreproBox, CastsAndGridsOfOtherClasses) {
  PreproBox p;
  EXPECT_EQ(p.cast2PreproBox(), &p);
  const Prepro& base = p;
  // Each cast returns the object when it is of the asked class and null otherwise, so a caller has
  // to test the result.
  EXPECT_EQ(base.cast2PreproSupEl(), nullptr);
  EXPECT_EQ(std::string(base.getInfo()), "PreproBox");
  EXPECT_TRUE(p.ok());
  ReportCapture cap;
  // A lattice without finite elements cannot be filled. The call reports this and returns without
  // a throw.
  GridLattice notFE(1);
  p.generateMesh(notFE);
  EXPECT_EQ(cap.last().kind, ReportCapture::ERROR_RET);
  EXPECT_EQ(cap.last().location, "macro CAST_REF");
  EXPECT_NE(cap.last().text.find("cannot cast reference of type GridLattice to GridFE"),
            std::string::npos);
}

TEST(PreproBox, PartitionsBeyondTheGridsSizeAreRefusedWithTheirTrueCounts) {
  // The counts are products of (divisions + 1) in 64 bits: 2147483648 * 3 nodes do not wrap
  // around to a negative count that passes the check (and an int overflow on the way).
  struct Case {
    const char* geometry;
    const char* partition;
    const char* counts;
  };
  // The first row gives 2147483648 * 3 = 6442450944 nodes, which would be negative when cut to 32
  // bits. 65536 squared and 2048 cubed would both become 0, so a check made after the cut would
  // let them pass.
  for (const Case& c : {Case{"d=2 [0,1]x[0,1]", "d=2 e=ElmB4n2D div=[2147483647,2]",
                             "6442450944 nodes and 4294967294 elements"},
                        Case{"d=2 [0,1]x[0,1]", "d=2 e=ElmB4n2D div=[65535,65535]",
                             "4294967296 nodes and 4294836225 elements"},
                        Case{"d=3 [0,1]x[0,1]x[0,1]", "d=3 e=ElmB8n3D div=[2047,2047,2047]",
                             "8589934592 nodes and 8577357823 elements"}}) {
    SCOPED_TRACE(c.partition);
    ReportCapture cap;
    const GridFE g = boxGrid(c.geometry, c.partition);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, "PreproBox::generateBoxMesh");
    EXPECT_EQ(cap.last().text,
              std::string("the partition gives ") + c.counts + ", more than a grid holds");
    // One node is allowed as well as none: the point is that no part of the huge mesh was built.
    EXPECT_LE(g.getNoNodes(), 1);
  }
}
