#include "bt/MemoryLimit.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
// Bounds of what is read: the group list of a process is a few lines, a limit one number.
constexpr std::streamsize groupListBytes = 16384;
constexpr std::streamsize limitBytes = 64;
// A v1 limit at or above this stands for "no limit" (the kernel shows a page-rounded 2^63 - 1).
constexpr double noLimitAbove = 1e18;

// At most bound bytes of file; empty when it cannot be opened.
std::string readBounded(const std::string& file, std::streamsize bound) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return {};
  std::string text(static_cast<std::size_t>(bound), '\0');
  in.read(text.data(), bound);
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// The limit a file gives, in bytes; 0 for "max", a missing file or anything else.
double limitIn(const std::string& file) {
  const std::string text = readBounded(file, limitBytes);
  std::size_t end = text.find_first_of(" \n");
  const std::string word = text.substr(0, end);
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  const double bytes = std::strtod(word.c_str(), nullptr);
  return bytes > 0 && bytes < noLimitAbove ? bytes : 0;
}

// The smallest limit in the file name of the group path and every group above it, up to the
// hierarchy's root folder.
double smallestOnTheWay(const std::string& hierarchy, std::string path, const char* name) {
  double least = 0;
  for (;;) {
    const double here = limitIn(hierarchy + (path == "/" ? "" : path) + "/" + name);
    if (here > 0 && (least == 0 || here < least))
      least = here;
    if (path.empty() || path == "/")
      return least;
    const std::size_t slash = path.rfind('/');
    path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  }
}
} // namespace

namespace memorylimit {

double controlGroupLimit(const std::string& root) {
  const std::string groups = readBounded(root + "/proc/self/cgroup", groupListBytes);
  const std::string mount = root + "/sys/fs/cgroup";
  double least = 0;
  std::istringstream lines(groups);
  std::string line;
  while (std::getline(lines, line)) {
    // "ID:CONTROLLERS:PATH"; v2 has the id 0 and no controllers.
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos)
      continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (path.empty() || path[0] != '/' || path.find("..") != std::string::npos)
      continue;
    double here = 0;
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      here = smallestOnTheWay(mount, path, "memory.max");
      if (here == 0) // a hybrid system mounts the v2 hierarchy apart
        here = smallestOnTheWay(mount + "/unified", path, "memory.max");
    } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
      here = smallestOnTheWay(mount + "/memory", path, "memory.limit_in_bytes");
    }
    if (here > 0 && (least == 0 || here < least))
      least = here;
  }
  return least;
}

} // namespace memorylimit
