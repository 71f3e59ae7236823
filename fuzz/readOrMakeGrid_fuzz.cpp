// Fuzz target: grid answers of the preprocessor form ("P=PreproBox | geometry | partition").
// Answers without '=' name files, and texts with "FILE=" name files too: both are left out, as
// are partitions of more than 20000 nodes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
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
  P.scan(qvfuzz::textStream(tokens(3).c_str()));
  double nodes = 1;
  for (int i = 1; i <= P.getNoSpaceDim(); ++i)
    nodes *= P.getDivisions(i) + 1.0;
  return P.getNoSpaceDim() <= 3 && nodes <= 20000;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string answer = qvfuzz::text(data, size);
  if (answer.find('=') == std::string::npos || answer.find("FILE=") != std::string::npos)
    return 0;
  return qvfuzz::run([&] {
    if (!smallPartition(answer))
      return;
    GridFE g;
    readOrMakeGrid(g, String(answer.c_str()), '|');
  });
}
