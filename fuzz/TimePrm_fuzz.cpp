// Fuzz target: the time-parameter answer reader, followed by a bounded run of the time loop.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "gen/TimePrm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  return qvfuzz::run(
      [&] {
        TimePrm tp;
        tp.scan(qvfuzz::textStream(text));
        tp.initTimeLoop();
        for (int i = 0; i < 1000 && !tp.finished(); ++i)
          tp.increaseTime();
        Os out(String(""));
        tp.print(out);
      },
      true);
}
