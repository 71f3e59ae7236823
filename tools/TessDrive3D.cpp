// TessDrive3D stand-in: meshes the three-dimensional region of a GeomPack input file with
// tetrahedra through tetgen (run without a shell in a private temporary folder) and writes the
// output the GeomPack preprocessor reads.
// Usage: TessDrive3D <input file> <output file>
// Input (white space separated): the region name line; "tolin aspc2d atol2d angacc rdacc angedg
// kappa dmin Nmin ntetd crit shrf"; "nvc nface nfhol npolh nihol -3 0"; nvc vertices (x y z);
// facep (nface + max(nfhol, 0) + 1 face pointers into fvl), facetype; fvl (the vertices of
// face k are fvl[facep[k]] .. fvl[facep[k+1]-1]); hfl (npolh + 1 pointers into pfl), pfl; then
// per interior hole: "hnv hnf hpar3 hpar4", hnv vertices, hfacep, hfacetype, hfvl (vertex
// numbers 1..hnv of the hole), hfaceval. A hole is a closed polyhedral cavity inside the region,
// left unmeshed. Faces are numbered as the geometry's indicator entries: the region's faces
// first, then the faces of each hole in turn.
// Output: " Number of nodes = N  Number of tetrahedra = M", N lines "x y z", M lines
// "v1 v2 v3 v4" (right-handed: (v2-v1, v3-v1, v4-v1) has a positive determinant),
// " Number of boundary faces = F", F lines "f n1 n2 n3" (f the number of the input face the
// triangle lies on), then a neighbour table: M lines "t1 t2 t3 t4", t_j the tetrahedron across
// the face opposite v_j, 0 on the boundary. The requested count ntetd (at most 4000000) sets
// tetgen's volume bound (the domain's volume / ntetd); each tetgen run may add at most 3000000
// points (what its memory bound backs). tetgen works on the region scaled by a power of two to
// about unit size; the output is at the input's scale, the given vertices exactly as they
// were. Before it is written the mesh is checked at the coordinates written (scaled back from
// the work's, which rounds the added points of a region among the smallest numbers): every
// tetrahedron right-handed by the exact orientation, and (when the region's faces close up edge
// to edge) their volumes summing to the volume the faces enclose less the holes' (within a
// billionth of the cube on the region's extent, and only within the rounding of the sums where
// the added points were rounded).
// When the region cannot be meshed the output is the single line " IERR = k", the reason on
// standard error, and the exit status is still 0: k = 1: more than 4000000 tetrahedra
// requested; 202: two vertices coincide, or a hole encloses no volume; 203: a hole lies outside
// the region or crosses its boundary; 205: too many holes to place or check; 206: tetgen's mesh
// fails the checks above (e.g. vertices too close together beside the region's size, faces that
// are not planar, a region among the smallest numbers whose added points round when scaled
// back so far that a tetrahedron turns or the volume changes); 250: tetgen ended abnormally (e.g.
// on faces that intersect, or out of memory); 251: tetgen did not end within the time limit
// (TESSDRIVE3D_TIME_LIMIT seconds, 300 when not set) and was stopped; 252: the mesh needs more
// points for its quality than can be added (found before tetgen runs for edges lying close beside
// others over their length, such as those of a very thin hole); another k: tetgen's exit status.
// Exit status 2: the files cannot be read or written or the input is not in this layout; 3:
// tetgen cannot be started.
// An interrupt (SIGINT, SIGTERM, SIGHUP) stops tetgen and removes the temporary folder and any
// output not yet under its name.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Region3D.h"
#include "bt/WholeFile.h"

namespace {

using qvmesh::Vec3;

// tetgen's address space, at most (a mesh of 4000000 tetrahedra takes about 1.3 GB).
constexpr rlim_t tetgenMemory = rlim_t{6} << 30;
constexpr double defaultTimeLimit = 300;
// What tetgen may write in the temporary folder (an interrupt removes these and the folder).
const std::vector<std::string> folderFiles = {"region.poly",    "region.1.node",  "region.1.ele",
                                              "region.1.face",  "region.1.neigh", "region.1.edge",
                                              "region.1.smesh", "region.1.vtk",   "region.1.mtr",
                                              "region.1.p2t",   "region.1.trace", "region.2.node"};

int refuse(const std::string& why, int status = 2) {
  std::fprintf(stderr, "TessDrive3D: %s\n", why.c_str());
  return status;
}

// The output written whole under its name (the reason of an IERR line on standard error).
int writeOutput(const std::string& name, const std::function<bool(std::FILE*)>& write) {
  std::string why;
  return wholefile::writeWholeFile(name, write, why) ? 0 : refuse(why);
}

int writeError(const std::string& name, int code, const std::string& why) {
  refuse(why);
  return writeOutput(name,
                     [&](std::FILE* out) { return std::fprintf(out, " IERR = %d\n", code) > 0; });
}

Vec3 sub(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double det(const Vec3& a, const Vec3& b, const Vec3& c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
         a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// One table of a tetgen output file: the first width numbers of each row (the index first),
// row after row; false when the header or a row is missing or short.
template <class T> bool table(const std::string& file, std::size_t width, std::vector<T>& rows) {
  std::ifstream in(file);
  rows.clear();
  std::vector<double> v;
  auto numbers = [&]() {
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line.substr(0, line.find('#')));
      v.clear();
      for (double x; words >> x;)
        v.push_back(x);
      if (!v.empty())
        return true;
    }
    return false;
  };
  if (!numbers() || v.size() < 2 || !(v[0] >= 0) || !(v[0] < 1e9))
    return false;
  const long n = static_cast<long>(v[0]);
  auto count = [&](std::size_t k) {
    return k < v.size() && v[k] >= 0 && v[k] < 100 ? static_cast<std::size_t>(v[k]) : 1000;
  };
  std::size_t cols = 5;        // .neigh: count, 4
  if (file.ends_with(".node")) // count, dimension, attributes, markers
    cols = 4 + count(2) + count(3);
  else if (file.ends_with(".ele")) // count, nodes per tetrahedron, attributes
    cols = 1 + count(1) + count(2);
  else if (file.ends_with(".face")) // count, markers
    cols = 4 + count(1);
  if (cols < width || cols > 300)
    return false;
  for (long r = 0; r < n; ++r) {
    if (!numbers() || v.size() < cols)
      return false;
    for (std::size_t k = 0; k < width; ++k)
      rows.push_back(static_cast<T>(v[k]));
  }
  return true;
}

// Whether an executable of this name lies in a folder of PATH.
bool onPath(const char* program) {
  std::istringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && access((d + "/" + program).c_str(), X_OK) == 0)
      return true;
  return false;
}

// The time limit of a tetgen run in seconds.
double timeLimit() {
  const char* text = std::getenv("TESSDRIVE3D_TIME_LIMIT");
  char* end = nullptr;
  const double t = text ? std::strtod(text, &end) : 0;
  return text && end != text && *end == '\0' && t > 0 && t <= 1e6 ? t : defaultTimeLimit;
}

constexpr int notStarted = -1, abnormal = -2, tooLong = -3;

// In the child: tetgen on region.poly in dir with the switches, taken down with this program
// (parent), its address space bounded, standard output to /dev/null, the interrupts as usual.
[[noreturn]] void execTetgen(pid_t parent, const std::string& dir, const std::string& switches) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent)
    _exit(127);
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit memory{tetgenMemory, tetgenMemory};
  setrlimit(RLIMIT_AS, &memory);
  const int null = open("/dev/null", O_RDWR);
  if (chdir(dir.c_str()) != 0 || null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0)
    _exit(127);
  std::string program = "tetgen", file = "region.poly", options = switches;
  char* argv[] = {program.data(), options.data(), file.data(), nullptr};
  execvp(argv[0], argv);
  _exit(127);
}

// Runs tetgen (without a shell) on region.poly in dir with the switches; its exit status, or
// notStarted, abnormal (ended by a signal) or tooLong (stopped after seconds).
int tetgen(const std::string& dir, const std::string& switches, double seconds) {
  const pid_t parent = getpid();
  pid_t pid = 0;
  {
    // Interrupts wait until the child is known to the cleanup.
    wholefile::interruptCleanup::Held held;
    pid = fork();
    if (pid == 0)
      execTetgen(parent, dir, switches);
    if (pid > 0)
      wholefile::interruptCleanup::setChild(pid);
  }
  if (pid < 0)
    return notStarted;
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  pid_t ended = 0;
  for (long pause = 1000000; (ended = waitpid(pid, &status, WNOHANG)) == 0;
       pause = std::min(pause * 2, 50000000L)) {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (took.count() > seconds) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      wholefile::interruptCleanup::setChild(0);
      return tooLong;
    }
    const timespec wait{0, pause};
    nanosleep(&wait, nullptr);
  }
  wholefile::interruptCleanup::setChild(0);
  if (ended < 0 || !WIFEXITED(status))
    return abnormal;
  return WEXITSTATUS(status) == 127 && !onPath("tetgen") ? notStarted : WEXITSTATUS(status);
}

// The private folder of tetgen's files, removed at the end (an interrupt removes it too).
class Folder {
public:
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/TessDrive3D.XXXXXX";
    if (mkdtemp(pattern.data())) {
      path = pattern;
      wholefile::interruptCleanup::setFolder(path, folderFiles);
    }
  }
  ~Folder() {
    if (path.empty())
      return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    wholefile::interruptCleanup::setFolder("", {});
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  std::string path;
};

// The mesh tetgen left in the folder.
struct Mesh {
  std::vector<Vec3> x;
  std::vector<long> ele, face, neigh; // 5 columns each (the index first)
};

bool readMesh(const std::string& dir, Mesh& m) {
  std::vector<double> node;
  if (!table(dir + "/region.1.node", 4, node) || !table(dir + "/region.1.ele", 5, m.ele) ||
      !table(dir + "/region.1.face", 5, m.face) || !table(dir + "/region.1.neigh", 5, m.neigh) ||
      m.neigh.size() != m.ele.size())
    return false;
  m.x.clear();
  for (std::size_t k = 0; k < node.size(); k += 4)
    m.x.push_back({node[k + 1], node[k + 2], node[k + 3]});
  const long nodes = static_cast<long>(m.x.size());
  for (std::size_t k = 0; k < m.ele.size(); ++k)
    if (k % 5 != 0 && (m.ele[k] < 1 || m.ele[k] > nodes))
      return false;
  for (std::size_t k = 0; k < m.face.size(); ++k)
    if (k % 5 != 0 && k % 5 != 4 && (m.face[k] < 1 || m.face[k] > nodes))
      return false;
  return true;
}

// Six times the signed volume of tetrahedron e at tetgen's coordinates.
double volume(const Mesh& m, std::size_t e) {
  const long* t = &m.ele[5 * e];
  const Vec3& a = m.x[static_cast<std::size_t>(t[1] - 1)];
  return det(sub(m.x[static_cast<std::size_t>(t[2] - 1)], a),
             sub(m.x[static_cast<std::size_t>(t[3] - 1)], a),
             sub(m.x[static_cast<std::size_t>(t[4] - 1)], a));
}

// The mesh at the input's scale (the given vertices as they were, the added points scaled
// back), its tetrahedra made right-handed (tetgen's coordinates of the given vertices replaced
// by those it was given), and checked at the coordinates written: every tetrahedron
// right-handed by the exact orientation, and their volumes summing to the volume the region's
// faces enclose. An empty text when it passes, else the reason.
std::string finishMesh(Mesh& m, const qvmesh::Region3D& region, std::vector<Vec3>& out) {
  // The coordinates written, and the work's replaced by them scaled by a power of two, exactly
  // (scaling back an added point rounds only below the normal numbers, and the rounded value
  // scales up exactly) but for a given vertex far below the region's size (among the smallest
  // numbers at the work's): the orientations and volumes computed there are those at the
  // coordinates written, and the orientations of the tetrahedra at such a vertex are decided
  // at the coordinates written.
  const std::size_t nodes = m.x.size();
  out.resize(nodes);
  std::vector<char> scaled(nodes);
  bool rounded = false;
  for (std::size_t k = 0; k < nodes; ++k) {
    for (int d = 0; d < 3; ++d) {
      out[k][d] = k < region.x.size() ? region.x[k][d] : std::ldexp(m.x[k][d], region.exponent);
      const double work = std::ldexp(out[k][d], -region.exponent);
      rounded = rounded || (k >= region.x.size() && work != m.x[k][d]);
      m.x[k][d] = work;
    }
    scaled[k] = std::ldexp(m.x[k][0], region.exponent) == out[k][0] &&
                std::ldexp(m.x[k][1], region.exponent) == out[k][1] &&
                std::ldexp(m.x[k][2], region.exponent) == out[k][2];
  }
  // tetgen orients all its tetrahedra alike: each one's orientation as tetgen gives it, the
  // first not right-handed and the first not left-handed, and their volumes summed with the
  // error of each addition kept.
  const std::size_t tets = m.ele.size() / 5;
  std::size_t notRight = tets, notLeft = tets;
  double sum = 0, compensation = 0, bound = 0, magnitude = 0;
  for (std::size_t e = 0; e < tets; ++e) {
    const long* t = &m.ele[5 * e];
    const auto v = [&](int j) { return static_cast<std::size_t>(t[j] - 1); };
    double b = 0;
    const double six = qvmesh::orient3D(m.x[v(1)], m.x[v(2)], m.x[v(3)], m.x[v(4)], b);
    const bool decided =
        scaled[v(1)] && scaled[v(2)] && scaled[v(3)] && scaled[v(4)] && std::fabs(six) > b;
    const int sign = decided
                         ? (six > 0 ? 1 : -1)
                         : qvmesh::exactOrientation3D(out[v(1)], out[v(2)], out[v(3)], out[v(4)]);
    if (sign <= 0)
      notRight = std::min(notRight, e);
    if (sign >= 0)
      notLeft = std::min(notLeft, e);
    const double next = sum + six;
    compensation += std::fabs(sum) >= std::fabs(six) ? (sum - next) + six : (six - next) + sum;
    sum = next;
    bound += b;
    magnitude += std::fabs(six);
  }
  sum += compensation;
  // Left-handed: the first two nodes of each (and the neighbours across from them) change places.
  const bool left = sum < 0;
  const std::size_t wrong = left ? notLeft : notRight;
  if (wrong < tets)
    return "tetrahedron " + std::to_string(wrong + 1) +
           " of tetgen's mesh is not right-handed at the coordinates written (vertices too "
           "close together beside the region's size, or faces that are not planar)";
  if (left) {
    sum = -sum;
    for (std::size_t e = 0; e < tets; ++e) {
      std::swap(m.ele[5 * e + 1], m.ele[5 * e + 2]);
      std::swap(m.neigh[5 * e + 1], m.neigh[5 * e + 2]);
    }
  }
  double regionBound = 0;
  const double enclosed = qvmesh::regionVolume6(region, regionBound);
  if (std::isnan(enclosed))
    return "";
  // Beside the rounding, a billionth of the cube on the region's extent (faces that are planar
  // but for their last digits pass); not where the added points were rounded to be written,
  // which moves those on the faces off them by far more than the last digits.
  Vec3 lo = region.work.front(), hi = lo;
  for (const Vec3& p : region.work)
    for (int d = 0; d < 3; ++d) {
      lo[d] = std::min(lo[d], p[d]);
      hi[d] = std::max(hi[d], p[d]);
    }
  const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  const double tolerance = bound + regionBound +
                           4 * std::numeric_limits<double>::epsilon() * magnitude +
                           (rounded ? 0 : 6e-9 * extent * extent * extent);
  if (!(std::fabs(sum - enclosed) <= tolerance)) {
    // The volumes at the scale written, given in decimal however small that scale is (the
    // product with 2^(3 exponent) would round to 0 at a region among the smallest numbers).
    const auto atScale = [&](double sixfold) {
      char figure[40];
      const double v = sixfold / 6;
      if (v == 0) {
        std::snprintf(figure, sizeof figure, "0");
        return std::string(figure);
      }
      const double digits = std::log10(std::fabs(v)) + 3 * region.exponent * std::log10(2.0);
      const double power = std::floor(digits);
      std::snprintf(figure, sizeof figure, "%.9ge%+.0f",
                    std::copysign(std::pow(10.0, digits - power), v), power);
      return std::string(figure);
    };
    char difference[40];
    std::snprintf(difference, sizeof difference, "%.2g",
                  enclosed != 0 ? (sum - enclosed) / enclosed : sum - enclosed);
    return "the volumes of tetgen's tetrahedra sum to " + atScale(sum) +
           ", the region's faces enclose " + atScale(enclosed) + ", a relative difference of " +
           difference +
           (rounded ? " (the added points were rounded when scaled back to the region's scale, "
                      "which lies among the smallest numbers)"
                    : " (faces that are not planar, or that cross)");
  }
  return "";
}

// The checked mesh written at the input's scale.
bool writeMesh(std::FILE* out, const Mesh& m, const std::vector<Vec3>& x) {
  const std::size_t tets = m.ele.size() / 5;
  bool good =
      std::fprintf(out, " Number of nodes = %zu  Number of tetrahedra = %zu\n", x.size(), tets) > 0;
  for (const Vec3& p : x)
    good = good && std::fprintf(out, " %.17g %.17g %.17g\n", p[0], p[1], p[2]) > 0;
  for (std::size_t e = 0; e < tets; ++e) {
    const long* t = &m.ele[5 * e];
    good = good && std::fprintf(out, " %ld %ld %ld %ld\n", t[1], t[2], t[3], t[4]) > 0;
  }
  good = good && std::fprintf(out, " Number of boundary faces = %zu\n", m.face.size() / 5) > 0;
  for (std::size_t f = 0; f < m.face.size(); f += 5)
    good = good && std::fprintf(out, " %ld %ld %ld %ld\n", m.face[f + 4], m.face[f + 1],
                                m.face[f + 2], m.face[f + 3]) > 0;
  good = good && std::fputs(" Neighbours of the tetrahedra (across from each node; 0: boundary)\n",
                            out) >= 0;
  for (std::size_t e = 0; e < m.neigh.size(); e += 5)
    good = good && std::fprintf(out, " %ld %ld %ld %ld\n", std::max(m.neigh[e + 1], 0L),
                                std::max(m.neigh[e + 2], 0L), std::max(m.neigh[e + 3], 0L),
                                std::max(m.neigh[e + 4], 0L)) > 0;
  return good;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3)
    return refuse("usage: TessDrive3D <input file> <output file>");
  const std::string output = argv[2];
  std::ifstream in(argv[1]);
  if (!in)
    return refuse("cannot read the input file");
  qvmesh::Region3D region;
  std::string why;
  const int code = qvmesh::readRegion3D(in, region, why);
  if (code == 2)
    return refuse(why);
  wholefile::interruptCleanup::catchInterrupts();
  if (code != 0)
    return writeError(output, code, why);

  // The piecewise linear complex in tetgen's .poly layout, in a private folder.
  Mesh mesh;
  {
    Folder folder;
    if (folder.path.empty())
      return refuse("cannot make a temporary folder");
    std::ofstream poly(folder.path + "/region.poly");
    if (!(poly << qvmesh::tetgenPoly(region)) || !poly.flush())
      return refuse("cannot write tetgen's input");
    poly.close();
    // A first mesh without quality bounds gives the domain's volume, from which the second
    // run's volume bound makes about the requested number of tetrahedra. Either run may add
    // maxAddedPoints.
    const double seconds = timeLimit();
    const std::string limit = "S" + std::to_string(qvmesh::maxAddedPoints);
    std::string switches = "-pnQ" + limit;
    for (int run = 1; run <= 2; ++run) {
      const int status = tetgen(folder.path, switches, seconds);
      if (status == notStarted)
        return refuse("tetgen cannot be started", 3);
      if (status == tooLong) {
        char text[128];
        std::snprintf(text, sizeof text, "tetgen did not end within %g seconds and was stopped",
                      seconds);
        return writeError(output, 251, text);
      }
      if (status != 0)
        return writeError(output, status == abnormal ? 250 : status,
                          status == abnormal ? "tetgen ended abnormally"
                                             : "tetgen cannot mesh the region");
      if (!readMesh(folder.path, mesh))
        return refuse("tetgen left no complete mesh");
      const long added = static_cast<long>(mesh.x.size()) - static_cast<long>(region.x.size());
      if (added >= qvmesh::maxAddedPoints)
        return writeError(output, 252,
                          "the mesh needs more points for its quality than the " +
                              std::to_string(qvmesh::maxAddedPoints) +
                              " that can be added (tetgen stopped after adding " +
                              std::to_string(added) + ")");
      if (run == 2)
        break;
      double v = 0;
      for (std::size_t e = 0; e < mesh.ele.size() / 5; ++e)
        v += std::fabs(volume(mesh, e)) / 6;
      char bound[64];
      std::snprintf(bound, sizeof bound, "-pq1.5a%.6gnQ", v / region.requested);
      switches = bound + limit;
    }
  }
  std::vector<Vec3> x;
  const std::string wrong = finishMesh(mesh, region, x);
  if (!wrong.empty())
    return writeError(output, 206, wrong);
  return writeOutput(output, [&](std::FILE* out) { return writeMesh(out, mesh, x); });
}
