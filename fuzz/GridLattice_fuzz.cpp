// Fuzz target: the one-line lattice text reader, then printing and point location.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "fdm/GridLattice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  ReportCapture capture;
  try {
    GridLattice g;
    g.scan(Is(text.c_str()));
    if (g.ok() && g.getNoPoints() <= 100000) {
      g.print();
      Ptv0dint cell;
      g.getCell(g.xMin(), cell);
      double dist;
      bool on;
      g.nearestIndex(g.xMax(), dist, on);
    }
  } catch (const QvException&) {
  }
  return 0;
}
