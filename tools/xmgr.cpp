// xmgr stand-in: reads curve files of "x y" lines and prints one summary line per file (point
// count and ranges) instead of opening a window.
// Usage: xmgr [-geometry WxH+X+Y] [other -flags] file...
// Exit status 0 when every file is a readable list of pairs, 1 otherwise.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool summarize(const char* name) {
  std::ifstream in(name);
  if (!in) {
    std::fprintf(stderr, "xmgr: cannot open %s\n", name);
    return false;
  }
  long n = 0, bad = 0;
  double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line[0] == '@')
      continue;
    std::istringstream words(line);
    double x, y;
    if (!(words >> x >> y)) {
      ++bad;
      continue;
    }
    ++n;
    xmin = std::fmin(xmin, x);
    xmax = std::fmax(xmax, x);
    ymin = std::fmin(ymin, y);
    ymax = std::fmax(ymax, y);
  }
  if (n == 0)
    std::printf("xmgr: %s: no points\n", name);
  else
    std::printf("xmgr: %s: %ld points, x in [%g, %g], y in [%g, %g]\n", name, n, xmin, xmax, ymin,
                ymax);
  if (bad > 0)
    std::fprintf(stderr, "xmgr: %s: %ld lines are not pairs of numbers\n", name, bad);
  return bad == 0;
}

} // namespace

int main(int argc, char** argv) {
  bool good = true;
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-geometry") == 0) {
      ++i;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      continue;
    } else {
      ++files;
      good = summarize(argv[i]) && good;
    }
  }
  if (files == 0) {
    std::fprintf(stderr, "usage: xmgr [-geometry WxH+X+Y] file...\n");
    return 1;
  }
  return good ? 0 : 1;
}
