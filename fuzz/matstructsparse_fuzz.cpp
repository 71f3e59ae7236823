// Fuzz target of the text form of a structured sparse matrix: any input is read into a matrix
// by diagonals, printed again and multiplied with a vector.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "UseObjects.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/bt1/Is_String.h"
#include "la/MatStructSparse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qvfuzz::run(
      [&] {
        const std::string text(reinterpret_cast<const char*>(data), size);
        MatStructSparsedouble a;
        Is is = qvfuzz::textStream(text);
        a.scan(is);
        Os os(String(""));
        a.print(os, "A", 3);
        qvfuzz::product(a);
      },
      true);
}
