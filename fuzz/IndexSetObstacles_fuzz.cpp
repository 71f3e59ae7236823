// Fuzz target: the text form of a box with obstacles (the box's print form and the obstacle list
// after it). A set read without a report is walked forward and backward a bounded number of
// steps, printed and read again: the second reading is quiet and walks the same indices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "la/indexset/IndexSetBoxObstacles.h"

namespace obstaclesfuzz {

std::vector<int> components(const Ptv0dint& p) {
  std::vector<int> v;
  for (int k = 1; k <= p.n; ++k)
    v.push_back(p(k));
  return v;
}

// The indices the set walks forward, at most 10000, then as many backward.
std::vector<std::vector<int>> walked(IndexSetBoxObstacles& s) {
  std::vector<std::vector<int>> out;
  Ptv0dint at(s.dim());
  s.startIterator(at);
  for (int steps = 0; steps < 10000 && s.iterate(); ++steps)
    out.push_back(components(at));
  s.startReverseIterator(at);
  for (int steps = 0; steps < 10000 && s.reverseIterate(); ++steps)
    out.push_back(components(at));
  return out;
}

} // namespace obstaclesfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  return qvfuzz::run(
      [&] {
        IndexSetBoxObstacles s(1);
        bool quiet = false;
        {
          ReportCapture reports;
          s.scan(qvfuzz::textStream(text));
          quiet = reports.empty();
        }
        if (!quiet || s.size() > 100000)
          return;
        const auto first = obstaclesfuzz::walked(s);
        Os out(String(""));
        s.print(out);
        IndexSetBoxObstacles again(1);
        {
          ReportCapture reports;
          again.scan(Is(out.getString()));
          if (!reports.empty() || again.getNoObstacles() != s.getNoObstacles())
            std::abort(); // what was read must read again
        }
        if (obstaclesfuzz::walked(again) != first)
          std::abort();
      },
      true);
}
