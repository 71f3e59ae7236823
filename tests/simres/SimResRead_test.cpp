// Reading datasets back: the fixtures by number and by name and time, round trips in text,
// native binary and XDR, the nearest-time search, and damaged index files and headers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "SimResTestEnv.h"
#include "SimResTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "simres/FieldReader.h"
#include "simres/SimResFile.h"

using qvtest::ScratchDir;
using qvtest::writeFile;

namespace {

// Copies the fixture dataset of a folder into the working directory.
void copyFixture(const char* folder, const char* name) {
  // A dataset is a set of hidden files with one base name, so "DS" stands for ".DS" followed by
  // each extension. They are written under a relative path, so the caller must be inside a
  // ScratchDir before calling.
  for (const char* e : simrestest::extensions) {
    const std::string file = std::string(".") + name + e;
    writeFile(file, qvtest::fixture(std::string("simres/data/") + folder, file));
  }
}

// Expects f to hold exactly the values of want.
void expectValues(const FieldFE& f, const FieldFE& want) {
  // An ASSERT leaves only this helper, not the calling test. It guards the loop below from
  // indexing past the end of the shorter field when the counts differ.
  ASSERT_EQ(f.getNoValues(), want.getNoValues());
  // Node numbers and value indexes start at 1. The comparison is exact, with no tolerance, so a
  // caller must use values that the stored format can hold bit for bit.
  for (int i = 1; i <= f.getNoValues(); ++i)
    EXPECT_EQ(f.values()(i), want.values()(i)) << i;
}

} // namespace

// Both fixtures read back to the fields that wrote them: by number, by name and time, vector
// fields with one grid, the lattice field.
TEST(SimResRead, FixturesReadBackExactly) {
  struct Case {
    const char* folder;
    const char* name;
    const char* env;
  } cases[] = {{"ascii", "DS", nullptr}, {"xdr", "DX", "xdr"}};
  for (const Case& c : cases) {
    ScratchDir dir;
    // The reader refuses binary data whose note does not match its own XDR choice, so the choice
    // is set before the dataset is opened and holds for one pass of the loop.
    simrestest::BinaryFormatForScope env(c.env);
    copyFixture(c.folder, c.name);
    // The expected fields are built in memory from fixed start values and not read from the files,
    // so an error in reading cannot hide by appearing on both sides.
    Handle<GridFE> g = simrestest::squareGrid();
    Handle<FieldFE> u = simrestest::scalar(*g, "u", 0.5, 0.25);
    Handle<FieldsFE> v = simrestest::vector(*g, 3, "v");
    Handle<FieldLattice> w = simrestest::lattice("w");

    SimResFile s(c.name, false);
    // Each component of a vector field is a record of its own. u at two times, the three
    // components of v, w and p give 2 + 3 + 1 + 1 = 7.
    EXPECT_EQ(s.getNoFields(), 7);
    Handle_Field h;
    String name, type;
    double t = 0;
    int comp = 0, ncomp = 0;
    ASSERT_TRUE(s.read(h, 1, name, t, type, comp, ncomp));
    EXPECT_STREQ(name.c_str(), "u");
    // A stationary field is stored with the time -99999, and the read hands that number back as it
    // is.
    EXPECT_EQ(t, -99999);
    EXPECT_STREQ(type.c_str(), "FieldFE");
    ASSERT_NE(h->cast2FieldFE(), nullptr);
    expectValues(*h->cast2FieldFE(), *u);
    EXPECT_EQ(h->cast2FieldFE()->grid().getCoor(4, 2), 1.0);
    EXPECT_STREQ(h->cast2FieldFE()->grid().getElmType(2).c_str(), "ElmT3n2D");

    // The next level into the same field keeps its grid and reads the values only.
    const GridFE* grid = &h->cast2FieldFE()->grid();
    // The time goes in as the one wanted and comes back as the one found. Here 1 is stored, so it
    // stays 1.
    t = 1;
    comp = 0;
    ASSERT_TRUE(s.read(h, "u", t, type, comp, ncomp));
    EXPECT_EQ(t, 1);
    // This compares addresses: an equal grid read a second time would fail here, because callers
    // may hold on to the grid of a field they refill.
    EXPECT_EQ(&h->cast2FieldFE()->grid(), grid);
    // The second level of u differs from the first in value 1 only, so the expected field is
    // changed in place and the remaining values must come back as before.
    u->values()(1) = -1.75;
    expectValues(*h->cast2FieldFE(), *u);

    Handle_Fields hv;
    t = 0.5;
    ASSERT_TRUE(s.read(hv, "v", t, type));
    ASSERT_EQ(hv->getNoFields(), 3);
    EXPECT_STREQ(hv->getInfo(), "FieldsFE");
    for (int k = 1; k <= 3; ++k) {
      expectValues(*hv->getFieldBase(k)->cast2FieldFE(), v->component(k));
      // The components must point to one grid object. Three equal copies would pass the value
      // checks above but not this one.
      EXPECT_EQ(hv->getFieldBase(k)->getGridBase(), hv->getFieldBase(1)->getGridBase());
    }

    Handle_Field hw;
    // No record of w is at 0.3. The search takes the nearest one, at 0.25, and overwrites t with
    // it.
    t = 0.3;
    comp = 0;
    ASSERT_TRUE(s.read(hw, "w", t, type, comp, ncomp));
    EXPECT_EQ(t, 0.25);
    FieldLattice* lw = hw->cast2FieldLattice();
    ASSERT_NE(lw, nullptr);
    // The lattice runs over [1:3]x[1:2], which makes 3 * 2 = 6 points, numbered from 1.
    ASSERT_EQ(lw->getNoPoints(), 6);
    for (int i = 1; i <= 6; ++i)
      EXPECT_EQ(lw->valuePoint(i), w->valuePoint(i));

    FieldPiWisConst p;
    t = 0.25;
    EXPECT_TRUE(SimResFile::readField(p, s, "p", t, true));
    ASSERT_EQ(p.getNoValues(), 2);
    // 1.125 and 2.125 are sums of powers of two with few digits, so the text fixture can hold them
    // exactly as well as the XDR one.
    EXPECT_EQ(p.values()(1), 1.125);
    EXPECT_EQ(p.values()(2), 2.125);
  }
}

// Values that text cannot hold exactly come back bit for bit from binary bodies, native and
// XDR; text keeps the values it can print exactly.
TEST(SimResRead, RoundTripsInTextNativeBinaryAndXdr) {
  // The text case uses -2.5 and 0.125, which are finite in binary and short in decimal. The binary
  // cases use 1/3, pi, the root of 2 and -1e-300, whose bits would not survive a short decimal
  // print.
  struct Case {
    Format_type format;
    const char* env;
    double first, step;
  } cases[] = {{ASCII, nullptr, -2.5, 0.125},
               {BINARY, nullptr, 1.0 / 3.0, M_PI},
               {BINARY, "xdr", std::sqrt(2.0), -1e-300}};
  int run = 0;
  for (const Case& c : cases) {
    ScratchDir dir;
    simrestest::BinaryFormatForScope env(c.env);
    const String name = aform("trip%d", ++run);
    Handle<GridFE> g = simrestest::squareGrid();
    // One seventh has no finite binary or decimal form, which makes this coordinate a probe of how
    // the grid file is stored, separately from the field values.
    g->putCoor(1.0 / 7.0, 4, 1);
    Handle<FieldFE> u = simrestest::scalar(*g, "u", c.first, c.step);
    Handle<FieldsFE> v = simrestest::vector(*g, 2, "v");
    // The step is stored here as a value of its own. Added to the root of 2, -1e-300 would vanish
    // in rounding, so this is how a number of that size gets into the file.
    v->component(2).values()(3) = c.step;
    Handle<FieldPiWisConst> p = simrestest::piecewise(*g, "p", c.first);
    Handle<FieldsPiWisConst> q(new FieldsPiWisConst(2, "q"));
    // Components are attached under their numbers, from 1. Their start values are swapped, c.step
    // first and c.first second, so mixing up the two on reading would show.
    q->attach(*simrestest::piecewise(*g, "q_1", c.step), 1);
    q->attach(*simrestest::piecewise(*g, "q_2", c.first), 2);
    {
      SimResFile s(name, false);
      s.setStorageMode(c.format, c.format);
      // Each write returns the number of the first record it made. u is record 1, v takes 2 and 3,
      // p is 4, and q takes 5 and 6, which is why the next results are 2, 4 and 5.
      EXPECT_EQ(SimResFile::writeField(*u, s, "u", 0.1, "desc"), 1);
      EXPECT_EQ(SimResFile::writeFields(*v, s, "v", 0.1, "desc"), 2);
      EXPECT_EQ(SimResFile::writeField(*p, s, "p", 0.1, "desc"), 4);
      EXPECT_EQ(SimResFile::writeFields(*q, s, "q", 0.1, "desc"), 5);
    }
    SimResFile s(name, false);
    // The field starts out empty. Reading must give it a grid as well as values, and the grid is
    // looked at below.
    FieldFE back;
    double t = 0.1;
    EXPECT_TRUE(SimResFile::readField(back, s, "u", t, true));
    expectValues(back, *u);
    // In text the coordinate 1/7 is rounded to the digits printed, so exact equality is asked of
    // the binary grid files only.
    if (c.format == BINARY) {
      EXPECT_EQ(back.grid().getCoor(4, 1), 1.0 / 7.0);
    }
    FieldsFE vb;
    EXPECT_TRUE(SimResFile::readFields(vb, s, "v", t, true));
    ASSERT_EQ(vb.getNoFields(), 2);
    expectValues(vb.component(2), v->component(2));
    FieldPiWisConst pb;
    EXPECT_TRUE(SimResFile::readField(pb, s, "p", t, true));
    ASSERT_EQ(pb.getNoValues(), 2);
    EXPECT_EQ(pb.values()(2), p->values()(2));
    FieldsPiWisConst qb;
    // This overload takes the number of the vector field's first record, the 5 that writeFields
    // returned above, and gathers the components from there.
    EXPECT_TRUE(SimResFile::readFields(qb, s, 5));
    ASSERT_EQ(qb.getNoFields(), 2);
    EXPECT_EQ(qb.component(1).values()(1), q->component(1).values()(1));
    EXPECT_EQ(qb.component(2).values()(2), q->component(2).values()(2));
  }
}

// A dataset with XDR bodies is refused by a reader without XDR, and the other way round.
TEST(SimResRead, TheBinaryNoteMustMatchTheXdrChoice) {
  struct Case {
    const char* folder;
    const char* name;
    const char* readerEnv;
    const char* start;
  } cases[] = {{"xdr", "DX", nullptr, "The simres file was written in binary xdr format"}};
  for (const Case& c : cases) {
    ScratchDir dir;
    copyFixture(c.folder, c.name);
    simrestest::BinaryFormatForScope env(c.readerEnv);
    ReportCapture cap;
    // Creating the reader does not yet compare the formats. The refusal comes when the header of a
    // record with a note is read, here record 2.
    FieldReader r(c.name);
    EXPECT_THROW(
        r.getFieldInfo(2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        QvException);
    ASSERT_EQ(cap.count(ReportCapture::FATAL), 1u);
    // rfind with position 0 can match only at the start of the text, so this tests a prefix and
    // leaves the rest of the message free.
    EXPECT_EQ(cap.last().text.rfind(c.start, 0), 0u) << cap.last().text;
    // A record without a description carries no note and is read.
    cap.clear();
    String name;
    r.getFieldInfo(1, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name.c_str(), "u");
  }
  ScratchDir dir;
  simrestest::BinaryFormatForScope env("xdr");
  {
    // This inner choice replaces the outer "xdr" while the dataset is written and ends with the
    // block, so the reader below works with XDR again and meets native data.
    simrestest::BinaryFormatForScope native(nullptr);
    Handle<GridFE> g = simrestest::squareGrid();
    Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
    SimResFile s("nativeData", false);
    s.setStorageMode(BINARY, BINARY);
    // The description must not be empty: the note about the binary format goes with it, and
    // without a note the reader would have nothing to refuse.
    SimResFile::writeField(*u, s, "u", 0, "d");
  }
  ReportCapture cap;
  FieldReader r("nativeData");
  EXPECT_THROW(
      r.getFieldInfo(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      QvException);
  EXPECT_EQ(cap.last().text.rfind("The simres file was written in plain C file binary format", 0),
            0u);
}

// u at 0, 0.1, 0.2 and at 1, 3: the nearest time, ties to the lower number, any time for
// -99999 or no time, nothing touched for an unknown name.
TEST(SimResRead, SearchByNameFindsTheNearestTime) {
  ScratchDir dir;
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
  SimResFile s("near", false);
  for (double t : {0.0, 0.1, 0.2})
    SimResFile::writeField(*u, s, "u", t, "");
  // The stored name is the one passed to writeField, not the field's own, so u is also written as
  // "x". Its two records follow the three of "u" and get the numbers 4 and 5.
  for (double t : {1.0, 3.0})
    SimResFile::writeField(*u, s, "x", t, "");
  // For 0.14 the distances to 0.1 and 0.2 are 0.04 and 0.06, so record 2 wins. For x at 2 both
  // records are 1 away and the lower number, 4, is taken; at 2.0001 time 3 is nearer, which gives
  // 5. A wanted time of 7 still finds 0.2, as there is no limit on the distance. Blanks around a
  // name do not count.
  struct Case {
    const char* name;
    double wanted;
    int field;
    double found;
  } cases[] = {{"u", 0.14, 2, 0.1}, {"u", -99999, 1, 0}, {"u", 0.2, 3, 0.2}, {"u", 7, 3, 0.2},
               {"x", 2, 4, 1},      {"x", 2.0001, 5, 3}, {" x ", 3, 5, 3}};
  FieldReader r("near");
  for (const Case& c : cases) {
    int n = -1;
    double t = c.wanted;
    r.getFieldInfo(c.name, &n, &t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(n, c.field) << c.name << " at " << c.wanted;
    EXPECT_EQ(t, c.found) << c.name << " at " << c.wanted;
  }
  int n = -1;
  r.getFieldInfo("u", &n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(n, 1);
  n = 77;
  double t = 0.5;
  r.getFieldInfo("none", &n, &t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(n, 77);
  EXPECT_EQ(t, 0.5);
}

TEST(SimResRead, NumbersOutsideTheDatasetAndMissingIndexes) {
  ScratchDir dir;
  {
    // A reader may be created for a dataset that does not exist, and it counts zero fields and
    // grids. Only open() makes the absence fatal.
    FieldReader r("absent");
    EXPECT_EQ(r.getNoFields(), 0);
    EXPECT_EQ(r.getNoGrids(), 0);
    ReportCapture cap;
    EXPECT_THROW(r.open(), QvException);
    EXPECT_EQ(cap.last().text, "could not open input files with base name \"absent\"");
  }
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
  SimResFile s("numbers", false);
  SimResFile::writeField(*u, s, "u", 0, "");
  FieldReader r("numbers");
  // The dataset holds one record, so these are the number just below the range, the one just above
  // it and a negative one.
  for (int k : {0, 2, -3}) {
    ReportCapture cap;
    EXPECT_THROW(
        r.getFieldInfo(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        QvException);
    EXPECT_EQ(cap.last().text, aform("Field no. %d cannot be properly read from simres file "
                                     "numbers\nProbably incompatible binary file formats in the "
                                     "_ix files.",
                                     k)
                                   .c_str());
    cap.clear();
    Handle_Field h;
    // The same bad number ends getFieldInfo with an exception, but readField only reports it and
    // returns, leaving the handle empty. A caller of readField must therefore check the handle.
    r.readField(h, k, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(h.ok());
    EXPECT_EQ(cap.last().text, aform("field with fieldnumber=%d can not be found", k).c_str());
  }
}

// Index lines with numbers outside 1..count, an odd count of numbers, gaps, and garbage: the
// tables hold count/2 entries, set only by lines inside them.
TEST(SimResRead, DamagedIndexFilesStayInsideTheirTables) {
  ScratchDir dir;
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
  SimResFile s("damaged", false);
  SimResFile::writeField(*u, s, "u", 0, "");
  SimResFile::writeField(*u, s, "u", 1, "");
  const std::string index = qvtest::readFile(".damaged.field_ix");
  // An index line is a record number, two tabs and the byte address of the record. The text after
  // the last tab is the address of record 2, and atol stops at the line end.
  const long second = std::atol(index.substr(index.rfind('\t') + 1).c_str());
  // The first text has six numbers, so three entries, but only the line for 1 falls inside 1..3
  // and entry 3 stays at -1. The second has five, so 5 / 2 = 2 entries, the lone 7 is dropped and
  // the order of the lines does not matter. In "x 2 3" reading stops at the x, which leaves two
  // numbers and one entry. In the last text entry 3 is set to 3 while entry 1 stays at -1.
  struct Case {
    std::string text;
    int count;
    long first, last;
  } cases[] = {{"1\t\t0\n99999999\t\t5\n-4\t\t7\n", 3, 0, -1},
               {"2\t\t" + std::to_string(second) + "\n1\t\t0\n7\n", 2, 0, second},
               {"1 0 2", 1, 0, 0},
               {"", 0, -1, -1},
               {"1\t\t0\nx 2 3\n", 1, 0, 0},
               {"3 3 3 3 3 3", 3, -1, 3}};
  // One reader serves all the texts, so the counts below come out right only if it notices that
  // the index file was rewritten.
  FieldReader r("damaged");
  for (const Case& c : cases) {
    writeFile(".damaged.field_ix", c.text);
    EXPECT_EQ(r.getNoFields(), c.count) << c.text;
    EXPECT_EQ(r.findFieldAddress(1), c.first) << c.text;
    // For the empty index this asks for number 0 and the next check for number 1. Both lie outside
    // the table and give -1.
    EXPECT_EQ(r.findFieldAddress(c.count), c.count ? c.last : -1) << c.text;
    EXPECT_EQ(r.findFieldAddress(c.count + 1), -1) << c.text;
  }
}

// Truncated and damaged headers end at the end of input and give the defaults.
TEST(SimResRead, DamagedHeadersGiveDefaults) {
  ScratchDir dir;
  // The defaults are number 0, an empty name, time -99999 and component 1 of 1. A name ends at the
  // "$" or, without one, at the end of input, and the blank before the "$" is cut. "1 O" breaks
  // off before the count, so that stays 1, while "2 OOOF 5" still gives 2 of 5. In the last record
  // FIELDNUM comes after FIELDTYPE and is not picked up, so the number is 0, not 9.
  struct Case {
    std::string record;
    int fieldnum;
    const char* name;
    double time;
    int component, ncomponents;
  } cases[] = {{"\n>FIELDNUM  3\n>HEADER  a b $\n>COMPONENT  1 O", 3, "a b", -99999, 1, 1},
               {"\n>FIELDNUM  4\n>TIME  2.5\n>COMPONENT  2 OOOF 5\n", 4, "", 2.5, 2, 5},
               {"\n>HEADER  unterminated", 0, "unterminated", -99999, 1, 1},
               {"no header at all", 0, "", -99999, 1, 1},
               {"\n>FIELDTYPE  FieldFE\n>FIELDNUM  9\n", 0, "", -99999, 1, 1}};
  for (const Case& c : cases) {
    writeFile(".hdr.field", c.record);
    // The grid file is empty because the header alone is read, but it has to exist along with the
    // index for open() to find its input files.
    writeFile(".hdr.grid", "");
    writeFile(".hdr.field_ix", "1\t\t0\n");
    FieldReader r("hdr");
    r.open();
    // These start at -1, which is none of the expected results, so a default of 0 or 1 proves that
    // the call wrote it.
    int fieldnum = -1, gridnum = -1, comp = -1, ncomp = -1;
    String name, descr, type;
    double t = 0;
    r.readFieldHeader(fieldnum, name, t, descr, gridnum, type, comp, ncomp);
    EXPECT_EQ(fieldnum, c.fieldnum) << c.record;
    EXPECT_STREQ(name.c_str(), c.name) << c.record;
    EXPECT_EQ(t, c.time) << c.record;
    EXPECT_EQ(comp, c.component) << c.record;
    EXPECT_EQ(ncomp, c.ncomponents) << c.record;
    EXPECT_EQ(gridnum, 0);
  }
}

// A stored field of another class than the one handed in is reported and not read.
TEST(SimResRead, AFieldOfAnotherClassIsNotReadInto) {
  ScratchDir dir;
  Handle<FieldLattice> w = simrestest::lattice("w");
  SimResFile s("classes", false);
  SimResFile::writeField(*w, s, "w", 0, "");
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 5, 0);
  // The handle refers to the same field as u, so whatever the read did to it would show in the
  // checks on u below.
  Handle_Field h(u.getPtr());
  ReportCapture cap;
  FieldReader r("classes");
  // The wrong class is an ERROR report and not an exception. The handle, the value 5 and the grid
  // must all be as they were.
  r.readField(h, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "field no. 1 of simres dataset classes is a FieldLattice, the field "
                             "to read it into a FieldFE; it is not read");
  EXPECT_EQ(h.getPtr(), u.getPtr());
  EXPECT_EQ(u->values()(1), 5);
  EXPECT_EQ(&u->grid(), g.getPtr());
}

// A component line must name a component of a field: 1 <= c <= n. Any other is reported and the
// record read as a scalar field, so that no loop over the components steps back or overflows.
TEST(SimResRead, ComponentLinesOutsideTheirFieldAreReadAsScalars) {
  ScratchDir dir;
  // "2 O" has no count, so the count takes its default of 1 and the report names "2 OF 1" instead
  // of the text in the file. "1 OF 2147483647" satisfies 1 <= c <= n and passes unreported,
  // however unlikely the count. For "-2 OF 2147483647" the difference n - c would be 2147483649,
  // which an int cannot hold.
  struct Case {
    const char* line;
    int component, ncomponents;
    const char* reported; // the line as the report names it; empty when none
  } cases[] = {{"1 OF 1", 1, 1, ""},
               {"3 OF 3", 3, 3, ""},
               {"1 OF 0", 1, 1, "1 OF 0"},
               {"1 OF -3", 1, 1, "1 OF -3"},
               {"0 OF 2", 1, 1, "0 OF 2"},
               {"3 OF 2", 1, 1, "3 OF 2"},
               {"-2 OF 2147483647", 1, 1, "-2 OF 2147483647"},
               {"2 O", 1, 1, "2 OF 1"},
               {"1 OF 2147483647", 1, 2147483647, ""}};
  for (const Case& c : cases) {
    writeFile(".cmp.field", std::string("\n>FIELDNUM  7\n>COMPONENT  ") + c.line + "\n");
    writeFile(".cmp.grid", "");
    writeFile(".cmp.field_ix", "1\t\t0\n");
    FieldReader r("cmp");
    r.open();
    int fieldnum = -1, gridnum = -1, comp = -1, ncomp = -1;
    String name, descr, type;
    double t = 0;
    ReportCapture cap;
    r.readFieldHeader(fieldnum, name, t, descr, gridnum, type, comp, ncomp);
    EXPECT_EQ(comp, c.component) << c.line;
    EXPECT_EQ(ncomp, c.ncomponents) << c.line;
    // An empty text means that no report is expected. Being an ASSERT, this also makes sure that
    // there is a last report to look at below.
    ASSERT_EQ(cap.count(ReportCapture::ERROR), *c.reported ? 1u : 0u) << c.line;
    if (*c.reported) {
      EXPECT_EQ(cap.last().text, std::string("field no. 7 of simres dataset cmp: \"COMPONENT ") +
                                     c.reported +
                                     "\" names no component of a field; the record is taken as "
                                     "a scalar field (1 OF 1)")
          << c.line;
    }
  }
}

// The components of a vector field whose records name different grids are not read together.
TEST(SimResRead, AVectorFieldOnTwoGridsIsRefused) {
  ScratchDir dir;
  Handle<GridFE> g = simrestest::squareGrid();
  // This grid has the same nodes and elements as g but is another object, and the file gives it a
  // number of its own. Being on one grid is a matter of identity, not of equal coordinates.
  Handle<GridFE> h = simrestest::squareGrid();
  Handle<FieldFE> a = simrestest::scalar(*g, "w", 1, 1);
  Handle<FieldFE> b = simrestest::scalar(*h, "w", 2, 1);
  {
    SimResFile s("mixed", false);
    // The low-level write takes the component number and count directly, which allows two
    // components of one vector field to be stored on different grids.
    s.write(*a, "w", 0, "", 1, 2);
    s.write(*b, "w", 0, "", 2, 2);
  }
  // This makes sure that the file really names a second grid; otherwise the refusal below would
  // have nothing to refuse.
  ASSERT_NE(qvtest::readFile(".mixed.field").find(">GRIDREFNUM  2"), std::string::npos);
  SimResFile s("mixed", false);
  ReportCapture cap;
  Handle_Fields v;
  String name, type;
  double t = 0;
  EXPECT_FALSE(s.read(v, 1, name, t, type));
  EXPECT_FALSE(v.ok());
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "field no. 1 is component 1 of a vector field on grid no. 1, field "
                             "no. 2 its component 2 on grid no. 2; the vector field is not read");
}

// A lattice record naming more points than the value block can hold is refused before the
// field is sized for it; the field is unchanged.
TEST(SimResRead, ALatticeLargerThanItsValueBlockIsRefused) {
  ScratchDir dir;
  {
    SimResFile s("big", false);
    Handle<FieldLattice> l = simrestest::lattice("l");
    SimResFile::writeField(*l, s, "l", 0, "");
  }
  std::string grid = qvtest::readFile(".big.grid");
  const std::size_t at = grid.find("[1:3]x[1:2]");
  ASSERT_NE(at, std::string::npos) << grid;
  // The 11 characters of "[1:3]x[1:2]" give way to a lattice of 46000 * 46000 = 2116000000 points.
  // That is just under the int limit of 2147483647, so the count itself does not overflow and the
  // refusal must come from comparing it with the value block.
  grid.replace(at, 11, "[1:46000]x[1:46000]");
  writeFile(".big.grid", grid);
  Handle<FieldLattice> before = simrestest::lattice("l");
  Handle_Field h(before.getPtr());
  // The address of the grid is kept, since a read that replaced it by an equal one before refusing
  // would otherwise go unnoticed.
  const Grid* held = before->getGridBase();
  ReportCapture cap;
  FieldReader r("big");
  r.readField(h, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_NE(cap.last().text.find("grid no. 1 of simres dataset big is a lattice of more points "
                                 "than the "),
            std::string::npos)
      << cap.last().text;
  EXPECT_EQ(before->getGridBase(), held);
  EXPECT_EQ(before->getNoPoints(), 6);
  // The same record with its true size reads.
  grid.replace(at, 19, "[1:3]x[1:2]");
  writeFile(".big.grid", grid);
  // A second capture starts empty, so the error held in the first one does not count against this
  // read.
  ReportCapture none;
  Handle_Field fresh;
  FieldReader r2("big");
  r2.readField(fresh, 1, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(fresh.ok());
  EXPECT_EQ(fresh->cast2FieldLattice()->getNoPoints(), 6);
  EXPECT_TRUE(none.empty());
}
