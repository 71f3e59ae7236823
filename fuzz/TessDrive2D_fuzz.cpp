// Fuzz target of the TessDrive2D stand-in (the 2-D GeomPack mesher), run as the program itself:
// any input is its input file. It ends by itself with status 0 (a mesh or an " IERR = k" line)
// or 2 (an input it does not take), in the time the fuzzer allows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "StandIn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string dir = qvfuzz::standInFolder("tessdrive2d");
  qvfuzz::putFile(dir + "/in.txt", std::string(reinterpret_cast<const char*>(data), size));
  qvfuzz::runStandIn(dir, "TessDrive2D", {"in.txt", "out.txt"}, {0, 2});
  return 0;
}
