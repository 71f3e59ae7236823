// Fuzz target: the Matlab-script form of the matrices, loaded from a file into the storage the
// first byte selects (0 dense, 1 sparse, 2 band, 3 structured sparse, 4 tridiagonal, 5 diagonal)
// and used: multiplied with a vector, and printed when small. The load goes over a good one, which
// a load that reports an error must leave as it was. The load may take what the memory
// holds; here the memory it is told of is capped at 64 MB, so that large storages are refused as
// they would be on a small machine and the search stays fast.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "bt/Errors.h"
#include "bt/OpSysUtil.h"
#include "la/Mat.h"
#include "la/MatBand.h"
#include "la/MatDiag.h"
#include "la/MatSparse.h"
#include "la/MatStructSparse.h"
#include "la/MatTri.h"
#include "la/Vec.h"

namespace {

// The memory a load is told of, while an input runs.
struct MemoryCap {
  MemoryCap() { OpSysUtil::capBytesAvailable(double(1 << 26)); }
  ~MemoryCap() { OpSysUtil::capBytesAvailable(HUGE_VAL); }
  MemoryCap(const MemoryCap&) = delete;
  MemoryCap& operator=(const MemoryCap&) = delete;
};

std::unique_ptr<Matrix_double> matlabLoadTarget(std::uint8_t selector) {
  switch (selector % 6) {
  case 0:
    return std::make_unique<Mat_double>();
  case 1:
    return std::make_unique<MatSparse_double>();
  case 2:
    return std::make_unique<MatBand_double>();
  case 3:
    return std::make_unique<MatStructSparsedouble>();
  case 4:
    return std::make_unique<MatTri_double>();
  default:
    return std::make_unique<MatDiag_double>();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  static const std::string file = "/tmp/qvfuzz_matlab_" + std::to_string(getpid()) + ".m";
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  // A good 2 x 2 load the input's load replaces, or leaves as it was when it reports an error.
  static const std::string good = [] {
    const std::string name = "/tmp/qvfuzz_matlab_good_" + std::to_string(getpid()) + ".m";
    if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
      std::fputs("datatype = 'real';\nnrows = 2; ncolumns = 2; nentries = 2;\n"
                 "A = spalloc(nrows,ncolumns,nentries);\n% Data:\nA(1,1) = 2;\nA(2,2) = 3;\n",
                 f);
      std::fclose(f);
    }
    return name;
  }();
  const MemoryCap cap;
  // The reporters return, as in a program that goes on after a report.
  qvfuzz::run(
      [&] {
        std::unique_ptr<Matrix_double> a = matlabLoadTarget(data[0]);
        a->load(good.c_str(), "A");
        const int before = errorCount();
        a->load(file.c_str(), "A");
        if (errorCount() > before && !(a->getNoRows() == 2 && a->getNoColumns() == 2 &&
                                       a->elm(1, 1) == 2.0 && a->elm(2, 2) == 3.0))
          std::abort(); // a load that reported an error changed the matrix
        const long long m = a->getNoRows(), n = a->getNoColumns();
        // A load stores at most the 64 MB of the cap: one product costs about as much as the
        // storage; the vectors are bounded here (a sparse matrix's columns cost nothing).
        if (m >= 1 && n >= 1 && m <= (1 << 23) && n <= (1 << 23)) {
          Vec_double x(static_cast<int>(n)), y(static_cast<int>(m));
          x.fill(1.0);
          a->prod(x, y);
        }
        if (m * n <= 4096) {
          Os os(String(""));
          a->print(os, "A", 3);
        }
      },
      true);
  std::remove(file.c_str());
  std::remove(good.c_str());
  return 0;
}
