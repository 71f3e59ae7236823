// Fuzz target: the texts of the standard shapes (geometry and partition split at the first
// newline). The shapes meshed by the box preprocessor are meshed and the grid used; those of the
// outside meshers stop after their texts were read (shell commands deferred, no mesher on PATH).
// Texts that may ask for many elements (a number of four digits or more, an exponent) are left
// out.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "GridUse.h"
#include "bt/RunSettings.h"
#include "prep/PreproStdGeom.h"

namespace {

// A number of four digits or more, or one with an exponent.
bool stdGeomLargeNumber(const std::string& t) {
  int run = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(t[i]));
    run = digit ? run + 1 : 0;
    if (run >= 4 || (digit && i + 1 < t.size() && (t[i + 1] == 'e' || t[i + 1] == 'E')))
      return true;
  }
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qvfuzz::text(data, size);
  const auto parts = qvfuzz::splitAtNewline(text);
  const std::string& geometry = parts.first;
  const std::string& partition = parts.second;
  if (stdGeomLargeNumber(text))
    return 0;
  const int deferred = nounix;
  const char* path = std::getenv("PATH");
  const std::string oldPath = path ? path : "";
  nounix = 1;
  setenv("PATH", "/nonexistent", 1);
  const int status = qvfuzz::run([&] {
    PreproStdGeom p;
    p.geometry().scan(qvfuzz::textStream(geometry));
    p.partition().scan(qvfuzz::textStream(partition));
    GridFE g;
    p.generateMesh(g);
    qvfuzz::useGrid(g);
  });
  setenv("PATH", oldPath.c_str(), 1);
  nounix = deferred;
  return status;
}
