// Fuzz target: one distribution specification, a class name with its parameters in brackets
// such as "Normal(0,1)", read by ProbDistr_prm::scan; printed and read back (the same name and
// the same parameter values), then the distribution is made and drawn from (numbers in range).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "ProbDistrUse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  return qvfuzz::run([&] {
    ProbDistr_prm p;
    p.scan(qvfuzz::textStream(text));
    const String printed = p.print();
    ProbDistr_prm q;
    q.scan(qvfuzz::textStream(printed.c_str()));
    qvfuzz::sameDistribution(p, q);
    RandGen g("UnifRandGenSimple", 0);
    qvfuzz::drawFrom(q, g, 4);
  });
}
