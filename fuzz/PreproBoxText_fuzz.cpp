// Fuzz target: the geometry and partition texts of the box preprocessor (the input split at
// the first newline), then printing and, for small partitions, generating the grid.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "UseObjects.h"
#include "fem/GridFE.h"
#include "prep/PreproBox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  const auto parts = qvfuzz::splitAtNewline(text);
  const std::string& geometry = parts.first;
  const std::string& partition = parts.second;
  return qvfuzz::run([&] {
    PreproBox p;
    p.geometryBox().scan(qvfuzz::textStream(geometry));
    p.partitionBox().scan(qvfuzz::textStream(partition));
    p.geometryBox().print();
    p.partitionBox().print();
    qvfuzz::generateSmallGrid(p);
  });
}
