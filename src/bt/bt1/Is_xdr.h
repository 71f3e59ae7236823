// Is_xdr: the stdio input back end. Reads a named file in ASCII (scanf conversions) or in
// BINARY, either through a portable XDR stream (big-endian) or as raw host-order bytes.
#pragma once

#include <cstdio>
#include <memory>

#include "bt/bt1/Is_base.h"

struct XdrCoder; // the XDR stream, kept out of this header

class Is_xdr : public Is_base {
  long savedPosition;                  // position before the last get(char&)
  std::FILE* file;                     // null when the open failed
  std::unique_ptr<XdrCoder> xdrStream; // present only when useXdr
  bool useXdr;
  // A byte taken by the last get(char&) (lastChar) is put back into stdio's buffer, and a byte
  // put back stays there; its position is asked of the file only when another operation
  // follows, so a look ahead costs no seek.
  enum class Last { other, byteTaken, byteReturned } last = Last::other;
  char lastChar = 0;

  // Reads one character: an XDR char in BINARY with XDR, a byte otherwise.
  bool readChar(char& c);
  // True when characters are single bytes of the file (not XDR chars).
  bool byteChars() const { return file && !(format == BINARY && useXdr); }
  // Before any operation but get(char&), peek and putback: the byte taken or returned last
  // gets its position, so that a later putback still returns there.
  void settle();
  // A number: ASCII text, or in BINARY its bytes, through code with XDR.
  template <class T, class XdrCode> bool getNumber(T& a, XdrCode code);

public:
  Is_xdr(const String& name, Format_type f, bool useXdr);
  ~Is_xdr() override;

  bool ok() override { return file != nullptr; }
  bool get(char* word) override;
  bool get(String& word) override;
  bool get(float& a) override;
  bool get(double& a) override;
  bool get(int& i) override;
  bool get(long& i) override;
  bool get(char& c) override;
  bool get(char* data, int size, int count) override;
  void putback(char c) override;
  int peek() override;
  bool eof() override;
  void return2start() override;
  long getPosition() override;
  void setPosition(long pos) override;
  void ignore(char end) override;
  void getline(String& line, char end) override;
  void getline(char* s, int length, char end) override;
  void eat(const char* chars) override;
  const char* getInfo() const override { return "Is_xdr"; }
  Is_xdr* cast2Is_xdr() override { return this; }

  using Is_base::getline;
};
