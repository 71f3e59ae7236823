// Fuzz target: the packed form of a lattice field (index and value records) unpacked into a
// field with ghost layers.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "bt/CharPack.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "fdm/FieldLattice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16)
    return 0;
  return qvfuzz::run(
      [&] {
        Handle_GridLattice g(new GridLattice());
        g->scan(Is("d=3 [0,1]x[0,1]x[0,1] [1:3]x[0:2]x[-1:1]"));
        FieldLattice u(*g, 1, "u");
        CharPack cp(static_cast<int>(size));
        for (std::size_t i = 0; i < size; ++i)
          cp(static_cast<int>(i) + 1) = static_cast<char>(data[i]);
        u.unpack(cp, static_cast<int>(size));
      },
      true);
}
