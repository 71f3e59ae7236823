// Fuzz target: the text form of a scattered-point field (points with their values), then
// printing and the value range.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "gen/FieldScatPt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  return qvfuzz::run(
      [&] {
        FieldScatPt u("u");
        u.scan(qvfuzz::textStream(text));
        if (u.getGridBase() && u.getNoValues() > 0) {
          Os out(String(""));
          u.print(out);
          double lo, hi;
          u.minmax(lo, hi);
        }
      },
      true);
}
