// Fuzz target: the text forms of the matrix layer (sparsity patterns, sparse and dense matrices,
// vectors), each read, printed back and used in a product.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "la/SparseDS.h"
#include "la/Vec.h"

namespace {
// y = A x with x of the matrix's width, when the matrix is small enough to be worth it.
void product(const Matrix_double& a) {
  const int n = a.getNoRows(), m = a.getNoColumns();
  if (n < 1 || m < 1 || n > 1000 || m > 1000)
    return;
  Vec_double x(m), y(n);
  x.fill(1.0);
  a.prod(x, y);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string text = qvfuzz::text(data + 1, size - 1);
  return qvfuzz::run([&] {
    Is is = qvfuzz::textStream(text);
    Os os(String(""));
    switch (data[0] % 4) {
    case 0:
      qvfuzz::scanPrint<SparseDS>(is, os, "p");
      break;
    case 1:
      qvfuzz::scanPrintUse<MatSparse_double>(is, os, "A", product);
      break;
    case 2:
      qvfuzz::scanPrintUse<Mat_double>(is, os, "A", product);
      break;
    default:
      qvfuzz::scanPrint<Vec_double>(is, os, "v");
      break;
    }
  });
}
