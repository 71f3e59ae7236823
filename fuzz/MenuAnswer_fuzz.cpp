// Fuzz target: one multiple answer ("{1 & 2}", "{0:1,0.25}", numbers and words in brace groups)
// expanded into its alternatives and printed.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "menu/MenuSystem/MenuAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  return qvfuzz::run([&] {
    MenuAnswer a(String("item"));
    a = String(text.c_str());
    std::ostringstream out;
    if (a.getNoAnswers() <= 1000)
      a.print(out);
    a.setCurrentAnswer(a.getNoAnswers());
  });
}
