// Fuzz target: the grid file of GridFE as text (header and ASCII body), then printing and a
// point search in what was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "fem/GridFE.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  ReportCapture capture;
  try {
    GridFE g;
    g.scan(Is(text.c_str()));
    if (g.getNoNodes() > 0 && g.getNoElms() > 0) {
      Os os(String(""));
      g.print(os);
      Ptv0ddouble x = g.getCoor(1), loc;
      int e = 0;
      g.findElmAndLocPt(x, e, loc);
    }
  } catch (const QvException&) {
  }
  return 0;
}
