/*
 * Codes chunks through XDR char by char, and wraps stdio positioning so that failures, a null file
 * included, are reported.
 */
#include "bt/bt1/XdrCoder.h"

#include "bt/Errors.h"

bool XdrCoder::chars(char* data, int size, int count) {
  const long bytes = static_cast<long>(size) * count;
  // Size 2 and count 3 make six chars, 24 bytes in the stream.
  for (long k = 0; k < bytes; ++k)
    if (!xdr_char(&xdr, data + k))
      return false;
  return true;
}

namespace stdio_file {

long position(std::FILE* file, const char* location) {
  const long p = file ? std::ftell(file) : -1;
  if (p < 0) {
    errorFP(location, "IO error");
    return 0;
  }
  return p;
}

void seek(std::FILE* file, long pos, const char* location) {
  if (!file || std::fseek(file, pos, SEEK_SET) != 0)
    errorFP(location, "IO error");
}

} // namespace stdio_file
