// Indicators: the boundary-indicator table of a grid: for every item (node or lattice point)
// and every named indicator whether it is on; the coded form of one item's set of indicators
// as one decimal number (2 followed by one digit 0/1 per indicator), and the text command that
// redefines the indicators as unions of the old ones.
#pragma once
#include "bt/ArrayStorage.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/String.h"
#include <cstdint>
#include <vector>

#include "templates/VecSimple.h"

class Indicators : public HandleId {
public:
  // The largest number of indicators whose coded form fits a 64-bit code.
  static constexpr int maxCodedIndicators = 18;

  Indicators() = default;
  Indicators(const Indicators& other);
  Indicators& operator=(const Indicators& other);
  ~Indicators() override = default;

  // nitems items, nind indicators, all off; the names are reset when nind changes.
  void redim(int nitems, int nind);
  // n further indicators, off everywhere, with default names.
  void grow(int n);
  void copyNames(const Indicators& other);

  void set(int item, int ind);
  void clear(int item, int ind);
  bool on(int item, int ind) const {
    return ind >= 1 && ind <= nind && item >= 1 && item <= nitems && bit(item, ind);
  }
  bool valid(int ind) const { return ind >= 1 && ind <= nind; }

  String getName(int ind) const;
  void putName(const String& name, int ind);

  // The item's indicators as 2 followed by one digit per indicator (0 for items outside the
  // table). A table of more indicators than maxCodedIndicators has no code: reported, 0.
  long getCode(int item) const;
  // A code below 20 switches that one indicator on; a longer code sets every indicator.
  void setCode(int item, long code);
  static void splitDigits(long code, VecSimple_int& digits);
  static long intersectionCode(long code1, long code2);

  // Reads "n=2 names= a b 1=(1 2) 2=()": new indicators, each the union of old ones.
  void redefine(Is is);
  void print(Os os) const;
  bool ok() const;

  int getNoIndicators() const { return nind; }
  int getNoItems() const { return nitems; }

private:
  static String defaultName(int ind);

  // The marks, packed: item i holds words 64-bit words from (i-1)*words, indicator k in bit
  // (k-1) % 64 of word (k-1) / 64.
  bool bit(int item, int ind) const {
    return (bits[static_cast<size_t>((item - 1) * words + (ind - 1) / 64)] >> ((ind - 1) % 64)) &
           1u;
  }
  void setBit(int item, int ind, bool value) {
    std::uint64_t& w = bits[static_cast<size_t>((item - 1) * words + (ind - 1) / 64)];
    const std::uint64_t mask = std::uint64_t(1) << ((ind - 1) % 64);
    w = value ? (w | mask) : (w & ~mask);
  }
  // Room for nitems items of nind indicators, all off.
  void allocateMarks();

  std::vector<std::uint64_t, qv::ArrayAllocator<std::uint64_t>> bits;
  int words = 0;
  VecSimple_String names;
  int nind = 0;
  int nitems = 0;
};

using Handle_Indicators = Handle<Indicators>;
