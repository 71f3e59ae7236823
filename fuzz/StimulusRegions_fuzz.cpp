// Fuzz target: the stimulus-region file of the cell layer. The first byte selects the number of
// space dimensions (1 to 3) and, by its high bit, whether the regions are read as a file named
// with "FILE=" (written in the working directory, a scratch directory) or as an answer's text;
// the regions read are applied to a few points, written back in the file's form, read again and
// applied again: both readings must agree, every stimulus amplitude taken lies within the bound,
// and every region taken but one of zeros can act as written (a whole type, a ball of positive
// radius, a start not after its end).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "bt/Format.h"
#include "cellmodel/StimulusRegions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const int nsd = 1 + data[0] % 3;
  const bool file = (data[0] & 0x80) != 0;
  const std::string text = qvfuzz::text(data + 1, size - 1);
  const char* const regionsFile = "qvfuzz-regions.ICstim";
  if (file)
    std::ofstream(regionsFile, std::ios::binary) << text;
  return qvfuzz::run([&] {
    StimulusRegions first;
    Is is = file ? Is(String("FILE=") + regionsFile) : qvfuzz::textStream(text);
    if (!first.scan(is, nsd, Os(String(""))))
      return;
    std::string again = aform("%d\n", first.size()).c_str();
    const Mat_double& t = first.table();
    for (int r = 1; r <= first.size(); ++r) {
      for (int c = 1; c <= nsd + 5; ++c)
        again += aform(" %.17g", t(r, c)).c_str();
      again += "\n";
    }
    for (int r = 1; r <= first.size(); ++r) {
      if (!(std::fabs(t(r, nsd + 3)) <= StimulusRegions::maxAmplitude))
        std::abort(); // an amplitude no model can follow was taken
      bool zeros = true;
      for (int c = 1; c <= nsd + 5; ++c)
        zeros = zeros && t(r, c) == 0;
      const double type = t(r, 1);
      if (!zeros && (type != std::floor(type) || type < 0 || type > nsd ||
                     (type == 0 && !(t(r, nsd + 2) > 0)) || t(r, nsd + 4) > t(r, nsd + 5)))
        std::abort(); // a region that cannot act as written was taken
    }
    StimulusRegions second;
    Is is2 = qvfuzz::textStream(again);
    if (!second.scan(is2, nsd, Os(String(""))))
      std::abort(); // what was read must read again
    const double points[4][3] = {{0, 0, 0}, {0.25, -0.5, 1}, {-3, 2, 0.5}, {1e3, -1e3, 0}};
    for (const auto& x : points) {
      double a1[8] = {}, a2[8] = {};
      const bool in1 = first.apply(x, a1), in2 = second.apply(x, a2);
      if (in1 != in2 || a1[5] != a2[5] || a1[6] != a2[6] || a1[7] != a2[7])
        std::abort();
    }
  });
}
