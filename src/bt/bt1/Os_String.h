// Os_String: the in-memory output back end. Collects what is written, in ASCII, in a text
// that Os::getString() returns.
#pragma once

#include <string>

#include "bt/bt1/Os_base.h"

class Os_String : public Os_base {
  std::string text; // everything written so far

  bool append(const char* s);

public:
  Os_String(); // starts as 50 blanks
  explicit Os_String(const String& s);

  bool ok() override { return !text.empty(); }
  bool put(const char* word) override;
  bool put(const String& word) override;
  bool put(float a) override;
  bool put(double a) override;
  bool put(int i) override;
  bool put(long i) override;
  bool put(char c) override;
  bool put(char* data, int size, int count) override;
  void flush() override {}
  long getPosition() override { return static_cast<long>(text.size()); }
  void setPosition(long pos) override;
  void close() override {}
  const char* getInfo() const override { return "Os_String"; }
  Os_String* cast2Os_String() override { return this; }

  String getText() const { return String(text.c_str()); }
};
