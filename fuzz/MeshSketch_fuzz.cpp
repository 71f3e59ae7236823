// Fuzz target of the meshsketch stand-in's drawing, run in process: the input after its first
// byte is a grid file; the first byte chooses the picture of every element edge or the boundary
// picture of indicators 1 and 2. A grid read (up to 20000 elements) is drawn into a file, and
// every polyline of the drawing holds the points it announces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MeshSketch.h"
#include "fem/GridFE.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const bool whole = data[0] % 2 == 0;
  const std::string text = qvfuzz::text(data + 1, size - 1);
  const std::string drawing = qvfuzz::privateFolder() + "/meshsketch.gb";
  return qvfuzz::run(
      [&] {
        GridFE g;
        g.scan(qvfuzz::textStream(text));
        if (!g.ok() || g.getNoSpaceDim() < 1 || g.getNoElms() < 1 || g.getNoElms() > 20000)
          return;
        qvmesh::sketchGrid(g, String(drawing.c_str()), whole, {1, 2}, "fuzz");
        std::ifstream in(drawing);
        for (std::string line; std::getline(in, line);) {
          if (line.rfind(">LINE", 0) != 0)
            continue;
          const long n = std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
          for (long k = 0; k < n; ++k)
            if (!std::getline(in, line) || line.empty() || line[0] == '>')
              std::abort();
        }
      },
      true);
}
