// Fuzz target: the text form of BasisFuncGrid (header, grid file and the numbering of the
// basis-function nodes), then printing what was read and visiting its tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fem/grid/BasisFuncGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  return qvfuzz::run([&] {
    Handle_BasisFuncGrid b(new BasisFuncGrid());
    b->scan(qvfuzz::textStream(text));
    if (!b->isoparametric() && b->getTotalNoDof() > 0) {
      Os os(String(""));
      b->print(os);
      long sum = 0;
      for (int e = 1; e <= b->grid().getNoElms(); ++e)
        for (int i = 1; i <= b->getNoNodesInElm(e); ++i)
          sum += b->loc2glob(e, i);
      (void)sum;
    }
  });
}
