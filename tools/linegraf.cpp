// linegraf stand-in: plots curves of a curve family as PostScript through gnuplot.
//
// Usage: linegraf gnuplot -f MAPFILE -r TITLE CURVE COMMENT -ps FILE.ps [-o COMMANDS]...
//
// MAPFILE is the family's map: one line per curve, its fields joined by "@": curve file, title,
// curve name, comment (and, in the older form, two numbers and the abscissa name). A curve is
// selected when its title, curve name and comment match the three patterns: a pattern is an
// extended regular expression searched in the field ("." matches any non-empty field), except
// that a pattern equal to some curve's field exactly selects only the fields equal to it (so
// "Convergence monitor #1" does not also select "Convergence monitor #10"). Every selected curve
// goes into one plot, titled by the first selection, written to FILE.ps; each -o adds gnuplot
// commands before the plot command (such as 'set xlabel "iterates"'). Curve files are read
// relative to the map's directory.
//
// Texts from the map go into single-quoted gnuplot strings (quotes doubled, backquotes and
// control characters removed); curve files whose names hold quotes, backquotes or control
// characters are refused. gnuplot reads the commands on its standard input; no shell is used.
//
// (fuzz/linegraf_fuzz.cpp includes this file with LINEGRAF_NO_MAIN to test the map reading.)
//
// Exit status: 0 when the plot was written, 1 when nothing was selected or gnuplot failed, 2 for
// a wrong command line or an unreadable map.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Curve {
  std::string file, title, name, comment;
};

[[maybe_unused]] int usage(const char* why) {
  std::fprintf(stderr,
               "linegraf: %s\nusage: linegraf gnuplot -f mapfile -r title curvename comment "
               "-ps file.ps [-o gnuplot-commands]...\n",
               why);
  return 2;
}

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> f;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = line.find(sep, start);
    f.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos)
      return f;
    start = at + 1;
  }
}

// Whether field matches pattern by search (an invalid expression matches only itself).
bool searchMatch(const std::string& field, const std::string& pattern) {
  if (field == pattern)
    return true;
  try {
    return std::regex_search(field, std::regex(pattern, std::regex::extended));
  } catch (const std::regex_error&) {
    return false;
  }
}

// The curves whose field (selected by get) matches pattern, exact matches taking precedence.
template <class Get>
std::vector<Curve> select(const std::vector<Curve>& in, const std::string& pattern, Get get) {
  std::vector<Curve> exact, found;
  for (const Curve& c : in) {
    if (get(c) == pattern)
      exact.push_back(c);
    if (searchMatch(get(c), pattern))
      found.push_back(c);
  }
  return exact.empty() ? found : exact;
}

// A text as a single-quoted gnuplot string.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "''";
    else if (c == '`')
      continue;
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      out += ' ';
    else
      out += c;
  }
  return out + "'";
}

bool plainFileName(const std::string& name) {
  if (name.empty())
    return false;
  for (char c : name)
    if (c == '\'' || c == '"' || c == '`' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ||
        c == 0x7f)
      return false;
  return true;
}

// Runs gnuplot with the commands on its standard input; its exit status (-1 when it could not
// be started).
[[maybe_unused]] int runGnuplot(const std::string& commands) {
  int fd[2];
  if (pipe(fd) != 0)
    return -1;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fd[0]);
    close(fd[1]);
    return -1;
  }
  if (pid == 0) {
    dup2(fd[0], 0);
    close(fd[0]);
    close(fd[1]);
    char prog[] = "gnuplot";
    char* argv[] = {prog, nullptr};
    execvp(prog, argv);
    std::fprintf(stderr, "linegraf: cannot start gnuplot: %s\n", std::strerror(errno));
    _exit(127);
  }
  close(fd[0]);
  std::size_t done = 0;
  while (done < commands.size()) {
    const ssize_t n = write(fd[1], commands.data() + done, commands.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += std::size_t(n);
  }
  close(fd[1]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The gnuplot commands that plot the curves of the map selected by the three patterns into the
// PostScript file ps (extra commands before the plot); empty, with the reason in why, when no
// curve is selected. Curve files are taken relative to dir.
std::string plotCommands(std::istream& in, const std::string& dir, const std::string patterns[3],
                         const std::string& ps, const std::vector<std::string>& extra,
                         std::string& why) {
  std::vector<Curve> curves;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const std::vector<std::string> f = split(line, '@');
    if (f.size() < 4)
      continue; // not a curve line
    if (!plainFileName(f[0])) {
      why += "curve file name refused: " + f[0] + "\n";
      continue;
    }
    curves.push_back({f[0][0] == '/' ? f[0] : dir + f[0], f[1], f[2], f[3]});
  }
  curves = select(curves, patterns[0], [](const Curve& c) { return c.title; });
  curves = select(curves, patterns[1], [](const Curve& c) { return c.name; });
  curves = select(curves, patterns[2], [](const Curve& c) { return c.comment; });
  if (curves.empty()) {
    why += "no curve matches the title " + patterns[0];
    return std::string();
  }
  std::ostringstream g;
  g << "set terminal postscript\n";
  g << "set output " << quoted(ps) << "\n";
  g << "set title " << quoted(curves.front().title) << "\n";
  for (const std::string& o : extra)
    g << o << "\n";
  g << "plot ";
  for (std::size_t k = 0; k < curves.size(); ++k)
    g << (k ? ", " : "") << quoted(curves[k].file) << " title " << quoted(curves[k].name)
      << " with lines";
  g << "\nset output\n";
  return g.str();
}

} // namespace

#ifndef LINEGRAF_NO_MAIN
int main(int argc, char** argv) {
  if (argc < 2)
    return usage("no plotting program given");
  if (std::string(argv[1]) != "gnuplot")
    return usage("only the plotting program gnuplot is supported");
  std::string map, ps, patterns[3];
  bool haveRegex = false;
  std::vector<std::string> extra;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-f" && i + 1 < argc) {
      map = argv[++i];
    } else if (a == "-r" && i + 3 < argc) {
      for (std::string& p : patterns)
        p = argv[++i];
      haveRegex = true;
    } else if (a == "-ps" && i + 1 < argc) {
      ps = argv[++i];
    } else if (a == "-o" && i + 1 < argc) {
      extra.push_back(argv[++i]);
    } else {
      return usage(("unknown or incomplete option " + a).c_str());
    }
  }
  if (map.empty() || ps.empty() || !haveRegex)
    return usage("-f, -r and -ps are required");

  std::ifstream in(map);
  if (!in) {
    std::fprintf(stderr, "linegraf: cannot read map file %s\n", map.c_str());
    return 2;
  }
  const std::size_t slash = map.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : map.substr(0, slash + 1);
  std::string why;
  const std::string commands = plotCommands(in, dir, patterns, ps, extra, why);
  if (!why.empty())
    std::fprintf(stderr, "linegraf: %s: %s\n", map.c_str(), why.c_str());
  if (commands.empty())
    return 1;
  std::remove(ps.c_str());
  const int status = runGnuplot(commands);
  std::ifstream out(ps);
  if (status != 0 || !out || out.peek() == std::ifstream::traits_type::eof()) {
    std::fprintf(stderr, "linegraf: gnuplot did not write %s (status %d)\n", ps.c_str(), status);
    return 1;
  }
  return 0;
}
#endif
