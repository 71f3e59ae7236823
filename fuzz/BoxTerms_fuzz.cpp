// Fuzz target: the box terms of the grids' indicator and material commands, read in both forms,
// written back in the counted form and read again (the same terms), each box holding its lower
// corner.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "bt/Format.h"
#include "bt/QvAssert.h"
#include "gen/BoxTerms.h"

namespace {
constexpr int nsd = 2, nind = 4;

std::string counted(const std::vector<BoxTerm>& terms) {
  std::string s = aform("n=%d", static_cast<int>(terms.size())).c_str();
  for (const BoxTerm& t : terms) {
    s += aform(" b%d=%s", t.ind, t.restricted ? "B" : "").c_str();
    for (size_t i = 0; i < t.box.size(); ++i)
      s += aform("%s[%.17g,%.17g]", i > 0 ? "x" : "", t.box[i].lower, t.box[i].upper).c_str();
  }
  return s;
}

void use(const std::vector<BoxTerm>& terms) {
  for (BoxTerm t : terms) {
    Ptv0ddouble corner(nsd);
    bool ordered = true;
    for (int i = 0; i < nsd; ++i) {
      corner(i + 1) = t.box[static_cast<size_t>(i)].lower;
      ordered = ordered &&
                t.box[static_cast<size_t>(i)].lower <= t.box[static_cast<size_t>(i)].upper &&
                std::isfinite(t.box[static_cast<size_t>(i)].lower);
    }
    QV_ASSERT(!ordered || t.contains(corner), "a box does not hold its lower corner");
    if (t.ind < 1 || t.ind > nind)
      continue; // a material number: any whole number
    std::vector<BoxTerm> again;
    QV_ASSERT(readBoxTerms(qvfuzz::textStream(counted({t})), nsd, nind, true, "fuzz", again) &&
                  again.size() == 1 && counted(again) == counted({t}),
              "a term written back reads differently");
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  for (bool isCounted : {true, false})
    qvfuzz::run(
        [&] {
          std::vector<BoxTerm> terms;
          if (readBoxTerms(qvfuzz::textStream(text), nsd, nind, isCounted, "fuzz", terms))
            use(terms);
        },
        true);
  return 0;
}
