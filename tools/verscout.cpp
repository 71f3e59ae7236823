// verscout stand-in: prints the format revision of a simres dataset, "3.5" for datasets this
// library writes. It checks four of the hidden files beside the name: ".field" and ".grid" are
// there, the field records open with ">FIELDNUM", and ".field_ix" and ".grid_ix" hold index
// lines "<number>\t\t<offset>"; the map file ".simres" is not looked at.
// Usage: verscout <dataset>. Exit status 0 with the revision line; 1 with a message on standard
// error (nothing on standard output) when the name is no dataset of this format.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "simres/SimResFormat.h"

namespace {

bool fail(const char* dataset, const char* why) {
  std::fprintf(stderr, "verscout: %s: %s\n", dataset, why);
  return false;
}

// The first line that is not empty, or "" at the end of the file.
std::string firstLine(std::ifstream& in) {
  for (std::string line; std::getline(in, line);)
    if (!line.empty())
      return line;
  return "";
}

// Every index line is "<number>\t\t<offset>" with the numbers counting from 1.
bool indexOk(const std::string& name) {
  std::ifstream in(name);
  long expected = 1;
  for (std::string line; std::getline(in, line); ++expected) {
    char* end = nullptr;
    const long n = std::strtol(line.c_str(), &end, 10);
    if (n != expected || end == line.c_str() || std::string(end).rfind("\t\t", 0) != 0)
      return false;
  }
  return true;
}

bool current(const char* dataset) {
  const std::string base = simresBasePath(String(dataset)).c_str();
  for (const char* ext : {".field", ".grid", ".field_ix", ".grid_ix"}) {
    std::ifstream probe(base + ext);
    if (!probe)
      return fail(dataset, (std::string("no file ") + base + ext).c_str());
  }
  std::ifstream field(base + ".field");
  const std::string head = firstLine(field);
  if (!head.empty() && head.rfind(">FIELDNUM", 0) != 0)
    return fail(dataset, "the field records are of another format");
  if (!indexOk(base + ".field_ix") || !indexOk(base + ".grid_ix"))
    return fail(dataset, "the index files are of another format");
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: verscout <simres dataset>\n");
    return 2;
  }
  if (!current(argv[1]))
    return 1;
  std::printf("3.5\n");
  return 0;
}
