// Fuzz target: the stored values of a scattered-point field (text, then the same bytes as a
// native binary stream) loaded into a field on a grid of four points.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "gen/FieldScatPt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  return qvfuzz::run(
      [&] {
        GridScatPt g;
        g.scan(Is("d=2 n=4 (0,0) (1,0) (0,1) (1,1)"));
        FieldScatPt u(g, "u");
        qvfuzz::loadTextAndBinary(bytes, [&](Is is) { u.loadData(is); });
      },
      true);
}
