// Fuzz target: the text forms of the matrix layer (sparsity patterns, sparse and dense matrices,
// vectors), each read, printed back and used in a product.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "UseObjects.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "la/SparseDS.h"
#include "la/Vec.h"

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
      qvfuzz::scanPrintUse<MatSparse_double>(is, os, "A", qvfuzz::product);
      break;
    case 2:
      qvfuzz::scanPrintUse<Mat_double>(is, os, "A", qvfuzz::product);
      break;
    default:
      qvfuzz::scanPrint<Vec_double>(is, os, "v");
      break;
    }
  });
}
