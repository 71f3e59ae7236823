// Fuzz target: the geometry and partition texts of the box preprocessor (the input split at
// the first newline), then printing and, for small partitions, generating the grid.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "fem/GridFE.h"
#include "prep/PreproBox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos)
    return 0;
  const std::size_t cut = text.find('\n');
  const std::string geometry = text.substr(0, cut);
  const std::string partition = cut == std::string::npos ? "" : text.substr(cut + 1);
  ReportCapture capture;
  try {
    PreproBox p;
    p.geometryBox().scan(Is(geometry.c_str()));
    p.partitionBox().scan(Is(partition.c_str()));
    p.geometryBox().print();
    p.partitionBox().print();
    const PartitionBox& P = p.partitionBox();
    double nodes = 1;
    for (int i = 1; i <= P.getNoSpaceDim(); ++i)
      nodes *= P.getDivisions(i) + 1.0;
    if (P.ok() && p.geometryBox().ok() && P.getNoSpaceDim() <= 3 && nodes <= 20000) {
      GridFE g;
      p.generateMesh(g);
    }
  } catch (const QvException&) {
  }
  return 0;
}
