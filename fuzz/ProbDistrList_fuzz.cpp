// Fuzz target: lists of distributions, from a file of distribution specifications
// (scanFromFile) or in the vector text form; the list is printed in every vector form and read
// back (the same names and parameter values), and each distribution is made and drawn from.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "ProbDistrUse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string text = qvfuzz::text(data + 1, size - 1);
  const bool fromFile = data[0] % 2 == 0;
  return qvfuzz::run(
      [&] {
        VecSimple_ProbDistr_prm v;
        if (fromFile) {
          const std::string file = qvfuzz::privateFolder() + "/distributions";
          qvfuzz::putFile(file, text);
          v.scanFromFile(String(file.c_str()));
        } else {
          v.scan(qvfuzz::textStream(text));
        }
        if (v.size() == 0)
          return;
        qvfuzz::printReadBack(v, "distributions");
        VecSimple_ProbDistr_prm back;
        qvfuzz::readForm(
            qvfuzz::writeForm(qvfuzz::Form::TEXT, [&](Os& os) { v.print(os, "distributions", 3); }),
            qvfuzz::Form::TEXT, [&](Is& is) { back.scan(is); });
        if (back.size() != v.size())
          __builtin_trap();
        for (int i = 1; i <= v.size(); ++i)
          qvfuzz::sameDistribution(v(i), back(i));
        Os index(String(""));
        v.printAsIndex(index);
        RandGen g("UnifRandGenSimple", 0);
        for (int i = 1; i <= v.size() && i <= 16; ++i)
          qvfuzz::drawFrom(v(i), g, 1);
      },
      true);
}
