// Recording stand-in for outside programs: appends its program name and arguments, one line
// per call ("name<TAB>arg<TAB>arg..."), to the file named by QV_ARGRECORD. Tests link it
// under the names of the programs they expect to be started.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  const char* target = std::getenv("QV_ARGRECORD");
  if (!target)
    return 2;
  const char* slash = std::strrchr(argv[0], '/');
  std::string line = slash ? slash + 1 : argv[0];
  for (int i = 1; i < argc; ++i)
    line += std::string("\t") + argv[i];
  line += "\n";
  std::FILE* f = std::fopen(target, "a");
  if (!f)
    return 2;
  std::fputs(line.c_str(), f);
  std::fclose(f);
  return 0;
}
