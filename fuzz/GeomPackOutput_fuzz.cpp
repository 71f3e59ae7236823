// Fuzz target: the GeomPack mesher's output files. The first byte chooses the 2D reader (over
// a fixed square whose four vertices carry indicators) or the 3D reader (over a tetrahedron);
// a grid read is oriented, printed and read back, and its elements' Jacobians evaluated.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "GridUse.h"
#include "fem/GridFE.h"
#include "prep/PreproGeomPack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const bool three = data[0] % 2 == 1;
  const std::string text = qvfuzz::text(data + 1, size - 1);
  return qvfuzz::run(
      [&] {
        PreproGeomPack p;
        if (three)
          p.geometry().scan(qvfuzz::textStream(
              ">r = tet\n>nsd = 3\n>nvc = 4\n>nface = 4\n>nfhol = 0\n>npolh = 1\n>nihol = 0\n"
              ">xyz = [ 0 0 0 1 0 0 0 1 0 0 0 1 ]\n>facep = [ 1 4 7 10 13 ]\n"
              ">facetype = [ 1 1 1 1 ]\n>fvl = [ 1 3 2 1 2 4 2 3 4 1 4 3 ]\n>hfl = [ 1 5 ]\n"
              ">pfl = [ 1 2 3 4 ]\n>nbound = 2\n>bnames = [ a b ]\n>bind = [ 1 2 1 2 ]\n"));
        else
          p.geometry().scan(qvfuzz::textStream(
              ">r = square\n>nsd = 2\n>c = 1\n>nvc = 4\n>ncur = 1\n>nvbc = [ 4 ]\n"
              ">xy = [ 0 0 1 0 1 1 0 1 ]\n>nbound = 2\n>bnames = [ a b ]\n"
              ">bind = [ 210 211 201 2 ]\n"));
        GridFE g;
        const bool read = three ? p.readGPFile3D(qvfuzz::textStream(text), g)
                                : p.readGPFile2D(qvfuzz::textStream(text), g);
        if (!read || g.getNoElms() > 20000)
          return;
        PreproGeomPack::checkLocNodes(g);
        qvfuzz::useGrid(g);
      },
      true);
}
