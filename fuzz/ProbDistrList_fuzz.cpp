// Fuzz target: lists of distributions, from a file of distribution texts
// (scanFromFile) or in the vector text form; the list is printed in every vector form and read
// back, and each distribution is made and drawn from.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bt/Handle.h"
#include "stochastic/ProbDistr.h"
#include "stochastic/ProbDistr_prm.h"
#include "stochastic/RandGen.h"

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
        Os index(String(""));
        v.printAsIndex(index);
        RandGen g("UnifRandGenSimple", 0);
        for (int i = 1; i <= v.size() && i <= 16; ++i) {
          Handle<ProbDistr> d(v(i).create());
          const double x = g.generate(*d);
          (void)d->f(x);
          (void)d->F(x);
          (void)d->expec();
          (void)d->stdev();
        }
      },
      true);
}
