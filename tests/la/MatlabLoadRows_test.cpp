// A sparse load whose row count the file does not back (a large size line, or one entry far
// down) is refused with a report instead of allocating gigabytes of row starts; the largest row
// count, whose row after the last cannot be numbered, is refused too. The matrix stays as it was.
#include <gtest/gtest.h>

#include "LaTestUtil.h"
#include "bt/ReportCapture.h"
#include "la/MatSparse.h"

TEST(MatSparse, MatlabLoadOfUnbackedRowsIsRefused) {
  qvtest::ScratchDir dir;
  const latest::UnbackedLoad cases[] = {
      {"nrows = 2147483646; ncolumns = 2;", "A(1,1) = -1;",
       "a 2147483646 x 2 matrix from 1 entries: the file does not back the 17179869196 bytes a "
       "MatSparse_double stores for it; the matrix is not changed"},
      {"nrows = 2147483647; ncolumns = 2;", "A(1,1) = -1;",
       "a 2147483647 x 2 matrix from 1 entries: the file does not back its 2147483647 rows; the "
       "matrix is not changed"},
      {"nrows = 1; ncolumns = 1;", "A(20000000,1) = 1;",
       "a 20000000 x 1 matrix from 1 entries: the file does not back the 160000028 bytes a "
       "MatSparse_double stores for it; the matrix is not changed"},
  };
  qvtest::writeFile("small.m", latest::matlabScript("nrows = 3; ncolumns = 2;", "A(3,2) = 7;"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sizes);
    qvtest::writeFile("big.m", latest::matlabScript(c.sizes, c.entry));
    MatSparse_double s;
    s.load("small.m", "A");
    ReportCapture cap;
    s.load("big.m", "A");
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, c.report);
    EXPECT_EQ(s.getNoRows(), 3);
    EXPECT_EQ(s.getNoNonzeroes(), 1);
    EXPECT_EQ(s(3, 2), 7.0);
  }
}
