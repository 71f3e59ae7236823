// The meshsketch stand-in: the edges it draws for every element type of the catalogue (each
// edge of the reference shape once, nothing else), a box lattice with no diagonal, the boundary
// picture, and the refused grid files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../converter/ConverterTestUtil.h"
#include "GridTestUtil.h"
#include "TestSupport.h"
#include "ToolProcess.h"
#include "bt/Handle.h"
#include "fem/ElmDef.h"
#include "fem/ElmDef_prm.h"

namespace {

using Coord = std::array<double, 3>;
using Segment = std::pair<Coord, Coord>; // the smaller end first

Segment segment(Coord a, Coord b) {
  return a < b ? Segment{a, b} : Segment{b, a};
}

// The segments of the polylines of an ASCII drawing-command file (">LINE : n" and n points).
std::vector<Segment> drawnSegments(const std::string& text, int dim = 3) {
  std::vector<Segment> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(">LINE", 0) != 0)
      continue;
    const int n = std::stoi(line.substr(line.find(':') + 1));
    std::vector<Coord> points;
    for (int k = 0; k < n && std::getline(in, line); ++k) {
      std::istringstream p(line);
      Coord c{0, 0, 0};
      for (int d = 0; d < dim; ++d)
        p >> c[static_cast<size_t>(d)];
      points.push_back(c);
    }
    for (size_t k = 1; k < points.size(); ++k)
      out.push_back(segment(points[k - 1], points[k]));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A grid file of elements of one type: the nodes with their coordinates, the elements by their
// nodes (1-based), no boundary indicators.
std::string gridText(int nsd, const std::vector<Coord>& nodes, const std::string& type,
                     const std::vector<std::vector<int>>& elements) {
  size_t nne = 0;
  for (const auto& e : elements)
    nne = std::max(nne, e.size());
  std::ostringstream s;
  s.precision(17);
  s << "\n\nFinite element mesh (GridFE):\n\n  Number of space dim. = " << nsd
    << "  embedded in physical space with dimension " << nsd
    << "\n  Number of elements   = " << elements.size()
    << "\n  Number of nodes      = " << nodes.size()
    << "\n\n  All elements are of the same type : true\n  Max number of nodes in an element: "
    << nne
    << "\n  Only one material                : true\n  Lattice data                     ? 0\n"
    << "\n\n\n  0 boundary indicators: \n\n\n  Nodal coordinates and nodal boundary indicators,\n"
    << "  the columns contain:\n   - node number\n   - coordinates\n"
    << "   - no of boundary indicators that are set (ON)\n"
    << "   - the boundary indicators that are set (ON) if any.\n# \n";
  for (size_t n = 0; n < nodes.size(); ++n) {
    s << "  " << n + 1 << "  (";
    for (int d = 0; d < nsd; ++d)
      s << (d ? "," : "") << nodes[n][static_cast<size_t>(d)];
    s << ")  [0]\n";
  }
  s << "\n  Element types and connectivity\n  the columns contain:\n   - element number\n"
    << "   - element type\n   - material number\n"
    << "   - the global node numbers of the nodes in the element.\n#\n";
  for (size_t e = 0; e < elements.size(); ++e) {
    s << " " << e + 1 << "  " << type << "  1    ";
    for (int n : elements[e])
      s << " " << n;
    s << "\n";
  }
  s << "\n";
  return s.str();
}

// Runs meshsketch on <stem>.grid with the parameters; the exit status and what it printed.
int sketch(const std::string& stem, std::vector<std::string> parameters, std::string& out) {
  parameters.insert(parameters.begin(), {std::string(QV_TOOLS_DIR) + "/meshsketch", stem});
  return convtest::run(parameters, out);
}

// The edges of a reference shape by hand: a box [-1,1]^d joins corners that differ in one
// coordinate, a simplex joins every two corners, a prism (triangle x [-1,1]) joins the corners of
// each end triangle and each corner to the one above it.
std::vector<Segment> referenceEdges(NumItgDomain shape, int nsd) {
  std::vector<Coord> corners;
  auto differing = [](const Coord& a, const Coord& b) {
    int n = 0;
    for (size_t k = 0; k < 3; ++k)
      n += a[k] != b[k] ? 1 : 0;
    return n;
  };
  std::vector<Segment> edges;
  if (shape == BOX) {
    for (int m = 0; m < (1 << nsd); ++m) {
      Coord c{0, 0, 0};
      for (int d = 0; d < nsd; ++d)
        c[static_cast<size_t>(d)] = (m >> d) & 1 ? 1.0 : -1.0;
      corners.push_back(c);
    }
    for (size_t i = 0; i < corners.size(); ++i)
      for (size_t j = i + 1; j < corners.size(); ++j)
        if (differing(corners[i], corners[j]) == 1)
          edges.push_back(segment(corners[i], corners[j]));
  } else if (shape == TRIANGLE) {
    corners.push_back({0, 0, 0});
    for (int d = 0; d < nsd; ++d) {
      Coord c{0, 0, 0};
      c[static_cast<size_t>(d)] = 1;
      corners.push_back(c);
    }
    for (size_t i = 0; i < corners.size(); ++i)
      for (size_t j = i + 1; j < corners.size(); ++j)
        edges.push_back(segment(corners[i], corners[j]));
  } else {
    for (double z : {-1.0, 1.0})
      for (const Coord& c : {Coord{0, 0, z}, Coord{1, 0, z}, Coord{0, 1, z}})
        corners.push_back(c);
    for (size_t i = 0; i < corners.size(); ++i)
      for (size_t j = i + 1; j < corners.size(); ++j)
        if (corners[i][2] == corners[j][2] ||
            (corners[i][0] == corners[j][0] && corners[i][1] == corners[j][1]))
          edges.push_back(segment(corners[i], corners[j]));
  }
  std::sort(edges.begin(), edges.end());
  return edges;
}

// The grid file lattice.grid: the box preprocessor's 2 x 2 lattice of ElmB4n2D over [0,2]^2.
void writeLatticeGrid() {
  GridFE g = qvtest::boxGrid("d=2 [0,2]x[0,2]", "d=2 e=ElmB4n2D div=[2,2] grading=[1,1]");
  Os os(String("lattice.grid"), NEWFILE);
  g.print(os);
}

} // namespace

TEST(MeshSketch, OneBoxElementGivesItsFourSides) {
  qvtest::ScratchDir dir;
  qvtest::writeFile("one.grid", gridText(2, {{0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {3, 2, 0}},
                                         "ElmB4n2D", {{1, 2, 3, 4}}));
  std::string out;
  ASSERT_EQ(sketch("one", {"0"}, out), 0) << out;
  const std::vector<Segment> expected = {
      segment({0, 0, 0}, {0, 2, 0}), segment({0, 0, 0}, {3, 0, 0}), segment({0, 2, 0}, {3, 2, 0}),
      segment({3, 0, 0}, {3, 2, 0})};
  EXPECT_EQ(drawnSegments(qvtest::readFile("one.grid.gb")), expected);
  // Nothing but the grid and the drawing (no temporary) in the folder.
  EXPECT_EQ(qvtest::namesIn("."), (std::vector<std::string>{"one.grid", "one.grid.gb"}));
}

TEST(MeshSketch, BoxLatticeGivesItsTwelveSidesAndNoDiagonal) {
  qvtest::ScratchDir dir;
  writeLatticeGrid();
  std::string out;
  ASSERT_EQ(sketch("lattice", {"0"}, out), 0) << out;
  const std::vector<Segment> drawn = drawnSegments(qvtest::readFile("lattice.grid.gb"));
  ASSERT_EQ(drawn.size(), 12u);
  std::set<Segment> distinct(drawn.begin(), drawn.end());
  EXPECT_EQ(distinct.size(), 12u) << "a side drawn twice";
  for (const auto& [a, b] : drawn) {
    // Every side is a unit step along one axis between lattice points.
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    EXPECT_TRUE((std::abs(dx) == 1 && dy == 0) || (dx == 0 && std::abs(dy) == 1))
        << "(" << a[0] << "," << a[1] << ")-(" << b[0] << "," << b[1] << ")";
  }
}

TEST(MeshSketch, EveryElementTypeDrawsEachEdgeOnce) {
  qvtest::ScratchDir dir;
  ElmDef_prm prm;
  for (int type = 1; type <= ElmDef_prm::noElementTypes(); ++type) {
    const std::string name = prm.elmTypeName(type);
    if (name == "ElmTensorProd")
      continue; // abstract: only its orders 1 to 5 are made
    const bool anyDimension = name.rfind("ElmTensorProd", 0) == 0;
    for (int nsd = 1; nsd <= 3; ++nsd) {
      ElmDef_prm p;
      p.setType(type, nsd);
      Handle<ElmDef> elm(p.create());
      if (!anyDimension && elm->getNoSpaceDim() != nsd)
        continue;
      SCOPED_TRACE(name + " in " + std::to_string(nsd) + "D");
      std::vector<Coord> nodes;
      std::vector<int> element;
      for (int i = 1; i <= elm->getNoGeomtFunc(); ++i) {
        Coord c{0, 0, 0};
        for (int d = 1; d <= nsd; ++d)
          c[static_cast<size_t>(d - 1)] = elm->getLocalGeomtCoor(i)(d);
        nodes.push_back(c);
        element.push_back(i);
      }
      qvtest::writeFile("elm.grid", gridText(nsd, nodes, name, {element}));
      std::string out;
      ASSERT_EQ(sketch("elm", {"0"}, out), 0) << out;
      EXPECT_EQ(drawnSegments(qvtest::readFile("elm.grid.gb")),
                referenceEdges(elm->getDomainShape(), nsd));
      if (!anyDimension)
        break;
    }
  }
}

TEST(MeshSketch, BoundaryPictureHoldsTheSidesOnTheIndicator) {
  qvtest::ScratchDir dir;
  writeLatticeGrid();
  // Indicator 1 of the box preprocessor is the side x = 2.
  std::string out;
  ASSERT_EQ(sketch("lattice", {"1"}, out), 0) << out;
  const std::vector<Segment> expected = {segment({2, 0, 0}, {2, 1, 0}),
                                         segment({2, 1, 0}, {2, 2, 0})};
  EXPECT_EQ(drawnSegments(qvtest::readFile("lattice.boundary.gb")), expected);
}

TEST(MeshSketch, RefusedGridFilesEndWithAMessageAndStatusOne) {
  qvtest::ScratchDir dir;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"garbled header", qvtest::fixture("tools/data", "garbled-header.grid")},
      {"header only", gridText(2, {}, "ElmB4n2D", {})},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    qvtest::writeFile("bad.grid", text);
    std::string out;
    EXPECT_EQ(sketch("bad", {"0"}, out), 1);
    EXPECT_NE(out.find("meshsketch: "), std::string::npos) << out;
    EXPECT_EQ(qvtest::namesIn("."), (std::vector<std::string>{"bad.grid"}));
  }
  std::string out;
  EXPECT_EQ(sketch("absent", {"0"}, out), 1);
}
