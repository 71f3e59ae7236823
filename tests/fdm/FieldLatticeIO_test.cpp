/*
 * Writes lattice fields out in three forms and reads them back into a second field made beforehand
 * on a matching lattice. The stored form (unloadData, loadData) holds every entry, ghosts
 * included, as text, native binary or XDR. The packed form (pack, unpack) holds an index and value
 * record for each lattice point. The printed form (scan) carries the lattice as well, so reading
 * it can change the grid the field stands on. Input that does not fit is reported: loading and
 * scanning then leave the field as it was, while unpacking keeps the records already accepted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "TestSupport.h"
#include "bt/CharPack.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "fdm/FieldLattice.h"

namespace {

Handle_GridLattice ioLattice(const char* text) {
  Handle_GridLattice g(new GridLattice());
  g->scan(Is(text));
  return g;
}

// Every stored entry (ghost entries included) of a field, in storage order.
std::vector<double> entries(const FieldLattice& f) {
  // VecSimple counts from 1, hence the loop from 1 up to and including size().
  const VecSimple_double& v = f.values();
  std::vector<double> out;
  for (int p = 1; p <= v.size(); ++p)
    out.push_back(v(p));
  return out;
}

// Random values that a text form with a few digits cannot carry.
void fillRandom(FieldLattice& f, unsigned seed) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> r(-1e3, 1e3);
  VecSimple_double& v = f.values();
  for (int p = 1; p <= v.size(); ++p)
    v(p) = r(gen) / 3;
}

TEST(FieldLatticeStoredForm, AsciiLayoutOfThreeByTwoField) {
  Handle_GridLattice g = ioLattice("d=2 [0,1]x[0,1] [1:3]x[1:2]");
  FieldLattice u(*g, "u");
  // Points run along the first direction first, so 21 is point 4, the first of the second row. The
  // last value adds a sign and a fraction to the layout.
  const double v[] = {11, 12, 13, 21, 22, -2.5};
  for (int n = 1; n <= 6; ++n)
    u.valuePoint(n) = v[n - 1];
  qvtest::ScratchDir dir("qvfl");
  {
    // The block ends the output stream before the file is read, so the file is complete by then.
    Os os(String("stored.txt"), NEWFILE);
    u.unloadData(os);
  }
  EXPECT_EQ(qvtest::readFile("stored.txt"), qvtest::fixture("fdm/data", "FieldLattice3x2.txt"));
  // It is read back.
  FieldLattice w(*g, "w");
  w.loadData(Is(String("stored.txt"), INFILE));
  EXPECT_EQ(entries(w), entries(u));
}

TEST(FieldLatticeStoredForm, BinaryAndXdrRoundTripsAreExact) {
  // The lattice has 4 x 3 points, and one ghost layer on each side makes 6 x 5 = 30 stored
  // entries, the count seen in the header below.
  Handle_GridLattice g =
      ioLattice("d=2 [0,1]x[0,3] [1:4]x[0:2] spacing=NONUNIFORM\n0 0.1 0.5 1;\n0 0.5 3;");
  for (bool xdr : {false, true}) {
    SCOPED_TRACE(xdr ? "XDR" : "native");
    FieldLattice u(*g, 1, "u");
    fillRandom(u, xdr ? 64 : 65);
    qvtest::ScratchDir dir("qvfl");
    {
      Os os(String("stored.bin"), BINARY, NEWFILE, xdr);
      u.unloadData(os);
    }
    const std::string bytes = qvtest::readFile("stored.bin");
    const std::string head = "\n[30]b Nodal values in finite difference mesh $@";
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    // Each of the 30 entries takes 8 bytes, in native form and in XDR alike, which gives 240 bytes
    // besides the header and 8 more.
    EXPECT_EQ(bytes.size(), head.size() + 8 + 30 * 8);
    FieldLattice w(*g, 1, "w");
    w.loadData(Is(String("stored.bin"), BINARY, INFILE, xdr));
    EXPECT_EQ(entries(w), entries(u));
  }
}

TEST(FieldLatticeStoredForm, AsciiRoundTripWithGhostLayers) {
  // With ghosts there are 4 x 5 x 4 = 80 entries. Their values are quarters from -16.75 to 3,
  // short enough for the text form to carry exactly, so equality can be asked for.
  Handle_GridLattice g = ioLattice("d=3 [0,1]x[0,1]x[0,1] [1:2]x[1:3]x[0:1]");
  FieldLattice u(*g, 1, "u");
  VecSimple_double& v = u.values();
  for (int p = 1; p <= v.size(); ++p)
    v(p) = 0.25 * p - 17;
  FieldLattice w(*g, 1, "w");
  w.loadData(Is(qvtest::unloaded(u).c_str()));
  EXPECT_EQ(entries(w), entries(u));
}

TEST(FieldLatticeStoredForm, DataThatDoesNotFitIsRefused) {
  Handle_GridLattice g = ioLattice("d=1 [0,1] [1:3]");
  struct Case {
    const char* data;
    const char* text;
  } cases[] = {
      {"\n[4]  Nodal values in finite difference mesh $  \n(1)= 1  (2)= 2  (3)= 3  \n(4)= 4\n",
       "the stored data hold 4 values, but the field has 3; nothing was loaded"},
      {"\n[3]  Nodal values in finite difference mesh $  \n(1)= 1  (2)= 2  ",
       "the stored data end before the last of 3 values; nothing was loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    FieldLattice u(*g, "u");
    // The 9s show that nothing was written. In the second case two good values come before the
    // data end, and even those must not reach the field.
    u.fill(9.0);
    ReportCapture rc;
    u.loadData(Is(c.data));
    ASSERT_FALSE(rc.empty());
    EXPECT_EQ(rc.last().text, c.text);
    EXPECT_EQ(rc.last().location, "FieldLattice::loadData");
    EXPECT_EQ(entries(u), std::vector<double>(3, 9.0));
  }
  FieldLattice empty;
  ReportCapture rc;
  empty.loadData(Is("[1] 1"));
  EXPECT_EQ(rc.count(ReportCapture::ERROR), 1u);
}

TEST(FieldLatticePackedForm, RoundTripCarriesTheLatticePointsOnly) {
  Handle_GridLattice g = ioLattice("d=2 [0,1]x[0,1] [0:2]x[1:2]");
  FieldLattice u(*g, 1, "u");
  fillRandom(u, 7);
  CharPack cp;
  u.pack(cp);
  // 20 entries come from 5 x 4 points with ghosts, each allowed two 4-byte indices and an 8-byte
  // value: 320 bytes.
  EXPECT_EQ(cp.size(), 20 * 8 + 20 * 2 * 4); // sized for every entry, ghosts included
  // The position counts from 1 and stands at the next free byte, so the bytes used are one fewer:
  // 6 points of 16 bytes, 96 in all.
  const int used = cp.position - 1;
  EXPECT_EQ(used, 6 * (2 * 4 + 8));
  FieldLattice w(*g, 1, "w");
  w.fill(-1.0);
  // Packing left the position at the end of the data; unpack reads from where it stands.
  cp.position = 1;
  w.unpack(cp, used);
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(w.valuePoint(n), u.valuePoint(n));
  // The indices start at 0 and 1, so (-1,0) is a corner of the ghost layer and still has the -1
  // from the fill.
  EXPECT_EQ(w.valueIndex(-1, 0), -1.0); // a ghost entry: not transported
}

TEST(FieldLatticePackedForm, IndicesOutsideTheFieldAreRefused) {
  Handle_GridLattice g = ioLattice("d=1 [0,1] [1:3]");
  FieldLattice u(*g, "u");
  u.fill(1.0);
  // Room for exactly two records in one dimension, each a 4-byte index and an 8-byte value. The 36
  // bytes announced further down would be three.
  CharPack cp(24);
  cp.pack(2);
  cp.pack(5.0);
  cp.pack(70000);
  cp.pack(6.0);
  cp.position = 1;
  ReportCapture rc;
  u.unpack(cp, 24);
  ASSERT_EQ(rc.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(rc.last().text, "record 2 names the point (70000), which the field does not have");
  // Record 1 was stored before record 2 was refused, so unpacking is not all or nothing.
  EXPECT_EQ(u.valueIndex(2), 5.0);
  rc.clear();
  cp.position = 1;
  u.unpack(cp, 36); // three records announced, two present
  EXPECT_EQ(rc.last().text, "the package ends in record 3 of 3");
}

TEST(FieldLatticePrintedForm, PrintThenScanRestoresTheValues) {
  Handle_GridLattice g = ioLattice("d=2 [0,2]x[0,1] [1:3]x[1:2]");
  FieldLattice u(*g, "u");
  // Multiples of 1.5 up to 9 survive the six decimals of the print, so the values can be compared
  // exactly at the end.
  for (int n = 1; n <= 6; ++n)
    u.valuePoint(n) = 1.5 * n;
  const std::string text = qvtest::printed(u);
  EXPECT_NE(text.find(" d=2 domain=[0,2]x[0,1] indices=[1:3]x[1:2] spacing=UNIFORM\n"),
            std::string::npos);
  EXPECT_NE(text.find("[6]  Finite difference field \"u\", point values $  \n(1,1)= 1.500000e+00"),
            std::string::npos);
  Handle_GridLattice h(new GridLattice(2));
  h->scan(Is("d=2 [0,2]x[0,1] [1:3]x[1:2]"));
  FieldLattice w(*h, "w");
  w.scan(Is(text.c_str()));
  EXPECT_FALSE(h->notEqual(*g));
  EXPECT_EQ(entries(w), entries(u));
}

TEST(FieldLatticePrintedForm, ALatticeTheStorageDoesNotFitIsRefused) {
  // The storage is not made again by a scan: a field with ghost layers reads its own print back,
  // a lattice of the same points and another domain is taken, and one of another shape, or
  // values that end early, leave the grid and the values as they were with one report.
  Handle_GridLattice g = ioLattice("d=2 [0,2]x[0,1] [1:3]x[1:2]");
  FieldLattice ghosted(*g, 1, "u");
  fillRandom(ghosted, 7);
  const std::string own = qvtest::printed(ghosted);
  Handle_GridLattice h = ioLattice("d=2 [0,2]x[0,1] [1:3]x[1:2]");
  FieldLattice back(*h, 1, "u");
  {
    ReportCapture rc;
    back.scan(Is(own.c_str()));
    EXPECT_TRUE(rc.empty()) << rc.reports().front().text;
  }
  // The prints are compared, not the entries, because random values lose digits when printed.
  EXPECT_EQ(qvtest::printed(back), own);

  struct Case {
    const char* text;
    bool taken;
    const char* report; // the last report of a refusal
    unsigned reports;   // how many errors the refusal reports
  };
  const char* notFitting = "does not fit the 4 values of the field \"u\"; the grid is left as it "
                           "was and nothing was loaded";
  // Each of the first three lattices has 4 points, yet only the first is taken: the second has
  // another dimension and the third starts its indices at 0. The last one fits but lacks a value,
  // so its new domain [0,2] must be undone too.
  for (const Case& c :
       {Case{"d=1 [0,2] [1:4]\n1 2 3 4", true, "", 0},
        Case{"d=2 [0,0]x[0,1] [1:4]x[2:2]\n1 2 3 4", false, notFitting, 1},
        Case{"d=1 [0,1] [0:3]\n1 2 3 4", false, notFitting, 1},
        Case{"d=1 [0,1] [1:5]\n1 2 3 4 5", false, notFitting, 1},
        Case{"d=1 [0,2] [1:4]\n1 2 3", false,
             "the stored data end before the last of 4 values; nothing was loaded", 2}}) {
    SCOPED_TRACE(c.text);
    // The field stands on this lattice object, so printing it later shows whether the scan changed
    // the grid.
    Handle_GridLattice line = ioLattice("d=1 [0,1] [1:4]");
    FieldLattice u(*line, "u");
    u.values().fill(-1.0);
    ReportCapture rc;
    u.scan(Is(c.text));
    Ptv0ddouble x(1);
    // On [0,2] the four points are 2/3 apart, so 1.0 lies midway between the values 2 and 3 and
    // gives 2.5. On the old domain it would be the last point and give 4.
    x(1) = c.taken ? 1.0 : 0.5;
    if (c.taken) {
      EXPECT_TRUE(rc.empty()) << rc.reports().front().text;
      EXPECT_EQ(line->print(), " d=1 domain=[0,2] indices=[1:4] spacing=UNIFORM\n");
      EXPECT_EQ(entries(u), (std::vector<double>{1, 2, 3, 4}));
      EXPECT_DOUBLE_EQ(u.valuePt(x), 2.5);
    } else {
      ASSERT_EQ(rc.reports().size(), c.reports);
      EXPECT_EQ(rc.count(ReportCapture::ERROR), c.reports);
      EXPECT_NE(rc.last().text.find(c.report), std::string::npos) << rc.last().text;
      EXPECT_EQ(line->print(), " d=1 domain=[0,1] indices=[1:4] spacing=UNIFORM\n");
      EXPECT_EQ(entries(u), (std::vector<double>(4, -1.0)));
      EXPECT_DOUBLE_EQ(u.valuePt(x), -1.0);
    }
  }
}

} // namespace
