/*
 * Checks the dense double vector against values small enough to work out by hand: norms, fills,
 * sums, random entries, printing and Matlab files. Entries are numbered from 1 throughout. Where a
 * call is expected to complain, a ReportCapture is created first, so the report can be compared as
 * text instead of ending the test. The file tests write into their own scratch directory, and what
 * one call saves or prints is read back by its counterpart.
 */
#include <gtest/gtest.h>

#include "LaTestUtil.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/Vec.h"

namespace {

Vec_double vecOf(const std::vector<double>& v) {
  return latest::vec<Vec_double>(v);
}

TEST(Vec, NormTable) {
  // Despite its name, zero holds (1, 1), so the differences below are a - zero = (2, 3) and not a
  // itself.
  const Vec_double a = vecOf({3, 4}), b = vecOf({-7, 2}), zero = vecOf({1, 1});
  struct Case {
    const Vec_double* v;
    Norm_type t;
    double expect;
  } cases[] = {
      {&a, l1, 7.0},   {&a, L1, 3.5},   {&a, l2, 5.0}, {&a, L2, std::sqrt(12.5)},
      {&a, Linf, 4.0}, {&b, Linf, 7.0}, {&b, l1, 9.0}, {&a, Norm_type(9), 0.0},
  };
  // The capital L1 and L2 average over the length: for (3, 4), L1 is 7/2 = 3.5 and L2 is
  // sqrt(25/2). An unknown norm type gives 0.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(c.v->norm(c.t), c.expect) << int(c.t);
  EXPECT_DOUBLE_EQ(a.normDiff(zero, l2), std::sqrt(4.0 + 9.0));
  EXPECT_DOUBLE_EQ(a.normDiff(zero, Linf), 3.0);
  EXPECT_EQ(Vec_double().norm(l2), 0.0);
  EXPECT_DOUBLE_EQ(a.inner(b), -21.0 + 8.0);
  EXPECT_EQ(a.getWork(NORM_WORK), 0);
  ReportCapture cap;
  EXPECT_EQ(a.getWork(VectorWork(3)), 0);
  EXPECT_EQ(cap.last().text, "Wrong work_tp : 3");
}

TEST(Vec, FillBetweenTwoValues) {
  Vec_double v(5);
  // Both ends are included, so five entries have four steps of 1/4.
  v.fill(0.0, 1.0);
  for (int i = 1; i <= 5; ++i)
    EXPECT_DOUBLE_EQ(v(i), 0.25 * (i - 1));
  ReportCapture cap;
  Vec_double one(1);
  // One entry leaves no step to divide by; the call reports this and the entry ends up with the
  // stop value.
  one.fill(2.0, 3.0);
  EXPECT_EQ(cap.last().location, "Vec(double)::fill(start,stop)");
  EXPECT_EQ(cap.last().text, "Array has length 1<2, fill algorithm fails");
  EXPECT_EQ(one(1), 3.0);
}

TEST(Vec, ArithmeticAndSizeChecks) {
  Vec_double x = vecOf({1, 2, 3}), y = vecOf({1, 1, 1}), v(3);
  v.fill(1.0);
  // The second vector is raised to the power before scaling: 1 + 0.5 * 3^2 = 5.5 in entry 3.
  v.add(x, 2, 0.5);
  EXPECT_EQ(v(3), 1.0 + 4.5);
  v.add(x, '-', y);
  EXPECT_EQ(v(3), 2.0);
  v.add(2.0, x, 3.0, y);
  EXPECT_EQ(v(1), 5.0);
  ReportCapture cap;
  Vec_double shortv(2);
  shortv.fill(9.0);
  // Both operands are checked and reported separately, and the target keeps its 9.0.
  shortv.add(x, y);
  EXPECT_EQ(cap.reports()[0].text, "a.length=2 != b.length=3");
  EXPECT_EQ(cap.reports()[1].text, "a.length=2 != c.length=3");
  EXPECT_EQ(shortv(1), 9.0);
}

TEST(Vec, RandomizeIsReproducible) {
  Vec_double a(6), b(6), c(6);
  a.randomize(0, 1, 7);
  b.randomize(0, 1, 7);
  // The seed 7.9 must act as 7, its fraction dropped, so c repeats the sequence of a.
  c.randomize(0, 1, 7.9);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(a(i), b(i));
    EXPECT_EQ(a(i), c(i));
    EXPECT_GT(a(i), 0.0);
    EXPECT_LT(a(i), 1.0);
  }
  // First draw from state 7: (8121*7 + 28411) mod 134456 = 85258.
  EXPECT_DOUBLE_EQ(a(1), 85258.0 / 134456.0);
}

TEST(Vec, MatlabSaveAndLoad) {
  qvtest::ScratchDir dir;
  const std::string file = dir.file("vec_save.m");
  Vec_double v = vecOf({1.5, -2.25, 1.0 / 3.0});
  v.save(file.c_str(), "v");
  std::ifstream f(file);
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_EQ(s.str(), "datatype = 'real';\n\nlength = 3;\n\nv = zeros(length,1);\n\n% Data: \n\n"
                     "v(1) =          1.5;\nv(2) =        -2.25;\nv(3) = 0.3333333333;\n");
  Vec_double w;
  w.load(file.c_str(), "v");
  ASSERT_EQ(w.size(), 3);
  // The file holds ten significant digits, so 1/3 comes back only to about that accuracy, while
  // -2.25 is exact.
  EXPECT_NEAR(w(3), 1.0 / 3.0, 1e-10);
  EXPECT_EQ(w(2), -2.25);

  std::string text = s.str();
  // Relabelling the third entry as 4 makes the index in the file disagree with the loader's own
  // count of 3.
  text.replace(text.find("v(3)"), 4, "v(4)");
  std::ofstream(file) << text;
  ReportCapture cap;
  w.load(file.c_str(), "v");
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "Can not read matlab file, external = 4, internal = 3");
  std::remove(file.c_str());
}

TEST(Vec, MakeItSimilar) {
  Vec_double v(4);
  Handle_Vector_double h;
  EXPECT_TRUE(v.makeItSimilar(h));
  EXPECT_EQ(h->getNoEntries(), 4);
  // The handle already holds a vector of length 4 from the first call, so nothing has to be made
  // anew.
  EXPECT_FALSE(v.makeItSimilar(h));
}

} // namespace

#include "bt/Is.h"
#include "bt/Os.h"

namespace {

TEST(Vec, PrintScanAndBorrowing) {
  Vec_double v = latest::vec<Vec_double>({1.5, 2, -3});
  const std::string text = qvtest::printed(v, "x", 2);
  EXPECT_EQ(text,
            "\n[3]  x $  \n  (1)= 1.500000e+00    (2)= 2.000000e+00  \n  (3)=-3.000000e+00  \n");
  Is is(text.c_str());
  Vec_double w;
  w.scan(is);
  EXPECT_EQ(latest::values(w), (std::vector<double>{1.5, 2, -3}));

  double data[4] = {0, 10, 20, 30};
  Vec_double b(data, 3, 1); // entry i is data[i]
  EXPECT_EQ(b(1), 10.0);
  // The vector works on the caller's array, so doubling it turns data[3] from 30 into 60.
  b.mult(2.0);
  EXPECT_EQ(data[3], 60.0);
}

} // namespace

namespace {

TEST(Vec, MatlabLoadOfATruncatedFileKeepsWhatIsThere) {
  qvtest::ScratchDir dir;
  const std::string file = dir.file("vec_short.m");
  std::ofstream(file) << "datatype = 'real';\n\nlength = 2000000000;\n\nv = zeros(length,1);\n\n"
                         "% Data: \n\nv(1) = 4;\nv(2) = 5;\n";
  ReportCapture cap;
  Vec_double w;
  w.load(file.c_str(), "v");
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  // The announced length far exceeds the data; the loaded vector must end with the two entries
  // read, not the announced size.
  EXPECT_EQ(cap.last().text, "the file ends after 2 of 2000000000 entries");
  EXPECT_EQ(latest::values(w), (std::vector<double>{4, 5}));
  std::remove(file.c_str());
}

} // namespace

#include "la/Mat.h"

namespace {

TEST(Vec, ArgumentOfAnotherFormatIsACastFailure) {
  // A matrix product with a vector that is not dense is reported and computes nothing.
  Mat_double a(1, 1);
  a(1, 1) = 2.0;
  Vec_double y(1);
  y(1) = 7.0;
  class Other : public Vec_double {
  public:
    // VecSimplest is a virtual base, so this most derived class has to construct it itself.
    Other() : VecSimplest<double>(1), Vec_double() {}
    Vec_double* cast2Vec_double() const override { return nullptr; }
    const char* getInfo() const override { return "Other"; }
  } x;
  ReportCapture cap;
  a.prod(x, y);
  ASSERT_EQ(cap.count(ReportCapture::ERROR_RET), 1u);
  EXPECT_EQ(cap.last().location, "macro CAST_REF");
  // The line number is left out of the comparison, so edits to Mat.cpp don't break the test.
  EXPECT_NE(cap.last().text.find("File Mat.cpp, line "), std::string::npos);
  EXPECT_NE(cap.last().text.find("cannot cast reference of type Other to Vec_double"),
            std::string::npos);
  EXPECT_EQ(y(1), 7.0);
}

} // namespace
