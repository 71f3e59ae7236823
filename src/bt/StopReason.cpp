#include "bt/StopReason.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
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
  int moreLines = 0;   // the lines of the report after the first, when the first stops short
  std::string end;     // why the run ended, when no error stopped it
  std::string context; // the part of the run the first error stopped
  std::string current; // the part of the run under way
};
Recorded& recorded() {
  static Recorded r;
  return r;
}

// Standard output closed when the program started: a placeholder that refuses writes (/dev/null
// opened for reading) takes its number, so that no file the run opens later becomes standard
// output (the run's reports would go into it).
bool stdoutClosedAtStart = false;
[[maybe_unused]] const bool stdoutGuarded = [] {
  if (fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF) {
    stdoutClosedAtStart = true;
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && fd != STDOUT_FILENO) {
      ::dup2(fd, STDOUT_FILENO);
      ::close(fd);
    }
  }
  return true;
}();

// Whether the double quotes before position pos of line leave a quoted name open.
bool insideQuotes(const std::string& line, std::size_t pos) {
  std::size_t quotes = 0;
  for (std::size_t i = 0; i < pos && i < line.size(); ++i)
    quotes += line[i] == '"' ? 1 : 0;
  return quotes % 2 == 1;
}

// Whether a line stops on a word no sentence ends with: an article, a preposition, a conjunction
// or "not".
bool endsMidSentence(const std::string& line) {
  static const char* const words[] = {"a",   "an", "the", "of",   "to",   "in",   "on",
                                      "at",  "by", "for", "from", "with", "and",  "or",
                                      "not", "is", "are", "be",   "that", "than", "into"};
  const std::size_t blank = line.find_last_of(' ');
  const std::string last = blank == std::string::npos ? line : line.substr(blank + 1);
  for (const char* w : words)
    if (last == w)
      return true;
  return false;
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
  r.context = r.current;
  r.location = location ? location : "";
  // The first line with any text (reports often begin with a line break).
  std::size_t begin = text.find_first_not_of("\n");
  if (begin == std::string::npos)
    begin = text.size();
  const std::size_t end = text.find('\n', begin);
  r.firstLine = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  while (!r.firstLine.empty() && (r.firstLine.back() == ' ' || r.firstLine.back() == '\r'))
    r.firstLine.pop_back();
  // A report whose text goes on: its first line may stop inside a list or a sentence. The line
  // then ends at its last whole clause, and the closing line says how much more there is.
  int more = 0;
  for (std::size_t at = end; at != std::string::npos; at = text.find('\n', at + 1)) {
    const std::size_t next = text.find('\n', at + 1);
    const std::size_t blank = text.find_first_not_of(" \r", at + 1);
    if (blank != std::string::npos && blank < next)
      ++more;
  }
  std::string& line = r.firstLine;
  if (more == 0 || line.empty())
    return;
  if (line.back() == ';' || line.back() == ',') {
    line.pop_back();
    r.moreLines = more;
    return;
  }
  // A line that stops on a word no sentence ends with ("the do2 library is not") goes on in the
  // next lines of the report, a displayed line after a blank one included.
  std::size_t at = end;
  while (at != std::string::npos && endsMidSentence(line) && line.size() < 400) {
    std::size_t from = at + 1;
    while (from < text.size() && text.compare(from, 1, "\n") == 0)
      ++from;
    const std::size_t stop = text.find('\n', from);
    std::string next =
        text.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
    const std::size_t first = next.find_first_not_of(" \t\r");
    if (first == std::string::npos)
      break;
    next = next.substr(first, next.find_last_not_of(" \t\r") - first + 1);
    line += " " + next;
    at = stop;
    --more;
  }
  // A sentence ends at ". " before a capital, an option's dash or a quote, outside a quoted
  // name; "no. 2" and "no. Such file" inside quotes go on.
  std::size_t sentence = line.rfind(". ");
  while (sentence != std::string::npos &&
         ((sentence + 2 < line.size() &&
           !std::isupper(static_cast<unsigned char>(line[sentence + 2])) &&
           std::strchr("-\"'`", line[sentence + 2]) == nullptr) ||
          insideQuotes(line, sentence)))
    sentence = sentence == 0 ? std::string::npos : line.rfind(". ", sentence - 1);
  if (std::strchr(".!?:)\"", line.back()) == nullptr && sentence != std::string::npos &&
      sentence + 2 < line.size()) {
    line.erase(sentence + 1);
    r.moreLines = std::max(more, 1);
  } else if (insideQuotes(line, line.size())) {
    // The line stops inside a quoted name: it ends before the quote opened.
    std::size_t open = line.rfind('"');
    while (open > 0 && line[open - 1] == ' ')
      --open;
    line.erase(open);
    r.moreLines = std::max(more, 1);
  }
}

void restate(const char* location, const std::string& text) {
  Recorded& r = recorded();
  r.set = false;
  r.moreLines = 0;
  note(location, text);
}

const std::string& location() {
  return recorded().location;
}
const std::string& firstLine() {
  return recorded().firstLine;
}
void setContext(const std::string& context) {
  recorded().current = context;
}
void addContext(const std::string& part) {
  std::string& current = recorded().current;
  current = current.empty() ? part : current + "; " + part;
}

void noteEnd(const std::string& why) {
  recorded().end = why;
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

bool standardOutputFailed() {
  return stdoutClosedAtStart || !std::cout.good() || std::ferror(stdout) != 0;
}

std::string line(const char* program) {
  const Recorded& r = recorded();
  const std::string name = program ? program : programName();
  const std::string more = r.set && r.end.empty() && r.moreLines > 0
                               ? "the report goes on for " + std::to_string(r.moreLines) +
                                     (r.moreLines == 1 ? " more line; " : " more lines; ")
                               : std::string();
  const std::string where =
      !standardOutputFailed() ? " (" + more + "full report on " + whereStandardOutputGoes() + ")"
      : stdoutClosedAtStart
          ? " (" + more + "standard output was closed: the full report is lost)"
          : " (" + more + "standard output could not be written: the full report is lost)";
  if (!r.end.empty())
    return name + ": " + r.end + where;
  if (!r.set)
    return name + ": ended with exit status 1" + where;
  std::string at = r.location.empty() ? std::string() : " at " + r.location;
  // A first line that names the part of the run itself (a refusal in a set-up that says which
  // realization it stopped) is not told it again.
  const std::string context = r.context.empty() || r.firstLine.find(r.context) != std::string::npos
                                  ? std::string()
                                  : " (" + r.context + ")";
  return name + ": stopped by the error" + at + ": " + r.firstLine + context + where;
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
