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
  const std::size_t cut = text.find('\n');
  const std::string geometry = text.substr(0, cut);
  const std::string partition = cut == std::string::npos ? "" : text.substr(cut + 1);
  return qvfuzz::run([&] {
    PreproBox p;
    p.geometryBox().scan(qvfuzz::textStream(geometry));
    p.partitionBox().scan(qvfuzz::textStream(partition));
    p.geometryBox().print();
    p.partitionBox().print();
    qvfuzz::generateSmallGrid(p);
  });
}
