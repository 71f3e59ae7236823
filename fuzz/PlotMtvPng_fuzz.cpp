// Fuzz target of the plotmtv stand-in's drawing path, run as the program itself: any input is an
// MTV file drawn with -png into a small image (files its check rejects are refused before
// drawing, at the cost of the program's start only). The program ends by itself with status 0 or 1,
// the image is there only after a drawing that succeeded, and nothing else is left beside it or in
// its temporary folder (StandIn.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "StandIn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string dir = qvfuzz::standInFolder("plotmtv");
  qvfuzz::putFile(dir + "/in.mtv", std::string(reinterpret_cast<const char*>(data), size));
  // A small image: the drawing path is the same, gnuplot's work per input is less.
  const int status =
      qvfuzz::runStandIn(dir, "plotmtv", {"-geom", "64x48", "-png", "out.png", "in.mtv"}, {0, 1});
  std::error_code ec;
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name != "in.mtv" && name != "out.png" && name != "tmp")
      std::abort(); // a partial image under another name
    files += name == "out.png" ? 1 : 0;
  }
  if (status == 0 && (files != 1 || std::filesystem::file_size(dir + "/out.png", ec) == 0))
    std::abort();
  return 0;
}
