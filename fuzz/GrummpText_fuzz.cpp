// Fuzz target: the geometry and partition texts of the GRUMMP preprocessor (split at the first
// newline: the partition's options end at their line's end); what was read is printed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "prep/PreproGrummp2D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  const auto parts = qvfuzz::splitAtNewline(text);
  const std::string& geometry = parts.first;
  const std::string& partition = parts.second;
  return qvfuzz::run([&] {
    PreproGrummp2D p;
    p.geometry().scan(qvfuzz::textStream(geometry));
    p.partition().scan(qvfuzz::textStream(partition));
    Os os(String(""));
    p.print(os);
  });
}
