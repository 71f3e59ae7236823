// Piecewise-constant fields: element and material fields, their values at elements, points and
// centroids, the stored record in text, binary and XDR form, element means of values at
// integration points and of finite-element fields, the vector form, and the reports of misuse
// (materials that are not numbered 1, 2, ... included).
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/DerivedTestUtil.h"
#include "fem/FieldsFEatItgPt.h"
#include "fem/FieldsPiWisConst.h"
#include "fem/FiniteElement.h"

namespace {

// Linear with the constant gradient (2, 3), so the mean over an element equals the value at its
// centroid, and each gradient component is known exactly.
double planar(double x, double y, double) {
  return 1 + 2 * x + 3 * y;
}

// [0,2]x[0,1] as four triangles with the materials 1, 2, 3, 2.
void materialGrid(GridFE& g) {
  asmtest::triGrid(g, 2, 1);
  // Elements 2 and 4 share material 2, which leaves three materials for four elements. The two
  // counts differ, so the number of values alone tells a material field from an element field.
  const int m[4] = {1, 2, 3, 2};
  for (int e = 1; e <= 4; ++e)
    g.setMaterialType(e, m[e - 1]);
}

// Vec_double is indexed from 1, hence the increment before each store: the first list entry goes
// to v(1).
Vec_double values(std::initializer_list<double> l) {
  Vec_double v(static_cast<int>(l.size()));
  int i = 0;
  for (double x : l)
    v(++i) = x;
  return v;
}

} // namespace

TEST(FieldPiWisConst, ElementAndMaterialValues) {
  GridFE g;
  materialGrid(g);
  ASSERT_EQ(g.getNoMaterials(), 3);
  // With false the field holds one value per material, here 3, and an element finds its value
  // through its material number.
  FieldPiWisConst m(g, false, "m");
  EXPECT_EQ(m.getNoValues(), 3);
  EXPECT_FALSE(m.piecewiseConstOverElms());
  for (int k = 1; k <= 3; ++k)
    m.setSubDomainValue(k, 10.0 * k);
  // Expected values after the lookup by material: element 4 has material 2 and so gives 20, the
  // same as element 2.
  const double by_elm[4] = {10, 20, 30, 20};
  FiniteElement fe(g, true);
  for (int e = 1; e <= 4; ++e) {
    EXPECT_EQ(m.valueElm(e), by_elm[e - 1]);
    // valueFEM gets no element number and relies on the element fe stands on, so fe has to be
    // moved to e first.
    fe.refill(e, nullptr, true, true);
    EXPECT_EQ(m.valueFEM(fe), by_elm[e - 1]);
  }
  // Element 3 is the triangle (2, 3, 6) of the square [0.5,1]x[0,1].
  EXPECT_EQ(m.valuePt(Ptv0ddouble(0.9, 0.2)), 30.0);
  {
    // The point lies outside the grid. The field answers -99999 and adds no report of its own to
    // that of the search.
    ReportCapture search;
    EXPECT_EQ(m.valuePt(Ptv0ddouble(3.0, 0.2)), -99999.0);
    ASSERT_EQ(search.count(ReportCapture::ERROR), 1u); // the grid's point search
    EXPECT_EQ(search.last().location, "GridFE::findElmAndLocPtFE");
  }
  // The field is constant inside an element, so the derivative is zero, with one entry per space
  // dimension.
  Ptv0ddouble d = m.derivativePt(Ptv0ddouble(0.9, 0.2));
  EXPECT_EQ(d.n, 2);
  EXPECT_EQ(d(1), 0.0);
  Ptv0ddouble h;
  // In 2D the second derivatives take three entries: the two pure ones and the mixed one.
  m.hessianPt(h, Ptv0ddouble(0.9, 0.2));
  EXPECT_EQ(h.n, 3);
  EXPECT_TRUE(m.ok());

  ReportCapture cap;
  // Subdomains are numbered from 1. The refused call must leave the stored values alone, so
  // element 1 still gives 10.
  m.setSubDomainValue(0, 5.0);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "FieldPiWisConst::setSubDomainValue");
  EXPECT_EQ(cap.last().text, "subdomain=0, illegal value");
  EXPECT_EQ(m.valueElm(1), 10.0);
  Ptv0ddouble p;
  // A material may cover several elements, as material 2 does here, so a material field has no
  // single point to return: the call is reported and both coordinates become -99999.
  m.point(p, 2);
  EXPECT_EQ(cap.last().location, "FieldPiWisConst::getPt");
  EXPECT_EQ(p(1), -99999.0);
  EXPECT_EQ(p(2), -99999.0);

  FieldPiWisConst el(g, true, "el");
  // Only element 3 is set. The minimum of 0 below shows that the values of a new field start at
  // zero.
  el.setValueElm(3, 4.5);
  EXPECT_EQ(el.valueElm(3), 4.5);
  const Ptv0ddouble c = el.getPt(3), want = g.getGlobalCentroid(3);
  EXPECT_NEAR(c(1), want(1), 1e-15);
  EXPECT_NEAR(c(2), want(2), 1e-15);
  double lo = 0, hi = 0;
  el.minmax(lo, hi);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 4.5);
  // The two reports are those of setSubDomainValue and point on the material field; the element
  // field added none.
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u);
}

TEST(FieldPiWisConst, LengthOfTheGivenValuesDecidesTheKind) {
  GridFE g;
  materialGrid(g);
  struct Case {
    Vec_double v;
    bool over_elms;
    bool reported;
  };
  // For 4 elements and 3 materials, length 4 makes an element field and length 3 a material field.
  // Length 5 fits neither and is reported, and the field then does not count as an element field.
  const Case cases[] = {{values({1, 2, 3, 4}), true, false},
                        {values({1, 2, 3}), false, false},
                        {values({1, 2, 3, 4, 5}), false, true}};
  for (const Case& c : cases) {
    ReportCapture cap;
    FieldPiWisConst f(g, c.v, "f");
    EXPECT_EQ(f.piecewiseConstOverElms(), c.over_elms) << c.v.size();
    EXPECT_EQ(cap.count(ReportCapture::ERROR), c.reported ? 1u : 0u) << c.v.size();
    if (c.reported) {
      EXPECT_EQ(cap.last().location, "FieldPiWisConst::reallocate(grid,values,name)");
    }
    // The given values are kept in every case.
    ASSERT_EQ(f.getNoValues(), c.v.size());
    EXPECT_EQ(f.valuePoint(c.v.size()), c.v(c.v.size()));
  }
}

TEST(FieldPiWisConst, MaterialsNotNumberedOneTwoThree) {
  // Materials 1 and 3: two materials, but the number 3 has no value.
  GridFE g;
  asmtest::triGrid(g, 1, 1);
  g.setMaterialType(2, 3);
  ASSERT_EQ(g.getNoMaterials(), 2);
  FieldPiWisConst m(g, false, "m");
  m.setSubDomainValue(1, 1.5);
  // The index 2 is accepted because there are two values, although no element has material 2.
  // Element 2 asks for number 3, beyond the last value, and gets -99999 with a report naming
  // element and material.
  m.setSubDomainValue(2, 2.5);
  EXPECT_EQ(m.valueElm(1), 1.5);
  ReportCapture cap;
  EXPECT_EQ(m.valueElm(2), -99999.0);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "FieldPiWisConst::valueElm");
  EXPECT_NE(cap.last().text.find("element 2 has material 3"), std::string::npos);
}

TEST(FieldPiWisConst, StoredRecordRoundTrips) {
  GridFE g;
  materialGrid(g);
  struct Form {
    Format_type format;
    bool xdr;
  };
  for (const bool over_elms : {true, false})
    for (const Form form : {Form{ASCII, false}, Form{BINARY, false}, Form{BINARY, true}}) {
      FieldPiWisConst f(g, over_elms, "f");
      // Values such as 1/3 have no finite decimal or binary form, so the text record may differ by
      // rounding while both binary forms must return the very same bits.
      for (int i = 1; i <= f.getNoValues(); ++i)
        f.valuePoint(i) = 1.0 / (i + 2);
      // The streams use the bare name rec and the file is then read under dir, so the scratch
      // directory must stay the working directory until the record is loaded.
      qvtest::ScratchDir dir("piwis");
      {
        Os os(String("rec"), form.format, NEWFILE, form.xdr);
        f.unloadData(os);
        // Closed before the file is read back, so that the whole record is on disk.
        os->close();
      }
      const std::string bytes = qvtest::readFile(dir.file("rec"));
      const std::string heading = over_elms ? "FieldPiWisConst, the elements are the subdomains"
                                            : "FieldPiWisConst, 3 subdomains in the grid";
      EXPECT_NE(bytes.find(heading), std::string::npos) << bytes;
      FieldPiWisConst r(g, !over_elms, "r"); // the other kind: the record decides
      // Opened as ASCII even for the binary records: the reader learns the binary form from the
      // record itself, and only XDR has to be announced.
      Is is(String("rec"), ASCII, INFILE, form.xdr);
      r.loadData(is);
      EXPECT_EQ(r.piecewiseConstOverElms(), over_elms);
      ASSERT_EQ(r.getNoValues(), f.getNoValues());
      for (int i = 1; i <= f.getNoValues(); ++i)
        EXPECT_NEAR(r.valuePoint(i), f.valuePoint(i), form.format == ASCII ? 1e-6 : 0.0);
    }
}

TEST(FieldPiWisConst, RecordOfAnotherLengthAndAsManyMaterialsAsElements) {
  GridFE g;
  asmtest::triGrid(g, 1, 1);
  // A length of 2 now fits both counts, so the length cannot decide the kind.
  g.setMaterialType(2, 2); // two elements, two materials
  FieldPiWisConst el(g, true, "el");
  el.setValueElm(1, 3.0);
  el.setValueElm(2, 4.0);
  // One value per element: the record reads back as an element field.
  FieldPiWisConst r(g, true, "r");
  r.loadData(Is(qvtest::unloaded(el).c_str()));
  EXPECT_TRUE(r.piecewiseConstOverElms());
  EXPECT_EQ(r.valueElm(2), 4.0);
  EXPECT_TRUE(r.ok());

  // Three values fit neither count: reported, the field keeps its values.
  GridFE big;
  materialGrid(big);
  FieldPiWisConst three(big, false, "three");
  const std::string record = qvtest::unloaded(three);
  ReportCapture cap;
  r.loadData(Is(record.c_str()));
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "FieldPiWisConst::scan");
  // The text is compared literally, with the run of blanks and the line break inside it.
  EXPECT_EQ(cap.last().text, "wrong no of numbers, 3 domains, expected 2 (# subdomains)          "
                             "  \nor 2 (# elements)");
  // These are the values of the first load: the refused record changed neither length nor content.
  EXPECT_EQ(r.getNoValues(), 2);
  EXPECT_EQ(r.valueElm(1), 3.0);
}

TEST(FieldPiWisConst, ElementMeansOfFieldsAndPointValues) {
  GridFE g;
  asmtest::quadGrid(g, 3, 2);
  FieldFE u(g, "u");
  dertest::fillNodes(u, planar);
  FieldPiWisConst c;
  // The empty field takes its grid from u and becomes an element field.
  c = u;
  ASSERT_TRUE(c.piecewiseConstOverElms());
  for (int e = 1; e <= g.getNoElms(); ++e) {
    const Ptv0ddouble x = g.getGlobalCentroid(e);
    EXPECT_NEAR(c.valueElm(e), planar(x(1), x(2), 0), 1e-13) << e;
  }
  // Gradient (2, 3) at the four Gauss points of each square: their mean.
  FieldsFEatItgPt grad("grad");
  grad.gradient(u, GAUSS_POINTS, 0, nullptr, 1.0, -99999, false);
  ASSERT_EQ(grad.getNoItgPts(), 4);
  FieldPiWisConst gy(g, true, "gy");
  // The second argument picks the component: 2 is the y-derivative, 3 everywhere for the planar
  // function.
  gy.fill(grad, 2);
  for (int e = 1; e <= g.getNoElms(); ++e)
    EXPECT_NEAR(gy.valueElm(e), 3.0, 1e-12);

  // One point and one component per element: the stored values themselves.
  GridFE t;
  asmtest::triGrid(t, 2, 2);
  FieldFE w(t, "w");
  // The square term makes the x-derivative vary over the grid, so a value stored at the wrong
  // element would show; a planar field would hide it.
  dertest::fillNodes(w, [](double x, double y, double) { return x * x + y; });
  FieldsFEatItgPt one("one");
  one.gradient(w, GAUSS_POINTS, -1, nullptr, 1.0, -99999, false);
  ASSERT_EQ(one.getNoItgPts(), 1);
  FieldPiWisConst gx(t, true, "gx");
  // The mean of a single point is that point's value, hence the exact comparison.
  gx.fill(one, 1);
  for (int e = 1; e <= t.getNoElms(); ++e)
    EXPECT_EQ(gx.valueElm(e), one.value(e, 1, 1));
}

TEST(FieldsPiWisConst, ComponentsFromAGridAndFromPointValues) {
  GridFE g;
  asmtest::triGrid(g, 2, 2);
  FieldsPiWisConst k(g, true, "k");
  // The number of components follows the space dimension, 2. With 8 triangles that makes 16 values
  // in all.
  ASSERT_EQ(k.getNoFields(), 2);
  EXPECT_EQ(k(1).getFieldname(), "k_1");
  EXPECT_EQ(k(2).getFieldname(), "k_2");
  EXPECT_TRUE(k(2).piecewiseConstOverElms());
  EXPECT_EQ(k.getNoValues(), 16);
  EXPECT_TRUE(k.ok());

  FieldFE u(g, "u");
  dertest::fillNodes(u, planar);
  FieldsFEatItgPt grad("grad");
  grad.gradient(u, GAUSS_POINTS, 0, nullptr, 1.0, -99999, false);
  // Made with three components on purpose: fill has to resize to the two that grad stores.
  FieldsPiWisConst gp(3, "gp");
  gp.fill(grad); // two stored components: two element fields
  ASSERT_EQ(gp.getNoFields(), 2);
  Ptv0ddouble v;
  gp.valueElm(v, 5);
  ASSERT_EQ(v.n, 2);
  EXPECT_NEAR(v(1), 2.0, 1e-12);
  EXPECT_NEAR(v(2), 3.0, 1e-12);
  gp.valuePt(v, Ptv0ddouble(0.3, 0.6));
  EXPECT_NEAR(v(2), 3.0, 1e-12);
  ReportCapture cap;
  gp.valuePt(v, Ptv0ddouble(-1.0, 0.6));
  EXPECT_EQ(v(1), -99999.0);
  EXPECT_EQ(cap.last().location, "GridFE::findElmAndLocPtFE");
  // The wrong length is reported, yet the components that exist are still stored: k(2) gives 2.0
  // at element 1 and the third entry is dropped.
  k.setValueElm(1, Ptv0ddouble(1.0, 2.0, 3.0));
  EXPECT_EQ(cap.last().location, "FieldsPiWisConst::setValueElm");
  EXPECT_EQ(cap.last().text, "input vector has length 3 while there are 2 field components");
  EXPECT_EQ(k(2).valueElm(1), 2.0);
  // Only piecewise-constant fields can be components, so a FieldFE is refused with a report.
  k.attach(u, 1);
  EXPECT_EQ(cap.last().location, "FieldsPiWisConst::attach");
  EXPECT_EQ(cap.last().text, "cannot attach to a FieldFE");
  FieldsPiWisConst empty;
  EXPECT_FALSE(empty.ok());
  EXPECT_EQ(cap.last().text, "redim has not been called");
  // One report each from the point search, setValueElm, attach and the ok call on the empty field.
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 4u);
}

TEST(FieldPiWisConst, CopyIsRefused) {
  GridFE g;
  asmtest::triGrid(g, 1, 1);
  FieldPiWisConst f(g, true, "f");
  ReportCapture cap;
  // The copy constructor reports first and then throws, so the capture holds its location after
  // the exception is caught.
  EXPECT_THROW(FieldPiWisConst copy(f), QvException);
  EXPECT_EQ(cap.last().location, "FieldPiWisConst::copy-constructor");
}
