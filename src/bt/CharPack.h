// CharPack: a byte buffer into which numbers, Strings and complex numbers are packed one after
// another in the host's raw representation, and unpacked in the same order.
#pragma once
#include "bt/Os.h"
#include "bt/String.h"
#include "templates/VecSimplest.h"

#include <complex>

using Complex = std::complex<double>;

class CharPack : public VecSimplest_char {
public:
  // A pack of capacity n bytes (none for the default).
  CharPack() = default;
  explicit CharPack(int n) : VecSimplest_char(n) {}

  // Each pack stores the item at `position` when it fits, advances `position`, counts the
  // items (a String and a Complex count two) and returns true; otherwise it stores nothing.
  bool pack(double x);
  bool pack(int i);
  bool pack(const String& s);
  bool pack(const Complex& z);
  // Each unpack takes the item at `position` when it lies within the buffer and advances
  // `position`; otherwise false. A String whose characters do not fit has had its length taken.
  bool unpack(double& x);
  bool unpack(int& i);
  bool unpack(String& s);
  bool unpack(Complex& z);

  static void copy(const char* from, int count, char* to);
  // Every packed byte (1..position-1) on a line of its own.
  void debugPrint(Os os) const;

  int position = 1;  // one-based index of the next byte to write or read
  int itemCount = 0; // number of items packed

private:
  bool fits(int bytes) const {
    return bytes >= 0 && position >= 1 && position - 1 + bytes <= size();
  }
  template <class V> bool putRaw(const V& v);
  template <class V> bool getRaw(V& v);
};
