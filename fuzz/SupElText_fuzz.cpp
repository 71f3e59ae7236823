// Fuzz target: the super-element texts. The first byte chooses one super element (geometry
// and partition split at the first "\n--\n") or a set of them; the descriptions read are
// printed, read back and printed again (both prints must agree), and a small partition is
// meshed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "fem/GridFE.h"
#include "prep/PreproSupEl.h"
#include "prep/PreproSupElSet.h"

namespace {

template <class T> std::string supElPrinted(const T& t) {
  Os os(String(""));
  t.print(os);
  return os.getString().c_str();
}

// Prints t, reads the print into a new T and prints that: the two prints must agree.
template <class T> void supElReadBack(const T& t, T& back) {
  const std::string first = supElPrinted(t);
  back.scan(qvfuzz::textStream(first));
  if (supElPrinted(back) != first)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const bool set = data[0] % 2 == 1;
  const std::string text = qvfuzz::text(data + 1, size - 1);
  const std::size_t cut = text.find("\n--\n");
  const std::string geometry = text.substr(0, cut);
  const std::string partition = cut == std::string::npos ? "" : text.substr(cut + 4);
  return qvfuzz::run(
      [&] {
        if (!set) {
          PreproSupEl p;
          p.geometry_SE().setNBoInd(data[0] / 2 % 4);
          p.geometry().scan(qvfuzz::textStream(geometry));
          p.partition().scan(qvfuzz::textStream(partition));
          GeometrySupEl g;
          g.setNBoInd(p.geometry_SE().getNBoInd());
          if (p.geometry_SE().ok())
            supElReadBack(p.geometry_SE(), g);
          PartitionSupEl q;
          if (p.partition_SE().valid())
            supElReadBack(p.partition_SE(), q);
          if (p.partition_SE().valid() && p.partition_SE().getNoNodes() <= 20000) {
            GridFE grid;
            p.generateMesh(grid);
          }
          return;
        }
        PreproSupElSet p;
        p.geometry().scan(qvfuzz::textStream(geometry));
        p.partition().scan(qvfuzz::textStream(partition));
        GeometrySupElSet g;
        if (p.geometrySupElSet().ok())
          supElReadBack(p.geometrySupElSet(), g);
        if (p.partitionSupElSet().getNose() > 0) {
          PartitionSupElSet q;
          supElReadBack(p.partitionSupElSet(), q);
        }
        if (p.partitionSupElSet().getNoNodes() <= 20000) {
          GridFE grid;
          p.generateMesh(grid);
        }
      },
      true);
}
