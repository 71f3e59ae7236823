// Fuzz target of the text form of a dynamic state: any input is read into a state of two
// continuous and one discrete variable, and the state is printed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/bt1/Is_String.h"
#include "ode/DynamicState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qvfuzz::run(
      [&] {
        const std::string text(reinterpret_cast<const char*>(data), size);
        DynamicState s(2, 1);
        Is is = qvfuzz::textStream(text);
        s.scan(is);
        Os os(String(""));
        s.print(os);
      },
      true);
}
