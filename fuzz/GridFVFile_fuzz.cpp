// Fuzz target: the grid file of GridFV (a text header, a text body and the finite-element grid
// after it), then the use of an accepted grid: its dof or face indicators edited by the text
// after a line "%%" (a redefinition, then box terms), the geometry of a two-dimensional grid,
// every volume's dof couplings and face normals, and the grid printed, read back and printed
// again (the two prints must be equal). Selector byte: bit 0 lets the error reporters return
// instead of throwing, bit 1 edits the dof indicators (else the faces'), bit 2 switches the boxed
// indicators off (else on).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "GridFVUse.h"
#include "fvm/GridFV.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string edit;
  const std::string file = qvfuzz::splitEdit(bytes, edit);
  return qvfuzz::run(
      [&] {
        GridFV g;
        qvfuzz::readForm(file, qvfuzz::Form::TEXT, [&](Is& is) { g.scan(is); });
        qvfuzz::editIndicators(g, edit, (data[0] & 2) != 0, (data[0] & 4) == 0);
        qvfuzz::useGridFV(g);
      },
      (data[0] & 1) != 0);
}
