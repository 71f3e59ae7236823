#include "bt/StopReason.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "bt/Os.h"
#include "bt/RunSettings.h"

namespace {
struct Recorded {
  bool set = false;
  std::string location, firstLine;
};
Recorded& recorded() {
  static Recorded r;
  return r;
}

// The program's name: the last component of argv[0], or "the program".
std::string programName() {
  if (cl_argc < 1 || !cl_argv || !cl_argv[0] || !*cl_argv[0])
    return "the program";
  const char* slash = std::strrchr(cl_argv[0], '/');
  return slash ? slash + 1 : cl_argv[0];
}
} // namespace

namespace stopreason {

void note(const char* location, const std::string& text) {
  Recorded& r = recorded();
  if (r.set)
    return;
  r.set = true;
  r.location = location ? location : "";
  // The first line with any text (reports often begin with a line break).
  std::size_t begin = text.find_first_not_of("\n");
  if (begin == std::string::npos)
    begin = text.size();
  const std::size_t end = text.find('\n', begin);
  r.firstLine = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  while (!r.firstLine.empty() && (r.firstLine.back() == ' ' || r.firstLine.back() == '\r'))
    r.firstLine.pop_back();
}

const std::string& location() {
  return recorded().location;
}
const std::string& firstLine() {
  return recorded().firstLine;
}
void clear() {
  recorded() = Recorded();
}

std::string whereStandardOutputGoes() {
  if (isatty(STDOUT_FILENO))
    return "standard output (the terminal)";
  struct stat st {};
  if (fstat(STDOUT_FILENO, &st) != 0)
    return "standard output";
  if (S_ISFIFO(st.st_mode))
    return "standard output (a pipe)";
  if (S_ISREG(st.st_mode)) {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/fd/1", path, sizeof path - 1);
    if (n > 0) {
      path[n] = '\0';
      return std::string("standard output, the file ") + path;
    }
    return "standard output (a file)";
  }
  return "standard output";
}

std::string line(const char* program) {
  const Recorded& r = recorded();
  const std::string name = program ? program : programName();
  if (!r.set)
    return name + ": ended with exit status 1 (full report on " + whereStandardOutputGoes() + ")";
  std::string at = r.location.empty() ? std::string() : " at " + r.location;
  return name + ": stopped by the error" + at + ": " + r.firstLine + " (full report on " +
         whereStandardOutputGoes() + ")";
}

} // namespace stopreason

int finishRun(int status) {
  if (status == 0)
    return status;
  if (s_o.ok())
    s_o->flush();
  if (s_e.ok())
    s_e->flush();
  std::cout.flush();
  std::fflush(stdout);
  std::cerr.flush();
  const std::string text = stopreason::line(nullptr) + "\n";
  std::fflush(stderr);
  if (::write(STDERR_FILENO, text.data(), text.size()) < 0) {
    // nothing more can be said
  }
  return status;
}
