// The Matlab-script load into every storage: what a storage holds for the file must be backed by
// the file's entries (a band, a diagonal count or a row count that a few entries ask for is
// refused before anything is allocated), and a load that fails, refused or out of memory, leaves
// the matrix as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LaTestUtil.h"
#include "bt/ReportCapture.h"
#include "la/Mat.h"
#include "la/MatBand.h"
#include "la/MatDiag.h"
#include "la/MatSparse.h"
#include "la/MatStructSparse.h"
#include "la/MatTri.h"
#include "la/Vec.h"

namespace {

std::unique_ptr<Matrix_double> make(const std::string& storage) {
  if (storage == "Mat")
    return std::make_unique<Mat_double>();
  if (storage == "MatBand")
    return std::make_unique<MatBand_double>();
  if (storage == "MatStructSparse")
    return std::make_unique<MatStructSparsedouble>();
  if (storage == "MatTri")
    return std::make_unique<MatTri_double>();
  if (storage == "MatDiag")
    return std::make_unique<MatDiag_double>();
  return std::make_unique<MatSparse_double>();
}

const char* const storages[] = {"Mat",    "MatBand", "MatStructSparse",
                                "MatTri", "MatDiag", "MatSparse"};

// A Matlab script of A from its entries (row, column, value).
struct Entry {
  int i, j;
  double v;
};
std::string script(int n, const std::vector<Entry>& entries) {
  std::string s = "datatype = 'real';\nnrows = " + std::to_string(n) +
                  "; ncolumns = " + std::to_string(n) +
                  "; \nnentries = " + std::to_string(entries.size()) +
                  "; \nA = spalloc(nrows,ncolumns,nentries);\n% Data: \n";
  for (const Entry& e : entries)
    s += "A(" + std::to_string(e.i) + "," + std::to_string(e.j) + ") = " + std::to_string(e.v) +
         ";\n";
  return s;
}

// The n x n tridiagonal matrix with 4 on the diagonal, -1 beside it (only the diagonal when
// diagonal is set), as entries, and its product with x(i) = i worked out by hand.
std::vector<Entry> tridiagonal(int n, bool diagonal) {
  std::vector<Entry> e;
  for (int i = 1; i <= n; ++i) {
    e.push_back({i, i, 4.0});
    if (!diagonal && i < n) {
      e.push_back({i, i + 1, -1.0});
      e.push_back({i + 1, i, -1.0});
    }
  }
  return e;
}
std::vector<double> tridiagonalTimesIndex(int n, bool diagonal) {
  std::vector<double> y;
  for (int i = 1; i <= n; ++i)
    y.push_back(4.0 * i - (diagonal ? 0.0 : (i > 1 ? i - 1.0 : 0.0) + (i < n ? i + 1.0 : 0.0)));
  return y;
}

std::vector<double> productWithIndex(const Matrix_double& a) {
  Vec_double x(a.getNoColumns()), y(a.getNoRows());
  for (int i = 1; i <= x.size(); ++i)
    x(i) = i;
  a.prod(x, y);
  return latest::values(y);
}

} // namespace

TEST(MatlabLoad, EveryStorageLoadsAScriptOverAnotherMatrixAndMultipliesAsTheEntriesSay) {
  qvtest::ScratchDir dir;
  for (const char* storage : storages) {
    SCOPED_TRACE(storage);
    const bool diagonal = std::string(storage) == "MatDiag";
    qvtest::writeFile("small.m", script(3, tridiagonal(3, diagonal)));
    qvtest::writeFile("a.m", script(6, tridiagonal(6, diagonal)));
    std::unique_ptr<Matrix_double> a = make(storage);
    a->load("small.m", "A");
    ASSERT_EQ(a->getNoRows(), 3);
    a->load("a.m", "A");
    ASSERT_EQ(a->getNoRows(), 6);
    ASSERT_EQ(a->getNoColumns(), 6);
    EXPECT_EQ(productWithIndex(*a), tridiagonalTimesIndex(6, diagonal));
    // The same file again goes into the storage the matrix has.
    a->load("a.m", "A");
    EXPECT_EQ(productWithIndex(*a), tridiagonalTimesIndex(6, diagonal));
  }
}

TEST(MatlabLoad, AStorageTheEntriesDoNotBackIsRefusedAndTheMatrixKeptAsItWas) {
  qvtest::ScratchDir dir;
  const struct {
    const char* storage;
    int n;
    std::vector<Entry> entries;
    const char* report;
  } cases[] = {
      // two entries at the band's corners ask for every diagonal of the matrix
      {"MatBand",
       8000,
       {{1, 8000, 1}, {8000, 1, 1}},
       "a 8000 x 8000 matrix from 2 entries: the file does not back the 1024000000 bytes a "
       "MatBand_double stores for it; the matrix is not changed"},
      {"MatBand",
       2,
       {{1, 30000, 1}, {30000, 1, 1}},
       "a 30000 x 30000 matrix from 2 entries: the file does not back the 14400000000 bytes a "
       "MatBand_double stores for it; the matrix is not changed"},
      {"MatTri",
       1,
       {{16777216, 16777216, 1}},
       "a 16777216 x 16777216 matrix from 1 entries: the file does not back the 402653184 bytes "
       "a MatTri_double stores for it; the matrix is not changed"},
      {"MatDiag",
       1,
       {{10000000, 10000000, 1}},
       "a 10000000 x 10000000 matrix from 1 entries: the file does not back the 80000000 bytes a "
       "MatDiag_double stores for it; the matrix is not changed"},
      {"MatStructSparse",
       3000000,
       {{1, 1, 1}, {3000000, 1, 1}},
       "a 3000000 x 3000000 matrix from 2 entries: the file does not back the 72000000 bytes a "
       "MatStructSparsedouble stores for it; the matrix is not changed"},
  };
  const bool diagonalOnly[] = {false, false, false, true, false};
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    const bool diagonal = diagonalOnly[k++];
    qvtest::writeFile("small.m", script(3, tridiagonal(3, diagonal)));
    qvtest::writeFile("big.m", script(c.n, c.entries));
    std::unique_ptr<Matrix_double> a = make(c.storage);
    a->load("small.m", "A");
    ReportCapture cap;
    a->load("big.m", "A");
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "Matrix(Type):: load");
    EXPECT_EQ(cap.last().text, c.report);
    ASSERT_EQ(a->getNoRows(), 3);
    EXPECT_EQ(productWithIndex(*a), tridiagonalTimesIndex(3, diagonal));
  }
}

// Loads whose storage the file may ask for without backing (below 64 MB), under an address-space
// limit just above what the process holds: the allocation fails with its report and the matrix
// keeps what it held. Run in a child process, which reports back through a pipe. (The
// sanitizers' shadow memory does not run under an address-space limit.)
TEST(MatlabLoad, AnAllocationThatFailsLeavesTheMatrixAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  qvtest::ScratchDir dir;
  const struct {
    const char* storage;
    int n;
  } cases[] = {{"MatTri", 2500000}, {"MatBand", 4000000}, {"MatSparse", 4000000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storage);
    qvtest::writeFile("small.m", script(3, tridiagonal(3, false)));
    qvtest::writeFile("big.m", script(c.n, {{1, 1, 1.0}, {c.n, c.n, 2.0}}));
    const qvtest::ChildOutcome child = qvtest::inChild([&] {
      std::string out;
      {
        std::unique_ptr<Matrix_double> a = make(c.storage);
        a->load("small.m", "A");
        ReportCapture cap;
        qvtest::limitAddressSpace(qvtest::mappedBytes() + (4 << 20));
        a->load("big.m", "A");
        out += std::to_string(cap.reports().size()) + " reports, the first " +
               (cap.reports().empty() ? std::string("-") : cap.reports()[0].location) + "\n";
        out += a->getNoRows() == 3 && productWithIndex(*a) == tridiagonalTimesIndex(3, false)
                   ? "kept\n"
                   : "changed\n";
      }
      return out;
    });
    const std::string& out = child.out;
    ASSERT_TRUE(child.exited) << "the child ended by signal " << child.status << "\n" << out;
    EXPECT_EQ(child.status, 0);
    const std::vector<std::string> lines = qvtest::lines(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(lines[0].rfind("1 reports, the first ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "kept");
  }
#endif
}

TEST(MatStructSparse, AMatrixWithRowsAndNoDiagonalsMultipliesToZero) {
  // A script whose entries are all unreadable: two rows, no stored diagonal.
  qvtest::ScratchDir dir;
  qvtest::writeFile("none.m", "datatype = 'real';\nnrows = 2; ncolumns = 2; nentries = 1;\n"
                              "A = spalloc(nrows,ncolumns,nentries);\n% Data:\n");
  MatStructSparsedouble a;
  a.load("none.m", "A");
  ASSERT_EQ(a.getNoRows(), 2);
  EXPECT_EQ(a.getNoDiags(), 0);
  Vec_double x(2), y(2);
  x.fill(1.0);
  y.fill(7.0);
  a.prod(x, y);
  EXPECT_EQ(latest::values(y), std::vector<double>({0.0, 0.0}));
  y.fill(7.0);
  a.prod(x, y, TRANSPOSED);
  EXPECT_EQ(latest::values(y), std::vector<double>({0.0, 0.0}));
  y.fill(7.0);
  a.prod(x, y, NOT_TRANSPOSED, true);
  EXPECT_EQ(latest::values(y), std::vector<double>({7.0, 7.0}));
}
