// Fuzz target: the grid file of GridFE (a text header and a text or binary body), then the use of
// an accepted grid (integration over every element, a field evaluation, printing and reading
// back in every form). Selector byte: bit 0 reads the file from a native binary stream (a body
// after "#@" is then binary), bit 2 from a dataset's stdio stream (a file, text and XDR binary),
// bit 1 lets the error reporters return instead of throwing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "GridUse.h"
#include "fem/GridFE.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto form = (data[0] & 4)   ? qvfuzz::Form::XDR
                    : (data[0] & 1) ? qvfuzz::Form::NATIVE
                                    : qvfuzz::Form::TEXT;
  return qvfuzz::run(
      [&] {
        GridFE g;
        qvfuzz::readForm(bytes, form, [&](Is& is) { g.scan(is); });
        qvfuzz::useGrid(g);
      },
      (data[0] & 2) != 0);
}
