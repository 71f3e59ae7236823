// Os_xdr: the stdio output back end. Writes a named file in ASCII (printf conversions) or in
// BINARY, either through a portable XDR stream (big-endian) or as raw host-order bytes.
#pragma once

#include <cstdio>
#include <memory>

#include "bt/bt1/Os_base.h"

struct XdrCoder; // the XDR stream, kept out of this header

class Os_xdr : public Os_base {
  std::FILE* file; // null when closed or when the open failed
  String fileName;
  std::unique_ptr<XdrCoder> xdrStream; // present only when useXdr and a file is open
  bool useXdr;

  bool writeText(const char* text);
  // A number: in ASCII the text of ascii in its format; in BINARY raw, through code with XDR.
  template <class Ascii, class Raw, class XdrCode>
  bool putNumber(Ascii ascii, Raw raw, XdrCode code);

public:
  Os_xdr(const String& name, Format_type f, FileMode mode, bool useXdr);
  ~Os_xdr() override;

  // False also once a write or flush failed (the file then lacks what was written).
  bool ok() override { return file != nullptr && !std::ferror(file); }
  bool put(const char* word) override;
  bool put(const String& word) override;
  bool put(float a) override;
  bool put(double a) override;
  bool put(int i) override;
  bool put(long i) override;
  bool put(char c) override;
  bool put(char* data, int size, int count) override;
  void flush() override;
  long getPosition() override;
  void setPosition(long pos) override;
  void close() override;
  const char* getInfo() const override { return "Os_xdr"; }
  Os_xdr* cast2Os_xdr() override { return this; }
};
