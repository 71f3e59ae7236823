// The dataset object: its state, locating and reading scalar and vector fields by name, time,
// number and component, and the static reads into existing fields with their reports.
#include <gtest/gtest.h>

#include <string>

#include "SimResTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "simres/SimResFile.h"

using qvtest::ScratchDir;

namespace {

// u at t = 1 and 3 (fields 1, 2), the three-component v at 0.5 (fields 3-5), on one grid.
struct Dataset {
  // Members are built in this order and destroyed in reverse, so the scratch directory exists
  // before the dataset is opened and outlives the writer, whose files are named relative to it.
  ScratchDir dir;
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
  Handle<FieldsFE> v = simrestest::vector(*g, 3, "v");
  SimResFile s{"sf", false};
  Dataset() {
    SimResFile::writeField(*u, s, "u", 1, "");
    SimResFile::writeField(*u, s, "u", 3, "");
    // The result is the number of the first component's record. The two scalar writes took 1 and
    // 2, so the components of v take 3, 4 and 5, and 6 is the first number beyond the dataset.
    EXPECT_EQ(SimResFile::writeFields(*v, s, "v", 0.5, "vec"), 3);
  }
};

} // namespace

TEST(SimResFile, AnObjectWithoutNameWorksOnTheDummyDataset) {
  ScratchDir dir;
  SimResFile s;
  EXPECT_FALSE(s.ok());
  EXPECT_STREQ(s.getDatasetName().c_str(), "SimResFile_DUMMY_NAME");
  // A name that ends in _DUMMY_NAME is refused even when the caller passes it, so ok() depends on
  // the name and not on which constructor ran.
  EXPECT_FALSE(SimResFile("my_DUMMY_NAME", false).ok());
  EXPECT_TRUE(SimResFile("real", false).ok());
  EXPECT_FALSE(SimResFile("", false).ok());
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldFE> u = simrestest::scalar(*g, "u", 0, 1);
  ReportCapture cap;
  // The missing name is reported but does not stop the write: the field still gets number 1 and
  // lands in files under the dummy name.
  EXPECT_EQ(s.write(*u, "u", 0, "", 1, 1), 1);
  ASSERT_GE(cap.reports().size(), 1u);
  EXPECT_EQ(cap.reports()[0].text, "SimResFile object is not initialized. Use \"open\".");
  EXPECT_EQ(cap.reports()[0].location, "SimResFile::checkState");
  EXPECT_TRUE(qvtest::readFile(".SimResFile_DUMMY_NAME.field").size() > 0);
}

TEST(SimResFile, VectorFieldsShareOneGridAndAreNamedAsAsked) {
  Dataset d;
  Handle_Fields h;
  double t = 0.5;
  String type;
  ASSERT_TRUE(d.s.read(h, "v", t, type));
  EXPECT_STREQ(h->getFieldname().c_str(), "v");
  ASSERT_EQ(h->getNoFields(), 3);
  for (int k = 2; k <= 3; ++k)
    EXPECT_EQ(h->getFieldBase(k)->getGridBase(), h->getFieldBase(1)->getGridBase());
  // From its component 2: two components and the warning.
  ReportCapture cap;
  // Field 4 is component 2 of v, so reading from there yields records 4 and 5. Components are
  // renumbered in the result: component 2 of h2 is component 3 of v.
  Handle_Fields h2;
  String name;
  ASSERT_TRUE(d.s.read(h2, 4, name, t, type));
  EXPECT_EQ(h2->getNoFields(), 2);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "component 2 of original field is first to be read");
  EXPECT_EQ(cap.last().location, "SimResFile:: read");
  EXPECT_EQ(h2->getFieldBase(2)->cast2FieldFE()->values()(1), d.v->component(3).values()(1));
}

// A wanted component picks that record of the time level; one above the count is ignored.
TEST(SimResFile, ScalarReadsPickTheWantedComponent) {
  Dataset d;
  struct Case {
    int wanted, component;
  } cases[] = {{3, 3}, {4, 1}, {0, 1}, {1, 1}};
  for (const Case& c : cases) {
    Handle_Field h;
    double t = 0.5;
    String type;
    // comp goes in as the wanted component and comes back as the one read. With three components,
    // a wanted 4 comes back as 1, and so does 0.
    int comp = c.wanted, ncomp = 0;
    ASSERT_TRUE(d.s.read(h, "v", t, type, comp, ncomp)) << c.wanted;
    EXPECT_EQ(comp, c.component);
    EXPECT_EQ(ncomp, 3);
    EXPECT_EQ(h->cast2FieldFE()->values()(2), d.v->component(c.component).values()(2));
    EXPECT_STREQ(h->getFieldname().c_str(), "v");
  }
}

TEST(SimResFile, MissingFieldsAreReportedAndNothingIsRead) {
  Dataset d;
  // The time selects the wording: -99999 gives the message for a stationary field, 0.5 the one
  // that names the time. Asking for component 2 leaves the text unchanged.
  struct Case {
    double time;
    int component;
    const char* text;
  } cases[] = {{-99999, 0, "Could not find stationary field \"w\""},
               {0.5, 0, "Could not find \"w\" at t=0.5"},
               {0.5, 2, "Could not find \"w\" at t=0.5"}};
  for (const Case& c : cases) {
    ReportCapture cap;
    Handle_Field h;
    double t = c.time;
    String type;
    int comp = c.component, ncomp = 0;
    EXPECT_FALSE(d.s.read(h, "w", t, type, comp, ncomp));
    EXPECT_FALSE(h.ok());
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, c.text);
    EXPECT_EQ(cap.last().location, "SimResFile::locateField");
  }
  ReportCapture cap;
  String name, type;
  double t = 0;
  int nsd = 0, comp = 0, ncomp = 0;
  // The dataset holds five records, so 6 is one too many and gives 0, the value that stands for no
  // field. Number 5 is the last valid one and is component 3 of v.
  EXPECT_EQ(d.s.locateField(6, name, t, nsd, type, comp, ncomp), 0);
  EXPECT_EQ(cap.last().text, "incorrect field number");
  EXPECT_EQ(d.s.locateField(5, name, t, nsd, type, comp, ncomp), 5);
  EXPECT_EQ(nsd, 2);
  EXPECT_EQ(comp, 3);
}

// u at 1 and 3: a read at 2 finds t = 1 (lower number on a tie), returns false and warns.
TEST(SimResFile, StaticReadsIntoExistingFields) {
  Dataset d;
  // The blocks below share this field, which starts without a grid; the reads have to supply both
  // grid and values.
  FieldFE f;
  {
    ReportCapture cap;
    double t = 2;
    EXPECT_FALSE(SimResFile::readField(f, d.s, "u", t, true));
    EXPECT_EQ(t, 1);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "searched for \"u\" in dataset \"sf\" at t=2, found t=1");
    EXPECT_EQ(cap.last().location, "readField");
  }
  {
    double t = 3;
    EXPECT_TRUE(SimResFile::readField(f, d.s, "u", t, true));
    EXPECT_EQ(f.getNoValues(), 4);
  }
  {
    // The time matches exactly, so the read returns true, yet it still leaves a report: a scalar
    // read of the vector v takes its first component, record 3.
    ReportCapture cap;
    double t = 0.5;
    EXPECT_TRUE(SimResFile::readField(f, d.s, "v", t, true));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "this scalar is actually component 1 of 3D vector");
  }
  {
    ReportCapture cap;
    double t = 0.5;
    EXPECT_FALSE(SimResFile::readField(f, d.s, "nothing", t, false));
    ASSERT_GE(cap.reports().size(), 2u);
    // The report made by readField itself is the second one, so index 1 is checked rather than the
    // first or the last.
    EXPECT_EQ(cap.reports()[1].text, "Could not find \"nothing\" at t=0.5");
    EXPECT_EQ(cap.reports()[1].location, "SimResFile::readField");
  }
  FieldsFE v;
  EXPECT_TRUE(SimResFile::readFields(v, d.s, 3));
  EXPECT_EQ(v.getNoFields(), 3);
  // A fresh object makes the read by name and time prove itself, since v already holds the same
  // values from the read by number.
  FieldsFE w;
  double t = 0.5;
  EXPECT_TRUE(SimResFile::readFields(w, d.s, "v", t, true));
  EXPECT_EQ(w.component(3).values()(4), d.v->component(3).values()(4));
}

// A component count beyond the records the dataset holds is reported; nothing is made for it.
TEST(SimResFile, AVectorLongerThanTheDatasetIsNotRead) {
  ScratchDir dir;
  Handle<GridFE> g = simrestest::squareGrid();
  Handle<FieldsFE> v = simrestest::vector(*g, 2, "v");
  {
    // The writer lives in its own block so that it is gone before the field file is edited from
    // outside.
    SimResFile s("long", false);
    SimResFile::writeFields(*v, s, "v", 0, "");
  }
  std::string data = qvtest::readFile(".long.field");
  // Old and new text are both 7 bytes long, so record 2 keeps its offset and the index file still
  // fits. The first match lies in record 1, which now claims nine components while two records
  // exist.
  data.replace(data.find("1 OF 2\n"), 7, "1 OF 9\n");
  qvtest::writeFile(".long.field", data);
  // Opening with append off keeps the edited records, because this process has already written the
  // dataset and a second object continues it.
  SimResFile s("long", false);
  ReportCapture cap;
  Handle_Fields h;
  String name, type;
  double t = 0;
  EXPECT_FALSE(s.read(h, 1, name, t, type));
  EXPECT_FALSE(h.ok());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "field no. 1 is component 1 of 9, the dataset holds 2 fields; the "
                             "vector field is not read");
}

// A field on a level of a refined hierarchy keeps that level when time levels are read into it:
// the record names the level "GridFE", and the reader compares through the same name.
TEST(SimResFile, ReadsIntoAFieldOnAHierarchyLevelKeepTheLevel) {
  ScratchDir dir;
  Handle<GridFE> coarse = simrestest::squareGrid();
  Handle_MLGridFEAdT level(new MLGridFEAdT(*coarse));
  FieldFE u(*level, "u");
  SimResFile s("ml", false);
  for (int i = 1; i <= u.getNoValues(); ++i)
    u.values()(i) = i;
  SimResFile::writeField(u, s, "u", 1, "");
  // The values change between the two writes so that the time levels can be told apart: value 4 is
  // 4 at t = 1 and 40 at t = 2.
  for (int i = 1; i <= u.getNoValues(); ++i)
    u.values()(i) = 10 * i;
  SimResFile::writeField(u, s, "u", 2, "");
  EXPECT_NE(qvtest::readFile(".ml.grid").find(">GRIDTYPE  GridFE\n"), std::string::npos);
  // Going back to 1 after 2 means that each read after the first must replace values of the other
  // time level; a read that did nothing would leave 40 where 4 is expected.
  for (double t : {1.0, 2.0, 1.0}) {
    // readField may overwrite the time it is given with the one it found, so it gets a copy and t
    // stays fit for choosing the expected value.
    double at = t;
    ASSERT_TRUE(SimResFile::readField(u, s, "u", at, true));
    // The addresses are compared, not the contents: an equal grid read anew from the file would
    // fail here, as u would have lost its place in the hierarchy.
    EXPECT_EQ(u.getGridBase(), level.getPtr()) << "t=" << t;
    EXPECT_EQ(&u.grid(), level.getPtr());
    EXPECT_EQ(u.values()(4), t == 1.0 ? 4.0 : 40.0);
  }
}
