// plotmtv stand-in: reads MTV plot files ("$ DATA=<kind>" data sets, "%" option lines, "#"
// comments, lines of numbers and binary blocks) and prints one summary line per file instead of
// opening a window.
// Usage: plotmtv [-geom WxH+X+Y] [-check] [-png image] [other -flags] file...
//   -geom WxH    the window size, here the size of the -png image (800x600 without it); the
//                position is ignored
//   -check       checks every file against the format; each fault goes to standard error as
//                "plotmtv: <file>:<line>: <fault>"
//   -png image   draws the data sets of the (last) file through gnuplot into a PNG image; a file
//                that -check rejects is refused first, and no image is begun. A plot of a region
//                (lattices, filled cells, vectors) has equal scales on its axes, a plot of curves
//                only (a value along a line) axes scaled to the data; a set's "equalscale=True"
//                or "=False" decides for it
// Exit status 0 when every file holds at least one data set (and, with -check, has no fault;
// with -png, the file has no fault and the image was made), 1 otherwise.
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

// One data set: its kind, options and numbers. Curves and polygons are lists of rows (rows of
// a polyline end at an empty line); lattices keep their values in one row.
struct DataSet {
  std::string kind;
  std::map<std::string, std::string> options;
  std::vector<std::vector<std::vector<double>>> pieces; // piece -> row -> numbers
  std::vector<double> values;                           // CONTOUR and GRID4D
  bool sawData = false;
};

struct MtvFile {
  std::vector<DataSet> sets;
  std::vector<std::string> faults;
  long pointLines = 0, otherLines = 0;
};

// Numbers per row of each kind (0: a stream of values).
int rowWidth(const std::string& kind) {
  if (kind == "CURVE2D")
    return 2;
  if (kind == "CONTCURVE")
    return 3;
  if (kind == "VECTOR")
    return 6;
  return 0;
}

bool knownKind(const std::string& kind) {
  return kind == "CURVE2D" || kind == "CONTCURVE" || kind == "VECTOR" || kind == "CONTOUR" ||
         kind == "GRID4D";
}

bool numbers(const std::string& line, std::vector<double>& out) {
  std::istringstream in(line);
  out.clear();
  for (std::string word; in >> word;) {
    char* end = nullptr;
    const double x = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0')
      return false;
    out.push_back(x);
  }
  return !out.empty();
}

long option(const DataSet& s, const char* key, long fallback = -1) {
  const auto it = s.options.find(key);
  return it == s.options.end() ? fallback : std::atol(it->second.c_str());
}

// A True/False option of a set ("T" or "True" is true, "F" or "False" false); fallback when it is
// not given or is neither.
bool flag(const DataSet& s, const char* key, bool fallback) {
  const auto it = s.options.find(key);
  if (it == s.options.end())
    return fallback;
  if (it->second == "T" || it->second == "True")
    return true;
  if (it->second == "F" || it->second == "False")
    return false;
  return fallback;
}

// Whether a set asks for equal scales on its axes: its "equalscale" option, else whether its two
// coordinates are positions in a region (lattices, filled cells, vectors); a curve, such as a
// value along a line, has its axes scaled to its data.
bool equalScales(const DataSet& s) {
  return flag(s, "equalscale", s.kind != "CURVE2D");
}

// The points of the lattice of a CONTOUR or GRID4D set (nx*ny, times nz for GRID4D); -1 when a
// size is missing or not positive, or the product is beyond any file.
long latticePoints(const DataSet& s) {
  const long nx = option(s, "nx"), ny = option(s, "ny"),
             nz = s.kind == "GRID4D" ? option(s, "nz", 1) : 1;
  constexpr long most = 1L << 40;
  if (nx < 1 || ny < 1 || nz < 1 || nx > most / ny || nx * ny > most / nz)
    return -1;
  return nx * ny * nz;
}

// What is wrong with the values of a CONTOUR or GRID4D set ("" when they fill its lattice).
std::string latticeFault(const DataSet& s) {
  if (s.kind != "CONTOUR" && s.kind != "GRID4D")
    return "";
  const long nx = option(s, "nx"), ny = option(s, "ny"),
             nz = s.kind == "GRID4D" ? option(s, "nz", 1) : 1;
  if (nx < 1 || ny < 1 || nz < 1)
    return s.kind + " without its lattice sizes (nx, ny" + (s.kind == "GRID4D" ? ", nz)" : ")");
  const double points = static_cast<double>(nx) * static_cast<double>(ny) * static_cast<double>(nz);
  if (static_cast<double>(s.values.size()) != points) {
    char lattice[40];
    std::snprintf(lattice, sizeof lattice, "%.0f", points);
    return s.kind + " holds " + std::to_string(s.values.size()) + " values, the lattice " + lattice;
  }
  return "";
}

class Parser {
public:
  Parser(const std::string& bytes, MtvFile& file) : b(bytes), f(file) {}

  void run() {
    while (pos < b.size()) {
      const std::size_t end = b.find('\n', pos);
      const std::size_t stop = end == std::string::npos ? b.size() : end;
      const std::string line = b.substr(pos, stop - pos);
      pos = stop + 1;
      ++lineNo;
      take(line);
    }
    finishSet();
    if (f.sets.empty())
      fault("no data set (\"$ DATA=<kind>\" line)");
  }

private:
  void fault(const std::string& what) { f.faults.push_back(std::to_string(lineNo) + ": " + what); }

  DataSet* current() { return f.sets.empty() || closed ? nullptr : &f.sets.back(); }

  void finishSet() {
    DataSet* s = current();
    if (!s)
      return;
    closed = true;
    if (!s->sawData) {
      fault("data set " + s->kind + " holds no data");
      return;
    }
    const std::string lattice = latticeFault(*s);
    if (!lattice.empty())
      fault(lattice);
    if (s->kind == "CONTCURVE")
      for (const auto& polygon : s->pieces)
        if (!polygon.empty() && polygon.size() < 3)
          fault("a CONTCURVE polygon of " + std::to_string(polygon.size()) + " points");
  }

  void take(const std::string& line) {
    if (line.rfind("$", 0) == 0) {
      std::string rest = line.substr(1);
      rest.erase(0, rest.find_first_not_of(' '));
      if (rest.rfind("END", 0) == 0) {
        finishSet();
        return;
      }
      if (rest.rfind("DATA", 0) != 0) {
        fault("unknown line \"" + line + "\"");
        return;
      }
      finishSet();
      std::string kind = rest.substr(4);
      kind.erase(0, kind.find_first_not_of(" ="));
      kind.erase(kind.find_last_not_of(" \r") + 1);
      if (!knownKind(kind))
        fault("unknown data kind \"" + kind + "\"");
      f.sets.push_back(DataSet{kind, {}, {}, {}, false});
      closed = false;
      newPiece = true;
      return;
    }
    if (line.rfind("#", 0) == 0)
      return;
    if (line.rfind("%", 0) == 0) {
      optionLine(line);
      return;
    }
    DataSet* s = current();
    std::vector<double> row;
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
      newPiece = true;
      return;
    }
    if (!numbers(line, row)) {
      ++f.otherLines;
      fault("not a line of numbers: \"" + line.substr(0, 60) + "\"");
      return;
    }
    ++f.pointLines;
    if (!s) {
      fault("numbers outside a data set");
      return;
    }
    addRow(*s, row);
  }

  void addRow(DataSet& s, const std::vector<double>& row) {
    s.sawData = true;
    const int width = rowWidth(s.kind);
    if (width == 0) {
      s.values.insert(s.values.end(), row.begin(), row.end());
      return;
    }
    if (static_cast<int>(row.size()) != width)
      fault(s.kind + " rows hold " + std::to_string(width) + " numbers, this one " +
            std::to_string(row.size()));
    if (newPiece || s.pieces.empty())
      s.pieces.emplace_back();
    newPiece = false;
    s.pieces.back().push_back(row);
  }

  void optionLine(const std::string& line) {
    // key=value words; a value may be quoted; "#" outside quotes starts a remark.
    std::string key, value;
    bool inQuotes = false, inValue = false;
    auto store = [&] {
      if (!key.empty() && inValue && current())
        current()->options[key] = value;
      key.clear();
      value.clear();
      inValue = false;
    };
    for (std::size_t i = 1; i <= line.size(); ++i) {
      const char c = i < line.size() ? line[i] : ' ';
      if (inQuotes) {
        if (c == '"')
          inQuotes = false;
        else
          value += c;
        if (i == line.size())
          break;
        continue;
      }
      if (c == '#')
        break;
      if (c == '"' && inValue) {
        inQuotes = true;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        store();
      } else if (c == '=' && !inValue) {
        inValue = true;
      } else if (inValue) {
        value += c;
      } else if (c != '%') {
        key += c;
      }
    }
    if (inQuotes)
      fault("unbalanced quotes in \"" + line + "\"");
    store();
    DataSet* s = current();
    if (!s) {
      return;
    }
    if (!flag(*s, "binary", false)) {
      return;
    }
    s->options.erase("binary");
    binaryBlock(*s);
  }

  // The doubles of a binary block start right after its option line.
  void binaryBlock(DataSet& s) {
    const long npts = option(s, "npts");
    long count = -1;
    if (s.kind == "CONTOUR" || s.kind == "GRID4D")
      count = latticePoints(s);
    else if (npts >= 0 && npts <= (1L << 40))
      count = npts * rowWidth(s.kind);
    s.options.erase("npts");
    if (count < 0) {
      fault("binary block of unknown size");
      pos = b.size();
      return;
    }
    if (static_cast<double>(count) * 8 > static_cast<double>(b.size() - std::min(pos, b.size()))) {
      fault("binary block of " + std::to_string(count) + " reals runs past the end");
      pos = b.size();
      return;
    }
    std::vector<double> x(static_cast<std::size_t>(count));
    if (count > 0)
      std::memcpy(x.data(), b.data() + pos, static_cast<std::size_t>(count) * 8);
    pos += static_cast<std::size_t>(count) * 8;
    s.sawData = true;
    const int width = rowWidth(s.kind);
    if (width == 0) {
      s.values.insert(s.values.end(), x.begin(), x.end());
      return;
    }
    // Blocks hold each column in turn: all first coordinates, then all second ones, ...
    s.pieces.emplace_back();
    for (long i = 0; i < npts; ++i) {
      std::vector<double> row;
      for (int c = 0; c < width; ++c)
        row.push_back(x[static_cast<std::size_t>(c * npts + i)]);
      s.pieces.back().push_back(row);
    }
    newPiece = true;
  }

  const std::string& b;
  MtvFile& f;
  std::size_t pos = 0;
  long lineNo = 0;
  bool closed = true;
  bool newPiece = true;
};

MtvFile readFile(const char* name, bool& opened) {
  MtvFile f;
  std::ifstream in(name, std::ios::binary);
  opened = static_cast<bool>(in);
  if (!opened)
    return f;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Parser(bytes, f).run();
  return f;
}

// A text for a single-quoted gnuplot string.
std::string gnuplotText(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c == '\'')
      out += "''";
    else if (c >= ' ' && c != 127)
      out += c;
  return out;
}

// Writes the data of set s as block `index` of the data file (each block opens with a comment
// line and ends with two empty lines);
// the plot clause that draws it. The values of a lattice fill its cells as an image; the
// polygons of a CONTCURVE set are filled, each in the colour of the mean of its values, so that
// neighbouring cells meet without a gap.
std::string writeData(const DataSet& s, std::ostream& out, const std::string& data, int index) {
  std::string q = "'";
  q += gnuplotText(data);
  q += "' index " + std::to_string(index);
  out << "# set " << index + 1 << " (" << s.kind << ")\n"; // a block is never empty
  if (s.kind == "CONTOUR" || s.kind == "GRID4D") {
    if (!latticeFault(s).empty()) {
      out << "\n\n";
      return "";
    }
    const long nx = option(s, "nx"), ny = option(s, "ny"), nz = option(s, "nz", 1);
    auto coord = [&](const char* lo, const char* hi, long i, long n) {
      const auto a = s.options.find(lo), b = s.options.find(hi);
      const double x0 = a == s.options.end() ? 0 : std::atof(a->second.c_str());
      const double x1 = b == s.options.end() ? double(n - 1) : std::atof(b->second.c_str());
      return n > 1 ? x0 + (x1 - x0) * double(i) / double(n - 1) : x0;
    };
    const long k = s.kind == "GRID4D" ? nz / 2 : 0; // the middle layer of a 3-D lattice
    for (long j = 0; j < ny; ++j) {
      for (long i = 0; i < nx; ++i)
        out << coord("xmin", "xmax", i, nx) << " " << coord("ymin", "ymax", j, ny) << " "
            << s.values[static_cast<std::size_t>(i + nx * (j + ny * k))] << "\n";
      out << "\n";
    }
    out << "\n\n";
    return q + " using 1:2:3 with image notitle";
  }
  for (const auto& piece : s.pieces) {
    double mean = 0;
    for (const auto& row : piece)
      mean += row.size() > 2 ? row[2] / static_cast<double>(piece.size()) : 0.0;
    for (const auto& row : piece) {
      for (std::size_t c = 0; c < row.size(); ++c)
        out << (s.kind == "CONTCURVE" && c == 2 ? mean : row[c]) << " ";
      out << "\n";
    }
    if (s.kind == "CONTCURVE" && !piece.empty()) {
      for (double x : piece.front())
        out << x << " ";
      out << "\n";
    }
    out << "\n";
  }
  out << "\n\n";
  if (s.kind == "CURVE2D")
    return q + " using 1:2 with lines notitle";
  if (s.kind == "CONTCURVE")
    return q + " using 1:2:3 with filledcurves closed fillcolor palette z notitle";
  if (s.kind == "VECTOR")
    return q + " using 1:2:4:5 with vectors notitle";
  return "";
}

// What an interrupt of a drawing leaves to clean up: the drawing program and the files of the
// private folder and the image not yet under its name. Filled before the signals are caught, read
// by the handler only.
struct Cleanup {
  static constexpr int maxFiles = 4;
  char files[maxFiles][4096] = {};
  int count = 0;
  char folder[4096] = {};
  volatile pid_t child = 0;

  void add(const std::string& file) {
    if (count < maxFiles && file.size() < sizeof files[0])
      std::memcpy(files[count++], file.c_str(), file.size() + 1);
  }
  // Removes every file and the folder (async-signal-safe calls only).
  void run() {
    if (child > 0)
      ::kill(child, SIGTERM);
    for (int k = 0; k < count; ++k)
      ::unlink(files[k]);
    if (folder[0])
      ::rmdir(folder);
  }
};
Cleanup cleanup;

void interrupted(int sig) {
  cleanup.run();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Draws the data sets of a file without faults into a PNG image through gnuplot (started
// without a shell). The image appears under its name only when complete; an interrupt removes
// what was begun.
bool render(const MtvFile& f, const char* image, const std::string& size) {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "plotmtvXXXXXX").string();
  if (ec || !::mkdtemp(pattern.data())) {
    std::fprintf(stderr, "plotmtv: cannot make a temporary folder for %s\n", image);
    return false;
  }
  const std::filesystem::path dir = pattern;
  std::string partial = std::string(image) + ".XXXXXX";
  const int fd = ::mkstemp(partial.data());
  if (fd < 0) {
    std::filesystem::remove_all(dir, ec);
    std::fprintf(stderr, "plotmtv: cannot write beside %s\n", image);
    return false;
  }
  ::close(fd);
  const std::string png = (dir / "image.png").string(), scriptName = (dir / "plot.gp").string(),
                    data = (dir / "data").string();
  cleanup.add(data);
  cleanup.add(png);
  cleanup.add(scriptName);
  cleanup.add(partial);
  std::memcpy(cleanup.folder, dir.c_str(),
              std::min(dir.string().size() + 1, sizeof cleanup.folder));
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    ::signal(sig, interrupted);

  std::string clauses, title;
  bool equal = false; // one set that asks for equal scales gives the plot equal scales
  std::ofstream out(data);
  out.precision(12);
  for (std::size_t n = 0; n < f.sets.size(); ++n) {
    const DataSet& s = f.sets[n];
    const std::string clause = writeData(s, out, data, static_cast<int>(n));
    if (!clause.empty()) {
      clauses += (clauses.empty() ? "" : ", ") + clause;
      equal = equal || equalScales(s);
    }
    const auto t = s.options.find("toplabel");
    if (title.empty() && t != s.options.end())
      title = t->second;
  }
  out.close();
  {
    std::ofstream script(scriptName);
    script << "set terminal png size " << size << "\nset output '" << gnuplotText(png) << "'\n"
           << "set title '" << gnuplotText(title) << "'\n"
           << (equal ? "set size ratio -1\n" : "set size noratio\n")
           << (clauses.empty() ? "plot 0 notitle\n" : "plot " + clauses + "\n");
  }
  char prog[] = "gnuplot";
  std::vector<char*> argv = {prog, const_cast<char*>(scriptName.c_str()), nullptr};
  pid_t pid = 0;
  int status = 1;
  bool good = posix_spawnp(&pid, prog, nullptr, nullptr, argv.data(), environ) == 0;
  if (good) {
    cleanup.child = pid;
    good = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    cleanup.child = 0;
  }
  good = good && std::filesystem::file_size(png, ec) > 0 && !ec;
  if (good)
    std::filesystem::copy_file(png, partial, std::filesystem::copy_options::overwrite_existing, ec);
  good = good && !ec && std::rename(partial.c_str(), image) == 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    ::signal(sig, SIG_DFL);
  cleanup.run();
  cleanup.count = 0;
  cleanup.folder[0] = '\0';
  if (!good)
    std::fprintf(stderr, "plotmtv: gnuplot could not draw %s\n", image);
  return good;
}

bool summarize(const char* name, bool check, const char* image, const std::string& size) {
  bool opened = false;
  const MtvFile f = readFile(name, opened);
  if (!opened) {
    std::fprintf(stderr, "plotmtv: cannot open %s\n", name);
    return false;
  }
  std::map<std::string, int> kinds;
  std::string toplabel;
  for (const DataSet& s : f.sets) {
    ++kinds[s.kind];
    const auto t = s.options.find("toplabel");
    if (toplabel.empty() && t != s.options.end())
      toplabel = "\"" + t->second + "\"";
  }
  int sets = 0;
  std::string list;
  for (const auto& [kind, n] : kinds) {
    sets += n;
    list += (list.empty() ? "" : ",") + kind;
  }
  std::printf("plotmtv: %s: %d data set%s (%s), %ld point lines, %ld other lines, toplabel %s\n",
              name, sets, sets == 1 ? "" : "s", list.c_str(), f.pointLines, f.otherLines,
              toplabel.c_str());
  bool good = sets > 0;
  if (check) {
    for (const std::string& fault : f.faults)
      std::fprintf(stderr, "plotmtv: %s:%s\n", name, fault.c_str());
    good = good && f.faults.empty();
  }
  if (image && !f.faults.empty()) {
    // The first fault without its line number; -check lists them all.
    const std::string& first = f.faults.front();
    const std::size_t colon = first.find(": ");
    const std::string what = colon == std::string::npos ? first : first.substr(colon + 2);
    if (f.faults.size() == 1)
      std::fprintf(stderr, "plotmtv: %s: %s; no image drawn\n", name, what.c_str());
    else
      std::fprintf(stderr, "plotmtv: %s: %s; no image drawn (%zu more faults, see -check)\n", name,
                   what.c_str(), f.faults.size() - 1);
    return false;
  }
  if (image)
    good = render(f, image, size) && good;
  return good;
}

} // namespace

int main(int argc, char** argv) {
  bool good = true, check = false;
  const char* image = nullptr;
  std::string size = "800,600";
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-geom") == 0 || std::strcmp(argv[i], "-geometry") == 0) {
      // "WxH", maybe followed by the position: the image size when both are sensible.
      if (i + 1 < argc) {
        int w = 0, h = 0;
        if (std::sscanf(argv[++i], "%dx%d", &w, &h) == 2 && w >= 16 && h >= 16 && w <= 4000 &&
            h <= 4000)
          size = std::to_string(w) + "," + std::to_string(h);
      }
    } else if (std::strcmp(argv[i], "-check") == 0) {
      check = true;
    } else if (std::strcmp(argv[i], "-png") == 0 && i + 1 < argc) {
      image = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      continue;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: plotmtv [-geom WxH+X+Y] [-check] [-png image] file...\n");
    return 1;
  }
  for (std::size_t k = 0; k < files.size(); ++k)
    good = summarize(files[k], check, k + 1 == files.size() ? image : nullptr, size) && good;
  return good ? 0 : 1;
}
