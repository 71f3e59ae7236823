// Reads arbitrary bytes as the text form of a structured sparse matrix.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "la/MatStructSparse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReportCapture quiet;
  Is is(String(text.c_str()));
  MatStructSparsedouble a;
  a.scan(is);
  return 0;
}
