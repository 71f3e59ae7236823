// Fuzz target: the stored forms (text, native binary, XDR) of every vector and matrix of the
// linear-algebra layer. The selector byte names the class (low four bits) and the form (next two
// bits); what was read is printed in every form and read back (each print must reproduce
// itself), and a matrix is used in a product.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "UseObjects.h"
#include "la/ArrayGen.h"
#include "la/Mat.h"
#include "la/MatBand.h"
#include "la/MatDiag.h"
#include "la/MatEBE.h"
#include "la/MatSparse.h"
#include "la/MatStructSparse.h"
#include "la/MatTri.h"
#include "la/Vec.h"
#include "templates/MatSimple.h"
#include "templates/VecSimple.h"

namespace {

template <class T, class Use>
void readUse(const std::string& bytes, qvfuzz::Form form, const char* name, Use use) {
  T t;
  qvfuzz::readForm(bytes, form, [&](Is& is) { t.scan(is); });
  qvfuzz::printReadBack(t, name);
  use(t);
}

template <class T> void readMatrix(const std::string& bytes, qvfuzz::Form form) {
  readUse<T>(bytes, form, "A", [](const T& a) { qvfuzz::product(a); });
}
template <class T> void readVector(const std::string& bytes, qvfuzz::Form form) {
  readUse<T>(bytes, form, "v", [](const T&) {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto form = static_cast<qvfuzz::Form>((data[0] >> 4) % 3);
  return qvfuzz::run([&] {
    switch ((data[0] & 15) % 11) {
    case 0:
      readVector<Vec_double>(bytes, form);
      break;
    case 1:
      readVector<VecSimple_int>(bytes, form);
      break;
    case 2:
      readVector<ArrayGen_double>(bytes, form);
      break;
    case 3:
      readVector<MatSimple_double>(bytes, form);
      break;
    case 4:
      readMatrix<Mat_double>(bytes, form);
      break;
    case 5:
      readMatrix<MatBand_double>(bytes, form);
      break;
    case 6:
      readMatrix<MatSparse_double>(bytes, form);
      break;
    case 7:
      readMatrix<MatDiag_double>(bytes, form);
      break;
    case 8:
      readMatrix<MatTri_double>(bytes, form);
      break;
    case 9:
      readMatrix<MatStructSparsedouble>(bytes, form);
      break;
    default:
      readMatrix<MatEBEdouble>(bytes, form);
      break;
    }
  });
}
