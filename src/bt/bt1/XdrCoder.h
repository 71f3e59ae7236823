// XdrCoder: an XDR stream of libtirpc on a stdio file, shared by the stdio back ends Is_xdr
// and Os_xdr (it is destroyed with the back end; the file stays open), and the file
// operations the two back ends share.
#pragma once

#include <cstdio>

#include <rpc/xdr.h>

struct XdrCoder {
  XDR xdr;
  XdrCoder(std::FILE* file, xdr_op op) { xdrstdio_create(&xdr, file, op); }
  ~XdrCoder() { xdr_destroy(&xdr); }
  XdrCoder(const XdrCoder&) = delete;
  XdrCoder& operator=(const XdrCoder&) = delete;

  // Codes size*count bytes, each as one XDR char.
  bool chars(char* data, int size, int count);
};

namespace stdio_file {
// The byte offset of the file; 0 after reporting "IO error" at the location given.
long position(std::FILE* file, const char* location);
// Moves to byte pos; reports "IO error" at the location given when that fails.
void seek(std::FILE* file, long pos, const char* location);
} // namespace stdio_file
