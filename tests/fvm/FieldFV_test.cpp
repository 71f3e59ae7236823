// Finite-volume fields: values per dof, sharing and assignment, values at boundary vertices and
// for the nodes of the finite-element grid, the stored record, simres datasets (scalar and
// vector fields, ASCII and binary) and the vector field's components and magnitude.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FVGridTestUtil.h"
#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "fdm/GridLattice.h"
#include "fem/FieldFE.h"
#include "fvm/FieldFV.h"
#include "fvm/FieldFVSmoother.h"
#include "fvm/FieldsFV.h"
#include "fvm/GridLattice2GridFV.h"
#include "gen/FieldFunc.h"
#include "gen/Field_prm.h"
#include "simres/SimResFile.h"

using qvtest::ScratchDir;

namespace {

Handle_GridFV latticeGridFV(const char* text) {
  GridLattice L(1);
  L.scan(Is(new Is_String(text)));
  Handle_GridFV g(new GridFV());
  GridLattice2GridFV().convert(L, *g);
  return g;
}

// x + 10 y (+ 100 z), exactly representable at the dofs of the small lattices used here.
class Linear : public FieldFunc {
public:
  double valuePt(const Ptv0ddouble& x, double) override {
    double s = 0, w = 1;
    for (int d = 1; d <= x.n; ++d, w *= 10)
      s += w * x(d);
    return s;
  }
};

} // namespace

TEST(FieldFV, ValuesPerDofSharedVectorsAndAssignment) {
  Handle_GridFV g = latticeGridFV("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  FieldFV u(*g, "u");
  EXPECT_EQ(u.getNoPoints(), 12);
  EXPECT_EQ(u.getNoValues(), 12);
  EXPECT_STREQ(u.getFieldname().c_str(), "u");
  for (int k = 1; k <= 12; ++k)
    EXPECT_EQ(u.valueDof(k), 0.0);
  EXPECT_TRUE(u.ok());

  Vec_double outside(12);
  outside.fill(2.0);
  FieldFV w(*g, outside, "w");
  outside(5) = 7;
  EXPECT_EQ(w.valueDof(5), 7.0);

  FieldFV copy;
  EXPECT_TRUE(copy.empty());
  copy = w;
  EXPECT_STREQ(copy.getFieldname().c_str(), "w");
  outside(5) = 8;
  EXPECT_EQ(copy.valueDof(5), 7.0); // its own storage
  EXPECT_EQ(&copy.grid(), g.getPtr());

  copy.exchangeValues(u);
  EXPECT_EQ(u.valueDof(5), 7.0);
  EXPECT_EQ(copy.valueDof(5), 0.0);
  EXPECT_EQ(&u.grid(), g.getPtr());

  Linear f;
  u.fill(f, 0);
  for (int k = 1; k <= 12; ++k)
    EXPECT_DOUBLE_EQ(u.valueDof(k), g->getDofCoor(k, 1) + 10 * g->getDofCoor(k, 2)) << k;
  double lo, hi;
  u.minmax(lo, hi);
  EXPECT_DOUBLE_EQ(lo, 0.25);  // (0.25, 0.0)
  EXPECT_DOUBLE_EQ(hi, 10.75); // (0.75, 1.0)

  Handle_Field_prm prm(Field_prm::construct());
  prm->classname = "FieldFV";
  Handle_Field made(prm->create());
  EXPECT_STREQ(made->getInfo(), "FieldFV");
  EXPECT_EQ(made->cast2FieldFV(), made.getPtr());
}

TEST(FieldFV, PointValuesEndTheRun) {
  Handle_GridFV g = latticeGridFV("d=1 [0,1] [1:5]");
  FieldFV u(*g, "u");
  ReportCapture cap;
  Ptv0ddouble x(1);
  EXPECT_THROW(u.valuePt(x), QvException);
  EXPECT_EQ(cap.last().location, "FieldFV::valuePt");
  EXPECT_EQ(cap.last().text, "Not implemented");
  EXPECT_THROW(u.derivativePt(x), QvException);
  EXPECT_EQ(cap.last().location, "FieldFV::derivativePt");
}

// Boundary vertices take the inverse-distance mean of their boundary faces; interior vertices
// and vertices with one boundary face have none.
TEST(FieldFV, ValuesAtBoundaryVertices) {
  Handle_GridFV g = latticeGridFV("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  FieldFV u(*g, "u");
  Linear f;
  u.fill(f, 0);
  struct Case {
    double x, y;
    bool found;
    double value;
  } cases[] = {
      {0, 0, true, (0.25 + 2.5) / 2},      // corner: faces at (0.25,0) and (0,0.25)
      {0.5, 0, true, (0.25 + 0.75) / 2},   // bottom middle: (0.25,0) and (0.75,0)
      {1, 0.5, true, 1 + (2.5 + 7.5) / 2}, // right middle
      {0.5, 0.5, false, -1},               // interior
  };
  for (const Case& c : cases) {
    int v = 0;
    for (int n = 1; n <= g->getNoVertices(); ++n)
      if (g->getVertexCoor(n, 1) == c.x && g->getVertexCoor(n, 2) == c.y)
        v = n;
    ASSERT_GT(v, 0);
    double value = -1;
    EXPECT_EQ(u.getBoVertexValue(v, value), c.found) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(value, c.value) << c.x << "," << c.y;
  }
  // One dimension: one boundary face at an end point.
  Handle_GridFV line = latticeGridFV("d=1 [0,1] [1:5]");
  FieldFV w(*line, "w");
  double value = -1;
  EXPECT_FALSE(w.getBoVertexValue(1, value));
  EXPECT_EQ(value, -1);
}

TEST(FieldFV, ValuesForTheNodesOfTheFiniteElementGrid) {
  Handle_GridFV line = latticeGridFV("d=1 [0,1] [1:5]");
  FieldFV u(*line, "u");
  for (int k = 1; k <= 6; ++k)
    u.valueDof(k) = 10 * k;              // dofs 1 and 6 on the ends, dof v+1 in volume v
  EXPECT_EQ(u.getVol2ElmValue(2), 30.0); // interior: the volume's own value
  EXPECT_EQ(u.getVol2ElmValue(1), 10.0); // one boundary face: the face's value
  EXPECT_EQ(u.getVol2ElmValue(4), 60.0);

  // A constant field: the first four nodes (one per volume) take it, the others keep 0.
  Handle_GridFV g = latticeGridFV("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  FieldFV c(*g, "c");
  c.fill(3.5);
  FieldFE fe;
  c.fieldFV2FieldFE(fe);
  EXPECT_STREQ(fe.getFieldname().c_str(), "field_fe");
  ASSERT_EQ(fe.getNoValues(), 9);
  for (int n = 1; n <= 9; ++n)
    EXPECT_DOUBLE_EQ(fe.values()(n), n <= 4 ? 3.5 : 0.0) << n;
}

// A grid with more volumes than its finite-element grid has nodes: only the nodes are written.
TEST(FieldFV, ConversionWritesNoMoreValuesThanNodes) {
  Handle_GridLattice L(new GridLattice(1));
  L->scan(Is(new Is_String("d=1 [0,1] [1:3]")));
  Handle_GridFV g(new GridFV());
  fvtest::quadGridFV(*g, 2, 2); // 4 volumes
  Handle_GridFE few(new GridFE());
  *few = *L; // 3 nodes
  g->setGridFE(*few);
  FieldFV u(*g, "u");
  for (int k = 1; k <= 4; ++k)
    u.valueDof(k) = k;
  FieldFE fe;
  ReportCapture cap;
  u.fieldFV2FieldFE(fe);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.last().location, "FieldFV:: fieldFV2FieldFE");
  ASSERT_EQ(fe.getNoValues(), 3);
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(fe.values()(n), n);
}

// The stored record: read back whole, and a record of another length leaves the values alone.
TEST(FieldFV, RecordsOfAnotherLengthAreRefused) {
  Handle_GridFV g = latticeGridFV("d=1 [0,1] [1:5]");
  Handle_GridFV other = latticeGridFV("d=1 [0,1] [1:3]");
  FieldFV u(*g, "u"), small(*other, "small");
  for (int k = 1; k <= 6; ++k)
    u.valueDof(k) = k;
  small.fill(9);
  const std::string record = qvtest::unloaded(u);
  FieldFV back(*g, "back");
  back.loadData(Is(new Is_String(record.c_str())));
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(back.valueDof(k), k);

  const std::string shortRecord = qvtest::unloaded(small);
  ReportCapture cap;
  back.loadData(Is(new Is_String(shortRecord.c_str())));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "FieldFV::loadData");
  EXPECT_EQ(back.getNoValues(), 6);
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(back.valueDof(k), k);

  // The text form: grid and values.
  const std::string text = qvtest::printed(u);
  FieldFV scanned;
  scanned.scan(Is(new Is_String(text.c_str())));
  ASSERT_FALSE(scanned.empty());
  EXPECT_EQ(scanned.grid().getNoDofs(), 6);
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(scanned.valueDof(k), k);
}

TEST(FieldFV, StoredInAndReadFromDatasets) {
  for (const Format_type form : {ASCII, BINARY}) {
    ScratchDir dir;
    Handle_GridFV g = latticeGridFV("d=2 [0,2]x[0,1] [1:4]x[1:3]");
    FieldFV u(*g, "u");
    Linear f;
    u.fill(f, 0);
    FieldsFV v(*g, "v");
    v(1).fill(3);
    v(2).fill(4);
    {
      SimResFile s("fv", false);
      s.setStorageMode(form, ASCII); // finite-volume grids are stored as text
      EXPECT_EQ(SimResFile::writeField(u, s, "u", 0.5, ""), 1);
      EXPECT_EQ(SimResFile::writeFields(v, s, "v", 0.5, ""), 2);
    }
    SimResFile s("fv", false);
    // Into an empty handle: the class and the grid come from the dataset.
    Handle_Field h;
    double t = 0.5;
    String type;
    int c = 0, nc = 0;
    ASSERT_TRUE(s.read(h, "u", t, type, c, nc));
    FieldFV* r = h->cast2FieldFV();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->getNoValues(), u.getNoValues());
    EXPECT_EQ(r->grid().getNoVolumes(), 6);
    for (int k = 1; k <= u.getNoValues(); ++k) // the text form keeps 7 digits
      EXPECT_NEAR(r->valueDof(k), u.valueDof(k), form == ASCII ? 1e-5 : 0.0);
    // Into an existing field.
    FieldFV into;
    t = 0.5;
    EXPECT_TRUE(SimResFile::readField(into, s, "u", t, true));
    EXPECT_EQ(into.getNoValues(), u.getNoValues());
    // A vector field, by name and by number.
    FieldsFV w;
    t = 0.5;
    EXPECT_TRUE(SimResFile::readFields(w, s, "v", t, true));
    ASSERT_EQ(w.getNoFields(), 2);
    FieldFV m;
    w.magnitude(m);
    EXPECT_STREQ(m.getFieldname().c_str(), "magnitude_v");
    for (int k = 1; k <= m.getNoValues(); ++k)
      EXPECT_DOUBLE_EQ(m.valueDof(k), 5.0);
    Handle_Fields hv;
    String name;
    ASSERT_TRUE(s.read(hv, 2, name, t, type));
    EXPECT_STREQ(hv->getInfo(), "FieldsFV");
    // Not there.
    ReportCapture cap;
    t = 7;
    EXPECT_FALSE(SimResFile::readField(into, s, "nothing", t, true));
    EXPECT_EQ(cap.count(ReportCapture::ERROR), cap.reports().size());
    EXPECT_EQ(cap.reports()[0].text, "Could not find \"nothing\" at t=7");
  }
}

TEST(FieldsFV, ComponentsNamesAndMagnitude) {
  Handle_GridFV g = latticeGridFV("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  FieldsFV u(*g, "u");
  ASSERT_EQ(u.getNoFields(), 2);
  EXPECT_STREQ(u(1).getFieldname().c_str(), "u_1");
  EXPECT_STREQ(u(2).getFieldname().c_str(), "u_2");
  EXPECT_EQ(u.getNoValues(), 24);
  FieldFV* first = &u(1);
  u.redim(*g, 2, "u");
  EXPECT_EQ(&u(1), first); // kept and redimensioned

  Handle_GridFV line = latticeGridFV("d=1 [0,1] [1:2]"); // 3 dofs
  FieldsFV p(*line, 2, "p");
  const double a[3] = {3, 4, 0}, b[3] = {4, 0, 0};
  for (int k = 1; k <= 3; ++k) {
    p(1).valueDof(k) = a[k - 1];
    p(2).valueDof(k) = b[k - 1];
  }
  FieldFV m;
  p.magnitude(m);
  EXPECT_DOUBLE_EQ(m.valueDof(1), 5);
  EXPECT_DOUBLE_EQ(m.valueDof(2), 4);
  EXPECT_DOUBLE_EQ(m.valueDof(3), 0);
  Ptv0ddouble v;
  p.valueDof(v, 1);
  ASSERT_EQ(v.n, 2);
  EXPECT_EQ(v(1), 3);
  EXPECT_EQ(v(2), 4);

  // A finite-element field cannot be a finite-volume component: reported, the slot stays empty.
  FieldFE fe;
  ReportCapture cap;
  p.attach(fe, 2);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "FieldsFV::attach");
  EXPECT_EQ(cap.last().text, "cannot attach to a FieldFE");
  EXPECT_EQ(p.getFieldBase(2), nullptr);
  EXPECT_THROW(p.getNoValues(), QvException);
  EXPECT_EQ(cap.last().text, "field no. 2 is not ok");
}

TEST(FieldFVSmoother, ConstantCellsSmoothToTheConstantOtherGridsAreRefused) {
  ScratchDir dir; // the simulator's log
  Handle_GridFV g = latticeGridFV("d=2 [0,3]x[0,2] [1:4]x[1:3]");
  FieldFV c(*g, "c");
  c.fill(4.25);
  FieldFE fe;
  FieldFVSmoother().smooth(c, fe);
  ASSERT_EQ(fe.getNoValues(), 12);
  EXPECT_STREQ(fe.getFieldname().c_str(), "field_fe");
  for (int n = 1; n <= 12; ++n)
    EXPECT_NEAR(fe.values()(n), 4.25, 1e-13) << n;

  Handle_GridFV other(new GridFV());
  fvtest::quadGridFV(*other, 2, 2);
  other->setGridType(FV_CVFE);
  FieldFV u(*other, "u");
  ReportCapture cap;
  EXPECT_THROW(FieldFVSmoother().smooth(u, fe), QvException);
  EXPECT_EQ(cap.last().location, "FieldFVSmoother:: smooth");
  EXPECT_EQ(cap.last().text, "Not implemented");
}
