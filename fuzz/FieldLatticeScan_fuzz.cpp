// Fuzz target: the printed form of a lattice field (the lattice line, then its values) read
// into a field whose storage was made for another lattice.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "fdm/FieldLattice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  return qvfuzz::run(
      [&] {
        Handle_GridLattice g(new GridLattice());
        g->scan(Is("d=1 [0,1] [1:4]"));
        FieldLattice u(*g, "u");
        u.scan(qvfuzz::textStream(text));
        if (g->ok() && g->getNoPoints() <= 100000 && u.ok())
          u.valuePt(g->xMax());
      },
      true);
}
