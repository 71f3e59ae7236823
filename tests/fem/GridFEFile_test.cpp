// The grid file: the exact ASCII form, print -> scan -> print in ASCII, native binary and XDR,
// and the reports of broken files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "fem/GridFE.h"
#include "fem/GridFETestUtil.h"

using gridtest::twoTriangles;

namespace {

using qvtest::printed;

// A grid of two types: a four-node square (2 x 1 nodes wide) and a triangle, element 2 of
// material 3.
GridFE mixedGrid() {
  GridFE g;
  g.redim(2, 5, 2, 4, 1, 4, true);
  const double xy[5][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0.5}};
  for (int n = 1; n <= 5; ++n)
    for (int d = 1; d <= 2; ++d)
      g.putCoor(xy[n - 1][d - 1], n, d);
  const int conn[4] = {1, 2, 3, 4};
  for (int i = 1; i <= 4; ++i)
    g.putLoc2Glob(conn[i - 1], 1, i);
  g.setElmType(String("ElmB4n2D"));
  g.setElmType(2, String("ElmT3n2D"));
  g.setNoNodesInElm(2, 3);
  g.putLoc2Glob(2, 2, 1);
  g.putLoc2Glob(5, 2, 2);
  g.putLoc2Glob(4, 2, 3);
  g.setMaterialType(2, 3);
  g.putBoIndName(String("right"), 1);
  g.setBoInd(5, 1);
  return g;
}

// One 27-node element (more than ten nodes: the connectivity spans several lines).
GridFE bigElement() {
  GridLattice L(3);
  L.scan(Is("d=3 [0,1]x[0,1]x[0,1] [1:3]x[1:3]x[1:3]"));
  GridFE box;
  box = L;
  GridFE g;
  g.redim(3, 27, 1, 27, 0, 27, true);
  for (int n = 1; n <= 27; ++n) {
    for (int d = 1; d <= 3; ++d)
      g.putCoor(box.getCoor(n, d), n, d);
    g.putLoc2Glob(n, 1, n);
  }
  g.setElmType(String("ElmB27n3D"));
  return g;
}

GridFE latticeGrid() {
  Handle<GridLattice> L(new GridLattice(2));
  L->scan(Is("d=2 [0,1]x[0,2] [1:3]x[1:3]"));
  GridFE g;
  g = *L;
  return g;
}

enum class Form { TEXT, NATIVE, XDR };

// print -> scan -> print through a file of the given form; both prints as bytes.
std::pair<std::string, std::string> roundTrip(const GridFE& g, Form form) {
  qvtest::ScratchDir dir("gridfe");
  const bool binary = form != Form::TEXT;
  const bool xdr = form == Form::XDR;
  {
    Os os(String("first"), binary ? BINARY : ASCII, NEWFILE, xdr);
    g.print(os);
    os->close();
  }
  GridFE back;
  {
    Is is(String("first"), ASCII, INFILE, xdr);
    back.scan(is);
  }
  {
    Os os(String("second"), binary ? BINARY : ASCII, NEWFILE, xdr);
    back.print(os);
    os->close();
  }
  return {qvtest::readFile(dir.file("first")), qvtest::readFile(dir.file("second"))};
}

} // namespace

TEST(GridFEFile, NumberWidth) {
  const int cases[][2] = {{1, 2},   {9, 2},    {10, 3},   {99, 3},      {100, 4},
                          {999, 4}, {1000, 4}, {1001, 5}, {1000000, 7}, {1000001, 8}};
  for (const auto& c : cases)
    EXPECT_EQ(GridFE::numberWidth(c[0]), c[1]) << c[0];
}

TEST(GridFEFile, AsciiForm) {
  GridFE g = twoTriangles();
  g.setMaterialType(2, 2);
  EXPECT_EQ(printed(g), qvtest::fixture("fem/data", "grid_two_triangles.txt"));
  EXPECT_EQ(printed(bigElement()), qvtest::fixture("fem/data", "grid_27_nodes.txt"));
}

TEST(GridFEFile, HundredNodesInFieldsOfFour) {
  GridLattice L(2);
  L.scan(Is("d=2 [0,1]x[0,1] [1:10]x[1:10]"));
  GridFE g;
  g = L;
  const std::string text = printed(g);
  EXPECT_NE(text.find("  Number of nodes      =  100\n"), std::string::npos);
  EXPECT_NE(text.find("\n  100  ("), std::string::npos);
  EXPECT_NE(text.find("\n   1  ElmB4n2D  1          1    2   11   12\n"), std::string::npos);
}

TEST(GridFEFile, RoundTripsInEveryForm) {
  const GridFE grids[] = {twoTriangles(), mixedGrid(), bigElement(), latticeGrid()};
  for (const Form form : {Form::TEXT, Form::NATIVE, Form::XDR})
    for (const GridFE& g : grids) {
      const auto [first, second] = roundTrip(g, form);
      EXPECT_GT(first.size(), 100u);
      EXPECT_EQ(first, second) << "form " << static_cast<int>(form) << ", "
                               << g.getElmType(1).c_str();
    }
}

TEST(GridFEFile, ReadBackGridEqualsTheFirst) {
  for (const GridFE& g : {mixedGrid(), latticeGrid()}) {
    GridFE back;
    back.scan(Is(String(printed(g).c_str())));
    EXPECT_FALSE(back.notEqual(g, 3, true));
    EXPECT_EQ(back.getElmType(1), g.getElmType(1));
    EXPECT_EQ(back.getElmType(2), g.getElmType(2));
    EXPECT_EQ(back.getNoNodesInElm(2), g.getNoNodesInElm(2));
    EXPECT_EQ(back.getMaterialType(2), g.getMaterialType(2));
    EXPECT_EQ(back.getBoIndName(1), g.getBoIndName(1));
    EXPECT_EQ(back.isLattice(), g.isLattice());
    for (int n = 1; n <= g.getNoNodes(); ++n)
      EXPECT_EQ(back.boNode(n, 1), g.boNode(n, 1));
  }
}

namespace {
// The ASCII file of the two triangles with one replacement.
std::string edited(const std::string& from, const std::string& to) {
  std::string text = printed(twoTriangles());
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}
} // namespace

TEST(GridFEFile, HeaderVariants) {
  GridFE g;
  g.scan(Is(String(edited("  embedded in physical space with dimension 2", "").c_str())));
  EXPECT_EQ(g.getNoPhysicalSpaceDim(), 2);
  EXPECT_EQ(g.getNoNodes(), 4);
  GridFE u;
  u.scan(Is(String(edited("? 0", "? -1").c_str())));
  EXPECT_TRUE(u.hasUniformMesh());
  EXPECT_TRUE(u.getLattice() == nullptr);
  EXPECT_FALSE(u.isLattice());
}

TEST(GridFEFile, ReportsOfBrokenFiles) {
  struct Case {
    const char* from;
    const char* to;
    const char* location;
    const char* text;
    bool read;          // the grid is read all the same
    bool fatal = false; // the report stops the reading with an exception
  };
  const Case cases[] = {
      {" 3  (", " 7  (", "GridFE::scanAscii", "incorrect node number (read 7, required 3)", true},
      {"[1]  1  \n  4", "[3]  1  2  1  \n  4", "GridFE::scanAscii",
       "Error in grid file, 3 b.ind. for node 3, max b.ind=2", true},
      {" 2  ElmT3n2D", " 5  ElmT3n2D", "GridFE::scanAscii",
       "error in element connectivity, expected 2, got 5", true},
      {"  1  4  3", "  1  9  3", "GridFE::scanAscii",
       "node 2 of element 2 is 9, not a node of the grid [1:4]; the grid is not read", false},
      {"  1  4  3", "  1  0  3", "GridFE::scanAscii",
       "node 2 of element 2 is 0, not a node of the grid [1:4]; the grid is not read", false},
      {" 2  ElmT3n2D  1        1  4  3", " 2  ElmB2n1D  1        1  4", "GridFE::setNNE",
       "Number of nodes is fixed at 3", false},
      {"Number of nodes      =  4", "Number of nodes      = -4", "GridFE::scan",
       "impossible sizes in the grid file header (nsd=2 in a space of dimension 2, 2 elements, "
       "-4 nodes, 3 nodes in an element); the grid is not read",
       false},
      {"embedded in physical space with dimension 2", "embedded in physical space with dimension 1",
       "GridFE::scan",
       "impossible sizes in the grid file header (nsd=2 in a space of dimension 1, 2 elements, 4 "
       "nodes, 3 nodes in an element); the grid is not read",
       false},
      {"[1]  2  \n", "[1]  0  \n", "Indicators::set",
       "invalid ind=0, not in range [1:2] (or wrong node 2 in [1:4])", false, true},
  };
  for (const Case& c : cases) {
    ReportCapture cap;
    GridFE g;
    if (c.fatal) {
      EXPECT_THROW(g.scan(Is(String(edited(c.from, c.to).c_str()))), QvException) << c.to;
    } else {
      g.scan(Is(String(edited(c.from, c.to).c_str())));
    }
    ASSERT_FALSE(cap.empty()) << c.to;
    EXPECT_EQ(cap.reports()[0].location, c.location) << c.to;
    EXPECT_EQ(cap.reports()[0].text, c.text) << c.to;
    EXPECT_EQ(g.getNoNodes(), c.read ? 4 : 0) << c.to;
  }
}

// Every number of the file ends where its syntax ends and every node line holds its count of
// coordinates: a letter inside a number, a count that is no whole number, a coordinate more or
// less, or brackets for parentheses are refused, naming the item and what stands there, and the
// grid is not read.
TEST(GridFEFile, NumbersAndNodeLinesAreReadWhole) {
  const struct {
    const char* from;
    const char* to;
    const char* problem;
  } cases[] = {
      {"( 1.00000e+00, 1.00000e+00)", "( 1.00000e+00, 1.0000Oe+00)",
       "coordinate 2 of node 4 is \"1.0000Oe+00\", not a number"},
      {"( 1.00000e+00, 1.00000e+00)", "( 1O.0, 1.00000e+00)",
       "coordinate 1 of node 4 is \"1O.0\", not a number"},
      {"( 1.00000e+00, 1.00000e+00)", "( 1.00000e+00 1.00000e+00)",
       "expected ',' after coordinate 1 of node 4, found \"1.00000e+00)  [0]\""},
      {"( 1.00000e+00, 1.00000e+00)", "( 1.00000e+00)",
       "expected ',' after coordinate 1 of node 4, found \")  [0]\""},
      {"( 1.00000e+00, 1.00000e+00)", "( 1.00000e+00, 1.00000e+00, 5.0)",
       "expected ')' after coordinate 2 of node 4, found \", 5.0)  [0]\""},
      {"( 1.00000e+00, 1.00000e+00)", "[ 1.00000e+00, 1.00000e+00]",
       "expected '(' before the coordinates of node 4, found \"[ 1.00000e+00, 1.00000e+...\""},
      {"  4  (", "  4x  (", "the number of node 4 is \"4x\", not a whole number"},
      {"Number of nodes      =  4", "Number of nodes      =  4.5",
       "the number of nodes is \"4.5\", not a whole number"},
      {"Number of space dim. =  2", "Number of space dim. =  2x",
       "the number of space dimensions is \"2x\", not a whole number"},
      {"[1]  2", "[1x]  2", "the indicator count of node 2 is \"1x\", not a whole number"},
      {" 1  ElmT3n2D  1        1  2  4", " 1  ElmT3n2D  1x       1  2  4",
       "the material of element 1 is \"1x\", not a whole number"},
      {" 1  ElmT3n2D  1        1  2  4", " 1  ElmT3n2D  1        1  2  4O",
       "node 3 of element 1 is \"4O\", not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    ReportCapture cap;
    GridFE g = twoTriangles();
    g.scan(Is(String(edited(c.from, c.to).c_str())));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "GridFE::scan");
    EXPECT_EQ(cap.last().text,
              std::string("the grid file: ") + c.problem + "; the grid is not read");
    EXPECT_EQ(printed(g), printed(twoTriangles()));
  }
}

// A refusal of a file read by name names the file, from a file stream (a run's "gridfile =
// NAME.grid") and from a dataset's stdio stream alike, and shows a character outside ASCII by
// its code: a minus sign U+2212 or a no-break space where a coordinate belongs. A text in memory
// is named as the grid file.
TEST(GridFEFile, RefusalsNameTheFileAndShowCharactersByTheirCode) {
  const struct {
    const char* to; // what replaces node 4's coordinates ("" : the whole file is empty)
    const char* problem;
  } cases[] = {
      {"( 1.00000e+00, \xE2\x88\x92"
       "1.00000e+00)",
       ": coordinate 2 of node 4 is missing, found \"<U+2212>1.00000e+00)  [0]\"; the grid is not "
       "read"},
      {"( 1.00000e+00,\xC2\xA0"
       "1.00000e+00)",
       ": coordinate 2 of node 4 is missing, found \"<U+00A0>1.00000e+00)  [0]\"; the grid is not "
       "read"},
      {"", " ends before the expected '='"},
  };
  qvtest::ScratchDir dir;
  for (const auto& c : cases) {
    const std::string text = *c.to ? edited("( 1.00000e+00, 1.00000e+00)", c.to) : "";
    qvtest::writeFile("g.grid", text);
    const struct {
      const char* stream;
      Is is;
      const char* named;
    } streams[] = {
        {"file", Is(String("g.grid"), INFILE), "the grid file \"g.grid\""},
        {"dataset", Is(String("g.grid"), ASCII, INFILE, true), "the grid file \"g.grid\""},
        {"text", Is(String((text + "\n").c_str())), "the grid file"},
    };
    for (const auto& s : streams) {
      SCOPED_TRACE(std::string(s.stream) + ": " + c.to);
      ReportCapture cap;
      GridFE g = twoTriangles();
      g.scan(s.is);
      ASSERT_EQ(cap.reports().size(), 1u);
      EXPECT_EQ(cap.last().location, "GridFE::scan");
      EXPECT_EQ(cap.last().text, std::string(s.named) + c.problem);
      EXPECT_EQ(printed(g), printed(twoTriangles()));
    }
  }
}

TEST(GridFEFile, OneTypeGridKeepsTheFirstType) {
  GridFE g;
  g.scan(Is(String(edited(" 2  ElmT3n2D", " 2  ElmB3n1D").c_str())));
  EXPECT_EQ(g.getElmType(2), String("ElmT3n2D"));
}

TEST(GridFEFile, TruncatedFilesLeaveTheGridAlone) {
  const std::string text = printed(twoTriangles());
  GridFE g = twoTriangles();
  g.putCoor(7.0, 1, 1);
  for (size_t cut : {size_t(10), text.size() / 2, text.size() - 8}) {
    ReportCapture cap;
    g.scan(Is(String(text.substr(0, cut).c_str())));
    EXPECT_FALSE(cap.empty());
    EXPECT_EQ(g.getCoor(1, 1), 7.0) << cut;
  }
}

// Element types that do not fit the file are refused with a report before they are built or
// used, and the grid stays as it was: a tensor-product type that would have millions of nodes in
// the file's 10 dimensions (it used to be built first), a triangle in a one-dimensional grid, a
// binary body whose type has another number of nodes than its connectivity, and a coordinate
// that overflows to inf.
TEST(GridFEFile, ElementTypesThatDoNotFitTheFileAreRefused) {
  const struct {
    const char* file;
    const char* location;
    const char* text;
  } cases[] = {
      {"tensor_product_in_10_dimensions.txt", "GridFE::scan",
       "the element type ElmTensorProd5 has 60466176 nodes in 10 dimensions, more than the 1 of "
       "the file's largest element; the grid is not read"},
      {"triangle_in_a_1d_grid.txt", "GridFE::scan",
       "the element type ElmT3n2D has 2 space dimensions, the grid 1; the grid is not read"},
      {"binary_triangles_of_two_nodes.bin", "GridFE::scanBinary",
       "the element type ElmT3n2D has 3 nodes, the header 2 nodes per element; the grid is not "
       "read"},
      {"infinite_coordinate.txt", "GridFE::scan",
       "the grid file: coordinate 2 of node 4 is \"1.00000e999\", not a number; the grid is not "
       "read"},
  };
  for (const auto& c : cases) {
    std::istringstream bytes(qvtest::fixture("fem/data/refused-grids", c.file));
    GridFE g = twoTriangles();
    ReportCapture cap;
    g.scan(Is(static_cast<std::istream&>(bytes)));
    ASSERT_EQ(cap.reports().size(), 1u) << c.file;
    EXPECT_EQ(cap.last().location, c.location) << c.file;
    EXPECT_EQ(cap.last().text, c.text) << c.file;
    EXPECT_EQ(printed(g), printed(twoTriangles())) << c.file;
  }
}

namespace {
// The grid printed with a binary body.
std::string binaryOf(const GridFE& g) {
  std::ostringstream out;
  {
    Os bin(static_cast<std::ostream&>(out));
    bin->setFormat(BINARY);
    g.print(bin);
  }
  return out.str();
}
} // namespace

// A mixed grid's binary body names its types once and numbers them per element: a type whose
// node count differs from the element's is refused like a wrong one-type body.
TEST(GridFEFile, MixedBinaryBodyTypesAreCheckedAgainstTheirNodeCounts) {
  std::string bytes = binaryOf(mixedGrid());
  const std::size_t at = bytes.find("ElmT3n2D");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 8, "ElmB4n2D"); // the triangle of 3 nodes becomes a 4-node square
  std::istringstream in(bytes);
  GridFE g = twoTriangles();
  ReportCapture cap;
  g.scan(Is(static_cast<std::istream&>(in)));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text,
            "element 2 of type ElmB4n2D has 3 nodes in the binary body; the grid is not read");
  EXPECT_EQ(printed(g), printed(twoTriangles()));
}

// A binary body is read only as far as it agrees with its header and itself: a node of an
// element outside the grid, indicator columns other than the header's count, or a type id
// outside the body's table of types is refused, and the grid stays as it was.
TEST(GridFEFile, BinaryBodiesThatDisagreeWithTheirHeaderAreRefused) {
  GridFE zero = twoTriangles();
  zero.putLoc2Glob(0, 2, 2);
  const struct {
    std::string bytes;
    const char* text;
  } cases[] = {
      {binaryOf(zero),
       "node 2 of element 2 is 0, not a node of the grid [1:4]; the grid is not read"},
      {[] {
         std::string b = binaryOf(mixedGrid());
         const std::string from = "  1 boundary indicators: \n    right\n";
         const std::size_t at = b.find(from);
         if (at != std::string::npos)
           b.replace(at, from.size(), "  0 boundary indicators: \n");
         return b;
       }(),
       "the arrays of the binary body do not match the sizes of the header; the grid is not read"},
      {[] {
         std::string b = binaryOf(mixedGrid());
         const std::string from = "[2]  GridFE::elm_tp_names $  \n  (1)=ElmB4n2D    (2)=ElmT3n2D  ";
         const std::size_t at = b.find(from);
         if (at != std::string::npos)
           b.replace(at, from.size(), "[1]  GridFE::elm_tp_names $  \n  (1)=ElmB4n2D  ");
         return b;
       }(),
       "element 2 has the type id 2, not in the table of 1 types"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.bytes);
    GridFE g = twoTriangles();
    ReportCapture cap;
    g.scan(Is(static_cast<std::istream&>(in)));
    ASSERT_EQ(cap.reports().size(), 1u) << cap.last().text;
    EXPECT_EQ(cap.last().location, "GridFE::scanBinary");
    EXPECT_EQ(cap.last().text, c.text);
    EXPECT_EQ(printed(g), printed(twoTriangles()));
  }
}
