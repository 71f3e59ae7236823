// Fuzz target of the meshsketch stand-in, run as the program itself: the input after its first
// byte is a grid file; the first byte chooses the picture of every element edge or the boundary
// picture of indicators 1 and 2. The program ends by itself with status 0 or 1; a drawing that
// succeeded is read back by the glyph2mtv stand-in, and a refused one leaves no file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "StandIn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const bool whole = data[0] % 2 == 0;
  const std::string dir = qvfuzz::standInFolder("meshsketch");
  qvfuzz::putFile(dir + "/g.grid", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const std::vector<std::string> args =
      whole ? std::vector<std::string>{"g", "0"} : std::vector<std::string>{"g", "1", "2"};
  const int status = qvfuzz::runStandIn(dir, "meshsketch", args, {0, 1});
  const std::string drawing = dir + (whole ? "/g.grid.gb" : "/g.boundary.gb");
  std::error_code ec;
  if (std::filesystem::exists(drawing + ".part", ec) ||
      std::filesystem::exists(drawing, ec) != (status == 0))
    std::abort();
  if (status == 0)
    qvfuzz::runStandIn(dir, "glyph2mtv", {drawing}, {0, 1});
  return 0;
}
