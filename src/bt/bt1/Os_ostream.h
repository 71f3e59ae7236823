// Os_ostream: output back end that writes the library's ASCII text format (numbers through
// the printf formats of Os_base) or its native BINARY format (raw host-order bytes) to a
// standard stream.
#pragma once

#include <iosfwd>

#include "bt/bt1/Os_base.h"

class Os_ostream : public Os_base {
protected:
  std::ostream* stream; // not owned

public:
  explicit Os_ostream(std::ostream& s);

  bool ok() override;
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
  const char* getInfo() const override { return "Os_ostream"; }
  Os_ostream* cast2Os_ostream() override { return this; }

  std::ostream& getStream() { return *stream; }

private:
  bool putRaw(const void* data, long bytes);
  // A number: in ASCII the text of ascii in its format, in BINARY the bytes of raw.
  template <class Ascii, class Raw> bool putNumber(Ascii ascii, Raw raw);
};
