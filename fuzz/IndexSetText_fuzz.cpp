// Fuzz target: the text form of the index-set parameters and the set it describes (boxes,
// boxes with obstacles, boxes in a given order, unions), built and walked a bounded number of
// steps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "UseObjects.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "la/indexset/IndexSet_prm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  return qvfuzz::run(
      [&] {
        IndexSet_prm p;
        p.scan(qvfuzz::textStream(text));
        qvfuzz::walk(p);
      },
      true);
}
