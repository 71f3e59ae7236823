/*
 * Copies values byte for byte between variables and the buffer at one shared cursor, position,
 * which packing and unpacking both advance. Nothing here moves it back, so a caller sets it to 1
 * before reading what was packed. No type marks are stored: the reader must ask for the same types
 * in the same order.
 */
#include "bt/CharPack.h"

#include <cstring>

template <class V> bool CharPack::putRaw(const V& v) {
  if (!fits(sizeof(V)))
    return false;
  copy(reinterpret_cast<const char*>(&v), sizeof(V), getPtr0() + position - 1);
  position += sizeof(V);
  return true;
}

template <class V> bool CharPack::getRaw(V& v) {
  if (!fits(sizeof(V)))
    return false;
  V x;
  copy(getPtr0() + position - 1, sizeof(V), reinterpret_cast<char*>(&x));
  v = x;
  position += sizeof(V);
  return true;
}

bool CharPack::pack(double x) {
  if (!putRaw(x))
    return false;
  ++itemCount;
  return true;
}

bool CharPack::pack(int i) {
  if (!putRaw(i))
    return false;
  ++itemCount;
  return true;
}

bool CharPack::pack(const String& s) {
  const int len = s.size();
  // Length and characters are checked together, so a String goes in whole or not at all; with a
  // 4-byte int, "abc" needs 4 + 3 = 7 bytes.
  if (!fits(static_cast<int>(sizeof(int)) + len))
    return false;
  putRaw(len);
  ++itemCount;
  copy(s.c_str(), len, getPtr0() + position - 1);
  position += len;
  ++itemCount;
  return true;
}

bool CharPack::pack(const Complex& z) {
  if (!fits(2 * sizeof(double)))
    return false;
  putRaw(z.real());
  putRaw(z.imag());
  itemCount += 2;
  return true;
}

bool CharPack::unpack(double& x) {
  return getRaw(x);
}

bool CharPack::unpack(int& i) {
  return getRaw(i);
}

bool CharPack::unpack(String& s) {
  int len = 0;
  if (!getRaw(len))
    return false;
  // The length comes from the buffer, so it is checked before it sizes t; on refusal s is
  // unchanged.
  if (len < 0 || !fits(len))
    return false;
  String t(len); // len blanks, overwritten below
  copy(getPtr0() + position - 1, len, t.c_str());
  s = t;
  position += len;
  return true;
}

bool CharPack::unpack(Complex& z) {
  if (!fits(2 * sizeof(double)))
    return false;
  double re = 0, im = 0;
  getRaw(re);
  getRaw(im);
  z = Complex(re, im);
  return true;
}

void CharPack::copy(const char* from, int count, char* to) {
  if (count > 0)
    std::memcpy(to, from, static_cast<std::size_t>(count));
}

void CharPack::debugPrint(Os os) const {
  os << "\nPrinting a CharPack object:\n";
  for (int i = 1; i < position && i <= size(); ++i) {
    os << "array[" << i << "]="
       << "\"";
    os << (*this)(i);
    os << "\""
       << "\n";
  }
  os->flush();
}
