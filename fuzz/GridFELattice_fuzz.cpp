// Fuzz target: a finite-element grid made by GridFE::scanLattice from the one-line lattice text,
// then integrated over, evaluated and printed and read back (GridUse.h). A grid the reader left
// with nodes and no elements is a finding: a lattice without cells must be refused with a report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "GridUse.h"
#include "fdm/GridLattice.h"
#include "fem/GridFE.h"

namespace {
// The most lattice points the target makes a grid of: the grid, its use and its print-and-read
// cost in proportion, and larger lattices only slow the search.
constexpr long long maxPoints = 20000;

bool smallLattice(const std::string& text) {
  GridLattice L(1);
  L.scan(qvfuzz::textStream(text));
  return !L.ok() || L.getNoPoints() <= maxPoints;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  return qvfuzz::run(
      [&] {
        if (!smallLattice(text))
          return;
        GridFE g;
        g.scanLattice(qvfuzz::textStream(text));
        if (g.getNoNodes() > 0 && g.getNoElms() < 1)
          std::abort();
        qvfuzz::useGrid(g);
      },
      true);
}
