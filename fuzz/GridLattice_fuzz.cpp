// Fuzz target: the one-line lattice text reader, then printing and point location.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "fdm/GridLattice.h"

// Scans the input into a lattice and, when it is usable, prints it and looks up its two extreme
// corners.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  return qvfuzz::run(
      [&] {
        GridLattice g;
        g.scan(qvfuzz::textStream(text));
        // Reports return instead of throwing in this run, so refused text still gets here and ok()
        // must stop it; 100000 points pass, 100001 do not.
        if (g.ok() && g.getNoPoints() <= 100000) {
          g.print();
          Ptv0dint cell;
          g.getCell(g.xMin(), cell);
          double dist;
          bool on;
          g.nearestIndex(g.xMax(), dist, on);
        }
      },
      true);
}
