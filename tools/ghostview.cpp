// ghostview stand-in: checks that a file is PostScript ("%!PS" first) and prints its page
// count instead of showing it.
// Usage: ghostview [-quiet] [-a4] [other -flags] file
// Exit status 0 for a PostScript file, 1 otherwise.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* file = nullptr;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-quiet") == 0)
      quiet = true;
    else if (argv[i][0] != '-' || argv[i][1] == '\0')
      file = argv[i];
  }
  if (!file) {
    std::fprintf(stderr, "usage: ghostview [-quiet] [-a4] file.ps\n");
    return 1;
  }
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line.rfind("%!PS", 0) != 0) {
    std::fprintf(stderr, "ghostview: %s is not a PostScript file\n", file);
    return 1;
  }
  long pages = 0;
  while (std::getline(in, line))
    if (line.rfind("%%Page:", 0) == 0)
      ++pages;
  if (!quiet)
    std::printf("ghostview: %s: PostScript, %ld page%s\n", file, pages, pages == 1 ? "" : "s");
  return 0;
}
