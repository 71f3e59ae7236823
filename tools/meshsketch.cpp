// meshsketch stand-in: draws a finite-element grid as drawing commands.
// Usage: meshsketch <stem> [parameters...]. Reads the grid file "<stem>.grid". When some
// parameter holds the digit 0, every element edge goes to "<stem>.grid.gb"; otherwise the
// parameters are boundary indicator numbers and the element edges whose vertices both carry one
// of them go to "<stem>.boundary.gb". The edges of an element come from its element definition:
// the vertices on each side of its side table, joined around the side; an edge that sides or
// neighbouring elements share is drawn once. Exit status 0, or 1 (message on standard error) when
// the grid cannot be read or drawn.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MeshSketch.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/QvException.h"
#include "bt/String.h"
#include "bt/WholeFile.h"
#include "fem/GridFE.h"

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
    if (!g.ok() || g.getNoSpaceDim() < 1 || g.getNoElms() < 1) {
      std::fprintf(stderr, "meshsketch: %s.grid holds no grid\n", stem.c_str());
      return 1;
    }
  } catch (const QvException& e) {
    std::fprintf(stderr, "meshsketch: cannot read %s.grid: %s\n", stem.c_str(), e.what());
    return 1;
  }
  // The drawing appears under its name only when complete: it is written to a new file of a
  // unique name beside it (never a file or link already there), removed on failure or interrupt.
  const String file = stem + (whole ? ".grid.gb" : ".boundary.gb");
  wholefile::interruptCleanup::catchInterrupts();
  std::string why;
  if (!wholefile::writeWholeFile(
          file.c_str(),
          [&](const std::string& temporary, std::string& failed) {
            try {
              qvmesh::sketchGrid(g, String(temporary.c_str()), whole, indicators, stem);
              return true;
            } catch (const QvException& e) {
              failed = std::string("cannot draw ") + stem.c_str() + ".grid: " + e.what();
              return false;
            }
          },
          why)) {
    std::fprintf(stderr, "meshsketch: %s\n", why.c_str());
    return 1;
  }
  return 0;
}
