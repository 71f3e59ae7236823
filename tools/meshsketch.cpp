// meshsketch stand-in: draws a finite-element grid as drawing commands.
// Usage: meshsketch <stem> [parameters...]. Reads the grid file "<stem>.grid". When some
// parameter holds the digit 0, every element outline goes to "<stem>.grid.gb"; otherwise the
// parameters are boundary indicator numbers and the element sides whose nodes all carry one of
// them go to "<stem>.boundary.gb". Exit status 0, or 1 (message on standard error) when the
// grid cannot be read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/QvException.h"
#include "bt/String.h"
#include "fem/GridFE.h"
#include "menu/MenuSystem/GraphBasics.h"

namespace {

// The corner count of an element of n nodes: the outline runs through the first corners.
int corners(int nsd, int n) {
  if (nsd == 1)
    return 2;
  if (n == 3 || n == 6 || n == 7)
    return 3;
  if (n == 4 || n == 8 || n == 9)
    return 4;
  return n;
}

// The point of node k with nsd coordinates (at most 3, the rest 0).
Ptv0ddouble point(const GridFE& g, int k) {
  const int nsd = g.getNoSpaceDim();
  return Ptv0ddouble(g.getCoor(k, 1), nsd > 1 ? g.getCoor(k, 2) : 0.0,
                     nsd > 2 ? g.getCoor(k, 3) : 0.0);
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: meshsketch <stem> [0 | indicator...]\n");
    return 2;
  }
  const String stem(argv[1]);
  bool whole = false;
  std::vector<int> indicators;
  for (int i = 2; i < argc; ++i) {
    if (std::strchr(argv[i], '0'))
      whole = true;
    indicators.push_back(std::atoi(argv[i]));
  }
  if (argc == 2)
    whole = true;
  exceptions = 1;
  GridFE g;
  try {
    g.scan(Is(stem + ".grid", INFILE));
  } catch (const QvException& e) {
    std::fprintf(stderr, "meshsketch: cannot read %s.grid: %s\n", stem.c_str(), e.what());
    return 1;
  }
  if (!g.ok() || g.getNoSpaceDim() < 1) {
    std::fprintf(stderr, "meshsketch: %s.grid holds no grid\n", stem.c_str());
    return 1;
  }
  auto marked = [&](int node) {
    for (int b : indicators)
      if (b >= 1 && b <= g.getNoBoInds() && g.boNode(node, b))
        return true;
    return false;
  };
  GraphBasics out(stem + (whole ? ".grid.gb" : ".boundary.gb"), 3,
                  whole ? FieldPlotType::UNSPECIFIED : FieldPlotType::BOUNDARY, stem.c_str(),
                  ASCII);
  const int nsd = g.getNoSpaceDim();
  for (int e = 1; e <= g.getNoElms(); ++e) {
    const int c = corners(nsd, g.getNoNodesInElm(e));
    const int sides = nsd == 1 ? 1 : c;
    for (int s = 1; s <= sides; ++s) {
      const int a = g.loc2glob(e, s), b = g.loc2glob(e, s % c + 1);
      if (whole || (marked(a) && marked(b)))
        out.drawLine(point(g, a), point(g, b));
    }
  }
  out.close();
  return 0;
}
