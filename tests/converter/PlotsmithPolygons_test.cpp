// The element polygons of two-dimensional finite-element and piecewise-constant plots, for every
// two-dimensional element type of the catalogue in text and binary form: each binary block
// announces the points that follow it, plotmtv's check accepts the file, and each element's
// polygon is simple, holds the element's centroid, and the polygons together cover the domain.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ConverterTestUtil.h"
#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "converter/Plotsmith.h"
#include "fem/FieldFE.h"
#include "fem/FieldPiWisConst.h"
#include "fem/GridFE.h"
#include "fem/grid/BasisFuncGrid.h"
#include "prep/readOrMakeGrid.h"

using qvtest::readFile;

namespace {

using Point = std::pair<double, double>;
using Polygon = std::vector<Point>;

// The polygons of a CONTCURVE file in the order written; fault says what is wrong with the
// file's blocks ("" when nothing).
struct Blocks {
  std::vector<Polygon> polygons;
  std::string fault;
};

Blocks textPolygons(const std::string& text) {
  Blocks out;
  Polygon current;
  for (const std::string& line : qvtest::lines(text)) {
    if (!line.empty() && (line[0] == '%' || line[0] == '$' || line[0] == '#'))
      continue;
    std::istringstream in(line);
    std::vector<double> x;
    for (double v; in >> v;)
      x.push_back(v);
    if (x.empty()) {
      if (!current.empty())
        out.polygons.push_back(current);
      current.clear();
    } else if (x.size() != 3) {
      out.fault = "a line of " + std::to_string(x.size()) + " numbers: " + line;
    } else {
      current.emplace_back(x[0], x[1]);
    }
  }
  if (!current.empty())
    out.polygons.push_back(current);
  return out;
}

// The binary blocks one after the other: each head "% binary=True npts=<n>\n", 3 n reals, then
// the next head or the end line.
Blocks binaryPolygons(const std::string& text) {
  static const std::string head = "% binary=True npts=";
  Blocks out;
  std::size_t at = text.find(head);
  while (at != std::string::npos) {
    const std::size_t eol = text.find('\n', at);
    const int n = std::atoi(text.substr(at + head.size(), eol - at - head.size()).c_str());
    const std::size_t data = eol + 1;
    if (n < 1 || data + 24 * std::size_t(n) > text.size()) {
      out.fault = "block of " + std::to_string(n) + " points runs past the end";
      return out;
    }
    std::vector<double> x(3 * std::size_t(n));
    std::memcpy(x.data(), text.data() + data, 24 * std::size_t(n));
    Polygon p;
    for (int k = 0; k < n; ++k)
      p.emplace_back(x[std::size_t(k)], x[std::size_t(n + k)]);
    out.polygons.push_back(p);
    const std::size_t next = data + 24 * std::size_t(n);
    if (text.compare(next, head.size() + 1, "\n" + head) == 0) {
      at = next + 1;
    } else if (text.compare(next, std::string::npos, "\n\n#$ END\n") == 0) {
      at = std::string::npos;
    } else {
      out.fault = "block " + std::to_string(out.polygons.size()) + " announces " +
                  std::to_string(n) + " points, and no block or end line follows them";
      return out;
    }
  }
  return out;
}

double cross(const Point& o, const Point& a, const Point& b) {
  return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
}

double area(const Polygon& p) {
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i)
    a += cross({0, 0}, p[i], p[(i + 1) % p.size()]);
  return a / 2;
}

// True when segments ab and cd have a point in common.
bool meet(const Point& a, const Point& b, const Point& c, const Point& d) {
  const double eps = 1e-14;
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  if (((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
      ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps)))
    return true;
  auto on = [eps](const Point& p, const Point& q, const Point& r) {
    return std::fabs(cross(p, q, r)) <= eps && std::min(p.first, q.first) - eps <= r.first &&
           r.first <= std::max(p.first, q.first) + eps &&
           std::min(p.second, q.second) - eps <= r.second &&
           r.second <= std::max(p.second, q.second) + eps;
  };
  return on(c, d, a) || on(c, d, b) || on(a, b, c) || on(a, b, d);
}

// True when no two sides that do not follow each other meet.
bool simple(const Polygon& p) {
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1)
        continue;
      if (meet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
        return false;
    }
  return true;
}

bool inside(const Polygon& p, const Point& x) {
  bool in = false;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    if ((p[i].second > x.second) != (p[j].second > x.second) &&
        x.first <
            (p[j].first - p[i].first) * (x.second - p[i].second) / (p[j].second - p[i].second) +
                p[i].first)
      in = !in;
  return in;
}

// Checks the polygons of a file against the elements of g (one polygon per element, in order).
void expectElementPolygons(const Blocks& b, const GridFE& g, const std::string& where) {
  ASSERT_EQ(b.fault, "") << where;
  ASSERT_EQ(static_cast<int>(b.polygons.size()), g.getNoElms()) << where;
  double total = 0;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    const Polygon& p = b.polygons[std::size_t(e - 1)];
    Point centroid{0, 0};
    const int n = g.getNoNodesInElm(e);
    for (int i = 1; i <= n; ++i) {
      centroid.first += g.getCoor(g.loc2glob(e, i), 1) / n;
      centroid.second += g.getCoor(g.loc2glob(e, i), 2) / n;
    }
    EXPECT_GE(p.size(), 3u) << where << " element " << e;
    EXPECT_TRUE(simple(p)) << where << " element " << e << " crosses itself";
    EXPECT_TRUE(inside(p, centroid)) << where << " element " << e;
    total += std::fabs(area(p));
  }
  // The graded grid covers the unit square.
  EXPECT_NEAR(total, 1.0, 1e-12) << where;
}

struct ElementCase {
  const char* geometry; // the grid's element type
  const char* basis;    // the field's basis type ("" isoparametric)
};

// Every two-dimensional type of the catalogue, on the geometry it is defined over.
const ElementCase elementCases[] = {
    {"ElmB4n2D", ""},
    {"ElmB8n2D", ""},
    {"ElmB9n2D", ""},
    {"ElmT3n2D", ""},
    {"ElmT6n2D", ""},
    {"ElmT3n2D", "ElmT3gn1bn2D"},
    {"ElmB4n2D", "ElmB4gn1bn2D"},
    {"ElmT3n2D", "ElmT3gn3bn2Du"},
    {"ElmT3n2D", "ElmT3gn3bn2Dv"},
    {"ElmB4n2D", "ElmB4gn2bn2Du"},
    {"ElmB4n2D", "ElmB4gn2bn2Dv"},
    {"ElmB9n2D", "ElmB9gn4bn2D"},
    {"ElmB4n2D", "ElmB1s0t2D"},
    {"ElmT3n2D", "ElmT3gn4bn2D"},
    {"ElmT3n2D", "ElmT3gn9bn2Du"},
    {"ElmT3n2D", "ElmT3gn9bn2Dv"},
    {"ElmT6n2D", "ElmT6gn3bn2D"},
    {"ElmT3n2D", "ElmT3gn3bn2D"},
};

// The reports the plots of these fields may make: the element path's notice, and the nodal
// value query on a basis whose values are not nodal.
bool expectedReport(const ReportCapture::Report& r) {
  return r.kind == ReportCapture::WARNING &&
         (r.text == "This finite element field is not well represented\nby the nodal values. "
                    "This rutine is inefficient!" ||
          r.text == "Insufficient implementation for non-isoparametric elements.");
}

} // namespace

TEST(PlotsmithPolygons, EveryTwoDimensionalElementIsOneSimplePolygonAroundItself) {
  for (const ElementCase& c : elementCases) {
    qvtest::ScratchDir dir;
    Handle<GridFE> g(new GridFE());
    readOrMakeGrid(*g, String("P=PreproSupEl | >SupEl; >m=0> >e=ElmB4n2D; >b=; >nodes=[1(0 0)]+"
                              "[2(1 0)]+[3(0 1)]+[4(1 1)]; >sides=; | nsd=2> e=") +
                           c.geometry + "; div=[4,2]; grad=[1.3,1];");
    ASSERT_EQ(g->getElmType(1), String(c.geometry));
    Handle<BasisFuncGrid> b(new BasisFuncGrid(*g));
    if (*c.basis)
      b->setElmType(String(c.basis));
    FieldFE u(*b, "u");
    for (int k = 1; k <= u.getNoValues(); ++k)
      u.values()(k) = b->getCoor(k, 1) + 10 * b->getCoor(k, 2);
    Handle<FieldPiWisConst> p = simrestest::piecewise(*g, "p", 1);
    for (Format_type form : {ASCII, BINARY}) {
      const std::string where =
          std::string(c.geometry) + " " + c.basis + (form == ASCII ? " ASCII" : " BINARY");
      ReportCapture cap;
      Plotsmith::plotScalar(u, "u.mtv", form, "% ");
      Plotsmith::plotScalar(*p, "p.mtv", form, "% ");
      for (const ReportCapture::Report& r : cap.reports())
        EXPECT_TRUE(expectedReport(r)) << where << ": " << r.location << ": " << r.text;
      for (const char* file : {"u.mtv", "p.mtv"}) {
        const std::string text = readFile(file);
        ASSERT_EQ(text.rfind("$ DATA=CONTCURVE\n", 0), 0u) << where << " " << file;
        expectElementPolygons(form == ASCII ? textPolygons(text) : binaryPolygons(text), *g,
                              where + " " + file);
        std::string out;
        EXPECT_EQ(convtest::run({std::string(QV_TOOLS_DIR) + "/plotmtv", "-check", file}, out), 0)
            << where << " " << file << ": " << out;
      }
    }
  }
}
