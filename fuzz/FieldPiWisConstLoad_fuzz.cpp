// Fuzz target: the stored record of a piecewise-constant field read into a material field of a
// grid of four elements and three materials; then every element's value, the record printed
// and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fem/FieldPiWisConst.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  return qvfuzz::run([&] {
    Handle_GridFE g(new GridFE());
    g->redim(2, 6, 4, 3, 0, 3, true);
    for (int j = 0; j <= 1; ++j)
      for (int i = 0; i <= 2; ++i) {
        g->putCoor(0.5 * i, 1 + i + 3 * j, 1);
        g->putCoor(j, 1 + i + 3 * j, 2);
      }
    const int conn[4][3] = {{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}};
    const int material[4] = {1, 2, 3, 2};
    for (int e = 1; e <= 4; ++e) {
      for (int i = 1; i <= 3; ++i)
        g->putLoc2Glob(conn[e - 1][i - 1], e, i);
      g->setMaterialType(e, material[e - 1]);
    }
    g->setElmType(String("ElmT3n2D"));
    Handle_FieldPiWisConst f(new FieldPiWisConst(g.getRef(), false, "f"));
    f->loadData(qvfuzz::textStream(text));
    double sum = 0;
    for (int e = 1; e <= g->getNoElms(); ++e)
      sum += f->valueElm(e);
    Os os(String(""));
    f->unloadData(os);
    Handle_FieldPiWisConst back(new FieldPiWisConst(g.getRef(), true, "back"));
    back->loadData(qvfuzz::textStream(os.getString().c_str()));
    double lo = 0, hi = sum;
    back->minmax(lo, hi);
  });
}
