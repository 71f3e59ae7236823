// Fuzz target: the geometry and partition texts of the GeomPack preprocessor (split at the
// first "\n--\n"); what was read is printed, read back and printed again (the prints must
// agree), and the mesher's input file is written from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "prep/PreproGeomPack.h"

namespace {

template <class T> std::string geomPackPrinted(const T& t) {
  Os os(String(""));
  t.print(os);
  return os.getString().c_str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  const std::size_t cut = text.find("\n--\n");
  const std::string geometry = text.substr(0, cut);
  const std::string partition = cut == std::string::npos ? "" : text.substr(cut + 4);
  return qvfuzz::run(
      [&] {
        PreproGeomPack p;
        p.geometry().scan(qvfuzz::textStream(geometry));
        p.partition().scan(qvfuzz::textStream(partition));
        const GeometryGeomPack& g = p.geometryGeomPack();
        // A 3D text with holes does not read back (the holes are printed in the mesher's
        // layout), so only the other texts are read again.
        if (g.ok() && g.holes.empty()) {
          const std::string first = geomPackPrinted(g);
          PreproGeomPack q;
          q.geometry().scan(qvfuzz::textStream(first));
          if (geomPackPrinted(q.geometryGeomPack()) != first)
            std::abort();
        }
        if (p.partitionGeomPack().ok()) {
          const std::string first = geomPackPrinted(p.partitionGeomPack());
          PartitionGeomPack q;
          q.scan(qvfuzz::textStream(first));
          if (geomPackPrinted(q) != first)
            std::abort();
        }
        if (g.ok() && g.nsd == p.partitionGeomPack().nsd) {
          Os os(String(""));
          if (g.nsd == 2)
            p.writeGPFile2D(os);
          else
            p.writeGPFile3D(os);
        }
      },
      true);
}
