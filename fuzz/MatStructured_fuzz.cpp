// Fuzz target: the text forms of the band, tridiagonal and diagonal matrices, each read, printed
// back and used in a product and a relaxation step.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "la/MatBand.h"
#include "la/MatDiag.h"
#include "la/MatTri.h"
#include "la/Vec.h"

namespace {
// y = A x and one SOR step, when the matrix is small enough to be worth it.
void use(const Matrix_double& a) {
  const int n = a.getNoRows();
  if (n < 1 || n > 1000 || a.getNoColumns() != n)
    return;
  Vec_double x(n), y(n), b(n);
  x.fill(1.0);
  b.fill(1.0);
  a.prod(x, y);
  a.SOR1it(y, x, b, 1.0, TRANSPOSED);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string text = qvfuzz::text(data + 1, size - 1);
  return qvfuzz::run([&] {
    Is is = qvfuzz::textStream(text);
    Os os(String(""));
    switch (data[0] % 3) {
    case 0:
      qvfuzz::scanPrintUse<MatBand_double>(is, os, "A", use);
      break;
    case 1:
      qvfuzz::scanPrintUse<MatTri_double>(is, os, "A", use);
      break;
    default:
      qvfuzz::scanPrintUse<MatDiag_double>(is, os, "A", use);
      break;
    }
  });
}
