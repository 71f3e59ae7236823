// Fuzz target: the grid file of GridFE as text (header and ASCII body), then printing and a
// point search in what was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fem/GridFE.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  return qvfuzz::run([&] {
    GridFE g;
    g.scan(qvfuzz::textStream(text));
    if (g.getNoNodes() > 0 && g.getNoElms() > 0) {
      Os os(String(""));
      g.print(os);
      Ptv0ddouble x = g.getCoor(1), loc;
      int e = 0;
      g.findElmAndLocPt(x, e, loc);
    }
  });
}
