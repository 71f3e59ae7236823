/*
 * Exercises the parameter objects that describe a matrix or a vector, from filling them to
 * building what they describe. Fields are set by hand, copied from another object or scanned from
 * a menu; validity, comparison and printed text are checked on the result, and create turns the
 * storage name into an object held by a handle. Expected failures are read from a ReportCapture,
 * which has to exist before the failing call. The class that construct() hands out is state of the
 * whole process, so the test that replaces it also puts it back.
 */
#include <gtest/gtest.h>

#include "LaTestUtil.h"

#include <string>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "la/Matrix.h"
#include "la/Matrix_prm.h"
#include "la/Vector.h"
#include "la/Vector_prm.h"

namespace {

// The 2 x 2 diagonal pattern in compressed rows, counted from 1: row i owns the entries irow(i) to
// irow(i + 1) - 1, so row 1 holds entry 1 in column 1 and row 2 holds entry 2 in column 2. irow(3)
// = 3 closes the last row. Each call makes a new object, which the caller puts in a handle.
SparseDS* pattern2() {
  SparseDS* p = new SparseDS(2, 2);
  p->irow(1) = 1;
  p->irow(2) = 2;
  p->irow(3) = 3;
  p->jcol(1) = 1;
  p->jcol(2) = 2;
  return p;
}

// The missing pattern gives three reports in this order, and none of them ends the assignment: the
// storage name still arrives in the target.
TEST(Matrix_prm, AssignmentFromSparseWithoutPattern) {
  Matrix_prm_double from, to;
  from.storage = "MatSparse";
  ReportCapture cap;
  to = from;
  ASSERT_EQ(cap.reports().size(), 3u);
  EXPECT_EQ(cap.reports()[0].text, "sparse_adrs is not initialized");
  EXPECT_EQ(cap.reports()[1].text, "The specified parameter object is not ok.");
  EXPECT_EQ(cap.reports()[2].text, "The specified parameter object has empty sparse_adrs handle");
  EXPECT_EQ(to.storage, String("MatSparse"));
}

// The patterns of a and c have the same indices but are two objects, and that alone makes a and c
// unequal. b shares a's pattern, so the later difference can come only from the threshold.
TEST(Matrix_prm, InequalityComparesPatternsByObject) {
  Matrix_prm_double a, b, c;
  a.storage = b.storage = c.storage = "MatSparse";
  Handle_SparseDS shared(pattern2());
  a.sparse_adrs = shared;
  b.sparse_adrs = shared;
  c.sparse_adrs.rebind(pattern2());
  EXPECT_FALSE(a != b);
  EXPECT_TRUE(a != c);
  b.threshold = 1e-10;
  EXPECT_TRUE(a != b);
}

class MyPrm : public Matrix_prm_double {
public:
  // Gives a new object with default fields, not a copy of this one's values.
  Matrix_prm_double* clone() const override { return new MyPrm(); }
};

TEST(Matrix_prm, ReplaceableMaster) {
  MyPrm* mine = new MyPrm();
  Matrix_prm_double::registerPrmSubclass(*mine);
  Handle_Matrix_prm_double p(Matrix_prm_double::construct());
  EXPECT_NE(dynamic_cast<MyPrm*>(p.getPtr()), nullptr);
  // Without this call construct() would go on giving MyPrm objects to whatever runs later in the
  // same process.
  Matrix_prm_double::unregisterPrmSubclass();
  Handle_Matrix_prm_double q(Matrix_prm_double::construct());
  EXPECT_EQ(dynamic_cast<MyPrm*>(q.getPtr()), nullptr);
  EXPECT_EQ(q->storage, String("MatBand"));
}

// The number of nonzeroes is never set here; the printed 2 comes from the pattern, whose last row
// ends at entry 2.
TEST(Matrix_prm, PrintText) {
  Matrix_prm_double p;
  p.storage = "MatSparse";
  p.nrows = p.ncolumns = 2;
  p.sparse_adrs.rebind(pattern2());
  p.threshold = 0.5;
  EXPECT_EQ(qvtest::printed(p), "\n  Coefficient matrix parameters (class Matrix_prm(Type)):\n"
                                "    storage         = MatSparse\n"
                                "    symm_storage    = false\n"
                                "    no of rows      = 2\n"
                                "    no of columns   = 2\n"
                                "    pivot_allowed   = false\n"
                                "    no of nonzeroes = 2\n"
                                "    AMD algorithm   = 0\n"
                                "    threshold value = 0.5\n");
}

// Parameters made from a matrix take the vector's length from its columns, as x in A x needs.
// Without a length they are not ok.
TEST(Vector_prm, FillOkAndPrint) {
  Matrix_prm_double m;
  m.ncolumns = 7;
  Vector_prm_double v(m);
  EXPECT_EQ(v.nentries, 7);
  EXPECT_TRUE(v.ok());
  Handle_Vector_double h(v.create());
  EXPECT_EQ(h->getNoEntries(), 7);
  Vector_prm_double w;
  EXPECT_FALSE(w.ok());
  EXPECT_TRUE(w != v);
  w = v;
  EXPECT_FALSE(w != v);
  EXPECT_EQ(qvtest::printed(v),
            "Vector_prm(Type),\n>storage     = Vec \n>nentries    = 7 \n>null_vector = false \n"
            ">index_set_storage = is empty\n>nsd        =0 \n> index_set_string = is empty \n"
            ">maxoffset = 0 \n>divisions =is empty \n>base       =is empty \n");
}

} // namespace

#include "bt/RunSettings.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {

TEST(Matrix_prm, MenuAndScan) {
  latest::FakeCommandLine commandLine;
  ReportCapture cap;
  {
    MenuSystem menu;
    menu.init("Test", "TEST");
    Matrix_prm_double::defineStatic(menu, 1);
    Matrix_prm_double p;
    // Scanned before any answer is set, so p receives the menu's defaults; the second scan then
    // has to overwrite them.
    p.scan(menu);
    EXPECT_EQ(p.storage, String("MatBand"));
    EXPECT_EQ(p.threshold, -1.0);
    menu.set("matrix type", "MatSparse");
    menu.set("symmetric storage", "true");
    menu.set("threshold value", "1e-10");
    menu.set("reordering algorithm", "4");
    p.scan(menu);
    EXPECT_EQ(p.storage, String("MatSparse"));
    EXPECT_TRUE(p.symm_storage);
    EXPECT_FALSE(p.pivot_allowed);
    EXPECT_EQ(p.threshold, 1e-10);
    EXPECT_EQ(p.amd_algorithm, 4);
  }
  // Counted after the inner block, so an error reported while the menu is destroyed is included.
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 0u);
}

TEST(Matrix_prm, PrintTextOfTheBandAndOffsetForms) {
  Matrix_prm_double p;
  p.nrows = p.ncolumns = 4;
  p.bandwidth = 2;
  // The search text spans two lines, so the bandwidth has to follow the pivoting line directly.
  EXPECT_NE(qvtest::printed(p).find("    pivot_allowed   = false\n    bandwidth       = 2\n"),
            std::string::npos);
  p.storage = "MatStructSparse";
  p.no_of_diagonals = 3;
  p.offsets.redim(3);
  p.offsets(1) = -1;
  p.offsets(2) = 0;
  p.offsets(3) = 1;
  const std::string t = qvtest::printed(p);
  EXPECT_NE(t.find("    no of diagonals = 3\n"), std::string::npos);
  EXPECT_NE(t.find("offset values:"), std::string::npos);
  const std::string last = "\n    threshold value = -1\n";
  ASSERT_GT(t.size(), last.size());
  // Compared at the very end of the text: nothing may be printed after the threshold.
  EXPECT_EQ(t.substr(t.size() - last.size()), last);
}

} // namespace

namespace {

// Every storage name the menu offers builds a matrix, empty and from the parameters; a name
// outside the list is fatal and the report lists the legal names.
TEST(Matrix_prm, EveryListedStorageIsCreated) {
  const StringList& names = Matrix_prm_double::hierStatic();
  ASSERT_GT(names.size(), 0);
  for (int i = 1; i <= names.size(); ++i) {
    Matrix_prm_double p;
    // The fields of the different forms are all filled for every name, so each storage finds the
    // ones it needs: the order, a sparse pattern, and offsets whose number agrees with
    // no_of_diagonals.
    p.storage = names(i);
    p.nrows = p.ncolumns = 2;
    p.sparse_adrs.rebind(pattern2());
    p.no_of_diagonals = 3; // the structured sparse form: three diagonals
    p.offsets.redim(3);
    p.offsets(1) = -1;
    p.offsets(2) = 0;
    p.offsets(3) = 1;
    Handle_Matrix_double made(p.create()), empty(p.createEmpty());
    EXPECT_TRUE(made.ok()) << names(i).c_str();
    EXPECT_TRUE(empty.ok()) << names(i).c_str();
    if (!(names(i) == "MatEBE")) { // sized by its element matrices, not by the parameters
      EXPECT_EQ(made->getNoRows(), 2) << names(i).c_str();
    }
    // Equal info strings tie the empty matrix to the same storage as the full one.
    EXPECT_STREQ(made->getInfo(), empty->getInfo());
  }
  Matrix_prm_double p;
  p.storage = "NoSuchStorage";
  ReportCapture cap;
  EXPECT_THROW(p.create(), QvException);
  EXPECT_THROW(p.createEmpty(), QvException);
  ASSERT_EQ(cap.count(ReportCapture::FATAL), 2u);
  // Built from the same list the factory offers, so a storage added there does not break the
  // expected text.
  const std::string legal = std::string("\nLegal names are:\n") + validationString(names).c_str();
  EXPECT_EQ(cap.reports()[0].location, "Matrix(Type)::create");
  EXPECT_EQ(cap.reports()[0].text,
            "The matrix storage scheme is not impl. (class \"NoSuchStorage\")" + legal);
  EXPECT_EQ(cap.reports()[1].location, "Matrix(Type)::createEmpty");
}

TEST(Vector_prm, EveryListedStorageIsCreated) {
  const StringList& names = Vector_prm_double::hierStatic();
  ASSERT_GT(names.size(), 0);
  for (int i = 1; i <= names.size(); ++i) {
    if (!(names(i) == "Vec"))
      continue; // the multi-index forms need their index layout as well
    Vector_prm_double p;
    p.storage = names(i);
    p.nentries = 3;
    Handle_Vector_double v(p.create());
    EXPECT_TRUE(v.ok()) << names(i).c_str();
  }
  Vector_prm_double p;
  p.storage = "NoSuchStorage";
  ReportCapture cap;
  EXPECT_THROW(p.create(), QvException);
  ASSERT_EQ(cap.count(ReportCapture::FATAL), 1u);
  EXPECT_EQ(cap.last().location, "Vector_prm(Type)::create");
  EXPECT_EQ(cap.last().text, std::string("storage type \"NoSuchStorage\" not impl.\nLegal names "
                                         "are:\n") +
                                 validationString(names).c_str());
}

} // namespace
