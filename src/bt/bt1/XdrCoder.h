// XdrCoder: an XDR stream of libtirpc on a stdio file, shared by the stdio back ends Is_xdr
// and Os_xdr; it is destroyed with the back end (the file stays open).
#pragma once

#include <cstdio>

#include <rpc/xdr.h>

struct XdrCoder
{
  XDR xdr;
  XdrCoder(std::FILE* file, xdr_op op) { xdrstdio_create(&xdr, file, op); }
  ~XdrCoder() { xdr_destroy(&xdr); }
  XdrCoder(const XdrCoder&) = delete;
  XdrCoder& operator=(const XdrCoder&) = delete;
};
