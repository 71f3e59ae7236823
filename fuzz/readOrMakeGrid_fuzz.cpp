// Fuzz target: grid answers of the preprocessor form ("P=PreproBox | geometry | partition");
// answers without '=' name files and are left out, as are partitions of more than 20000 nodes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/StringList.h"
#include "fem/GridFE.h"
#include "prep/PartitionBox.h"
#include "prep/readOrMakeGrid.h"

namespace {
// The partition part, when it is small enough to generate.
bool smallPartition(const std::string& answer) {
  VecSimple_String tokens;
  splitIntoTokens(tokens, String(answer.c_str()),
                  answer.find('|') != std::string::npos ? "|" : "/");
  if (tokens.size() < 3)
    return true;
  PartitionBox P;
  P.scan(Is(tokens(3)));
  double nodes = 1;
  for (int i = 1; i <= P.getNoSpaceDim(); ++i)
    nodes *= P.getDivisions(i) + 1.0;
  return P.getNoSpaceDim() <= 3 && nodes <= 20000;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  if (answer.find('\0') != std::string::npos || answer.find('=') == std::string::npos ||
      answer.find("FILE=") != std::string::npos)
    return 0;
  ReportCapture capture;
  try {
    if (!smallPartition(answer))
      return 0;
    GridFE g;
    readOrMakeGrid(g, String(answer.c_str()), '|');
  } catch (const QvException&) {
  }
  return 0;
}
