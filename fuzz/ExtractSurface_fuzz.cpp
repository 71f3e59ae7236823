// Fuzz target: the block-structured data file that extractSurface reads (the first byte picks
// the numbers of blocks and lines). Run in a private folder; what was written ("tab.dat") is
// read back: every line holds three numbers or is empty.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "simres/Curvewright.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  char folder[] = "/tmp/qvfuzz_surfaceXXXXXX";
  if (!::mkdtemp(folder))
    return 0;
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  {
    std::ofstream in("blocks.dat", std::ios::binary);
    in.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
  }
  const int nblocks = 1 + (data[0] & 7), nlines = 1 + (data[0] >> 3);
  qvfuzz::run([&] {
    String name("blocks.dat");
    extractSurface(name, 0.2, -0.5, nblocks, nlines);
    std::ifstream out("tab.dat");
    for (std::string line; std::getline(out, line);) {
      if (line.empty())
        continue;
      std::istringstream words(line);
      std::string w[4];
      if (!(words >> w[0] >> w[1] >> w[2]) || (words >> w[3]))
        std::abort();
    }
  });
  std::filesystem::current_path(old);
  std::filesystem::remove_all(folder);
  return 0;
}
