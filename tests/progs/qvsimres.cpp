// Writes small simres datasets for the dataset tests, in a process of its own:
//   qvsimres golden <dataset> ascii|binary   the fixture dataset (scalar, vector, lattice fields)
//   qvsimres one <dataset> <time>            one scalar field through a writer with append on
// Prints the field numbers written, one a line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../simres/SimResTestUtil.h"
#include "simres/SimResFile.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: qvsimres golden <dataset> ascii|binary | one <dataset> <time>\n");
    return 2;
  }
  const String dataset(argv[2]);
  Handle<GridFE> g = simrestest::squareGrid();
  if (std::strcmp(argv[1], "one") == 0) {
    SimResFile s(dataset, true);
    Handle<FieldFE> u = simrestest::scalar(*g, "u", 1, 1);
    std::printf("%d\n", SimResFile::writeField(*u, s, "u", std::atof(argv[3]), ""));
    return 0;
  }
  SimResFile s(dataset, false);
  const Format_type f = std::strcmp(argv[3], "binary") == 0 ? BINARY : ASCII;
  s.setStorageMode(f, f);
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0.5, 0.25);
  Handle<FieldsFE> v = simrestest::vector(*g, 3, "v");
  Handle<FieldLattice> w = simrestest::lattice("w");
  std::printf("%d\n", SimResFile::writeField(*u, s, "u", -99999, ""));
  std::printf("%d\n", SimResFile::writeFields(*v, s, "v", 0.5, "d"));
  u->values()(1) = -1.75;
  std::printf("%d\n", SimResFile::writeField(*u, s, "u", 1, "later"));
  std::printf("%d\n", SimResFile::writeField(*w, s, "w", 0.25, "lattice"));
  Handle<FieldPiWisConst> p = simrestest::piecewise(*g, "p", 0.125);
  std::printf("%d\n", SimResFile::writeField(*p, s, "p", 0.25, "piecewise"));
  return 0;
}
