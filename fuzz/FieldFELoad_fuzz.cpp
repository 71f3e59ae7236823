// Fuzz target: the stored record of a finite-element field (the value vector) read into a field
// of four values, then a look at the values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fem/FieldFE.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  return qvfuzz::run([&] {
    Handle_GridFE g(new GridFE());
    g->redim(2, 4, 2, 3, 0, 3, true);
    const double xy[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const int conn[2][3] = {{1, 2, 4}, {1, 4, 3}};
    for (int n = 1; n <= 4; ++n)
      for (int d = 1; d <= 2; ++d)
        g->putCoor(xy[n - 1][d - 1], n, d);
    for (int e = 1; e <= 2; ++e)
      for (int i = 1; i <= 3; ++i)
        g->putLoc2Glob(conn[e - 1][i - 1], e, i);
    g->setElmType(String("ElmT3n2D"));
    Handle_FieldFE u(new FieldFE(g.getRef(), "u"));
    u->loadData(qvfuzz::textStream(text));
    double lo = 0, hi = 0;
    u->minmax(lo, hi);
  });
}
