// Fuzz target: the Matlab-script form of the matrices, loaded from a file into a dense and into a
// sparse matrix and printed. A matrix is printed whole only when small: a file may ask for
// millions of positions of zeros (dense) or of rows (sparse), and printing them all costs
// seconds an input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "la/Vec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  static const std::string file = "/tmp/qvfuzz_matlab_" + std::to_string(getpid()) + ".m";
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  qvfuzz::run([&] {
    Os os(String(""));
    if (data[0] & 1) {
      MatSparse_double a;
      a.load(file.c_str(), "A");
      if (a.getNoRows() <= 4096)
        a.print(os, "A", 3);
      else
        os << a.getNoRows() << a.getNoNonzeroes(); // printed, the row starts cost seconds
    } else {
      Mat_double a;
      a.load(file.c_str(), "A");
      const long long m = a.getNoRows(), n = a.getNoColumns();
      if (m * n <= 4096) {
        a.print(os, "A", 3);
      } else {
        os << a.elm(1, 1) << a.elm(int(m), int(n)); // the corners
      }
    }
  });
  std::remove(file.c_str());
  return 0;
}
