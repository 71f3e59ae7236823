/*
 * Starts, stops and guards iteration over a set of lattice indices. A start binds the caller's own
 * variable, a vector through index or an integer through current, marks the set as iterating and
 * calls the derived kind's start hook. toIdle binds both pointers back to internal storage. The
 * caller's variable must therefore outlive the iteration, and starting a busy set reports an error
 * and ends the old loop first.
 */
#include "la/indexset/IndexSet.h"

#include <climits>

#include "bt/Errors.h"

IndexSet::IndexSet() : current(&spare), index(&internalIndex), internalIndex(1) {}

IndexSet::~IndexSet() {
  // Only a loop over a caller's vector is reported; the integer form leaves index at the internal
  // vector.
  if (iterating && index != &internalIndex)
    errorFP("IndexSet:: ~IndexSet()", "The iterator is active ! ( use stopIterator() )");
}

void IndexSet::setDim(int n) {
  if (n <= 0)
    errorFP("IndexSet::setDim", "Dimension out of order (zero or negative) !");
  nsd = n;
  minInd.redim(n > 0 ? n : 0);
  maxInd.redim(n > 0 ? n : 0);
  nindices = 0;
  runBase = runTop = 0;
  toIdle();
}

void IndexSet::toIdle() {
  index = &internalIndex;
  current = &spare;
  iterating = false;
  // A fast step taken while idle never leaves this run: no kind's continuation runs on an
  // iteration that has ended.
  spare = 0;
  runBase = INT_MIN;
  runTop = INT_MAX;
}

void IndexSet::stopIterator() {
  toIdle();
}

bool IndexSet::startChecks(const Ptv0dint& v, const char* where, bool reverse) {
  if (iterating) {
    errorFP(where, "The iterator is not finished, call stopIterator !");
    toIdle();
  }
  if (v.n != nsd) {
    if (reverse)
      errorFP(where, "argument vector of wrong dimension d=%d", v.n);
    else
      errorFP(where, "argument vector of wrong dimension d=%d, should be d=%d", v.n, nsd);
    return false; // the set's indices do not fit the vector: nothing is started
  }
  return true;
}

void IndexSet::startIterator(const Ptv0dint& v) {
  if (!startChecks(v, "IndexSet::startIterator", false))
    return;
  // The const is cast away because iteration writes the indices into the caller's vector. current
  // still points at spare here, so the kind's start hook must bind it to a component, as setItDim
  // does.
  index = const_cast<Ptv0dint*>(&v);
  iterating = true;
  specialStartIterator();
}

void IndexSet::startIterator(int& i) {
  if (iterating) {
    errorFP("IndexSet::startIterator", "The iterator is not finished, call stopIterator !");
    toIdle();
  }
  current = &i;
  iterating = true;
  specialStartIterator();
}

void IndexSet::startIterator(const Ptv0dint& v, int& i) {
  // Only one argument is used: the vector for BOX, the integer for GENERAL.
  const int k = getIndexSetType();
  if (k == BOX)
    startIterator(v);
  else if (k == GENERAL)
    startIterator(i);
  else
    errorFP("IndexSet::startIterator",
            "getIndexSetType must be either BOX or GENERAL. \nInternal error!");
}

void IndexSet::startReverseIterator(const Ptv0dint& v) {
  if (!startChecks(v, "IndexSet::startReverseIterator", true))
    return;
  index = const_cast<Ptv0dint*>(&v);
  iterating = true;
  specialReverseStartIterator();
}

void IndexSet::startReverseIterator(int& i) {
  if (iterating) {
    errorFP("IndexSet::startReverseIterator", "The iterator is not finished, call stopIterator !");
    toIdle();
  }
  current = &i;
  iterating = true;
  specialReverseStartIterator();
}

void IndexSet::startReverseIterator(const Ptv0dint& v, int& i) {
  const int k = getIndexSetType();
  if (k == BOX)
    startReverseIterator(v);
  else if (k == GENERAL)
    startReverseIterator(i);
  else
    errorFP("IndexSet::startIterator",
            "getIndexSetState must be either BOX or GENERAL. \nInternal error!");
}
