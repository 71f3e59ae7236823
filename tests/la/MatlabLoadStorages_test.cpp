// The Matlab-script load into every storage: what a storage holds for the file must fit in the
// memory the process can have (more is refused, naming the bytes, before anything is allocated;
// large storages the memory holds are taken), and a load that fails, for a damaged file, a
// refused size or an allocation, leaves the matrix as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "LaTestUtil.h"
#include "bt/AddressChecked.h"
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
std::string script(int m, int n, const std::vector<Entry>& entries) {
  std::string s = "datatype = 'real';\nnrows = " + std::to_string(m) +
                  "; ncolumns = " + std::to_string(n) +
                  "; \nnentries = " + std::to_string(entries.size()) +
                  "; \nA = spalloc(nrows,ncolumns,nentries);\n% Data: \n";
  for (const Entry& e : entries)
    s += "A(" + std::to_string(e.i) + "," + std::to_string(e.j) + ") = " + std::to_string(e.v) +
         ";\n";
  return s;
}
std::string script(int n, const std::vector<Entry>& entries) {
  return script(n, n, entries);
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

// A x for x(i) = i, worked out from the entries of A (a repeated position counts once, with its
// last value).
std::vector<double> entriesTimesIndex(int n, const std::vector<Entry>& entries) {
  std::map<std::pair<int, int>, double> a;
  for (const Entry& e : entries)
    a[{e.i, e.j}] = e.v;
  std::vector<double> y(std::size_t(n), 0.0);
  for (const auto& [position, v] : a)
    y[std::size_t(position.first - 1)] += v * position.second;
  return y;
}

// The five-point Laplacian of a k x k grid, node (r, c) numbered (r - 1) k + c.
std::vector<Entry> fivePointLaplacian(int k) {
  std::vector<Entry> e;
  for (int r = 1; r <= k; ++r)
    for (int c = 1; c <= k; ++c) {
      const int i = (r - 1) * k + c;
      if (r > 1)
        e.push_back({i, i - k, -1.0});
      if (c > 1)
        e.push_back({i, i - 1, -1.0});
      e.push_back({i, i, 4.0});
      if (c < k)
        e.push_back({i, i + 1, -1.0});
      if (r < k)
        e.push_back({i, i + k, -1.0});
    }
  return e;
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

// Large storages from files that list all their entries, and from files that list only a few:
// what the memory holds is taken whatever the file backs.
TEST(MatlabLoad, StoragesTheMemoryHoldsAreTakenAsLargeAsTheyCome) {
  qvtest::ScratchDir dir;
  std::vector<Entry> diagonal;
  for (int i = 1; i <= 3000; ++i)
    diagonal.push_back({i, i, 0.5 * i});
  const struct {
    const char* storage;
    int n;
    std::vector<Entry> entries;
    double bytes; // the stored array, worked out by hand
  } cases[] = {
      // 199200 entries, a band of 2 x 200 + 1 diagonals on 40000 rows
      {"MatBand", 40000, fivePointLaplacian(200), 8.0 * 40000 * 401},
      // 3000 entries, 9 million positions
      {"Mat", 3000, diagonal, 8.0 * 3000 * 3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storage);
    qvtest::writeFile("small.m", script(3, tridiagonal(3, false)));
    qvtest::writeFile("big.m", script(c.n, c.entries));
    std::unique_ptr<Matrix_double> a = make(c.storage);
    a->load("small.m", "A");
    ReportCapture cap;
    a->load("big.m", "A");
    EXPECT_TRUE(cap.reports().empty()) << cap.last().text;
    ASSERT_EQ(a->getNoRows(), c.n);
    ASSERT_EQ(a->getNoColumns(), c.n);
    EXPECT_DOUBLE_EQ(a->getStorage() * 1048576.0, c.bytes);
    EXPECT_EQ(productWithIndex(*a), entriesTimesIndex(c.n, c.entries));
  }
}

// A storage the process cannot have is refused before anything is allocated, with a report that
// names its bytes, and the matrix keeps what it held. Each load runs in a child process under an
// address-space limit 32 MB above what it maps (an allocation tried there would fail with a
// report of its own; the limit also keeps the test's cost down). The sanitizers' shadow memory
// does not run under an address-space limit.
TEST(MatlabLoad, AStorageTheProcessCannotHaveIsRefusedBeforeAnyAllocation) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  qvtest::ScratchDir dir;
  const struct {
    const char* storage;
    int m, n;
    std::vector<Entry> entries;
    const char* report; // up to the bytes the process can have
  } cases[] = {
      // two entries at the band's corners ask for every diagonal of the matrix
      {"MatBand",
       8000,
       8000,
       {{1, 8000, 1}, {8000, 1, 1}},
       "a 8000 x 8000 matrix from 2 entries needs 1024000000 bytes as a MatBand_double"},
      {"MatBand",
       2,
       2,
       {{1, 30000, 1}, {30000, 1, 1}},
       "a 30000 x 30000 matrix from 2 entries needs 14400000000 bytes as a MatBand_double"},
      {"MatTri",
       1,
       1,
       {{16777216, 16777216, 1}},
       "a 16777216 x 16777216 matrix from 1 entries needs 402653184 bytes as a MatTri_double"},
      {"MatDiag",
       1,
       1,
       {{10000000, 10000000, 1}},
       "a 10000000 x 10000000 matrix from 1 entries needs 80000000 bytes as a MatDiag_double"},
      {"MatStructSparse",
       3000000,
       3000000,
       {{1, 1, 1}, {3000000, 1, 1}},
       "a 3000000 x 3000000 matrix from 2 entries needs 72000000 bytes as a "
       "MatStructSparsedouble"},
      {"Mat",
       46340,
       46340,
       {{1, 1, 1}},
       "a 46340 x 46340 matrix from 1 entries needs 17179535520 bytes as a Mat_double"},
      {"Mat",
       1,
       1,
       {{46340, 46340, 1}},
       "a 46340 x 46340 matrix from 1 entries needs 17179535520 bytes as a Mat_double"},
      {"MatSparse",
       2147483646,
       2,
       {{1, 1, -1}},
       "a 2147483646 x 2 matrix from 1 entries needs 17179869196 bytes as a MatSparse_double"},
      {"MatSparse",
       1,
       1,
       {{20000000, 1, 1}},
       "a 20000000 x 1 matrix from 1 entries needs 160000028 bytes as a MatSparse_double"},
  };
  const std::regex rest(", more than the [0-9]+ bytes this process can have; the matrix is not "
                        "changed");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    const bool diagonal = std::string(c.storage) == "MatDiag";
    qvtest::writeFile("small.m", script(3, tridiagonal(3, diagonal)));
    qvtest::writeFile("big.m", script(c.m, c.n, c.entries));
    const qvtest::ChildOutcome child = qvtest::inChild([&] {
      std::unique_ptr<Matrix_double> a = make(c.storage);
      a->load("small.m", "A");
      ReportCapture cap;
      qvtest::limitAddressSpace(qvtest::mappedBytes() + (32 << 20));
      a->load("big.m", "A");
      std::string out;
      for (const auto& r : cap.reports())
        out += r.location + ": " + r.text + "\n";
      const bool kept =
          a->getNoRows() == 3 && productWithIndex(*a) == tridiagonalTimesIndex(3, diagonal);
      return out + (kept ? "kept\n" : "changed\n");
    });
    ASSERT_TRUE(child.exited) << "the child ended by signal " << child.status << "\n" << child.out;
    EXPECT_EQ(child.status, 0);
    const std::vector<std::string> lines = qvtest::lines(child.out);
    ASSERT_EQ(lines.size(), 2u) << child.out;
    const std::string head = std::string("Matrix(Type):: load: ") + c.report;
    ASSERT_EQ(lines[0].substr(0, head.size()), head);
    EXPECT_TRUE(std::regex_match(lines[0].substr(head.size()), rest)) << lines[0];
    EXPECT_EQ(lines[1], "kept");
  }
#endif
}

// A load that reports an error changes nothing: the matrix, in every storage, keeps the good
// 4 x 4 load it held.
TEST(MatlabLoad, ALoadThatReportsAnErrorLeavesTheMatrixAsItWas) {
  qvtest::ScratchDir dir;
  const std::string head = "datatype = 'real';\n";
  const std::string spalloc = "A = spalloc(nrows,ncolumns,nentries);\n";
  const struct {
    std::string text;
    const char* report;
  } cases[] = {
      {std::string("datatype = ") + '\0' + "'real';\nnrows = 2; ncolumns = 5; nentries = 1;\n" +
           spalloc + "% Data:\nA(1,1) = 7;\n",
       "the file's datatype cannot be read; the matrix is not changed"},
      {head + "nrows = 2; ncolumns = 2; nentries = 21;\n" + spalloc + "% Data:\nA(1,1) = 7;\n",
       "Inconsistent file: nrows = 2, ncolumns = 2, nentries = 21"},
      {head + "nrows = 3; ncolumns = 3; nentries = 0;\n" + spalloc + "% Data:\n",
       "Inconsistent file: nrows = 3, ncolumns = 3, nentries = 0"},
      {head + "nrows = 3; ncolumns = 3; nentries = 2;\n" + spalloc +
           "% Data:\nA(1,1) = 7;\nA(x,2) = 1;\n",
       "entry 2 of 2 cannot be read; the matrix is not changed"},
      {head + "nrows = 3; ncolumns = 3; nentries = 1;\n" + spalloc + "% Data:\nA(1,1) = seven;\n",
       "entry 1 of 1 cannot be read; the matrix is not changed"},
      {head + "nrows = 3; ncolumns = 3; nentries = 1;\n" + spalloc + "% Data:\nA(0,1) = 7;\n",
       "entry 1 of 1 is at (0,1), where no matrix has a position; the matrix is not changed"},
      {head + "nrows = 3; ncolumns = 3; nentries = 2;\n" + spalloc + "% Data:\nA(1,1) = 7;\n",
       "the file ends after 1 of 2 entries; the matrix is not changed"},
      {head + "nrows = 2; ncolumns = 2; nentries = 1;\n" + spalloc + "A(1,1) = 7;\n",
       "the file has no \"% Data:\" line before its entries; the matrix is not changed"},
      {head + "nrows = two; ncolumns = 2; nentries = 1;\n" + spalloc + "% Data:\nA(1,1) = 7;\n",
       "the file's nrows cannot be read; the matrix is not changed"},
      // the header's count is not what the file holds: its one entry alone would fit
      {head + "nrows = 10000000; ncolumns = 10000000; nentries = 3000000;\n" + spalloc +
           "% Data:\nA(10000000,10000000) = 1;\n",
       "the file ends after 1 of 3000000 entries; the matrix is not changed"},
  };
  const std::vector<Entry> good = {{1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {4, 4, 5}};
  qvtest::writeFile("good.m", script(4, good));
  for (const char* storage : storages)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(storage) + ": " + c.report);
      qvtest::writeFile("bad.m", c.text);
      std::unique_ptr<Matrix_double> a = make(storage);
      a->load("good.m", "A");
      ReportCapture cap;
      a->load("bad.m", "A");
      EXPECT_EQ(cap.reports().size(), 1u);
      if (!cap.reports().empty()) {
        EXPECT_EQ(cap.reports()[0].location, "Matrix(Type):: load");
        EXPECT_EQ(cap.reports()[0].text, c.report);
      }
      EXPECT_EQ(a->getNoRows(), 4);
      EXPECT_EQ(a->getNoColumns(), 4);
      if (a->getNoRows() == 4 && a->getNoColumns() == 4) {
        EXPECT_EQ(productWithIndex(*a), std::vector<double>({2, 6, 12, 20}));
      }
    }
}

// Loads under an address-space limit just above what the process holds: refused by the bound or
// by a failed allocation, each with its report, and the matrix keeps what it held. Run in a child
// process, which reports back through a pipe. (The sanitizers' shadow memory does not run under an
// address-space limit.)
TEST(MatlabLoad, AnAllocationThatFailsLeavesTheMatrixAsItWas) {
#if QV_ADDRESS_CHECKED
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
  // Two rows from an index set with no position: no stored diagonal.
  MatStructSparsedouble a;
  const VecSimple_int none;
  a.redim(none, none, 2, 2);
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
