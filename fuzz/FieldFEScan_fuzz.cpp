// Fuzz target: the text form a finite-element field reads (a grid file followed by the value
// vector) into a field u that shares its grid with a field w, then both fields used: u printed,
// each evaluated at its grid's nodes (a grid replaced under w would make w read past its
// values). Selector byte: bit 1 lets the error reporters return instead of throwing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fem/FieldFE.h"

namespace {
void evaluateAtNodes(FieldFE& f) {
  const GridFE& g = f.grid();
  for (int n = 1; n <= g.getNoNodes() && n <= 1000; ++n)
    f.valuePt(g.getCoor(n));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string text = qvfuzz::text(data + 1, size - 1);
  return qvfuzz::run(
      [&] {
        Handle_GridFE g(new GridFE());
        g->scan(Is("  Number of space dim. =  2  embedded in physical space with dimension 2\n"
                   "  Number of elements   =  2\n  Number of nodes      =  4\n"
                   "  All elements are of the same type : true\n"
                   "  Max number of nodes in an element: 3\n"
                   "  Only one material                : true\n  Lattice data ? 0\n"
                   "  0 boundary indicators:\n#\n 1 (0,0) [0]\n 2 (1,0) [0]\n 3 (0,1) [0]\n"
                   " 4 (1,1) [0]\n#\n 1 ElmT3n2D 1 1 2 4\n 2 ElmT3n2D 1 1 4 3\n"));
        Handle_FieldFE u(new FieldFE(g.getRef(), "u")), w(new FieldFE(g.getRef(), "w"));
        u->scan(qvfuzz::textStream(text));
        if (!u->empty() && u->getNoValues() > 0) {
          Os os(String(""));
          u->unloadData(os);
          evaluateAtNodes(*u);
        }
        evaluateAtNodes(*w);
      },
      (data[0] & 2) != 0);
}
