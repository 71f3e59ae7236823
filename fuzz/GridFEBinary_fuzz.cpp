// Fuzz target: the binary body of the grid file of GridFE (native byte order), behind a fixed
// header of a grid of two elements of two types, then printing what was read.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "fem/GridFE.h"

namespace {
const char header[] = "  Number of space dim. =  2  embedded in physical space with dimension 2\n"
                      "  Number of elements   =  2\n"
                      "  Number of nodes      =  4\n"
                      "  All elements are of the same type : false\n"
                      "  Max number of nodes in an element: 3\n"
                      "  Only one material                : false\n"
                      "  Lattice data                     ? 0\n"
                      "  2 boundary indicators: \n    left\n    bottom\n#";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream bytes(std::string(header) +
                           std::string(reinterpret_cast<const char*>(data), size));
  return qvfuzz::run([&] {
    GridFE g;
    g.scan(Is(static_cast<std::istream&>(bytes)));
    if (g.getNoNodes() > 0) {
      std::ostringstream out;
      Os os(static_cast<std::ostream&>(out));
      os->setFormat(BINARY);
      g.print(os);
    }
  });
}
