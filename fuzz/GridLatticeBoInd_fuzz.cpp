// Fuzz target: the lattice's boundary-indicator box command on a small lattice.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "fdm/GridLattice.h"
#include "la/indexset/IndexSetUnion.h"

// Applies the input as box terms to the indicators of a fixed lattice with indices 1 to 4 in each
// direction, then builds the index sets from the outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  return qvfuzz::run(
      [&] {
        GridLattice g(2);
        g.scan(Is("d=2 [0,1]x[0,1] [1:4]x[1:4]"));
        g.initBoInds();
        g.addBoIndNodes(qvfuzz::textStream(text), true);
        // The caller owns the returned collection, so it is deleted at once.
        delete g.createIndexSetCollection();
      },
      true);
}
