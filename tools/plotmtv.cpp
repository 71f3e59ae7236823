// plotmtv stand-in: reads MTV plot files ("$DATA=<kind>" data sets, "% key=value" options,
// lines of numbers) and prints one summary line per file instead of opening a window.
// Usage: plotmtv [-geom WxH+X+Y] [-geometry G] [other -flags] file...
// Exit status 0 when every file holds at least one data set, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

bool numbersOnly(const std::string& line, int& count) {
  std::istringstream in(line);
  count = 0;
  for (std::string word; in >> word; ++count) {
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0')
      return false;
  }
  return count > 0;
}

bool summarize(const char* name) {
  std::ifstream in(name);
  if (!in) {
    std::fprintf(stderr, "plotmtv: cannot open %s\n", name);
    return false;
  }
  std::map<std::string, int> kinds;
  std::string toplabel;
  long points = 0, strange = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("$DATA=", 0) == 0 || line.rfind("$ DATA=", 0) == 0) {
      ++kinds[line.substr(line.find('=') + 1)];
    } else if (line.rfind("%", 0) == 0) {
      const auto pos = line.find("toplabel=");
      if (pos != std::string::npos)
        toplabel = line.substr(pos + 9);
    } else if (!line.empty() && line[0] != '#' && line[0] != '$') {
      int n;
      if (numbersOnly(line, n))
        ++points;
      else
        ++strange;
    }
  }
  int sets = 0;
  std::string list;
  for (const auto& [kind, n] : kinds) {
    sets += n;
    list += (list.empty() ? "" : ",") + kind;
  }
  std::printf("plotmtv: %s: %d data set%s (%s), %ld point lines, %ld other lines, toplabel %s\n",
              name, sets, sets == 1 ? "" : "s", list.c_str(), points, strange, toplabel.c_str());
  return sets > 0;
}

} // namespace

int main(int argc, char** argv) {
  bool good = true;
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-geom") == 0 || std::strcmp(argv[i], "-geometry") == 0) {
      ++i; // the window geometry has no meaning here
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      continue;
    } else {
      ++files;
      good = summarize(argv[i]) && good;
    }
  }
  if (files == 0) {
    std::fprintf(stderr, "usage: plotmtv [-geom WxH+X+Y] file...\n");
    return 1;
  }
  return good ? 0 : 1;
}
