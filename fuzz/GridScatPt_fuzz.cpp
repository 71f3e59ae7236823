// Fuzz target: the text form of a scattered-point grid, then printing and the nearest point.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "gen/GridScatPt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  return qvfuzz::run(
      [&] {
        GridScatPt g;
        g.scan(qvfuzz::textStream(text));
        Os out(String(""));
        g.print(out);
        if (g.getNoPoints() > 0) {
          double dist;
          bool found;
          g.nearestPoint(g.getPt(1), dist, found);
        }
      },
      true);
}
