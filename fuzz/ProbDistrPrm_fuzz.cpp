// Fuzz target: a distribution specification such as "Normal(0,1)": read, printed, read back
// (the same name and parameter count), then the distribution is made and drawn from.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bt/Handle.h"
#include "stochastic/ProbDistr.h"
#include "stochastic/ProbDistr_prm.h"
#include "stochastic/RandGen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  return qvfuzz::run([&] {
    ProbDistr_prm p;
    p.scan(qvfuzz::textStream(text));
    const String printed = p.print();
    ProbDistr_prm q;
    q.scan(qvfuzz::textStream(printed.c_str()));
    if (!(q.classname == p.classname) || q.getNoParameters() != p.getNoParameters())
      __builtin_trap();
    Handle<ProbDistr> d(q.create());
    RandGen g("UnifRandGenSimple", 0);
    for (int k = 0; k < 4; ++k) {
      const double x = g.generate(*d);
      (void)d->f(x);
      (void)d->F(x);
    }
    (void)d->expec();
    (void)d->stdev();
  });
}
