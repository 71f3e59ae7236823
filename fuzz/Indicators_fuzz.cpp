// Fuzz target: the indicator redefinition command.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "gen/Indicators.h"

// Redefines a small, partly filled indicator table from the input and prints the outcome to a
// string.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  return qvfuzz::run(
      [&] {
        Indicators t;
        // The sizes come first: the pairs (2, 1) and (5, 3) set below must lie within 6 and 3.
        t.redim(6, 3);
        t.set(2, 1);
        t.set(5, 3);
        t.redefine(qvfuzz::textStream(text));
        Os out(String(""));
        t.print(out);
      },
      true);
}
