// Fuzz target: the grid file of GridFV (a text header, a text body and the finite-element grid
// after it), then the use of an accepted grid: the geometry of a two-dimensional grid (shapes,
// sizes, areas, normals), every volume's dof couplings and face normals, and the grid printed,
// read back and printed again (the two prints must be equal). Selector byte: bit 0 lets the
// error reporters return instead of throwing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "fvm/GridFV.h"

namespace {
void useGridFV(GridFV& g) {
  if (g.getNoVolumes() > 10000 || g.getNoFaces() > 40000)
    return;
  if (g.getNoSpaceDim() == 2) {
    g.computeVolTypes();
    g.computeVolumes();
    g.computeFaceAreas();
    g.computeFaceNormals();
    VecSimple_int dofs;
    for (int v = 1; v <= g.getNoVolumes(); ++v) {
      g.makeLoc2Glob4Vol(v, dofs, true);
      for (int i = 1; i <= g.getNoVolFaces(v); ++i) {
        const int f = g.loc2globFace(v, i);
        g.getFaceNormal(f, v);
        g.makeLoc2Glob4Face(f, dofs, v, false);
      }
    }
  }
  const std::string first = qvfuzz::writeForm(qvfuzz::Form::TEXT, [&](Os& os) { g.print(os); });
  GridFV back;
  qvfuzz::readForm(first, qvfuzz::Form::TEXT, [&](Is& is) { back.scan(is); });
  const std::string second = qvfuzz::writeForm(qvfuzz::Form::TEXT, [&](Os& os) { back.print(os); });
  if (second != first)
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  return qvfuzz::run(
      [&] {
        GridFV g;
        qvfuzz::readForm(bytes, qvfuzz::Form::TEXT, [&](Is& is) { g.scan(is); });
        useGridFV(g);
      },
      (data[0] & 1) != 0);
}
