// Fuzz target: the GeomPack mesher's output files. The first byte chooses the 2D reader (over
// a fixed square whose four vertices carry indicators) or the 3D reader (over a box with a
// cubic hole: faces 1..6 carry indicator 1, the hole's faces 7..12 indicator 2); a grid read is
// oriented, printed and read back, and its elements' Jacobians evaluated.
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
              ">r = boxhole\n>nsd = 3\n>nvc = 8\n>nface = 6\n>nfhol = 0\n>npolh = 1\n"
              ">nihol = 1\n>xyz = [ 0 0 0  2 0 0  2 2 0  0 2 0  0 0 2  2 0 2  2 2 2  0 2 2 ]\n"
              ">facep = [ 1 5 9 13 17 21 25 ]\n>facetype = [ 1 1 1 1 1 1 ]\n"
              ">fvl = [ 1 4 3 2  5 6 7 8  1 2 6 5  2 3 7 6  3 4 8 7  4 1 5 8 ]\n>hfl = [ 1 7 ]\n"
              ">pfl = [ 1 2 3 4 5 6 ]\n>hnv = 8 >hnf = 6 >hpar3 = 0 >hpar4 = 0\n"
              ">hcoor = [ .5 .5 .5  1.5 .5 .5  1.5 1.5 .5  .5 1.5 .5  .5 .5 1.5  1.5 .5 1.5"
              "  1.5 1.5 1.5  .5 1.5 1.5 ]\n>hfacep = [ 1 5 9 13 17 21 25 ]\n"
              ">hfacetype = [ 1 1 1 1 1 1 ]\n"
              ">hfvl = [ 1 4 3 2  5 6 7 8  1 2 6 5  2 3 7 6  3 4 8 7  4 1 5 8 ]\n"
              ">hfaceval = [ 0 0 0 0 0 0 ]\n>nbound = 2\n>bnames = [ outer hole ]\n"
              ">bind = [ 1 1 1 1 1 1  2 2 2 2 2 2 ]\n"));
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
