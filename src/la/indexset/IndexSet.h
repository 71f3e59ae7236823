// IndexSet: the abstract finite set of integer multi-indices (lattice indices) with its own
// iterator. A loop is: startIterator(v), then while (iterate()) use v. The fast step advances one
// component of v and compares it with one bound; the kind's specialIterate runs only at the end
// of a run (a line of a box, an obstacle, the end of a member set).
#pragma once
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "templates/Ptv.h"

class IndexSet;
class IndexSetBox;
class IndexSetBoxObstacles;
class IndexSetBoxItOrder;
class IndexSetUnion;
class IndexSetGen;
using Handle_IndexSet = Handle<IndexSet>;

class IndexSet : public HandleId {
public:
  enum IndexSetType { BOX = 0, GENERAL = 1 };
  static constexpr const char* type_info = "IndexSet";

  IndexSet();
  IndexSet(const IndexSet&) = delete;
  IndexSet& operator=(const IndexSet&) = delete;
  ~IndexSet() override;

  virtual int getLineNumber(const Ptv0dint& p) const = 0;
  virtual void computeNoIndices() = 0;
  virtual void specialStartIterator() = 0;
  virtual void specialReverseStartIterator() = 0;
  virtual bool iterate() {
    *current += step;
    if (*current > runTop)
      specialIterate();
    return iterating;
  }
  virtual bool reverseIterate() {
    *current -= step;
    if (*current < runBase)
      specialReverseIterate();
    return iterating;
  }
  virtual void stopIterator();
  virtual void specialIterate() = 0;
  virtual void specialReverseIterate() = 0;
  virtual int getIndexSetType() const { return kind; }
  // Binds h to a new set of the same kind and contents, with its own iterator.
  virtual void getIndexIterator(Handle_IndexSet& h) const = 0;
  virtual void print(Os os) const = 0;
  virtual void scan(Is is) = 0;
  virtual const char* getInfo() const { return type_info; }
  virtual IndexSetBox* cast2IndexSetBox() const { return nullptr; }
  virtual IndexSetBoxObstacles* cast2IndexSetBoxObstacles() const { return nullptr; }
  virtual IndexSetBoxItOrder* cast2IndexSetBoxItOrder() const { return nullptr; }
  virtual IndexSetUnion* cast2IndexSetUnion() const { return nullptr; }
  virtual IndexSetGen* cast2IndexSetGen() const { return nullptr; }

  void setDim(int n);
  int dim() const { return nsd; }
  int size() const { return nindices; }
  Ptv0dint minIndex() const { return minInd; }
  Ptv0dint maxIndex() const { return maxInd; }
  int minIndex(int k) const { return minInd(k); }
  int maxIndex(int k) const { return maxInd(k); }
  void setDescription(const String& d) { description = d; }
  const String& getDescription() const { return description; }
  int base() const { return runBase; }
  int top() const { return runTop; }
  int itDim() const { return itComponent; }
  int getStep() const { return step; }
  void setItDim(int k) {
    current = &(*index)(k);
    itComponent = k;
  }
  bool isIterating() const { return iterating; }

  // Forward iteration over the caller's vector v (nsd components).
  void startIterator(const Ptv0dint& v);
  void startIterator(int& i);
  void startIterator(const Ptv0dint& v, int& i);
  // Backward iteration: the indices in exactly the reverse order.
  void startReverseIterator(const Ptv0dint& v);
  void startReverseIterator(int& i);
  void startReverseIterator(const Ptv0dint& v, int& i);

  // The index being iterated (the caller's vector during an iteration).
  Ptv0dint& currentIndex() { return *index; }

protected:
  // Switches from the caller's vector to the internal one; no iteration runs.
  void toIdle();
  bool startChecks(const Ptv0dint& v, const char* where, bool reverse);

  int* current;
  int spare = 0;
  String description;
  Ptv0dint maxInd;
  Ptv0dint minInd;
  int nindices = 0;
  int nsd = 0;
  int runBase = 0;
  int runTop = 0;
  int itComponent = 1;
  Ptv0dint* index;
  Ptv0dint internalIndex;
  bool iterating = false;
  int step = 1;
  int kind = BOX;
};
