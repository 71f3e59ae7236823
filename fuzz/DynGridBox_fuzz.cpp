// Fuzz target: the box text of a hole cut from a dynamic grid ("[0.25,0.75]x[0.25,0.75]"): the
// hole is cut from a 4 x 4 grid of quadrilaterals, the grid is written back, smoothed and used.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "GridUse.h"
#include "bt/Is.h"
#include "prep/GridDynFE.h"
#include "prep/ManipGridDynFE.h"
#include "prep/PreproBox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  return qvfuzz::run([&] {
    PreproBox p;
    p.geometry().scan(qvfuzz::textStream("d=2 [0,1]x[0,1]"));
    p.partition().scan(qvfuzz::textStream("d=2 e=ElmB4n2D div=[4,4] grading=[1,1]"));
    GridDynFE dg;
    p.generateMesh(dg);
    dg.updateFromStaticStorage();
    ManipGridDynFE::removeHypercube(dg, String(text.c_str()), 5);
    if (dg.elmList.size() == 0)
      return; // everything cut away: no grid to write back
    dg.updateToStaticStorage(true, 1);
    qvfuzz::useGrid(dg);
  });
}
