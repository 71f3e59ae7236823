// Fuzz target: the reader of a run's control-group memory limit. The input, up to its first
// line "--", is the process's group list; what follows is the text of every limit file along
// the paths the list names (v2 "memory.max", v1 "memory.limit_in_bytes"). The limit read is no
// limit (0) or a whole number of bytes below the "no limit" value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "bt/MemoryLimit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t split = text.find("\n--\n");
  const std::string groups = text.substr(0, split);
  const std::string limit = split == std::string::npos ? "" : text.substr(split + 4);
  const fs::path root = fs::path(qvfuzz::privateFolder()) / "cgroups";
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root / "proc/self", ec);
  qvfuzz::putFile((root / "proc/self/cgroup").string(), groups);
  std::istringstream lines(groups);
  std::string line;
  for (int k = 0; k < 8 && std::getline(lines, line); ++k) {
    const std::size_t colon = line.rfind(':');
    const std::string path = colon == std::string::npos ? "" : line.substr(colon + 1);
    if (path.empty() || path[0] != '/' || path.size() > 200 ||
        path.find("..") != std::string::npos || path.find('\0') != std::string::npos)
      continue;
    for (const char* tree : {"sys/fs/cgroup", "sys/fs/cgroup/unified", "sys/fs/cgroup/memory"}) {
      const fs::path folder = root / tree / path.substr(1);
      fs::create_directories(folder, ec);
      qvfuzz::putFile((folder / "memory.max").string(), limit);
      qvfuzz::putFile((folder / "memory.limit_in_bytes").string(), limit);
    }
  }
  const double bytes = memorylimit::controlGroupLimit(root.string());
  if (!(bytes >= 0 && bytes < 1e18 && bytes == std::floor(bytes)))
    std::abort();
  fs::remove_all(root, ec);
  return 0;
}
