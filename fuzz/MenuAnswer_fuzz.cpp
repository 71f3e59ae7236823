// Fuzz target: one multiple answer ("{1 & 2}", "{0:1,0.25}", numbers and words in brace groups)
// expanded into its alternatives and printed; the alternatives composed one at a time must be
// those of the whole expansion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "menu/MenuSystem/MenuAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  return qvfuzz::run([&] {
    MenuAnswer a(String("item"));
    a = String(text.c_str());
    const int n = a.getNoAnswers();
    if (n <= 1000) {
      std::ostringstream out;
      a.print(out);
      const std::vector<std::string> all = MenuAnswer::expand(text.c_str());
      if (static_cast<int>(all.size()) != n)
        std::abort();
      for (int i = 1; i <= n; ++i)
        if (all[i - 1] != a.getAnswer(i).c_str())
          std::abort();
    }
    a.setCurrentAnswer(n);
    if (n > 1 && a.get().empty())
      std::abort(); // no alternative of a multiple answer is empty
  });
}
