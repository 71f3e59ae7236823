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

#include <bitset>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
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

// A POSIX extended regular expression searched in linear time: the pattern is compiled into a
// Thompson automaton whose states are followed all at once over the text, so no pattern (such
// as "(a*)*b") can make a search backtrack. Supported: | ( ) . [ ] with ranges, negation and
// [:class:], * + ? {m} {m,} {m,n}, ^ $ and \-escapes. An invalid pattern throws.
class Ere {
public:
  explicit Ere(const std::string& pattern) : p_(pattern) {
    const Node root = alternation();
    if (at_ != p_.size())
      throw std::invalid_argument("unmatched )");
    states_.push_back({MATCH, {}, -1, -1});
    start_ = compile(root, 0);
  }

  bool search(const std::string& text) const {
    std::vector<int> current, next;
    std::vector<std::size_t> seen(states_.size(), std::size_t(-1));
    for (std::size_t pos = 0;; ++pos) {
      // A match may start at every position: the start state joins the live states.
      if (add(current, seen, start_, pos, text.size(), pos))
        return true;
      if (pos == text.size())
        return false;
      next.clear();
      const auto c = static_cast<unsigned char>(text[pos]);
      for (int s : current)
        if (states_[std::size_t(s)].set.test(c) &&
            add(next, seen, states_[std::size_t(s)].out, pos + 1, text.size(), pos + 1))
          return true;
      current.swap(next);
    }
  }

private:
  enum Op { SET, SPLIT, BOL, EOL, MATCH };
  struct State {
    Op op;
    std::bitset<256> set;
    int out, alt;
  };
  enum Kind { CHARS, CAT, ALT, REPEAT, START, END, EMPTY };
  struct Node {
    Kind kind = EMPTY;
    std::bitset<256> set;
    std::vector<Node> parts;
    int min = 0, max = -1; // REPEAT: max -1 for no upper bound
  };
  static constexpr std::size_t maxStates = 100000;
  static constexpr int maxRepeat = 255;

  // The states reachable from s without reading, added once per position (generation mark);
  // true when the match state is among them.
  bool add(std::vector<int>& list, std::vector<std::size_t>& seen, int s, std::size_t pos,
           std::size_t length, std::size_t mark) const {
    std::vector<int> stack{s};
    while (!stack.empty()) {
      const int k = stack.back();
      stack.pop_back();
      if (k < 0 || seen[std::size_t(k)] == mark)
        continue;
      seen[std::size_t(k)] = mark;
      const State& st = states_[std::size_t(k)];
      switch (st.op) {
      case MATCH:
        return true;
      case SET:
        list.push_back(k);
        break;
      case SPLIT:
        stack.push_back(st.alt);
        stack.push_back(st.out);
        break;
      case BOL:
        if (pos == 0)
          stack.push_back(st.out);
        break;
      case EOL:
        if (pos == length)
          stack.push_back(st.out);
        break;
      }
    }
    return false;
  }

  int newState(Op op, int out, int alt = -1, const std::bitset<256>& set = {}) {
    if (states_.size() >= maxStates)
      throw std::invalid_argument("pattern too large");
    states_.push_back({op, set, out, alt});
    return int(states_.size()) - 1;
  }

  // The automaton of n followed by the states from next on; its first state.
  int compile(const Node& n, int next) {
    switch (n.kind) {
    case EMPTY:
      return next;
    case CHARS:
      return newState(SET, next, -1, n.set);
    case START:
      return newState(BOL, next);
    case END:
      return newState(EOL, next);
    case CAT:
      for (auto it = n.parts.rbegin(); it != n.parts.rend(); ++it)
        next = compile(*it, next);
      return next;
    case ALT: {
      int first = compile(n.parts.back(), next);
      for (std::size_t k = n.parts.size() - 1; k-- > 0;)
        first = newState(SPLIT, compile(n.parts[k], next), first);
      return first;
    }
    case REPEAT: {
      const Node& a = n.parts.front();
      int cont = next;
      if (n.max < 0) { // a loop: a split that either enters a again or goes on
        const int loop = newState(SPLIT, -1, next);
        states_[std::size_t(loop)].out = compile(a, loop);
        cont = loop;
      } else {
        for (int k = n.min; k < n.max; ++k)
          cont = newState(SPLIT, compile(a, cont), next);
      }
      for (int k = 0; k < n.min; ++k)
        cont = compile(a, cont);
      return cont;
    }
    }
    return next;
  }

  bool more() const { return at_ < p_.size(); }
  char peek() const { return p_[at_]; }

  Node alternation() {
    Node first = concatenation();
    if (!more() || peek() != '|')
      return first;
    Node alt;
    alt.kind = ALT;
    alt.parts.push_back(std::move(first));
    while (more() && peek() == '|') {
      ++at_;
      alt.parts.push_back(concatenation());
    }
    return alt;
  }

  Node concatenation() {
    Node cat;
    cat.kind = CAT;
    while (more() && peek() != '|' && peek() != ')')
      cat.parts.push_back(piece());
    return cat;
  }

  Node piece() {
    Node a = atom();
    while (more() && (peek() == '*' || peek() == '+' || peek() == '?' || peek() == '{')) {
      Node r;
      r.kind = REPEAT;
      const char q = p_[at_++];
      if (q == '*' || q == '+' || q == '?') {
        r.min = q == '+' ? 1 : 0;
        r.max = q == '?' ? 1 : -1;
      } else {
        r.min = number();
        r.max = r.min;
        if (more() && peek() == ',') {
          ++at_;
          r.max = more() && peek() != '}' ? number() : -1;
        }
        if (!more() || p_[at_++] != '}' || (r.max >= 0 && r.max < r.min))
          throw std::invalid_argument("bad repetition");
      }
      r.parts.push_back(std::move(a));
      a = std::move(r);
    }
    return a;
  }

  int number() {
    int v = 0;
    const std::size_t from = at_;
    while (more() && peek() >= '0' && peek() <= '9') {
      v = 10 * v + (p_[at_++] - '0');
      if (v > maxRepeat)
        throw std::invalid_argument("repetition too large");
    }
    if (at_ == from)
      throw std::invalid_argument("repetition without a number");
    return v;
  }

  Node atom() {
    Node n;
    const char c = p_[at_++];
    switch (c) {
    case '(':
      n = alternation();
      if (!more() || p_[at_++] != ')')
        throw std::invalid_argument("unmatched (");
      return n;
    case '*':
    case '+':
    case '?':
    case '{':
      throw std::invalid_argument("repetition of nothing");
    case '^':
      n.kind = START;
      return n;
    case '$':
      n.kind = END;
      return n;
    case '.':
      n.kind = CHARS;
      n.set.set();
      return n;
    case '[':
      return bracket();
    case '\\':
      if (!more())
        throw std::invalid_argument("trailing backslash");
      n.kind = CHARS;
      n.set.set(static_cast<unsigned char>(p_[at_++]));
      return n;
    default:
      n.kind = CHARS;
      n.set.set(static_cast<unsigned char>(c));
      return n;
    }
  }

  Node bracket() {
    Node n;
    n.kind = CHARS;
    const bool negated = more() && peek() == '^';
    if (negated)
      ++at_;
    bool first = true;
    for (;;) {
      if (!more())
        throw std::invalid_argument("unmatched [");
      unsigned char lo = static_cast<unsigned char>(p_[at_]);
      if (lo == ']' && !first) {
        ++at_;
        break;
      }
      first = false;
      if (lo == '[' && at_ + 1 < p_.size() && p_[at_ + 1] == ':') {
        const std::size_t end = p_.find(":]", at_ + 2);
        if (end == std::string::npos)
          throw std::invalid_argument("unterminated character class");
        const std::string name = p_.substr(at_ + 2, end - at_ - 2);
        static const std::pair<const char*, int (*)(int)> classes[] = {
            {"alpha", [](int k) { return std::isalpha(k); }},
            {"digit", [](int k) { return std::isdigit(k); }},
            {"alnum", [](int k) { return std::isalnum(k); }},
            {"space", [](int k) { return std::isspace(k); }},
            {"upper", [](int k) { return std::isupper(k); }},
            {"lower", [](int k) { return std::islower(k); }},
            {"punct", [](int k) { return std::ispunct(k); }},
            {"xdigit", [](int k) { return std::isxdigit(k); }},
            {"blank", [](int k) { return std::isblank(k); }},
            {"cntrl", [](int k) { return std::iscntrl(k); }},
            {"print", [](int k) { return std::isprint(k); }},
            {"graph", [](int k) { return std::isgraph(k); }},
        };
        int (*test)(int) = nullptr;
        for (const auto& [word, fn] : classes)
          if (name == word)
            test = fn;
        if (!test)
          throw std::invalid_argument("unknown character class");
        for (int k = 0; k < 256; ++k)
          if (test(k))
            n.set.set(std::size_t(k));
        at_ = end + 2;
        continue;
      }
      ++at_;
      if (more() && peek() == '-' && at_ + 1 < p_.size() && p_[at_ + 1] != ']') {
        const auto hi = static_cast<unsigned char>(p_[at_ + 1]);
        if (hi < lo)
          throw std::invalid_argument("bad range");
        for (unsigned k = lo; k <= hi; ++k)
          n.set.set(k);
        at_ += 2;
      } else {
        n.set.set(lo);
      }
    }
    if (negated)
      n.set.flip();
    return n;
  }

  std::string p_;
  std::size_t at_ = 0;
  std::vector<State> states_;
  int start_ = 0;
};

// The curves whose field (selected by get) matches pattern, exact matches taking precedence.
// Matching is a search of the pattern as an extended regular expression; an invalid expression
// matches only itself.
template <class Get>
std::vector<Curve> select(const std::vector<Curve>& in, const std::string& pattern, Get get) {
  std::optional<Ere> re;
  try {
    re.emplace(pattern);
  } catch (const std::invalid_argument&) {
  }
  std::vector<Curve> exact, found;
  for (const Curve& c : in) {
    if (get(c) == pattern)
      exact.push_back(c);
    if (get(c) == pattern || (re && re->search(get(c))))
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
