// The three-dimensional GeomPack stand-in run on the input file the library writes for a box
// with a cubic hole: its output read here number by number (right-handed tetrahedra filling
// the box less the hole, boundary faces on the input faces they name, neighbours 0 exactly on
// the boundary), the IERR line of a region tetgen cannot mesh, and the refused inputs; tetgen's
// run bounded and taken down by an interrupt; the output of both GeomPack stand-ins.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Region3D.h"
#include "TestSupport.h"
#include "ToolProcess.h"
#include "bt/OpSysUtil.h"
#include "bt/ReportCapture.h"

namespace {

using Vec3 = std::array<double, 3>;

// The stand-in run on the input text; its exit status.
int tessDrive3D(const std::string& input) {
  qvtest::writeFile("region.in", input);
  return OpSysUtil::runProgram({String(QV_TOOLS_DIR "/TessDrive3D"), "region.in", "region.out"});
}

// The number after the next '=' of the text.
long countAfter(std::istringstream& in) {
  std::string skipped;
  std::getline(in, skipped, '=');
  long n = -1;
  in >> n;
  return n;
}

double volume(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  const Vec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]},
      w{d[0] - a[0], d[1] - a[1], d[2] - a[2]};
  return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
          u[2] * (v[0] * w[1] - v[1] * w[0])) /
         6;
}

// Checks the output of the box [0,2]^3 scaled by scale, with the hole [0.5,1.5]^3 or without:
// right-handed tetrahedra filling it, boundary triangles on the faces they name, the neighbour
// table, and the box's given vertices exactly as they were.
void checkBoxMesh(double scale, bool hole) {
  std::istringstream in(qvtest::readFile("region.out"));
  const long nno = countAfter(in), nel = countAfter(in);
  ASSERT_GT(nno, hole ? 16 : 8);
  ASSERT_GT(nel, 100);
  std::vector<Vec3> x(static_cast<size_t>(nno));
  for (Vec3& p : x)
    in >> p[0] >> p[1] >> p[2];
  EXPECT_EQ(x[6], (Vec3{2 * scale, 2 * scale, 2 * scale}));
  for (Vec3& p : x)
    for (double& c : p)
      c /= scale;
  std::vector<std::array<int, 4>> tet(static_cast<size_t>(nel));
  double total = 0;
  for (auto& t : tet) {
    in >> t[0] >> t[1] >> t[2] >> t[3];
    for (int v : t)
      ASSERT_TRUE(v >= 1 && v <= nno);
    // Right-handed, as the library's reader takes them.
    const double v = volume(x[t[0] - 1], x[t[1] - 1], x[t[2] - 1], x[t[3] - 1]);
    EXPECT_GT(v, 0);
    total += v;
  }
  EXPECT_NEAR(total, hole ? 8.0 - 1.0 : 8.0, 1e-12);
  // Each boundary triangle lies on the input face it names: the box's faces 1..6 (z = 0,
  // z = 2, y = 0, x = 2, y = 2, x = 0), the hole's 7..12 on the same planes of [0.5,1.5]^3.
  const struct {
    int axis;
    double at;
  } plane[] = {{2, 0}, {2, 2}, {1, 0}, {0, 2}, {1, 2}, {0, 0}};
  const int faces = hole ? 12 : 6;
  const long nfaces = countAfter(in);
  ASSERT_GT(nfaces, faces);
  std::set<std::set<int>> boundary;
  std::map<int, double> area;
  for (long f = 0; f < nfaces; ++f) {
    int face = 0, a = 0, b = 0, c = 0;
    in >> face >> a >> b >> c;
    ASSERT_TRUE(face >= 1 && face <= faces) << face;
    const bool onHole = face > 6;
    const auto& pl = plane[(face - 1) % 6];
    const double at = onHole ? 0.5 + pl.at / 2 : pl.at;
    for (int v : {a, b, c})
      EXPECT_NEAR(x[static_cast<size_t>(v - 1)][static_cast<size_t>(pl.axis)], at, 1e-12)
          << "face " << face;
    const Vec3 &p = x[a - 1], &q = x[b - 1], &r = x[c - 1];
    const Vec3 u{q[0] - p[0], q[1] - p[1], q[2] - p[2]}, w{r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    const Vec3 n{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    area[face] += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
    boundary.insert({a, b, c});
  }
  for (int face = 1; face <= faces; ++face)
    EXPECT_NEAR(area[face], face <= 6 ? 4.0 : 1.0, 1e-12) << "face " << face;
  // The neighbour table: entry j is the tetrahedron across the face opposite node j, 0 exactly
  // when that face is a boundary triangle; a neighbour shares that face and names this one back.
  std::string heading;
  std::getline(in >> std::ws, heading);
  EXPECT_EQ(heading.find('='), std::string::npos);
  std::vector<std::array<int, 4>> nb(static_cast<size_t>(nel));
  for (auto& n : nb)
    in >> n[0] >> n[1] >> n[2] >> n[3];
  ASSERT_TRUE(in) << "the neighbour table ends early";
  long zeros = 0;
  for (size_t e = 0; e < tet.size(); ++e)
    for (int j = 0; j < 4; ++j) {
      std::set<int> opposite;
      for (int k = 0; k < 4; ++k)
        if (k != j)
          opposite.insert(tet[e][static_cast<size_t>(k)]);
      const int other = nb[e][static_cast<size_t>(j)];
      if (other == 0) {
        ++zeros;
        EXPECT_EQ(boundary.count(opposite), 1u) << "tetrahedron " << e + 1;
        continue;
      }
      ASSERT_TRUE(other >= 1 && other <= nel);
      const auto& t = tet[static_cast<size_t>(other - 1)];
      int shared = 0;
      for (int v : t)
        shared += static_cast<int>(opposite.count(v));
      EXPECT_EQ(shared, 3) << "tetrahedra " << e + 1 << " and " << other;
      const auto& back = nb[static_cast<size_t>(other - 1)];
      EXPECT_TRUE(back[0] == static_cast<int>(e + 1) || back[1] == static_cast<int>(e + 1) ||
                  back[2] == static_cast<int>(e + 1) || back[3] == static_cast<int>(e + 1));
    }
  EXPECT_EQ(zeros, nfaces);
}

} // namespace

TEST(TessDrive3D, MeshesABoxWithAHole) {
  qvtest::ScratchDir dir("qvtess3d");
  ASSERT_EQ(tessDrive3D(qvtest::fixture("prep/data", "GeomPackBoxHole3D.in")), 0);
  checkBoxMesh(1, true);
  // The temporary folder is gone.
  EXPECT_FALSE(std::filesystem::exists("region.out.part"));
}

TEST(TessDrive3D, ReportsWhatItCannotMesh) {
  qvtest::ScratchDir dir("qvtess3d");
  const std::string box = qvtest::fixture("prep/data", "GeomPackBoxHole3D.in");
  // The hole reaches through the box's side: the output is an IERR line (exit status 0, as the
  // library expects).
  std::string through = box;
  for (std::size_t at; (at = through.find("1.5000000000000000")) != std::string::npos;)
    through.replace(at, 18, "2.5000000000000000");
  ASSERT_EQ(tessDrive3D(through), 0);
  EXPECT_EQ(qvtest::readFile("region.out"), " IERR = 203\n");
  // Without tetgen on PATH the stand-in cannot run (exit status 3).
  {
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", dir.path.c_str(), 1);
    ReportCapture cap;
    const int status = tessDrive3D(box);
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(status, 3);
  }
  // Inputs that are not in the layout, and a face naming no vertex.
  for (const std::string& broken :
       {std::string("box\n 1 2 3\n"), box.substr(0, box.size() / 2),
        std::string(box).replace(box.find(" 4   1   5   8"), 14, " 4   1   5   9")}) {
    std::filesystem::remove("region.out");
    ReportCapture cap;
    EXPECT_EQ(tessDrive3D(broken), 2);
    EXPECT_FALSE(std::filesystem::exists("region.out"));
  }
}

namespace {

// The box [0, size] with one interior hole (its lines after the box's), and the requested
// number of tetrahedra; its faces as the library's fixture's.
std::string cuboidWith(const Vec3& size, const std::string& hole, const std::string& requested) {
  std::ostringstream s;
  s.precision(17);
  s << "boxhole\n1e-06 20 10 30 0.5 150 1 0.5 10 " << requested << " 1 1\n8 6 0 1 "
    << (hole.empty() ? "0" : "1") << " -3 0\n";
  for (double z : {0.0, size[2]})
    for (auto [x, y] : {std::pair{0.0, 0.0}, {size[0], 0.0}, {size[0], size[1]}, {0.0, size[1]}})
      s << x << " " << y << " " << z << "\n";
  return s.str() +
         "1 5 9 13 17 21 25\n1 1 1 1 1 1\n"
         "1 4 3 2  5 6 7 8  1 2 6 5  2 3 7 6  3 4 8 7  4 1 5 8\n1 7\n1 2 3 4 5 6\n" +
         hole;
}

// The box [0,2]^3 of the library's fixture scaled by scale, with one interior hole (its lines
// after the box's), and the requested number of tetrahedra.
std::string boxWith(const std::string& hole, const std::string& requested = "200",
                    double scale = 1) {
  return cuboidWith({2 * scale, 2 * scale, 2 * scale}, hole, requested);
}

// A box hole [lo, hi], its faces as the box's.
std::string boxHole(const Vec3& lo, const Vec3& hi) {
  std::ostringstream s;
  s.precision(17);
  s << "8 6 0 0\n";
  for (double z : {lo[2], hi[2]})
    for (auto [x, y] : {std::pair{lo[0], lo[1]}, {hi[0], lo[1]}, {hi[0], hi[1]}, {lo[0], hi[1]}})
      s << x << " " << y << " " << z << "\n";
  s << "1 5 9 13 17 21 25\n1 1 1 1 1 1\n1 4 3 2 5 6 7 8 1 2 6 5 2 3 7 6 3 4 8 7 4 1 5 8\n"
       "0 0 0 0 0 0\n";
  return s.str();
}

// A cube hole [lo, hi]^3.
std::string cubeHole(double lo, double hi) {
  return boxHole({lo, lo, lo}, {hi, hi, hi});
}

// A "hole" of a flat k x k grid of triangles at z = 1, every triangle listed twice: every ray
// crosses it an even number of times.
std::string doubledFlatHole(int k) {
  std::ostringstream s;
  s << (k + 1) * (k + 1) << " " << 4 * k * k << " 0 0\n";
  for (int j = 0; j <= k; ++j)
    for (int i = 0; i <= k; ++i)
      s << 0.5 + static_cast<double>(i) / k << " " << 0.5 + static_cast<double>(j) / k << " 1\n";
  for (int f = 0; f <= 4 * k * k; ++f)
    s << 1 + 3 * f << " ";
  s << "\n";
  for (int f = 0; f < 4 * k * k; ++f)
    s << "1 ";
  s << "\n";
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < k; ++i) {
      const int a = j * (k + 1) + i + 1, b = a + 1, c = a + k + 2, d = a + k + 1;
      s << a << " " << b << " " << c << " " << a << " " << b << " " << c << " " << a << " " << c
        << " " << d << " " << a << " " << c << " " << d << "\n";
    }
  for (int f = 0; f < 4 * k * k; ++f)
    s << "0 ";
  return s.str() + "\n";
}

// A tetgen that writes its process number into the file $TETGEN_PID and then waits for ever.
void sleepingTetgen(const std::filesystem::path& folder) {
  const std::string file = (folder / "tetgen").string();
  qvtest::writeFile(file, "#!/bin/sh\necho $$ > \"$TETGEN_PID\"\nexec sleep 600\n");
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

// The process number the sleeping tetgen wrote (waited for a bounded while); -1 when none.
pid_t tetgenPid(const std::string& file) {
  for (int k = 0; k < 2000; ++k) {
    std::ifstream in(file);
    pid_t pid = -1;
    if (in >> pid)
      return pid;
    usleep(10000);
  }
  return -1;
}

} // namespace

namespace {

// The input with the z coordinate of the box's corner (2, 2, 2) (its vertex 7) set to z.
std::string withCorner7(std::string input, const std::string& z) {
  const std::size_t at = input.find("2 2 2\n");
  EXPECT_NE(at, std::string::npos);
  return input.replace(at + 4, 1, z);
}

} // namespace

TEST(TessDrive3D, RegionsThatCannotBeMeshedEndInOneErrorLine) {
  // Each is refused before tetgen runs, when tetgen fails, or when tetgen's mesh fails the
  // checks made before it is written: the output is its IERR line, the reason the last line on
  // standard error, nothing else left in the folder or in TMPDIR.
  struct Case {
    const char* what;
    std::string input;
    const char* ierr;
    const char* why;
  };
  // The end of the reason when a tetrahedron is not right-handed (the one named first).
  static const char* const notRightHanded =
      " of tetgen's mesh is not right-handed at the coordinates written (vertices too close "
      "together beside the region's size, or faces that are not planar)";
  static const char* const notEnclosed = "(faces that are not planar, or that cross)";
  std::string twoHoles = boxWith(cubeHole(0.5, 1.5) + cubeHole(1, 1.8));
  twoHoles.replace(twoHoles.find("8 6 0 1 1 -3 0"), 14, "8 6 0 1 2 -3 0");
  const Case cases[] = {
      {"1e9 tetrahedra", boxWith("", "1e9"), " IERR = 1\n",
       "TessDrive3D: more than 4000000 tetrahedra requested"},
      {"1e300 tetrahedra", boxWith("", "1e300"), " IERR = 1\n",
       "TessDrive3D: more than 4000000 tetrahedra requested"},
      {"a hole outside the box", boxWith(cubeHole(5, 6)), " IERR = 203\n",
       "TessDrive3D: interior hole 1 lies outside the region"},
      {"a hole of 19600 faces each listed twice", boxWith(doubledFlatHole(70)), " IERR = 202\n",
       "TessDrive3D: interior hole 1 encloses no volume"},
      {"a hole through the box's top", boxWith(boxHole({0.2, 0.2, 0.2}, {1.8, 1.8, 2.5})),
       " IERR = 203\n", "TessDrive3D: interior hole 1 crosses the region's boundary"},
      {"a hole through two sides, its vertices outside",
       boxWith(boxHole({-1, 0.5, 0.5}, {3, 1.5, 1.5})), " IERR = 203\n",
       "TessDrive3D: interior hole 1 crosses the region's boundary"},
      {"two holes that cross each other (tetgen finds their faces intersecting)", twoHoles,
       " IERR = 250\n", "TessDrive3D: tetgen ended abnormally"},
      // The hole's eight edges of length 1 lie 1e-7 from those across: about 5e6 pieces each.
      {"a hole 1e-7 thick", boxWith(boxHole({0.5, 0.5, 0.5}, {1.5, 1.5, 0.5000001})),
       " IERR = 252\n",
       "TessDrive3D: the region's thin parts need about 4e+07 points for the mesh's quality, more "
       "than the 3000000 that can be added"},
      {"a hole whose vertices 1 and 2 coincide",
       qvtest::fixture("tools/data", "box-hole-coinciding-vertices.in"), " IERR = 202\n",
       "TessDrive3D: vertex 1 of interior hole 1 and vertex 2 of interior hole 1 coincide"},
      // tetgen's mesh of these holds tetrahedra that are left-handed at the coordinates given.
      {"hole vertices 3e-9 apart", qvtest::fixture("tools/data", "box-hole-vertices-3e-9-apart.in"),
       " IERR = 206\n", notRightHanded},
      {"hole faces that are not planar",
       qvtest::fixture("tools/data", "box-hole-faces-not-planar.in"), " IERR = 206\n",
       notRightHanded},
      // The box's top face 1e-3 off its plane: right-handed tetrahedra of a volume 3e-4 short.
      {"the box's top face not planar", withCorner7(boxWith(cubeHole(0.5, 1.5)), "2.001"),
       " IERR = 206\n", notEnclosed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::ScratchDir dir("qvtess3d");
    std::filesystem::create_directory("tmp");
    qvtest::writeFile("region.in", c.input);
    qvtest::ToolProcess tool(
        "TessDrive3D", {"region.in", "region.out"},
        {"TMPDIR=" + (dir.path / "tmp").string(), "TESSDRIVE3D_TIME_LIMIT=30"});
    EXPECT_EQ(tool.wait(), 0);
    EXPECT_EQ(qvtest::readFile("region.out"), c.ierr);
    const std::string why = qvtest::ToolProcess::lastErrorLine();
    if (c.why == notRightHanded || c.why == notEnclosed)
      EXPECT_TRUE(why.starts_with("TessDrive3D: ") && why.ends_with(c.why)) << why;
    else
      EXPECT_EQ(why, c.why);
    EXPECT_EQ(qvtest::namesIn("."),
              (std::vector<std::string>{"region.in", "region.out", "stderr.txt", "tmp"}));
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));
  }
}

TEST(TessDrive3D, MeshesTheBoxAtAnySize) {
  // Products of the coordinates overflow or underflow at these sizes: the work is done on the
  // region scaled by a power of two. At 2^-1040 the points tetgen adds round when scaled back,
  // but on faces parallel to the axes they stay on them.
  const struct {
    double scale;
    bool hole;
  } cases[] = {{1e110, true}, {1e-110, true}, {1e100, false}, {1e-100, false}, {0x1p-1040, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    qvtest::ScratchDir dir("qvtess3d");
    ASSERT_EQ(
        tessDrive3D(boxWith(c.hole ? cubeHole(0.5 * c.scale, 1.5 * c.scale) : "", "200", c.scale)),
        0);
    checkBoxMesh(c.scale, c.hole);
  }
}

TEST(TessDrive3D, PlacingAHoleIsWorkLinearInItsFaces) {
  // Every ray crosses a doubled flat hole an even number of times: no face gives a point inside
  // it, and only a few of its largest faces are tried.
  std::istringstream in(boxWith(doubledFlatHole(120)));
  qvmesh::Region3D region;
  std::string why;
  EXPECT_EQ(qvmesh::readRegion3D(in, region, why), 202);
  EXPECT_EQ(why, "interior hole 1 encloses no volume");
  const long long faces = 4 * 120 * 120;
  EXPECT_GT(region.examined, faces);
  EXPECT_LE(region.examined, 20 * faces);
}

TEST(TessDrive3D, TetgenIsStoppedAtTheTimeLimitAndByAnInterrupt) {
  qvtest::ScratchDir dir("qvtess3d");
  std::filesystem::create_directory("bin");
  std::filesystem::create_directory("tmp");
  sleepingTetgen(dir.path / "bin");
  qvtest::writeFile("region.in", boxWith(cubeHole(0.5, 1.5)));
  const std::vector<std::string> env = {"PATH=" + (dir.path / "bin").string() + ":/usr/bin:/bin",
                                        "TMPDIR=" + (dir.path / "tmp").string(),
                                        "TETGEN_PID=" + (dir.path / "pid").string(),
                                        "TESSDRIVE3D_TIME_LIMIT=1"};
  {
    // The time limit: tetgen stopped, the output an IERR line of its own.
    qvtest::ToolProcess tool("TessDrive3D", {"region.in", "region.out"}, env);
    EXPECT_EQ(tool.wait(), 0);
    const pid_t tetgen = tetgenPid("pid");
    ASSERT_GT(tetgen, 0);
    EXPECT_TRUE(qvtest::processGone(tetgen));
    EXPECT_EQ(qvtest::readFile("region.out"), " IERR = 251\n");
    EXPECT_EQ(qvtest::ToolProcess::lastErrorLine(),
              "TessDrive3D: tetgen did not end within 1 seconds and was stopped");
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));
  }
  // An interrupt to the stand-in alone while tetgen runs: tetgen is taken down, the temporary
  // folder removed, no output written, and the stand-in ends by the signal.
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::filesystem::remove("pid");
    std::filesystem::remove("region.out");
    std::vector<std::string> noLimit(env.begin(), env.end() - 1);
    qvtest::ToolProcess tool("TessDrive3D", {"region.in", "region.out"}, noLimit);
    const pid_t tetgen = tetgenPid("pid");
    ASSERT_GT(tetgen, 0);
    tool.signal(sig);
    EXPECT_EQ(tool.wait(), -sig);
    EXPECT_TRUE(qvtest::processGone(tetgen));
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));
    EXPECT_FALSE(std::filesystem::exists("region.out"));
  }
}

TEST(GeomPackStandIns, OutputThroughAUniqueTemporaryBesideIt) {
  // A link placed at the old fixed temporary name is left alone, and so is its target; the
  // output is a plain file with the mode of a newly made file. An output name that is a folder
  // is refused and leaves nothing behind.
  const struct {
    const char* program;
    std::string input;
  } tools[] = {
      {"TessDrive2D", "sq\n0 0 0 0 0 0 20 1 4 1 2\n4\n0 0\n1 0\n1 1\n0 1\n"},
      {"TessDrive3D", boxWith("")},
  };
  for (const auto& t : tools) {
    SCOPED_TRACE(t.program);
    qvtest::ScratchDir dir("qvgpout");
    const mode_t mask = umask(022);
    qvtest::writeFile("region.in", t.input);
    qvtest::writeFile("victim.txt", "precious\n");
    std::filesystem::create_symlink(dir.path / "victim.txt", "region.out.part");
    qvtest::ToolProcess tool(t.program, {"region.in", "region.out"});
    EXPECT_EQ(tool.wait(), 0);
    EXPECT_EQ(qvtest::readFile("victim.txt"), "precious\n");
    EXPECT_TRUE(std::filesystem::is_symlink("region.out.part"));
    EXPECT_FALSE(std::filesystem::is_symlink("region.out"));
    EXPECT_EQ(qvtest::readFile("region.out").rfind(" Number of nodes = ", 0), 0u);
    EXPECT_EQ(std::filesystem::status("region.out").permissions() & std::filesystem::perms::all,
              static_cast<std::filesystem::perms>(0644));
    std::filesystem::create_directory("folder");
    qvtest::ToolProcess onFolder(t.program, {"region.in", "folder"});
    EXPECT_EQ(onFolder.wait(), 2);
    EXPECT_EQ(qvtest::ToolProcess::lastErrorLine().rfind(
                  std::string(t.program) + ": cannot write folder", 0),
              0u)
        << qvtest::ToolProcess::lastErrorLine();
    EXPECT_EQ(qvtest::namesIn("."),
              (std::vector<std::string>{"folder", "region.in", "region.out", "region.out.part",
                                        "stderr.txt", "victim.txt"}));
    EXPECT_TRUE(std::filesystem::is_empty("folder"));
    umask(mask);
  }
}

namespace {

// The output's tetrahedra: every one right-handed (a positive determinant), their volumes
// summed.
double meshVolume() {
  std::istringstream in(qvtest::readFile("region.out"));
  const long nno = countAfter(in), nel = countAfter(in);
  EXPECT_GT(nno, 8);
  std::vector<Vec3> x(static_cast<size_t>(std::max(nno, 0L)));
  for (Vec3& p : x)
    in >> p[0] >> p[1] >> p[2];
  double total = 0;
  for (long e = 0; e < nel; ++e) {
    std::array<long, 4> t{};
    in >> t[0] >> t[1] >> t[2] >> t[3];
    for (long v : t)
      if (!(v >= 1 && v <= nno)) {
        ADD_FAILURE() << "tetrahedron " << e + 1 << " names node " << v;
        return 0;
      }
    const double v = volume(x[static_cast<size_t>(t[0] - 1)], x[static_cast<size_t>(t[1] - 1)],
                            x[static_cast<size_t>(t[2] - 1)], x[static_cast<size_t>(t[3] - 1)]);
    EXPECT_GT(v, 0) << "tetrahedron " << e + 1;
    total += v;
  }
  EXPECT_TRUE(in) << "the output ends early";
  return total;
}

} // namespace

TEST(TessDrive3D, MeshesLongAndThinRegions) {
  // Their quality needs many more points than the few tetrahedra requested: a rod of 1000:1 (about
  // 2000 points) and a plate of 100:1 (about 10000 points).
  const struct {
    Vec3 size;
    const char* requested;
  } cases[] = {{{1000, 1, 1}, "10"}, {{10, 10, 0.1}, "1000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requested);
    qvtest::ScratchDir dir("qvtess3d");
    ASSERT_EQ(tessDrive3D(cuboidWith(c.size, "", c.requested)), 0);
    EXPECT_NEAR(meshVolume(), c.size[0] * c.size[1] * c.size[2], 1e-9);
  }
}

TEST(TessDrive3D, MeshesABoxWhoseFacesAreAlmostPlanar) {
  // The corner (2, 2, 2) of the box a few units in the last place, or 1e-9, off its faces'
  // planes: the volume differs from 7 by less than a billionth of the box's.
  for (const char* z : {"2.0000000000000018", "2.000000001"}) {
    SCOPED_TRACE(z);
    qvtest::ScratchDir dir("qvtess3d");
    ASSERT_EQ(tessDrive3D(withCorner7(boxWith(cubeHole(0.5, 1.5)), z)), 0);
    EXPECT_NEAR(meshVolume(), 7, 1e-9);
  }
}

TEST(TessDrive3D, MeshesTheBoxWhoseHoleVertexIsMovedApart) {
  // The hole whose vertices 1 and 2 coincide, its vertex 2 moved to its corner (1.5, 0.5, 0.5):
  // the box less the cube hole, volume 7.
  qvtest::ScratchDir dir("qvtess3d");
  std::string input = qvtest::fixture("tools/data", "box-hole-coinciding-vertices.in");
  const std::string corner = "0.5000000000000000        0.5000000000000000        "
                             "0.5000000000000000";
  const std::size_t second = input.find(corner, input.find(corner) + corner.size());
  ASSERT_NE(second, std::string::npos);
  input.replace(second, 4, "1.5");
  ASSERT_EQ(tessDrive3D(input), 0);
  EXPECT_NEAR(meshVolume(), 7, 1e-12);
}

TEST(TessDrive3D, ExactOrientationOfFourPoints) {
  // Points of the plane x + y + z = 1 and just off it, where the floating-point determinant
  // cannot tell; points of very different sizes.
  const double ulp = std::ldexp(1.0, -53);
  const struct {
    Vec3 d;
    int sign;
  } cases[] = {{{0.25, 0.25, 0.5}, 0},
               {{0.25, 0.25, 0.5 + ulp}, 1},
               {{0.25, 0.25, 0.5 - ulp / 2}, -1},
               {{1e-300, 0, 1}, 1},
               {{-1e-300, 0, 1}, -1},
               {{3e200, -3e200, 1}, 0},
               {{3e200, -3e200, 1 + 2 * ulp}, 1}};
  const Vec3 a{1, 0, 0}, b{0, 1, 0}, c{0, 0, 1};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.d[0]);
    EXPECT_EQ(qvmesh::orientation3D(a, b, c, k.d), k.sign);
    EXPECT_EQ(qvmesh::exactOrientation3D(a, b, c, k.d), k.sign);
    // An odd permutation changes the sign; an even one keeps it.
    EXPECT_EQ(qvmesh::exactOrientation3D(b, a, c, k.d), -k.sign);
    EXPECT_EQ(qvmesh::exactOrientation3D(k.d, c, b, a), k.sign);
  }
  // A right-handed tetrahedron at any size: the products of its coordinates overflow or fall
  // below the smallest numbers in floating point.
  for (double scale : {1e300, 1e-300, 1e-320}) {
    SCOPED_TRACE(scale);
    EXPECT_EQ(qvmesh::orientation3D({0, 0, 0}, {scale, 0, 0}, {0, scale, 0}, {0, 0, scale}), 1);
  }
}

TEST(TessDrive3D, VolumeOfTheRegionAndItsThinParts) {
  // The box [0,2]^3 less the hole [0.5,1.5]^3: six times 7, at the scale of the work (by 1/4);
  // listed as the library does, the hole's faces turn the same way as the box's.
  const struct {
    std::string input;
    double volume6;
  } cases[] = {
      {boxWith(cubeHole(0.5, 1.5)), 6 * 7.0 / 64},
      {boxWith(""), 6 * 8.0 / 64},
      // One face of the box turned the other way: the faces still pair up.
      {std::string(boxWith("")).replace(boxWith("").find("1 4 3 2"), 7, "2 3 4 1"), 6 * 8.0 / 64},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    qvmesh::Region3D region;
    std::string why;
    ASSERT_EQ(qvmesh::readRegion3D(in, region, why), 0) << why;
    double bound = 0;
    EXPECT_NEAR(qvmesh::regionVolume6(region, bound), c.volume6, 1e-15);
    EXPECT_LT(bound, 1e-14);
  }
  // A face left out: its neighbours' edges are not paired, the volume is not known.
  {
    std::string open = boxWith("");
    open.replace(open.find("8 6 0 1 0"), 9, "8 5 0 1 0");
    open.replace(open.find("1 5 9 13 17 21 25\n1 1 1 1 1 1"), 29, "1 5 9 13 17 21\n1 1 1 1 1");
    open.replace(open.find("  4 1 5 8\n"), 9, "");
    std::istringstream in(open);
    qvmesh::Region3D region;
    std::string why;
    ASSERT_EQ(qvmesh::readRegion3D(in, region, why), 0) << why;
    double bound = 0;
    EXPECT_TRUE(std::isnan(qvmesh::regionVolume6(region, bound)));
  }
  // The points along thin parts: each of the rod's four long edges lies 1 from two others, in
  // pieces of 2 (500 each), and nothing is counted for pairs too far apart beside the limit.
  std::istringstream in(cuboidWith({1000, 1, 1}, "", "10"));
  qvmesh::Region3D rod;
  std::string why;
  ASSERT_EQ(qvmesh::readRegion3D(in, rod, why), 0) << why;
  EXPECT_NEAR(qvmesh::thinPartPoints(rod, 1000), 4 * 500, 1e-6);
  EXPECT_EQ(qvmesh::thinPartPoints(rod, 1e7), 0);
}

TEST(TessDrive3D, AFlatTetrahedronInTetgensMeshIsRefused) {
  // A tetgen that adds one tetrahedron to its mesh of the box with a hole: the four corners of
  // the box's bottom face, of no volume.
  qvtest::ScratchDir dir("qvtess3d");
  std::filesystem::create_directory("bin");
  const std::string script = (dir.path / "bin" / "tetgen").string();
  qvtest::writeFile(script, "#!/bin/sh\n"
                            "PATH=\"${PATH#*:}\" tetgen \"$@\" || exit $?\n"
                            "n=$(awk 'NR == 1 { print $1 + 1 }' region.1.ele)\n"
                            "for f in ele neigh; do\n"
                            "  awk -v n=\"$n\" 'NR == 1 { $1 = n } !/^#/' region.1.$f > more\n"
                            "  if [ $f = ele ]; then echo \"$n 1 2 3 4\" >> more\n"
                            "  else echo \"$n -1 -1 -1 -1\" >> more; fi\n"
                            "  mv more region.1.$f\n"
                            "done\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  qvtest::writeFile("region.in", boxWith(cubeHole(0.5, 1.5)));
  qvtest::ToolProcess tool("TessDrive3D", {"region.in", "region.out"},
                           {"PATH=" + (dir.path / "bin").string() + ":/usr/bin:/bin"});
  EXPECT_EQ(tool.wait(), 0);
  EXPECT_EQ(qvtest::readFile("region.out"), " IERR = 206\n");
  const std::string why = qvtest::ToolProcess::lastErrorLine();
  EXPECT_TRUE(why.starts_with("TessDrive3D: tetrahedron ") &&
              why.ends_with(" of tetgen's mesh is not right-handed at the coordinates written "
                            "(vertices too close together beside the region's size, or faces "
                            "that are not planar)"))
      << why;
}

TEST(TessDrive3D, AVolumeRefusedAtASubnormalScaleIsGivenAtThatScaleWithItsCause) {
  // The plain tetrahedron of side 1e-310: tetgen's added points round when scaled back, and the
  // volumes no longer sum to the region's. The figures are those at the scale written (the
  // region's is 1e-930 / 6), not 0, with their relative difference, and the cause is the
  // rounding.
  qvtest::ScratchDir dir("qvtess3d");
  qvtest::writeFile("region.in", "tet\n1e-06 20 10 30 0.5 150 1 0.5 10 100 1 1\n4 4 0 1 0 -3 0\n"
                                 "0 0 0\n1e-310 0 0\n0 1e-310 0\n0 0 1e-310\n1 4 7 10 13\n1 1 "
                                 "1 1\n1 3 2 1 2 4 1 4 3 2 3 4\n1 5\n1 2 3 4\n");
  qvtest::ToolProcess tool("TessDrive3D", {"region.in", "region.out"});
  ASSERT_EQ(tool.wait(), 0);
  if (qvtest::readFile("region.out") != " IERR = 206\n")
    return; // meshed: the checks of the test above hold for it
  const std::string why = qvtest::ToolProcess::lastErrorLine();
  EXPECT_TRUE(why.starts_with("TessDrive3D: the volumes of tetgen's tetrahedra sum to ")) << why;
  EXPECT_EQ(why.find("sum to 0,"), std::string::npos) << why;
  const std::string enclosed = ", the region's faces enclose 1.66666667e-931, a relative "
                               "difference of ";
  ASSERT_NE(why.find(enclosed), std::string::npos) << why;
  EXPECT_NE(why.substr(why.find(enclosed) + enclosed.size()).rfind("0 ", 0), 0u) << why;
  EXPECT_TRUE(why.ends_with(" (the added points were rounded when scaled back to the region's "
                            "scale, which lies among the smallest numbers)"))
      << why;
}

TEST(TessDrive3D, ARegionAmongTheSmallestNumbersIsCheckedAtTheCoordinatesWritten) {
  // The tetrahedron (0,0,0), (s,0,0), (0,s,0), (0,0,s) with s a subnormal number, 100 and 1000
  // tetrahedra asked: tetgen's added points scaled back to that size round. Either refused for
  // what the rounding did, or
  // every tetrahedron right-handed at the coordinates written and their volumes summing to the
  // region's but for the rounding of the sums (not the billionth of the extent's cube that faces
  // planar but for their last digits are allowed): both decided in whole multiples of the
  // smallest number, where every determinant is exact.
  using Wide = __int128;
  for (const double s : {1e-322, 3e-322, 1e-320, 1e-318, 1e-316})
    for (const int requested : {100, 1000}) {
      SCOPED_TRACE(s);
      SCOPED_TRACE(requested);
      qvtest::ScratchDir dir("qvtess3d");
      std::ostringstream input;
      input.precision(17);
      input << "tet\n1e-06 20 10 30 0.5 150 1 0.5 10 " << requested
            << " 1 1\n4 4 0 1 0 -3 0\n0 0 0\n"
            << s << " 0 0\n0 " << s << " 0\n0 0 " << s
            << "\n1 4 7 10 13\n1 1 1 1\n1 3 2 1 2 4 1 4 3 2 3 4\n1 5\n1 2 3 4\n";
      qvtest::writeFile("region.in", input.str());
      qvtest::ToolProcess tool("TessDrive3D", {"region.in", "region.out"});
      ASSERT_EQ(tool.wait(), 0);
      const std::string out = qvtest::readFile("region.out");
      if (out == " IERR = 206\n") {
        const std::string why = qvtest::ToolProcess::lastErrorLine();
        EXPECT_TRUE(why.ends_with("of tetgen's mesh is not right-handed at the coordinates written "
                                  "(vertices too close together beside the region's size, or faces "
                                  "that are not planar)") ||
                    why.ends_with("(the added points were rounded when scaled back to the "
                                  "region's scale, which lies among the smallest numbers)"))
            << why;
        continue;
      }
      std::istringstream in(out);
      const long nno = countAfter(in), nel = countAfter(in);
      ASSERT_GT(nel, 0) << out.substr(0, 200);
      std::vector<std::array<Wide, 3>> x(static_cast<size_t>(nno));
      for (auto& p : x)
        for (Wide& c : p) {
          double v = 0;
          in >> v;
          c = static_cast<Wide>(std::ldexp(v, 1074));
          EXPECT_EQ(std::ldexp(static_cast<double>(c), -1074), v);
        }
      const Wide side = static_cast<Wide>(std::ldexp(s, 1074));
      Wide total = 0;
      for (long e = 0; e < nel; ++e) {
        std::array<long, 4> t{};
        in >> t[0] >> t[1] >> t[2] >> t[3];
        std::array<std::array<Wide, 3>, 3> d{};
        for (size_t r = 0; r < 3; ++r)
          for (size_t c = 0; c < 3; ++c)
            d[r][c] =
                x.at(static_cast<size_t>(t[r + 1] - 1))[c] - x.at(static_cast<size_t>(t[0] - 1))[c];
        const Wide det = d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) -
                         d[0][1] * (d[1][0] * d[2][2] - d[1][2] * d[2][0]) +
                         d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0]);
        EXPECT_GT(det, 0) << "tetrahedron " << e + 1;
        total += det;
      }
      const double off = static_cast<double>(total - side * side * side);
      EXPECT_LE(std::fabs(off), 1e-12 * static_cast<double>(side * side * side));
    }
}
