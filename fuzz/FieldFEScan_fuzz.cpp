// Fuzz target: the text form a finite-element field reads (a grid file followed by the value
// vector) into an empty field, then printing what was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fem/FieldFE.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  return qvfuzz::run([&] {
    Handle_FieldFE u(new FieldFE());
    u->scan(qvfuzz::textStream(text));
    if (!u->empty() && u->getNoValues() > 0) {
      Os os(String(""));
      u->unloadData(os);
    }
  });
}
