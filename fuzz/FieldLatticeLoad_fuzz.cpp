// Fuzz target: the stored form of a lattice field's values (text, then the same bytes as a
// native binary stream) loaded into a field with ghost layers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "fdm/FieldLattice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  return qvfuzz::run(
      [&] {
        Handle_GridLattice g(new GridLattice());
        g->scan(Is("d=2 [0,1]x[0,1] [1:3]x[1:2]"));
        FieldLattice u(*g, 1, "u");
        qvfuzz::loadTextAndBinary(bytes, [&](Is is) { u.loadData(is); });
      },
      true);
}
