// LinEqVecVec: an array of block vectors (the search directions of GMRES and Orthomin) that
// handles can share. Entries are addressed from a base index (1 unless set).
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "datastruct/LinEqVector.h"
#include "templates/VecSimplest.h"

extern template class VecSimplest<LinEqVector>;

class LinEqVecVec : public virtual HandleId {
  VecSimplest<LinEqVector> entries;
  int base = 1;

public:
  LinEqVecVec() = default;
  explicit LinEqVecVec(int n) : entries(n) {}
  LinEqVecVec(const LinEqVecVec&) = delete;
  LinEqVecVec& operator=(const LinEqVecVec&) = delete;
  ~LinEqVecVec() override;

  // n entries (new empty vectors when the number changes); true when it changed.
  bool redim(int n) { return entries.redim(n); }
  void setBase(int b) { base = b; }
  int getBase() const { return base; }
  int size() const { return entries.size(); }
  bool ok() const { return entries.ok(); }
  LinEqVector& operator()(int i) { return entries(i - base + 1); }
  const LinEqVector& operator()(int i) const { return entries(i - base + 1); }
  // Every entry shaped like y; true when any of them changed.
  bool redimEntries(const LinEqVector& y);
};
using Handle_LinEqVecVec = Handle<LinEqVecVec>;
