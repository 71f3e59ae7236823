// The GeomPack preprocessor: its geometry and partition texts, the indicator codes of new
// boundary nodes, the run of the mesher in two and three dimensions through a recording fake
// and through the stand-ins, the failures (IERR lines, a mesher that cannot run, impossible
// counts) that leave the grid as it was, and the file names of the menu answers.
#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "GridTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "fem/GridFE.h"
#include "la/LaTestUtil.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/PreproGeomPack.h"
#include "prep/readOrMakeGrid.h"

namespace {

const char* gpSquare = ">rgname = square\n>nsd = 2\n>casetype = 1\n>nvc = 4\n>ncur = 1\n"
                       ">nvbc = [ 4 ]\n>bound_coor_distinct = [ 0 0  1 0  1 1  0 1 ]\n"
                       ">nbound = 4\n>bnames = [ s1 s2 s3 s4 ]\n"
                       ">bind = [ 21001 21100 20110 20011 ]\n";
const char* gpPartition = ">nsd = 2\n>tolin = 1e-06\n>angspc = 30\n>angtol = 20\n>kappa = 0.5\n"
                          ">dmin = 0.5\n>Nmin = 5\n>nTriD = 200\n";

// PATH with dir in front while it lives.
class PathFront {
public:
  explicit PathFront(const std::string& dir) : old(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", (dir + ":" + old).c_str(), 1);
  }
  ~PathFront() { setenv("PATH", old.c_str(), 1); }

private:
  std::string old;
};

// A fake mesher of the given name in the scratch folder: records its command line in
// "args.txt" and copies "canned.out" to its second argument (exit status status).
void gpFake(const qvtest::ScratchDir& dir, const char* name, int status = 0) {
  const std::string file = dir.file(name);
  qvtest::writeFile(file, std::string("#!/bin/sh\necho \"$(basename \"$0\") $*\" >> args.txt\n"
                                      "[ -f canned.out ] && cat canned.out > \"$2\"\nexit ") +
                              std::to_string(status) + "\n");
  chmod(file.c_str(), 0755);
}

// The folder of the exchange files named by the one recorded call "PROGRAM FOLDER/GP.in
// FOLDER/GP.out": a folder of the run's own in the system's temporary folder, checked to be gone.
void expectPrivateExchange(const std::string& recorded, const char* program) {
  std::istringstream in(recorded);
  std::string name, input, output, more;
  in >> name >> input >> output;
  EXPECT_EQ(name, program) << recorded;
  EXPECT_FALSE(in >> more) << recorded;
  const std::filesystem::path folder = std::filesystem::path(input).parent_path();
  EXPECT_EQ(folder.parent_path(), std::filesystem::temp_directory_path()) << recorded;
  EXPECT_EQ(folder.filename().string().rfind("qvgeompack.", 0), 0u) << recorded;
  EXPECT_EQ(input, (folder / "GP.in").string());
  EXPECT_EQ(output, (folder / "GP.out").string());
  EXPECT_FALSE(std::filesystem::exists(folder)) << recorded;
}

PreproGeomPack& gpRead(PreproGeomPack& p, const char* geometry = gpSquare,
                       const char* partition = gpPartition) {
  p.geometry().scan(Is(geometry));
  p.partition().scan(Is(partition));
  return p;
}

double gpArea(const GridFE& g, int e) {
  return qvtest::twiceSignedArea123(g, e) / 2;
}

// The signed volume of tetrahedron e (positive when right-handed).
double gpVolume(const GridFE& g, int e) {
  double u[3][3];
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 3; ++d)
      u[k][d] = g.getCoor(g.loc2glob(e, k + 2), d + 1) - g.getCoor(g.loc2glob(e, 1), d + 1);
  return (u[0][0] * (u[1][1] * u[2][2] - u[1][2] * u[2][1]) -
          u[0][1] * (u[1][0] * u[2][2] - u[1][2] * u[2][0]) +
          u[0][2] * (u[1][0] * u[2][1] - u[1][1] * u[2][0])) /
         6;
}

// The box [0,2]^3 with the cubic hole [0.5,1.5]^3: indicator 1 on the box's six faces, 2 on the
// hole's.
const char* gpBoxHole3D =
    ">rgname = boxhole\n>nsd = 3\n>nvc = 8\n>nface = 6\n>nfhol = 0\n>npolh = 1\n>nihol = 1\n"
    ">bound_coor = [ 0 0 0  2 0 0  2 2 0  0 2 0  0 0 2  2 0 2  2 2 2  0 2 2 ]\n"
    ">facep = [ 1 5 9 13 17 21 25 ]\n>facetype = [ 1 1 1 1 1 1 ]\n"
    ">fvl = [ 1 4 3 2  5 6 7 8  1 2 6 5  2 3 7 6  3 4 8 7  4 1 5 8 ]\n>hfl = [ 1 7 ]\n"
    ">pfl = [ 1 2 3 4 5 6 ]\n"
    ">hnv = 8 >hnf = 6 >hpar3 = 0 >hpar4 = 0\n"
    ">hcoor = [ .5 .5 .5  1.5 .5 .5  1.5 1.5 .5  .5 1.5 .5  .5 .5 1.5  1.5 .5 1.5  1.5 1.5 1.5"
    "  .5 1.5 1.5 ]\n>hfacep = [ 1 5 9 13 17 21 25 ]\n>hfacetype = [ 1 1 1 1 1 1 ]\n"
    ">hfvl = [ 1 4 3 2  5 6 7 8  1 2 6 5  2 3 7 6  3 4 8 7  4 1 5 8 ]\n"
    ">hfaceval = [ 0 0 0 0 0 0 ]\n"
    ">nbound = 2\n>bnames = [ outer hole ]\n>bind = [ 1 1 1 1 1 1  2 2 2 2 2 2 ]\n";
const char* gpPartition3D = ">nsd = 3\n>tolin = 1e-06\n>aspc2d = 20\n>atol2d = 10\n>angacc = 30\n"
                            ">rdacc = 0.5\n>angedg = 150\n>kappa = 1\n>dmin = 0.5\n>Nmin = 10\n"
                            ">ntetd = 200\n>crit = 1\n>shrf = 1\n";

} // namespace

TEST(GeomPackText, GeometryAndPartition) {
  PreproGeomPack p;
  gpRead(p);
  const GeometryGeomPack& g = p.geometryGeomPack();
  EXPECT_TRUE(g.ok());
  EXPECT_EQ(g.rgname, "square");
  EXPECT_TRUE(p.partitionGeomPack().ok());
  EXPECT_EQ(p.partitionGeomPack().getNTriD(), 200);
  // Print and read back give the same text.
  {
    const std::string text = qvtest::printed(g);
    PreproGeomPack q;
    q.geometry().scan(Is(text.c_str()));
    EXPECT_EQ(qvtest::printed(q.geometryGeomPack()), text);
  }
  {
    const std::string text = qvtest::printed(p.partitionGeomPack());
    PreproGeomPack q;
    q.partition().scan(Is(text.c_str()));
    EXPECT_EQ(qvtest::printed(q.partitionGeomPack()), text);
  }
  // The region name is one word; surplus names are skipped; the key words are free.
  GeometryGeomPack h;
  h.scan(Is(">region_name = Box made by PreproStdGeom\n>d = 2\n>c = 1\n>n = 3\n>k = 1\n"
            "> = [ 3 ]\n>xy = [ 0 0 1 0 0 1 ]\n>nb = 4\n>names = [ a b c d e ]\n"
            ">bind = [ 21001 0 4 ]\n"));
  EXPECT_EQ(h.rgname, "Box");
  ASSERT_EQ(h.bnames.size(), 4u);
  EXPECT_EQ(h.bnames[3], "d");
  EXPECT_EQ(h.bind, (std::vector<long>{21001, 0, 4}));
  // The keys in any case, and the partition's values after the dimension in any order; free
  // labels stay free ("N=" and "n=" are two).
  const auto partitionOf = [](const char* text) {
    ReportCapture cap;
    PartitionGeomPack r;
    r.scan(Is(text));
    return cap.empty() ? qvtest::printed(r) : cap.last().text;
  };
  const std::string partition = partitionOf(gpPartition);
  for (const char* text :
       {">NSD = 2 >TOLIN = 1e-06 >ANGSPC = 30 >ANGTOL = 20 >KAPPA = 0.5 >DMIN = 0.5 >NMIN = 5 "
        ">NTRID = 200 E=ElmT3n2D",
        ">nsd = 2\n>nTriD = 200\n>Nmin = 5\n>dmin = 0.5\n>kappa = 0.5\n>angtol = 20\n"
        ">angspc = 30\n>tolin = 1e-06\n",
        ">nsd = 2 >tolin = 1e-6 >angspc = 30 >angtol = 20 >kappa = 0.5 >dmin = 0.5 >NTRID = 200 "
        ">Nmin = 5 e=ElmT3n2D",
        ">nsd = 2 >nTriD = 200 >tol = 1e-6 >a = 30 >b = 20 >k = 0.5 >d = 0.5 >N = 5"})
    EXPECT_EQ(partitionOf(text), partition) << text;
  {
    std::string square = gpSquare;
    for (const auto& [from, to] : {std::pair<const char*, const char*>{">ncur", ">NCUR"},
                                   {">nvc", ">NVC"},
                                   {">nvbc", ">NVBC"},
                                   {">bind", ">BIND"}})
      square.replace(square.find(from), std::strlen(from), to);
    ReportCapture cap;
    GeometryGeomPack upper;
    upper.scan(Is(square.c_str()));
    EXPECT_TRUE(cap.empty()) << cap.last().text;
    EXPECT_EQ(qvtest::printed(upper), qvtest::printed(g));
  }
  // A requested count of 0 reads but is not ok.
  PartitionGeomPack q;
  q.scan(Is(">nsd = 2\n>tolin = 1e-06\n>a = 30\n>b = 20\n>k = 0.5\n>d = 0.5\n>N = 5\n>n = 0\n"));
  EXPECT_EQ(q.nsd, 2);
  EXPECT_FALSE(q.ok());
}

// A value of the GeomPack texts ends where its syntax ends and a list of numbers holds its
// count: a letter inside a number, a whole number with a point, a number more or less than the
// list's count, a value's key given twice or out of its place is refused with the key.
TEST(GeomPackText, NumbersAreReadWhole) {
  const struct {
    const char* from;
    const char* to;
    bool geometry; // the change is in the geometry text (else in the partition)
    const char* report;
  } cases[] = {
      {">nTriD = 200", ">nTriD = 2OO", false,
       "the value of \"nTriD\" is \"2OO\", not a whole number"},
      {">nTriD = 200", ">nTriD = 200.9", false,
       "the value of \"nTriD\" is \"200.9\", not a whole number"},
      {">kappa = 0.5", ">kappa = 0.5x", false, "the value of \"kappa\" is \"0.5x\", not a number"},
      {">kappa = 0.5", ">kappa = 0,5", false,
       "expected the key dmin= (a word and '='), found \",5\""},
      {">nTriD = 200", ">nTriD = 200 >nTriD = 100", false,
       "\"nTriD=\" is given twice (the value of \"nTriD\")"},
      {">nTriD = 200", ">nTriD = 200 >KAPPA = 1", false,
       "\"KAPPA=\" is given twice (the value of \"kappa\")"},
      {">kappa = 0.5", ">dmin = 0.5", false, "\"dmin=\" is given twice (the value of \"dmin\")"},
      {">Nmin = 5", ">NTRIDX = 200 >Nmin = 5", false,
       "\"Nmin=\" names the value of \"Nmin\", which the free label \"NTRIDX=\" gave before"},
      {">kappa = 0.5", ">crit = 1", false,
       "\"crit=\" names the value of \"crit\", which this text does not hold"},
      {">nTriD = 200", ">nTriD = 200 >crit = 1", false,
       "\"crit=\" names the value of \"crit\", which this text does not hold"},
      {">ncur = 1\n", ">ncur = 1\n>NCUR = 1\n", true,
       "\"NCUR=\" is given twice (the value of \"ncur\")"},
      {">casetype = 1\n", ">nvc = 4\n", true,
       "\"nvc=\" stands where the value of \"casetype\" belongs"},
      {"1 1  0 1 ]", "1 1  0 1O ]", true,
       "number 8 of \"bound_coor_distinct\" is \"1O\", not a number"},
      {"1 1  0 1 ]", "1 1  0 1  7 ]", true,
       "\"7 ]\" follows the 8 numbers of \"bound_coor_distinct\", where its ']' belongs"},
      {"1 1  0 1 ]", "1 1  0 ]", true, "\"bound_coor_distinct\" holds 7 numbers, not 8"},
      {"1 1  0 1 ]", "1 1,0 1 ]", true,
       "number 6 of \"bound_coor_distinct\" is followed by \",0 1 ]\", where a blank belongs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    std::string geometry = gpSquare, partition = gpPartition;
    std::string& text = c.geometry ? geometry : partition;
    text.replace(text.find(c.from), std::strlen(c.from), c.to);
    ReportCapture cap;
    PreproGeomPack p;
    if (c.geometry)
      p.geometry().scan(Is(geometry.c_str()));
    else
      p.partition().scan(Is(partition.c_str()));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location,
              c.geometry ? "GeometryGeomPack::scan" : "PartitionGeomPack::scan");
    EXPECT_EQ(cap.last().text, c.geometry ? std::string("the geometry text: ") + c.report +
                                                "; the geometry is not changed"
                                          : std::string("the partition text: ") + c.report +
                                                "; the partition is not changed");
    EXPECT_FALSE(c.geometry ? p.geometryGeomPack().ok() : p.partitionGeomPack().ok());
  }
}

// A surplus number of a list is refused whatever it begins with: a sign or a point gives the
// reports the plain number gives.
TEST(GeomPackText, ASurplusNumberIsRefusedWhateverItBeginsWith) {
  // The reports on the geometry text with surplus after the coordinates, surplus written as 7
  // in them.
  const auto reports = [](const std::string& surplus) {
    std::string text = gpSquare;
    const std::string last = "1 1  0 1 ]";
    text.replace(text.find(last), last.size(), "1 1  0 1  " + surplus + " ]");
    ReportCapture cap;
    PreproGeomPack p;
    p.geometry().scan(Is(text.c_str()));
    std::vector<std::string> seen;
    for (const ReportCapture::Report& r : cap.reports()) {
      std::string t = std::to_string(r.kind) + " " + r.location + ": " + r.text;
      for (std::size_t at = t.find(surplus); at != std::string::npos; at = t.find(surplus, at + 1))
        t.replace(at, surplus.size(), "7");
      seen.push_back(t);
    }
    return seen;
  };
  const std::vector<std::string> plain = reports("7");
  ASSERT_FALSE(plain.empty());
  for (const char* surplus : {"-7", "+7", ".7"})
    EXPECT_EQ(reports(surplus), plain) << surplus;
}

// After the partition's values only key=word pairs (the element type) may follow.
TEST(GeomPackText, NothingButKeysFollowsThePartition) {
  ReportCapture cap;
  PreproGeomPack p;
  p.partition().scan(Is((std::string(gpPartition) + " e=ElmT3n2D").c_str()));
  EXPECT_TRUE(cap.empty());
  EXPECT_EQ(p.partitionGeomPack().getNTriD(), 200);
  PreproGeomPack q;
  q.partition().scan(Is((std::string(gpPartition) + " e=ElmT3n2D junk").c_str()));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "PartitionGeomPack::scan");
  EXPECT_EQ(cap.last().text, "the partition text: expected '=' after \"junk\" (a key=word pair "
                             "after the values), found the end of the text; the partition is not "
                             "changed");
  EXPECT_FALSE(q.partitionGeomPack().ok());
}

TEST(GeomPackText, IndicatorEntries) {
  for (const char* accepted : {"21001", "0", "4", "20"}) {
    GeometryGeomPack g;
    g.scan(Is((std::string(">r = a\n>nsd = 2\n>c = 1\n>n = 1\n>k = 1\n>nvbc = [ 1 ]\n"
                           ">xy = [ 0 0 ]\n>nb = 4\n>names = [ a b c d ]\n>bind = [ ") +
               accepted + " ]\n")
                  .c_str()));
    EXPECT_EQ(g.bind.size(), 1u) << accepted;
  }
  for (const char* refused : {"-1", "5", "19"}) {
    ReportCapture cap;
    GeometryGeomPack g;
    EXPECT_THROW(
        g.scan(Is((std::string(">r = a\n>nsd = 2\n>c = 1\n>n = 1\n>k = 1\n>nvbc = [ 1 ]\n"
                               ">xy = [ 0 0 ]\n>nb = 4\n>names = [ a b c d ]\n>bind = [ ") +
                   refused + " ]\n")
                      .c_str())),
        QvException);
    EXPECT_EQ(cap.last().text, std::string("Illegal boundary indicator(") + refused + ") found!");
    EXPECT_FALSE(g.ok());
  }
  GeometryGeomPack g;
  g.nbound = 3;
  EXPECT_EQ(g.makeCode(2), 2010);
  EXPECT_EQ(g.makeCode(0), 2000);
  EXPECT_EQ(g.makeCode(21100), 21100);
  // New boundary points take the indicators both ends of their segment share; the closing
  // segment of a curve is found too.
  PreproGeomPack p;
  gpRead(p);
  EXPECT_EQ(p.geometryGeomPack().getbind(Ptv0ddouble(0.5, 0.0)), 21000);
  EXPECT_EQ(p.geometryGeomPack().getbind(Ptv0ddouble(0.0, 0.5)), 20001);
}

TEST(GeomPackRun, ExactCommandLineAndClockwiseTriangles) {
  qvtest::ScratchDir dir("qvgeompack");
  qvtest::SetForScope<String> name(casename, String("DIDIVUTION"));
  PathFront path(dir.path.string());
  gpFake(dir, "TessDrive2D");
  qvtest::writeFile("canned.out", " Number of nodes = 4\n 0 0\n 1 0\n 1 1\n 0 1\n"
                                  " Number of triangles = 2\n 1 2 3 0 0 2\n 1 4 3 0 0 1\n");
  qvtest::writeFile(".GP.DIDIVUTION.out", "stale");
  PreproGeomPack p;
  GridFE g;
  gpRead(p).generateMesh(g);
  expectPrivateExchange(qvtest::readFile("args.txt"), "TessDrive2D");
  ASSERT_EQ(g.getNoNodes(), 4);
  ASSERT_EQ(g.getNoElms(), 2);
  EXPECT_EQ(g.getElmType(1), String("ElmT3n2D"));
  // The clockwise triangle (1, 4, 3) is stored counter-clockwise: its first two nodes swapped.
  EXPECT_EQ(g.loc2glob(2, 1), 4);
  EXPECT_EQ(g.loc2glob(2, 2), 1);
  EXPECT_EQ(g.loc2glob(2, 3), 3);
  EXPECT_GT(gpArea(g, 1), 0);
  EXPECT_GT(gpArea(g, 2), 0);
  EXPECT_TRUE(g.boNode(1, 1) && g.boNode(1, 4) && !g.boNode(1, 2));
  // A file of the user's of the name the exchange files once had is not touched.
  EXPECT_EQ(qvtest::readFile(".GP.DIDIVUTION.out"), "stale");
  EXPECT_FALSE(std::filesystem::exists(".GP.DIDIVUTION.in"));
}

TEST(GeomPackRun, FailuresLeaveTheGridAlone) {
  const struct {
    const char* output;
    int status;
    const char* text;
  } cases[] = {
      {" IERR = 12\n", 0,
       "GeomPack reports that an error (12) has occured.\nA simple diagostic is:\nThis may be due "
       "to a too large number of requested\ntriangles. Try fewer triangles.\nLook up in the\n"
       "$QVR/external/src/geompack/geompack/Errocodes\nfor further (perhaps meaningless...) "
       "information."},
      {"IERR = 150\n", 0,
       "GeomPack reports that an error (150) has occured.\nA simple diagostic is:\n\nLook up in "
       "the\n$QVR/external/src/geompack/geompack/Errocodes\nfor further (perhaps "
       "meaningless...) information."},
      {"IERR = 201\n", 0,
       "GeomPack reports that an error (201) has occured.\nA simple diagostic is:\nGeomPack has "
       "trouble with geometric properties of the\nthe boundary curves. Is the outer boundary "
       "curve no. 1?\nCheck the input file. The reason can also be that the\nboundary is too "
       "complicated for GeomPack.\nLook up in the\n$QVR/external/src/geompack/geompack/"
       "Errocodes\nfor further (perhaps meaningless...) information."},
      {" Number of nodes = 4\n 0 0\n", 0,
       "the mesher's output is broken (fewer node coordinates than nodes); the grid is not "
       "changed"},
      // Coordinates that are not finite numbers (a stand-in's overflow) are no coordinates.
      {" Number of nodes = 4\n 0 0\n 1 0\n 1 1\n 0 inf\n Number of triangles = 1\n 1 2 3 0 0 0\n",
       0,
       "the mesher's output is broken (fewer node coordinates than nodes); the grid is not "
       "changed"},
      {" Number of nodes = 4\n 0 0\n 1 0\n 1 1\n 0 1e999\n Number of triangles = 1\n 1 2 3 0 0 "
       "0\n",
       0,
       "the mesher's output is broken (fewer node coordinates than nodes); the grid is not "
       "changed"},
      {" Number of nodes = 4\n 0 0\n 1 0\n 1 1\n 0 1\n Number of triangles = 1\n 1 2 9 0 0 0\n", 0,
       "the mesher's output is broken (a node or neighbour number out of range); the grid is "
       "not changed"},
      {"", 1, "geompack is not properly installed."},
  };
  for (const auto& c : cases) {
    qvtest::ScratchDir dir("qvgeompack");
    PathFront path(dir.path.string());
    gpFake(dir, "TessDrive2D", c.status);
    qvtest::writeFile("canned.out", c.output);
    PreproGeomPack p;
    gpRead(p);
    GridFE g;
    g.redim(2, 3, 1, 3, 0, 3, true);
    ReportCapture cap;
    try {
      p.generateMesh(g);
    } catch (const QvException&) {
    }
    ASSERT_FALSE(cap.empty()) << c.output;
    const ReportCapture::Report& last = cap.reports().back();
    EXPECT_EQ(last.text, c.text);
    EXPECT_EQ(g.getNoNodes(), 3) << c.output;
    EXPECT_EQ(g.getNoElms(), 1) << c.output;
  }
}

// A refusal of a text read from a file names the file; a grid answer reads as a menu does.
TEST(GeomPackText, RefusalsNameTheFile) {
  qvtest::ScratchDir dir("qvgeompack");
  std::string typo = gpSquare;
  typo.replace(typo.find(">nvc = 4"), 8, ">nvc = 4O");
  qvtest::writeFile("square.geom", typo.c_str());
  qvtest::writeFile("square.part", (std::string(gpPartition) + ">nTriD = 100\n").c_str());
  const std::string geometryRefusal = "the GeomPack file \"square.geom\": the value of \"nvc\" is "
                                      "\"4O\", not a whole number; the geometry is not changed";
  const std::string partitionRefusal = "the GeomPack file \"square.part\": \"nTriD=\" is given "
                                       "twice (the value of \"nTriD\"); the partition is not "
                                       "changed";
  {
    ReportCapture cap;
    PreproGeomPack p;
    p.scanAnswers("FILE=square.geom", "FILE=square.part");
    ASSERT_EQ(cap.reports().size(), 2u);
    EXPECT_EQ(cap.reports()[0].text, geometryRefusal);
    EXPECT_EQ(cap.reports()[1].text, partitionRefusal);
  }
  ReportCapture cap;
  GridFE g;
  try {
    readOrMakeGrid(g, "P=PreproGeomPack | FILE=square.geom | FILE=square.part");
  } catch (const QvException&) {
  }
  ASSERT_FALSE(cap.empty());
  EXPECT_EQ(cap.reports()[0].text, geometryRefusal);
  EXPECT_EQ(g.getNoNodes(), 0);
}

TEST(GeomPackRun, MenuFileNamesAreOpenedAsGiven) {
  qvtest::ScratchDir dir("qvgeompack");
  latest::FakeCommandLine commandLine;
  std::filesystem::create_directory("sub");
  qvtest::writeFile("square.geom", gpSquare);
  // Any name the user gives is read, an absolute one or one through "..", also out of the
  // folder the run is in.
  for (const std::string& answer :
       {"FILE=" + dir.file("square.geom"), std::string("FILE=sub/../square.geom"),
        "FILE=../" + dir.path.filename().string() + "/square.geom"}) {
    MenuSystem menu;
    menu.init("Test", "TEST");
    PreproGeomPack p;
    p.define(menu, 1);
    menu.set("GeomPack geometry", answer.c_str());
    menu.set("GeomPack partition", gpPartition);
    p.scan(menu);
    EXPECT_TRUE(p.geometryGeomPack().ok()) << answer;
    EXPECT_EQ(p.geometryGeomPack().rgname, "square") << answer;
  }
  // Files as an editor may write them: a byte-order mark where they begin, line ends CR LF.
  {
    const auto edited = [](std::string text) {
      for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
        text.insert(at, "\r");
      return "\xEF\xBB\xBF" + text;
    };
    qvtest::writeFile("mark.geom", edited(gpSquare));
    qvtest::writeFile("mark.part", edited(gpPartition));
    ReportCapture cap;
    PreproGeomPack p;
    p.scanAnswers("FILE=mark.geom", "FILE=mark.part");
    EXPECT_TRUE(cap.empty()) << cap.last().text;
    EXPECT_TRUE(p.ok());
    EXPECT_EQ(p.geometryGeomPack().rgname, "square");
  }
  // A name is a name: nothing of it runs, a missing file is reported.
  for (const char* answer : {"FILE=x;touch P", "FILE=-rf", "FILE=$(touch P)"}) {
    MenuSystem menu;
    menu.init("Test", "TEST");
    PreproGeomPack p;
    p.define(menu, 1);
    menu.set("GeomPack geometry", answer);
    menu.set("GeomPack partition", gpPartition);
    ReportCapture cap;
    EXPECT_THROW(p.scan(menu), QvException) << answer;
    EXPECT_NE(cap.last().text.find("could not open file"), std::string::npos) << answer;
    EXPECT_FALSE(p.geometryGeomPack().ok()) << answer;
    EXPECT_FALSE(std::filesystem::exists("P"));
  }
}

TEST(GeomPackRun, StandInMeshesAndTellsItsIndicators) {
  qvtest::ScratchDir dir("qvgeompack");
  PathFront path(QV_TOOLS_DIR);
  // A square of side 2 with a square hole of side 1; indicator 1 on the outer curve, 2 on the
  // hole (case 2: the curves index the eight distinct vertices).
  const char* geometry =
      ">rgname = frame\n>nsd = 2\n>casetype = 2\n>nvc = 8\n>ncur = 2\n>nvbc = [ 4 4 ]\n"
      ">ind_cur = [ 1 1 ]\n>bound_coor_distinct = [ 0 0  2 0  2 2  0 2  0.5 0.5  1.5 0.5  1.5 1.5"
      "  0.5 1.5 ]\n>ivrt = [ 1 2 3 4  8 7 6 5 ]\n>nbound = 2\n>bnames = [ outer inner ]\n"
      ">bind = [ 1 1 1 1  2 2 2 2 ]\n";
  PreproGeomPack p;
  GridFE g;
  gpRead(p, geometry).generateMesh(g);
  ASSERT_GE(g.getNoElms(), 200);
  double area = 0;
  std::map<std::pair<int, int>, int> edges;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    EXPECT_GT(gpArea(g, e), 0) << e;
    area += gpArea(g, e);
    for (int j = 1; j <= 3; ++j)
      ++edges[{std::min(g.loc2glob(e, j), g.loc2glob(e, j % 3 + 1)),
               std::max(g.loc2glob(e, j), g.loc2glob(e, j % 3 + 1))}];
  }
  EXPECT_NEAR(area, 3.0, 1e-12);
  // Conforming: every edge has one or two elements, the edges of one element lie on the
  // boundary, whose nodes carry the indicator of their curve.
  for (const auto& [edge, count] : edges) {
    ASSERT_LE(count, 2);
    if (count == 1) {
      const int a = edge.first, b = edge.second;
      const bool outer = g.boNode(a, 1) && g.boNode(b, 1);
      const bool inner = g.boNode(a, 2) && g.boNode(b, 2);
      EXPECT_TRUE(outer != inner) << a << "-" << b;
    }
  }
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    const double x = g.getCoor(n, 1), y = g.getCoor(n, 2);
    const bool onOuter = x == 0 || x == 2 || y == 0 || y == 2;
    const bool onInner = std::fabs(std::max(std::fabs(x - 1), std::fabs(y - 1)) - 0.5) < 1e-12;
    EXPECT_EQ(g.boNode(n, 1), onOuter) << n;
    EXPECT_EQ(g.boNode(n, 2), onInner) << n;
  }
  EXPECT_EQ(g.getBoIndName(2), String("inner"));
}

// The three-dimensional route: the exact input file of a box with an interior hole, the
// output read back (counts on the first or on later lines, faces giving their indicators),
// outputs whose counts are impossible, and a real run of the stand-in through tetgen.
TEST(GeomPackRun, ExactThreeDimensionalInput) {
  qvtest::ScratchDir dir("qvgeompack");
  qvtest::SetForScope<String> name(casename, String("DIDIVUTION"));
  PathFront path(dir.path.string());
  const std::string fake = dir.file("TessDrive3D");
  qvtest::writeFile(fake,
                    "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> args.txt\ncp \"$1\" seen.in\n"
                    "cat canned.out > \"$2\"\n");
  chmod(fake.c_str(), 0755);
  // One tetrahedron, left-handed as listed; the element count on a line of its own; face 7 is
  // a face of the hole (indicator 2), face 1 one of the box (indicator 1).
  qvtest::writeFile("canned.out",
                    " Number of nodes = 4\n Number of tetrahedra = 1\n 0 0 0\n 1 0 0\n"
                    " 0 1 0\n 0 0 1\n 1 3 2 4\n"
                    " Number of boundary faces = 2\n 7 1 2 3\n 1 2 3 4\n");
  PreproGeomPack p;
  GridFE g;
  gpRead(p, gpBoxHole3D, gpPartition3D).generateMesh(g);
  expectPrivateExchange(qvtest::readFile("args.txt"), "TessDrive3D");
  EXPECT_EQ(qvtest::readFile("seen.in"), qvtest::fixture("prep/data", "GeomPackBoxHole3D.in"));
  ASSERT_EQ(g.getNoNodes(), 4);
  ASSERT_EQ(g.getNoElms(), 1);
  EXPECT_EQ(g.getElmType(1), String("ElmT4n3D"));
  EXPECT_EQ(g.loc2glob(1, 1), 3);
  EXPECT_EQ(g.loc2glob(1, 2), 1);
  EXPECT_GT(gpVolume(g, 1), 0);
  EXPECT_EQ(g.getBoIndName(2), String("hole"));
  EXPECT_TRUE(g.boNode(1, 2) && g.boNode(2, 2) && g.boNode(3, 2) && !g.boNode(4, 2));
  EXPECT_TRUE(!g.boNode(1, 1) && g.boNode(2, 1) && g.boNode(3, 1) && g.boNode(4, 1));
  EXPECT_FALSE(std::filesystem::exists(".GP.DIDIVUTION.in"));
}

TEST(GeomPackRun, ThreeDimensionalCountsAreBounded) {
  // The element count after the node count, then the nodes and the elements.
  auto tets = [](const char* count, const char* rest) {
    return std::string(" Number of nodes = 4\n Number of tetrahedra = ") + count +
           "\n 0 0 0\n 1 0 0\n 0 1 0\n 0 0 1\n" + rest;
  };
  const struct {
    std::string output;
    const char* text;
  } cases[] = {
      {tets("-1", " 1 2 3 4\n faces = 0\n"), "no element count after '='"},
      {tets("1073741825", " 1 2 3 4\n faces = 0\n"), "no element count after '='"},
      {tets("0", " faces = 0\n"), "fewer than 4 nodes or no element"},
      {tets("1", " 1 2 3 4\n faces = -2\n 1 1 2 3\n"), "no boundary-face count after '='"},
      {tets("1", " 1 2 3 4\n faces = 1073741824\n 1 1 2 3\n"), "no boundary-face count after '='"},
      {tets("1", " 1 2 3 4\n faces = 2\n 1 1 2 3\n"), "a boundary face's numbers"},
      {tets("1", " 1 2 3 4\n faces = 1\n 13 1 2 3\n"), "a boundary face's numbers"},
      {" nodes = 4 tetrahedra = 2\n 0 0 0\n 1 0 0\n 0 1 0\n 0 0 1\n 1 2 3 4\n",
       "an element's node numbers"},
      {" nodes = 4 tetrahedra = 1\n 0 0 0\n 1 0 0\n 0 nan 0\n 0 0 1\n 1 2 3 4\n faces = 0\n",
       "fewer node coordinates than nodes"},
      {" nodes = 4 tetrahedra = 1\n 0 0 0\n 1 0 0\n 0 1 0\n 0 0 -1e400\n 1 2 3 4\n faces = 0\n",
       "fewer node coordinates than nodes"},
  };
  for (const auto& c : cases) {
    PreproGeomPack p;
    gpRead(p, gpBoxHole3D, gpPartition3D);
    GridFE g;
    g.redim(2, 3, 1, 3, 0, 3, true);
    ReportCapture cap;
    EXPECT_FALSE(p.readGPFile3D(Is(c.output.c_str()), g)) << c.output;
    ASSERT_EQ(cap.reports().size(), 1u) << c.output;
    EXPECT_EQ(cap.last().text, std::string("the mesher's output is broken (") + c.text +
                                   "); the grid is not changed");
    EXPECT_EQ(g.getNoNodes(), 3);
  }
}

TEST(GeomPackRun, StandInMeshesABoxWithAHole) {
  qvtest::ScratchDir dir("qvgeompack");
  PathFront path(QV_TOOLS_DIR);
  PreproGeomPack p;
  GridFE g;
  gpRead(p, gpBoxHole3D, gpPartition3D).generateMesh(g);
  ASSERT_GE(g.getNoElms(), 100);
  double volume = 0;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    EXPECT_GT(gpVolume(g, e), 0) << e;
    volume += gpVolume(g, e);
  }
  EXPECT_NEAR(volume, 8.0 - 1.0, 1e-12);
  // The box's faces carry indicator 1, the hole's indicator 2, inner nodes none.
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    double fromCentre = 0; // the largest distance along an axis from the centre (1, 1, 1)
    for (int d = 1; d <= 3; ++d)
      fromCentre = std::max(fromCentre, std::fabs(g.getCoor(n, d) - 1));
    EXPECT_EQ(g.boNode(n, 1), std::fabs(fromCentre - 1) < 1e-12) << n;
    EXPECT_EQ(g.boNode(n, 2), std::fabs(fromCentre - 0.5) < 1e-12) << n;
    EXPECT_GE(fromCentre, 0.5 - 1e-12) << "a node inside the hole: " << n;
  }
  EXPECT_EQ(g.getBoIndName(1), String("outer"));
  EXPECT_FALSE(std::filesystem::exists(".GP.DIDIVUTION.in"));
}

// A hole outside its region, in 2-D and 3-D: the stand-in says which on its standard error,
// passed on as it said it, and the closing report names it with the mesher's error code, with
// no other advice; the grid stays as it was.
TEST(GeomPackRun, AHoleOutsideTheRegionIsNamed) {
  const std::string frame =
      ">rgname = frame\n>nsd = 2\n>casetype = 2\n>nvc = 8\n>ncur = 2\n>nvbc = [ 4 4 ]\n"
      ">ind_cur = [ 1 1 ]\n>bound_coor_distinct = [ 0 0  2 0  2 2  0 2  3.5 0.5  4.5 0.5  4.5 1.5"
      "  3.5 1.5 ]\n>ivrt = [ 1 2 3 4  8 7 6 5 ]\n>nbound = 2\n>bnames = [ outer inner ]\n"
      ">bind = [ 1 1 1 1  2 2 2 2 ]\n";
  std::string box = gpBoxHole3D;
  box.replace(box.find(">hcoor = [ .5 .5 .5"), std::string(">hcoor = [ .5 .5 .5").size(),
              ">hcoor = [ 5.5 .5 .5");
  const struct {
    std::string geometry;
    const char* partition;
    const char* said;
    const char* report;
  } cases[] = {
      {frame, gpPartition, "TessDrive2D: curve 2 lies outside the outer boundary (curve 1)\n",
       "GeomPack reports that an error (%d) has occured: curve 2 lies outside the outer boundary "
       "(curve 1); no mesh is made"},
      {box, gpPartition3D, "TessDrive3D: interior hole 1 lies outside the region\n",
       "geompack reports that an error (IERR = 203) has occured: interior hole 1 lies outside the "
       "region; no mesh is made"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    qvtest::ScratchDir dir("qvgeompack");
    PathFront path(QV_TOOLS_DIR);
    PreproGeomPack p;
    gpRead(p, c.geometry.c_str(), c.partition);
    GridFE g;
    g.redim(2, 3, 1, 3, 0, 3, true);
    ReportCapture cap;
    s_e.rebind(String(""));
    try {
      p.generateMesh(g);
    } catch (const QvException&) {
    }
    const std::string said = s_e.getString().c_str();
    s_e.rebind(std::cerr);
    EXPECT_EQ(said, c.said);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    std::string report = c.report;
    if (const std::size_t at = report.find("%d"); at != std::string::npos) {
      const std::size_t open = cap.last().text.find('('), close = cap.last().text.find(')');
      report.replace(at, 2, cap.last().text.substr(open + 1, close - open - 1));
    }
    EXPECT_EQ(cap.last().text, report);
    EXPECT_EQ(g.getNoNodes(), 3);
  }
}
