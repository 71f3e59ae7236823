// meshsketch stand-in: draws a finite-element grid as drawing commands.
// Usage: meshsketch <stem> [parameters...]. Reads the grid file "<stem>.grid". When some
// parameter holds the digit 0, every element edge goes to "<stem>.grid.gb"; otherwise the
// parameters are boundary indicator numbers and the element edges whose vertices both carry one
// of them go to "<stem>.boundary.gb". The edges of an element come from its element definition:
// the vertices on each side of its side table, joined around the side; an edge that sides or
// neighbouring elements share is drawn once. Exit status 0, or 1 (message on standard error) when
// the grid cannot be read or drawn.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MeshSketch.h"
#include "WholeFile.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/QvException.h"
#include "bt/String.h"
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
  std::string partial = std::string(file.c_str()) + ".XXXXXX";
  qvmesh::interruptCleanup::catchInterrupts();
  int fd = -1;
  {
    qvmesh::interruptCleanup::Held held;
    fd = mkostemp(partial.data(), O_CLOEXEC);
    if (fd >= 0)
      qvmesh::interruptCleanup::addFile(partial);
  }
  if (fd < 0) {
    std::fprintf(stderr, "meshsketch: cannot write beside %s\n", file.c_str());
    return 1;
  }
  const mode_t mask = umask(0);
  umask(mask);
  const bool made = fchmod(fd, 0666 & ~mask) == 0;
  close(fd);
  try {
    if (!made)
      throw QvException("meshsketch", "cannot set the mode of the drawing", false);
    qvmesh::sketchGrid(g, String(partial.c_str()), whole, indicators, stem);
  } catch (const QvException& e) {
    std::remove(partial.c_str());
    std::fprintf(stderr, "meshsketch: cannot draw %s.grid: %s\n", stem.c_str(), e.what());
    return 1;
  }
  if (std::rename(partial.c_str(), file.c_str()) != 0) {
    std::remove(partial.c_str());
    std::fprintf(stderr, "meshsketch: cannot write %s\n", file.c_str());
    return 1;
  }
  qvmesh::interruptCleanup::dropFile(partial);
  return 0;
}
