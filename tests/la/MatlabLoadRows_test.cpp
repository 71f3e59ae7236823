// A sparse load of the largest row count, whose row after the last cannot be numbered, is refused
// whatever the memory; the matrix stays as it was. (Row counts the memory cannot back are in
// MatlabLoadStorages_test.)
#include <gtest/gtest.h>

#include "LaTestUtil.h"
#include "bt/ReportCapture.h"
#include "la/MatSparse.h"

TEST(MatSparse, MatlabLoadOfRowsThatCannotBeNumberedIsRefused) {
  qvtest::ScratchDir dir;
  qvtest::writeFile("small.m", latest::matlabScript("nrows = 3; ncolumns = 2;", "A(3,2) = 7;"));
  qvtest::writeFile("big.m",
                    latest::matlabScript("nrows = 2147483647; ncolumns = 2;", "A(1,1) = -1;"));
  MatSparse_double s;
  s.load("small.m", "A");
  ReportCapture cap;
  s.load("big.m", "A");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "a 2147483647 x 2 matrix has more rows than a MatSparse_double can "
                             "number (at most 2147483646); the matrix is not changed");
  EXPECT_EQ(s.getNoRows(), 3);
  EXPECT_EQ(s.getNoNonzeroes(), 1);
  EXPECT_EQ(s(3, 2), 7.0);
}
