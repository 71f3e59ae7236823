// Fuzz target: the grid collector's answers: the element type inside a preprocessor command,
// bracketed integer lists and plain integers. What was read is used: a subdomain of the unit
// box is meshed from the lists and given the subdomain indicators.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/String.h"
#include "fem/GridFE.h"
#include "multilevel/hidden/CollectorText.h"
#include "prep/PreproBox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  // Lines: command, partition list, subdomain list, overlap.
  std::vector<std::string> part(4);
  size_t start = 0;
  for (int i = 0; i < 4 && start <= text.size(); ++i) {
    const size_t end = text.find('\n', start);
    part[static_cast<size_t>(i)] = text.substr(start, end == std::string::npos ? end : end - start);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
  }
  return qvfuzz::run(
      [&] {
        String type;
        if (!collector::elmTypeOfCommand(part[0].c_str(), type, "fuzz"))
          type = "ElmB4n2D";
        int d = 2;
        std::vector<int> P, S;
        int o = 0;
        if (!collector::readIntList(part[1].c_str(), d, 1, 3, P, "fuzz", "partition", true) ||
            !collector::readIntList(part[2].c_str(), d, 1, 6, S, "fuzz", "subdomain", false) ||
            !collector::readInt(part[3].c_str(), 0, 5, o, "fuzz", "overlap"))
          return;
        for (int k = 0; k < d; ++k)
          if (o >= S[static_cast<size_t>(k)])
            return;
        const std::vector<int> j{P[0] - 1, 0};
        const String geometry = collector::subdomainGeometry(P, S, o, j, false);
        // The element type read is meshed when it is a two-dimensional type of the box mesher.
        const bool usable = type == "ElmB4n2D" || type == "ElmT3n2D" || type == "ElmB9n2D";
        const String elm = usable ? type : String("ElmB4n2D");
        PreproBox box;
        box.geometry().scan(qvfuzz::textStream(geometry.c_str()));
        box.partition().scan(qvfuzz::textStream(collector::boxPartition(S, elm).c_str()));
        GridFE g;
        box.generateMesh(g);
        g.redefineBoInds(qvfuzz::textStream(collector::subdomainIndicators(P, j, false).c_str()));
      },
      true);
}
